#pragma once
// The symbols an Image may show by name (its `icon` field), drawn by the
// game itself into one coverage atlas at start-up. An unknown or empty
// name shows the image as a plain (rounded) rectangle of its colour.
//
// Names: circle ring arrow arrowLeft arrowRight arrowUp arrowDown back next
// play pause home replay gear settings lock unlock star coin check cross close
// sound soundOff music person profile flag bus car wheel pedal gas brake
// indicatorLeft indicatorRight hazard horn camera plus minus info spinner
// heart shop ad warning tick arrow-left arrow-right guide marker
#include <cstdint>
#include <string>
#include <vector>

namespace client::icons {

constexpr int kCell = 64;  // pixels per symbol in the atlas

struct Atlas {
  int width = 0, height = 0, columns = 0;
  std::vector<uint8_t> coverage;  // width*height, 0..255
  // The cell of symbol i, in 0..1 texture coordinates.
  void uv(int i, float& u0, float& v0, float& u1, float& v1) const;
};

// Index of a symbol, or -1 when the name is not one of ours.
int find(const std::string& name);
const std::vector<std::string>& names();
Atlas build();

}  // namespace client::icons
