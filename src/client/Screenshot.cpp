/*
 * Checks the picture's size, turns its rows over, makes every pixel opaque and hands the result to
 * stb's PNG writer, whose code is compiled as static functions here.
 */
#include "client/Screenshot.h"

#include <cstring>
#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace client {

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
  // Widened to size_t before multiplying, so a large picture can't overflow int.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    error = "no picture to save";
    return false;
  }
  std::vector<uint8_t> flipped(rgba.size());
  const size_t row = size_t(width) * 4;
  for (int y = 0; y < height; ++y)
    std::memcpy(&flipped[size_t(y) * row], &rgba[size_t(height - 1 - y) * row], row);
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // the window is opaque
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent to make. A failure left in ec goes unreported here; it shows
  // when the write fails.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), int(row))) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace client
