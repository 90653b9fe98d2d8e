#pragma once
// Saving what the window shows as a PNG file.
#include <cstdint>
#include <string>
#include <vector>

namespace client {

// RGBA rows from the bottom up (as OpenGL reads them) written top-down.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUpRgba,
              std::string& error);

}  // namespace client
