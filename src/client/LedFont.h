#pragma once
// The dot-matrix letters of a bus's destination display: capitals, figures
// and a little punctuation, five dots wide and seven high, a blank column
// between letters. Small letters show as capitals; what it has no letter for
// shows as a gap. No OpenGL here.
#include <string>
#include <utility>
#include <vector>

namespace client::ledfont {

inline constexpr int kRows = 7, kColumns = 5;

struct Layout {
  int columns = 0;                          // across the whole text
  std::vector<std::pair<int, int>> dots;    // (column, row) of each lit dot, row 0 at the top
};

Layout layout(const std::string& text);

}  // namespace client::ledfont
