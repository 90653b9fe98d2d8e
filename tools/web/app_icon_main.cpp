// app_icon SIZE FILE: the phone page's app icon, drawn by the game's own
// symbol painter (the bus symbol of the on-screen controls) on the game's
// blue, as a square PNG of SIZE pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/Icons.h"
#include "client/Screenshot.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: app_icon SIZE FILE.png\n");
    return 2;
  }
  const int size = std::atoi(argv[1]);
  if (size < 16 || size > 4096) {
    std::fprintf(stderr, "app_icon: SIZE must be 16..4096\n");
    return 2;
  }
  const client::icons::Atlas atlas = client::icons::build();
  const int bus = client::icons::find("bus");
  if (bus < 0) {
    std::fprintf(stderr, "app_icon: the symbols have no bus\n");
    return 1;
  }
  float u0, v0, u1, v1;
  atlas.uv(bus, u0, v0, u1, v1);
  // Coverage of the bus symbol at a point of its cell (0..1), blended
  // between the atlas's pixels so a large icon has smooth edges.
  auto at = [&](int ix, int iy) {
    ix = std::clamp(ix, 0, atlas.width - 1);
    iy = std::clamp(iy, 0, atlas.height - 1);
    return float(atlas.coverage[size_t(iy) * size_t(atlas.width) + size_t(ix)]) / 255.0f;
  };
  auto coverage = [&](float x, float y) {
    float fx = (u0 + (u1 - u0) * x) * float(atlas.width) - 0.5f, fy = (v0 + (v1 - v0) * y) * float(atlas.height) - 0.5f;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    float tx = fx - float(ix), ty = fy - float(iy);
    float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
    float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
    return a + (b - a) * ty;
  };
  // Written bottom-up, as the screenshot writer expects.
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
  const float top[3] = {0.16f, 0.42f, 0.78f}, bottom[3] = {0.06f, 0.19f, 0.38f}, yellow[3] = {0.96f, 0.72f, 0.18f};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      float x = (float(px) + 0.5f) / float(size), y = (float(py) + 0.5f) / float(size);
      float c[3];
      for (int k = 0; k < 3; ++k) c[k] = top[k] + (bottom[k] - top[k]) * y;
      // The symbol fills the middle 64 % (inside the maskable safe zone).
      const float margin = 0.18f;
      float sx = (x - margin) / (1 - 2 * margin), sy = (y - margin) / (1 - 2 * margin);
      if (sx >= 0 && sx <= 1 && sy >= 0 && sy <= 1) {
        float a = coverage(sx, sy);
        for (int k = 0; k < 3; ++k) c[k] += (yellow[k] - c[k]) * a;
      }
      uint8_t* o = &rgba[(size_t(size - 1 - py) * size_t(size) + size_t(px)) * 4];
      for (int k = 0; k < 3; ++k) o[k] = uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255));
      o[3] = 255;
    }
  }
  std::string error;
  if (!client::writePng(argv[2], size, size, rgba, error)) {
    std::fprintf(stderr, "app_icon: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
