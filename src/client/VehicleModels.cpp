#include "client/VehicleModels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace client::vehicles {

using engine::Vec3;
using meshes::Surface;

namespace {

struct Rgb {
  float r, g, b;
};
constexpr Rgb hex(uint32_t v) {
  return {float((v >> 16) & 255u) / 255.0f, float((v >> 8) & 255u) / 255.0f, float(v & 255u) / 255.0f};
}

// One palette for every vehicle: dark blue-grey glass with the sky in its
// upper part, near-black rubber and frames, warm lamps.
constexpr Rgb kPaint = {1, 1, 1};  // times the instance's colour: the livery
constexpr Rgb kGlass = hex(0x213546);
constexpr Rgb kGlassSky = hex(0x5a80a0);
constexpr Rgb kFrame = hex(0x1f2328);
constexpr Rgb kTrim = hex(0x363b42);
constexpr Rgb kChrome = hex(0xc9d0d8);
constexpr Rgb kRubber = hex(0x1c1d20);
constexpr Rgb kHeadlamp = hex(0xfff3d2);
constexpr Rgb kBrakeRed = hex(0x7c1812);
constexpr Rgb kAmber = hex(0x8c5614);
constexpr Rgb kDoorway = hex(0x111417);
constexpr Rgb kRoofUnit = hex(0xb4bac1);
constexpr Rgb kSignHousing = hex(0x0e1012);
constexpr Rgb kArch = hex(0x101113);
constexpr Rgb kPlate = hex(0xf2f2ea);
constexpr Rgb kCream = hex(0xf3ead2);
constexpr Rgb kCityBand = hex(0x1d5fa8);
constexpr Rgb kCoachWhite = hex(0xf4f6f8);
constexpr Rgb kCoachSwoosh = hex(0xffc21a);

constexpr float kPi = 3.14159265f;
constexpr int kRight = 1, kLeft = -1;  // sides of a vehicle: +x is its right
constexpr int kFront = 1, kRear = -1;  // ends: +z is its front

// The garage's buses share a footprint (the levels' colliders): 2.5 m by 11 m.
constexpr float kBusHalfWidth = 1.25f, kBusHalfLength = 5.5f;
constexpr float kBusBottom = 0.3f;  // ground clearance under the skirt
constexpr float kBusBevel = 0.1f;
// The front doorway on the right, where the scenes hang the door leaf.
constexpr float kDoorFrom = 3.35f, kDoorTo = 4.5f, kDoorTop = 2.6f;
constexpr float kBusWheelRadius = 0.5f, kBusWheelWidth = 0.3f;
constexpr float kBusWheelX = 1.13f;  // the tyre stands 3 cm proud of the side
constexpr float kFrontAxle = 2.9f, kRearAxle = -3.3f;
constexpr float kCoachRearAxle = -2.75f, kCoachTagAxle = -3.95f;

constexpr float kCityHeight = 3.15f, kDoubleHeight = 4.15f, kCoachHeight = 3.45f;

class Builder {
 public:
  explicit Builder(bool coarse) : coarse_(coarse) {}
  bool coarse() const { return coarse_; }

  void tri(Vec3 a, Vec3 b, Vec3 c, Vec3 n, Rgb col, Surface s) {
    for (Vec3 p : {a, b, c})
      flat_.insert(flat_.end(), {p.x, p.y, p.z, n.x, n.y, n.z, col.r, col.g, col.b, static_cast<float>(s)});
  }
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n, Rgb col, Surface s) {
    tri(a, b, c, n, col, s);
    tri(a, c, d, n, col, s);
  }
  // A panel on a side (x = side * x), standing `off` proud of it.
  void side(int side, float x, float z0, float z1, float y0, float y1, Rgb col, Surface s = Surface::Fixed) {
    float px = float(side) * x;
    quad({px, y0, z0}, {px, y0, z1}, {px, y1, z1}, {px, y1, z0}, {float(side), 0, 0}, col, s);
  }
  // A panel on an end (z = end * z).
  void end(int end, float z, float x0, float x1, float y0, float y1, Rgb col, Surface s = Surface::Fixed) {
    float pz = float(end) * z;
    quad({x0, y0, pz}, {x1, y0, pz}, {x1, y1, pz}, {x0, y1, pz}, {0, 0, float(end)}, col, s);
  }
  void box(Vec3 lo, Vec3 hi, Rgb col, Surface s = Surface::Fixed) {
    for (int sideX : {kLeft, kRight}) side(sideX, sideX > 0 ? hi.x : -lo.x, lo.z, hi.z, lo.y, hi.y, col, s);
    end(kFront, hi.z, lo.x, hi.x, lo.y, hi.y, col, s);
    end(kRear, -lo.z, lo.x, hi.x, lo.y, hi.y, col, s);
    quad({lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, {0, 1, 0}, col, s);
    quad({lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, {0, -1, 0}, col, s);
  }
  // A body: the side view `profile` (z, y; convex, either way round) swept
  // across x from -halfWidth to halfWidth, every edge along the sides bevelled by `bevel`.
  void prism(std::vector<std::pair<float, float>> profile, float halfWidth, float bevel, Rgb col, Surface s) {
    float area = 0;
    for (size_t i = 0; i < profile.size(); ++i) {
      auto [z0, y0] = profile[i];
      auto [z1, y1] = profile[(i + 1) % profile.size()];
      area += z0 * y1 - z1 * y0;
    }
    if (area < 0) std::reverse(profile.begin(), profile.end());
    const size_t n = profile.size();
    // Each edge's outward normal in (z, y), and the profile moved in by the bevel.
    std::vector<std::pair<float, float>> normal(n), inset(n);
    for (size_t i = 0; i < n; ++i) {
      auto [z0, y0] = profile[i];
      auto [z1, y1] = profile[(i + 1) % n];
      float l = std::hypot(z1 - z0, y1 - y0);
      normal[i] = {(y1 - y0) / l, -(z1 - z0) / l};
    }
    for (size_t i = 0; i < n; ++i) {
      auto [pz, py] = profile[i];
      auto [az, ay] = normal[(i + n - 1) % n];
      auto [bz, by] = normal[i];
      // The corner moved in along both edges' normals by the bevel.
      float mz = az + bz, my = ay + by, d = 1.0f + az * bz + ay * by;
      inset[i] = {pz - bevel * mz / d, py - bevel * my / d};
    }
    const float inner = halfWidth - bevel;
    for (int sx : {kLeft, kRight}) {
      const float x = float(sx) * halfWidth;
      for (size_t i = 1; i + 1 < n; ++i)
        tri({x, inset[0].second, inset[0].first}, {x, inset[i].second, inset[i].first},
            {x, inset[i + 1].second, inset[i + 1].first}, {float(sx), 0, 0}, col, s);
    }
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n;
      auto [nz, ny] = normal[i];
      Vec3 a{-inner, profile[i].second, profile[i].first}, b{inner, profile[i].second, profile[i].first};
      Vec3 c{inner, profile[j].second, profile[j].first}, d{-inner, profile[j].second, profile[j].first};
      quad(a, b, c, d, {0, ny, nz}, col, s);
      for (int sx : {kLeft, kRight}) {
        const float fx = float(sx);
        Vec3 e{fx * inner, profile[i].second, profile[i].first}, f{fx * inner, profile[j].second, profile[j].first};
        Vec3 g{fx * halfWidth, inset[j].second, inset[j].first}, h{fx * halfWidth, inset[i].second, inset[i].first};
        quad(e, f, g, h, Vec3{fx, ny, nz}.normalized(), col, s);
      }
    }
  }
  // A fan round (z, y) on a side: a wheel arch's shadow.
  void arch(int sx, float x, float z, float y, float radius, float bottom, Rgb col) {
    const int steps = coarse_ ? 4 : 8;
    const float px = float(sx) * x;
    float from = -std::asin(std::clamp((y - bottom) / radius, -1.0f, 1.0f));
    for (int k = 0; k < steps; ++k) {
      float a0 = from + (kPi - 2 * from) * float(k) / float(steps);
      float a1 = from + (kPi - 2 * from) * float(k + 1) / float(steps);
      tri({px, y, z}, {px, y + radius * std::sin(a0), z + radius * std::cos(a0)},
          {px, y + radius * std::sin(a1), z + radius * std::cos(a1)}, {float(sx), 0, 0}, col, Surface::Fixed);
    }
  }
  // A row of framed windows on a side, `panes` of them between z0 and z1:
  // the frame round and between, the glass darker below and the sky above.
  void windows(int sx, float x, float z0, float z1, float y0, float y1, int panes) {
    constexpr float kFrameWidth = 0.06f, kPillar = 0.1f, kSkyFrom = 0.62f;
    side(sx, x + 0.012f, z0 - kFrameWidth, z1 + kFrameWidth, y0 - kFrameWidth, y1 + kFrameWidth, kFrame);
    if (coarse_) panes = 1;
    float pane = (z1 - z0 - kPillar * float(panes - 1)) / float(panes);
    for (int k = 0; k < panes; ++k) {
      float a = z0 + float(k) * (pane + kPillar), b = a + pane;
      float sky = y0 + (y1 - y0) * kSkyFrom;
      side(sx, x + 0.022f, a, b, y0, sky, kGlass);
      side(sx, x + 0.022f, a, b, sky, y1, kGlassSky);
    }
  }
  // A pane on a sloping front face, the edge from (zFoot, yFoot) up to
  // (zTop, yTop) swept across x: between heights y0 and y1, `off` proud of it.
  void slope(float zFoot, float yFoot, float zTop, float yTop, float halfWidth, float y0, float y1, float off,
             Rgb col) {
    Vec3 n = Vec3{0, zFoot - zTop, yTop - yFoot}.normalized();
    auto at = [&](float x, float y) {
      float t = (y - yFoot) / (yTop - yFoot);
      return Vec3{x, y, zFoot + (zTop - zFoot) * t} + n * off;
    };
    quad(at(-halfWidth, y0), at(halfWidth, y0), at(halfWidth, y1), at(-halfWidth, y1), n, col, Surface::Fixed);
  }
  // A framed windscreen (or rear window) on an end.
  void screen(int e, float z, float halfWidth, float y0, float y1) {
    constexpr float kFrameWidth = 0.07f, kSkyFrom = 0.58f;
    end(e, z + 0.012f, -halfWidth - kFrameWidth, halfWidth + kFrameWidth, y0 - kFrameWidth, y1 + kFrameWidth, kFrame);
    float sky = y0 + (y1 - y0) * kSkyFrom;
    end(e, z + 0.022f, -halfWidth, halfWidth, y0, sky, kGlass);
    end(e, z + 0.022f, -halfWidth, halfWidth, sky, y1, kGlassSky);
  }
  // A lamp standing out of an end: a box, its face lit as the surface says.
  void lamp(int e, float z, float x0, float x1, float y0, float y1, Rgb col, Surface s) {
    float a = float(e) * z, b = float(e) * (z + 0.04f);
    box({x0, y0, std::min(a, b)}, {x1, y1, std::max(a, b)}, col, s);
  }
  // Mirrors on arms out of the front corners, at the driver's eye.
  void mirrors(float halfWidth, float frontZ, float y) {
    if (coarse_) return;
    for (int sx : {kLeft, kRight}) {
      float fx = float(sx);
      float a = fx * halfWidth, b = fx * (halfWidth + 0.28f);
      box({std::min(a, b), y + 0.45f, frontZ - 0.2f}, {std::max(a, b), y + 0.5f, frontZ - 0.12f}, kFrame);
      float c = fx * (halfWidth + 0.2f), d = fx * (halfWidth + 0.34f);
      box({std::min(c, d), y - 0.05f, frontZ - 0.22f}, {std::max(c, d), y + 0.5f, frontZ - 0.1f}, kFrame);
    }
  }
  // A body turned round a wheel's axle (x): `rings` of (x, radius) from the
  // inner face's middle round the tread to the outer face's middle, each
  // band its own colour.
  void lathe(const std::vector<std::pair<float, float>>& rings, const std::vector<Rgb>& colours, int segments) {
    for (size_t i = 0; i + 1 < rings.size(); ++i) {
      auto [xa, ra] = rings[i];
      auto [xb, rb] = rings[i + 1];
      float dx = xb - xa, dr = rb - ra, l = std::hypot(dx, dr);
      float nx = -dr / l, nr = dx / l;
      for (int k = 0; k < segments; ++k) {
        float a0 = 2 * kPi * float(k) / float(segments), a1 = 2 * kPi * float(k + 1) / float(segments);
        float am = 0.5f * (a0 + a1);
        Vec3 n{nx, nr * std::cos(am), nr * std::sin(am)};
        quad({xa, ra * std::cos(a0), ra * std::sin(a0)}, {xb, rb * std::cos(a0), rb * std::sin(a0)},
             {xb, rb * std::cos(a1), rb * std::sin(a1)}, {xa, ra * std::cos(a1), ra * std::sin(a1)}, n,
             colours[i], Surface::Fixed);
      }
    }
  }

  // The mesh in the unit box of `size`, centred at `centre`: positions
  // divided by the size, normals multiplied by it (so that the instance's
  // scale back to the size turns them as it should).
  meshes::MeshData finish(Vec3 centre, Vec3 size) {
    for (size_t i = 0; i < flat_.size(); i += meshes::kFlatFloats) {
      flat_[i] = (flat_[i] - centre.x) / size.x;
      flat_[i + 1] = (flat_[i + 1] - centre.y) / size.y;
      flat_[i + 2] = (flat_[i + 2] - centre.z) / size.z;
      Vec3 n = Vec3{flat_[i + 3] * size.x, flat_[i + 4] * size.y, flat_[i + 5] * size.z}.normalized();
      flat_[i + 3] = n.x;
      flat_[i + 4] = n.y;
      flat_[i + 5] = n.z;
    }
    return meshes::indexed(flat_);
  }

 private:
  bool coarse_;
  meshes::FlatMesh flat_;
};

Layout busLayout(float height, bool tagAxle) {
  Layout l;
  l.size = {2 * kBusHalfWidth, height - kBusBottom, 2 * kBusHalfLength};
  l.bottom = kBusBottom;
  l.wheel = Shape::BusWheel;
  l.wheelRadius = kBusWheelRadius;
  l.wheelWidth = kBusWheelWidth;
  const float y = kBusWheelRadius;
  for (float x : {-kBusWheelX, kBusWheelX}) {
    l.wheels.push_back({{x, y, kFrontAxle}, true});
    if (tagAxle) {
      l.wheels.push_back({{x, y, kCoachRearAxle}, false});
      l.wheels.push_back({{x, y, kCoachTagAxle}, false});
    } else {
      l.wheels.push_back({{x, y, kRearAxle}, false});
    }
  }
  return l;
}

Layout carLayout(Vec3 size, float bottom, float wheelX, float frontAxle, float rearAxle, float radius) {
  Layout l;
  l.size = size;
  l.bottom = bottom;
  l.wheel = Shape::CarWheel;
  l.wheelRadius = radius;
  l.wheelWidth = 0.22f;
  for (float x : {-wheelX, wheelX}) {
    l.wheels.push_back({{x, radius, frontAxle}, true});
    l.wheels.push_back({{x, radius, rearAxle}, false});
  }
  return l;
}

const Layout& cityLayout() {
  static const Layout l = busLayout(kCityHeight, false);
  return l;
}
const Layout& doubleLayout() {
  static const Layout l = busLayout(kDoubleHeight, false);
  return l;
}
const Layout& coachLayout() {
  static const Layout l = busLayout(kCoachHeight, true);
  return l;
}
const Layout& saloonLayout() {
  static const Layout l = carLayout({1.8f, 1.2f, 4.3f}, 0.22f, 0.76f, 1.35f, -1.3f, 0.32f);
  return l;
}
const Layout& hatchLayout() {
  static const Layout l = carLayout({1.75f, 1.25f, 3.9f}, 0.22f, 0.74f, 1.25f, -1.2f, 0.31f);
  return l;
}
const Layout& vanLayout() {
  static const Layout l = carLayout({1.9f, 1.75f, 4.6f}, 0.25f, 0.8f, 1.5f, -1.45f, 0.34f);
  return l;
}

Vec3 centreOf(const Layout& l) { return {0, l.bottom + l.size.y * 0.5f, 0}; }

// What every bus has in common below its windows: the wheel arches, the
// skirt and bumpers, the lamps front and back, the mirrors and the doorway.
void busRunningGear(Builder& b, const Layout& l) {
  const float hw = kBusHalfWidth, hl = kBusHalfLength;
  // Skirt and bumpers: a dark band round the bottom.
  b.box({-hw - 0.015f, kBusBottom, -hl - 0.06f}, {hw + 0.015f, kBusBottom + 0.28f, hl + 0.06f}, kTrim);
  for (const WheelSpot& w : l.wheels)
    for (int sx : {kLeft, kRight}) b.arch(sx, hw + 0.02f, w.at.z, w.at.y, kBusWheelRadius + 0.12f, kBusBottom, kArch);
  // The doorway on the right at the front, dark behind the door leaf.
  b.side(kRight, hw + 0.008f, kDoorFrom, kDoorTo, kBusBottom + 0.3f, kDoorTop, kDoorway);
  // Front: headlights, indicators outside them.
  for (int sx : {kLeft, kRight}) {
    float fx = float(sx);
    float a = fx * 0.72f, c = fx * 1.08f;
    b.lamp(kFront, hl, std::min(a, c), std::max(a, c), 0.62f, 0.84f, kHeadlamp, Surface::Lit);
    float d = fx * 1.1f, e = fx * 1.22f;
    b.lamp(kFront, hl, std::min(d, e), std::max(d, e), 0.62f, 0.84f, kAmber,
           sx < 0 ? Surface::IndicatorLeft : Surface::IndicatorRight);
    // Rear: brake lamps, indicators over them.
    float g = fx * 0.9f, h = fx * 1.18f;
    b.lamp(kRear, hl, std::min(g, h), std::max(g, h), 0.7f, 1.1f, kBrakeRed, Surface::BrakeLamp);
    b.lamp(kRear, hl, std::min(g, h), std::max(g, h), 1.13f, 1.32f, kAmber,
           sx < 0 ? Surface::IndicatorLeft : Surface::IndicatorRight);
    // The side repeaters behind the front wheels.
    if (!b.coarse()) b.side(sx, hw + 0.02f, kFrontAxle - 1.0f, kFrontAxle - 0.8f, 0.95f, 1.05f, kAmber,
                            sx < 0 ? Surface::IndicatorLeft : Surface::IndicatorRight);
  }
  if (!b.coarse()) {
    // The engine's grille across the back, over the number plate.
    for (int k = 0; k < 4; ++k) {
      float y = 1.42f + 0.09f * float(k);
      b.end(kRear, hl + 0.008f, -0.75f, 0.75f, y, y + 0.04f, kFrame);
    }
    b.end(kRear, hl + 0.01f, -0.4f, 0.4f, 0.62f, 0.82f, kPlate);
    b.end(kFront, hl + 0.07f, -0.4f, 0.4f, 0.36f, 0.54f, kPlate);
  }
  b.mirrors(hw, hl + 0.2f, 2.1f);
}

meshes::MeshData cityBus(bool coarse) {
  const Layout& l = cityLayout();
  Builder b(coarse);
  const float hw = kBusHalfWidth, hl = kBusHalfLength, top = kCityHeight;
  b.prism({{-hl, kBusBottom}, {hl - 0.1f, kBusBottom}, {hl, kBusBottom + 0.15f}, {hl, top - 0.25f}, {hl - 0.2f, top},
           {-hl + 0.25f, top}, {-hl, top - 0.3f}},
          hw, kBusBevel, kPaint, Surface::Paint);
  // The roof's air conditioning pod.
  b.box({-0.95f, top - 0.01f, -2.6f}, {0.95f, top + 0.2f, 0.4f}, kRoofUnit);
  // Livery: a blue band under the windows.
  for (int sx : {kLeft, kRight}) b.side(sx, hw + 0.004f, -hl + 0.12f, hl - 0.12f, 1.18f, 1.36f, kCityBand);
  for (int e : {kFront, kRear}) b.end(e, hl + 0.004f, -hw + 0.12f, hw - 0.12f, 0.9f, 0.98f, kCityBand);
  // Side windows: the left a long row, the right broken by the two doorways.
  b.windows(kLeft, hw, -4.95f, 4.85f, 1.55f, 2.75f, 6);
  b.windows(kRight, hw, -4.95f, -0.8f, 1.55f, 2.75f, 3);
  b.windows(kRight, hw, 0.8f, 3.15f, 1.55f, 2.75f, 2);
  // The middle doors: two glass leaves, closed.
  b.side(kRight, hw + 0.008f, -0.62f, 0.62f, kBusBottom + 0.3f, kDoorTop, kFrame);
  if (!coarse)
    for (float z : {-0.55f, 0.05f}) b.side(kRight, hw + 0.018f, z, z + 0.5f, 0.85f, 2.5f, kGlass);
  b.screen(kFront, hl, 1.1f, 1.05f, 2.68f);
  b.end(kFront, hl + 0.01f, -0.9f, 0.9f, 2.76f, 3.02f, kSignHousing);
  b.screen(kRear, hl, 0.95f, 1.95f, 2.7f);
  busRunningGear(b, l);
  return b.finish(centreOf(l), l.size);
}

meshes::MeshData doubleDecker(bool coarse) {
  const Layout& l = doubleLayout();
  Builder b(coarse);
  const float hw = kBusHalfWidth, hl = kBusHalfLength, top = kDoubleHeight;
  b.prism({{-hl, kBusBottom}, {hl - 0.1f, kBusBottom}, {hl, kBusBottom + 0.15f}, {hl, top - 0.3f}, {hl - 0.3f, top},
           {-hl + 0.3f, top}, {-hl, top - 0.3f}},
          hw, kBusBevel, kPaint, Surface::Paint);
  // Livery: a cream band between the decks and another under the lower windows.
  for (int sx : {kLeft, kRight}) {
    b.side(sx, hw + 0.004f, -hl + 0.12f, hl - 0.12f, 2.62f, 2.9f, kCream);
    b.side(sx, hw + 0.004f, -hl + 0.12f, hl - 0.12f, 1.2f, 1.32f, kCream);
  }
  for (int e : {kFront, kRear}) b.end(e, hl + 0.004f, -hw + 0.12f, hw - 0.12f, 2.62f, 2.9f, kCream);
  b.windows(kLeft, hw, -4.95f, 4.85f, 1.5f, 2.45f, 6);
  b.windows(kRight, hw, -4.95f, 3.15f, 1.5f, 2.45f, 5);
  for (int sx : {kLeft, kRight}) b.windows(sx, hw, -4.95f, 5.0f, 3.08f, 3.85f, 6);
  b.screen(kFront, hl, 1.1f, 1.05f, 2.45f);
  b.screen(kFront, hl, 1.05f, 3.08f, 3.85f);
  b.end(kFront, hl + 0.03f, -0.9f, 0.9f, 2.64f, 2.88f, kSignHousing);
  b.screen(kRear, hl, 0.95f, 3.1f, 3.8f);
  busRunningGear(b, l);
  return b.finish(centreOf(l), l.size);
}

meshes::MeshData coach(bool coarse) {
  const Layout& l = coachLayout();
  Builder b(coarse);
  const float hw = kBusHalfWidth, hl = kBusHalfLength, top = kCoachHeight;
  // A long rake over the windscreen into the roof, a rounded tail.
  b.prism({{-hl, kBusBottom + 0.05f}, {hl - 0.15f, kBusBottom + 0.05f}, {hl, kBusBottom + 0.25f}, {hl, 3.05f},
           {hl - 0.55f, top}, {-hl + 0.3f, top}, {-hl, top - 0.35f}},
          hw, kBusBevel, kPaint, Surface::Paint);
  // Livery: white below the windows with a yellow sweep, the luggage doors' seams.
  for (int sx : {kLeft, kRight}) {
    b.side(sx, hw + 0.004f, -hl + 0.12f, hl - 0.12f, 0.62f, 1.5f, kCoachWhite);
    b.side(sx, hw + 0.008f, -hl + 0.12f, hl - 0.12f, 1.36f, 1.5f, kCoachSwoosh);
    if (!coarse)
      for (float z : {-1.6f, -0.2f, 1.2f}) b.side(sx, hw + 0.01f, z, z + 0.03f, 0.7f, 1.3f, kChrome);
  }
  // Tall tinted windows in one sweep.
  b.windows(kLeft, hw, -4.95f, 4.9f, 1.72f, 2.95f, 7);
  b.windows(kRight, hw, -4.95f, 3.15f, 1.72f, 2.95f, 6);
  b.screen(kFront, hl, 1.12f, 1.1f, 2.72f);
  b.end(kFront, hl + 0.01f, -0.95f, 0.95f, 2.78f, 3.02f, kSignHousing);
  b.screen(kRear, hl, 0.9f, 2.2f, 2.95f);
  // Chrome grille under the windscreen.
  if (!coarse)
    for (float y : {0.9f, 0.98f}) b.end(kFront, hl + 0.012f, -0.6f, 0.6f, y, y + 0.03f, kChrome);
  busRunningGear(b, l);
  return b.finish(centreOf(l), l.size);
}

// A car: the lower body, the cabin on it (glass all round, pillars of the
// paint), lamps, bumpers and mirrors.
struct CarShape {
  const Layout& layout;
  float waist;                  // where the lower body ends and the glass begins
  float cabinFrom, cabinTo;     // z of the cabin's back and front at the roof
  float glassRear, glassFront;  // z where the side glass begins and ends
  float screenRake;             // how far the windscreen's foot stands ahead of its top
};

meshes::MeshData car(const CarShape& c, bool coarse) {
  const Layout& l = c.layout;
  Builder b(coarse);
  const float hw = l.size.x * 0.5f, hl = l.size.z * 0.5f, top = l.bottom + l.size.y;
  const float bevel = 0.08f;
  b.prism({{-hl, l.bottom}, {hl, l.bottom}, {hl, c.waist - 0.12f}, {hl - 0.25f, c.waist}, {-hl + 0.1f, c.waist},
           {-hl, c.waist - 0.1f}},
          hw, bevel, kPaint, Surface::Paint);
  const float cw = hw - 0.08f;
  b.prism({{c.cabinFrom, c.waist - 0.02f}, {c.cabinTo + c.screenRake, c.waist - 0.02f}, {c.cabinTo, top},
           {c.cabinFrom + 0.15f, top}},
          cw, 0.06f, kPaint, Surface::Paint);
  // Side glass, the windscreen and the rear window on the cabin's faces.
  const float gy0 = c.waist + 0.06f, gy1 = top - 0.08f;
  for (int sx : {kLeft, kRight}) {
    b.side(sx, cw + 0.008f, c.glassRear, c.glassFront, gy0, gy1, kGlass);
    if (!coarse) b.side(sx, cw + 0.014f, (c.glassRear + c.glassFront) * 0.5f - 0.04f,
                        (c.glassRear + c.glassFront) * 0.5f + 0.04f, gy0, gy1, kFrame);
  }
  // The windscreen lies on the cabin's raked front.
  b.slope(c.cabinTo + c.screenRake, c.waist - 0.02f, c.cabinTo, top, cw - 0.1f, c.waist + 0.05f, top - 0.06f, 0.012f,
          kGlass);
  b.end(kRear, -c.cabinFrom + 0.01f, -(cw - 0.1f), cw - 0.1f, gy0, gy1 - 0.02f, kGlass);
  for (int sx : {kLeft, kRight}) {
    float fx = float(sx);
    float a = fx * (hw - 0.45f), d = fx * (hw - 0.1f);
    b.lamp(kFront, hl, std::min(a, d), std::max(a, d), c.waist - 0.3f, c.waist - 0.15f, kHeadlamp, Surface::Lit);
    b.lamp(kRear, hl, std::min(a, d), std::max(a, d), c.waist - 0.28f, c.waist - 0.12f, kBrakeRed,
           Surface::BrakeLamp);
    if (!coarse) {
      float m0 = fx * cw, m1 = fx * (cw + 0.16f);
      b.box({std::min(m0, m1), c.waist + 0.02f, c.cabinTo + c.screenRake - 0.2f},
            {std::max(m0, m1), c.waist + 0.14f, c.cabinTo + c.screenRake - 0.1f}, kPaint, Surface::Paint);
    }
  }
  b.box({-hw - 0.02f, l.bottom + 0.02f, hl - 0.04f}, {hw + 0.02f, l.bottom + 0.2f, hl + 0.06f}, kTrim);
  b.box({-hw - 0.02f, l.bottom + 0.02f, -hl - 0.06f}, {hw + 0.02f, l.bottom + 0.2f, -hl + 0.04f}, kTrim);
  for (const WheelSpot& w : l.wheels)
    for (int sx : {kLeft, kRight}) b.arch(sx, hw + 0.01f, w.at.z, w.at.y, l.wheelRadius + 0.07f, l.bottom, kArch);
  if (!coarse) b.end(kRear, hl + 0.065f, -0.25f, 0.25f, l.bottom + 0.06f, l.bottom + 0.17f, kPlate);
  return b.finish(centreOf(l), l.size);
}

// The van: a tall box of a body with a short bonnet.
meshes::MeshData van(bool coarse) {
  const Layout& l = vanLayout();
  Builder b(coarse);
  const float hw = l.size.x * 0.5f, hl = l.size.z * 0.5f, top = l.bottom + l.size.y;
  const float bonnet = 0.95f;  // metres of it ahead of the windscreen's foot
  b.prism({{-hl, l.bottom}, {hl, l.bottom}, {hl, 0.85f}, {hl - bonnet, 1.15f}, {hl - bonnet - 0.45f, top},
           {-hl + 0.05f, top}, {-hl, top - 0.05f}},
          hw, 0.08f, kPaint, Surface::Paint);
  for (int sx : {kLeft, kRight}) {
    b.side(sx, hw + 0.008f, hl - bonnet - 0.55f, hl - bonnet + 0.05f, 1.2f, top - 0.12f, kGlass);
    b.side(sx, hw + 0.006f, -hl + 0.1f, hl - 0.1f, 0.5f, 0.6f, kTrim);
  }
  b.slope(hl - bonnet, 1.15f, hl - bonnet - 0.45f, top, hw - 0.14f, 1.2f, top - 0.08f, 0.012f, kGlass);
  for (int sx : {kLeft, kRight}) {
    float fx = float(sx);
    float a = fx * (hw - 0.45f), d = fx * (hw - 0.1f);
    b.lamp(kFront, hl, std::min(a, d), std::max(a, d), 0.62f, 0.78f, kHeadlamp, Surface::Lit);
    float g = fx * (hw - 0.3f), h = fx * (hw - 0.06f);
    b.lamp(kRear, hl, std::min(g, h), std::max(g, h), 0.7f, 1.05f, kBrakeRed, Surface::BrakeLamp);
  }
  b.box({-hw - 0.02f, l.bottom + 0.02f, hl - 0.04f}, {hw + 0.02f, l.bottom + 0.22f, hl + 0.06f}, kTrim);
  b.box({-hw - 0.02f, l.bottom + 0.02f, -hl - 0.06f}, {hw + 0.02f, l.bottom + 0.22f, -hl + 0.04f}, kTrim);
  if (!coarse) b.end(kRear, hl + 0.01f, -0.05f, 0.05f, 0.5f, top - 0.2f, kFrame);  // the rear doors' seam
  for (const WheelSpot& w : l.wheels)
    for (int sx : {kLeft, kRight}) b.arch(sx, hw + 0.01f, w.at.z, w.at.y, l.wheelRadius + 0.07f, l.bottom, kArch);
  return b.finish(centreOf(l), l.size);
}

// A door leaf in its unit box (x its thickness, z its width): a frame round
// two panes of glass, the frame the instance's colour.
meshes::MeshData door(bool coarse) {
  Builder b(coarse);
  const Vec3 size{0.06f, 2.3f, 1.15f};
  const float hx = size.x * 0.5f, hy = size.y * 0.5f, hz = size.z * 0.5f;
  b.box({-hx, -hy, -hz}, {hx, hy, hz}, kPaint, Surface::Paint);
  // The frame round the panes and the rail between them, a little above the middle.
  constexpr float kFrameWidth = 0.08f, kKick = 0.35f, kRailFrom = 0.05f, kRailTo = 0.13f;
  for (int sx : {kLeft, kRight}) {
    b.side(sx, hx + 0.006f, -hz + kFrameWidth, hz - kFrameWidth, -hy + kKick, kRailFrom, kGlass);
    b.side(sx, hx + 0.006f, -hz + kFrameWidth, hz - kFrameWidth, kRailTo, hy - kFrameWidth, kGlassSky);
    if (!coarse) b.side(sx, hx + 0.012f, -hz + 0.15f, -hz + 0.19f, -0.4f, 0.5f, kChrome);  // the grab rail
  }
  return b.finish({0, 0, 0}, size);
}

// A wheel in its unit box, its axle along x, the outer face at +x: tyre,
// shoulder and tread, the rim's lip, dish and hub, and the holes in the
// dish that show it turning.
meshes::MeshData wheel(bool coarse, bool car) {
  Builder b(coarse);
  const float rimR = car ? 0.34f : 0.3f;
  const int segments = coarse ? 8 : 16;
  b.lathe({{-0.5f, 0.0f}, {-0.5f, 0.42f}, {-0.4f, 0.5f}, {0.4f, 0.5f}, {0.5f, 0.42f}, {0.5f, rimR + 0.03f},
           {0.44f, rimR}, {0.36f, rimR - 0.03f}, {0.36f, 0.1f}, {0.44f, 0.08f}, {0.44f, 0.0f}},
          {kRubber, kRubber, kRubber, kRubber, kRubber, kChrome, kChrome, kChrome, kChrome, kChrome}, segments);
  if (!coarse) {
    constexpr int kHoles = 6;
    const float at = (rimR + 0.1f) * 0.5f, r = 0.045f;
    for (int k = 0; k < kHoles; ++k) {
      float a = 2 * kPi * float(k) / float(kHoles);
      float cy = at * std::cos(a), cz = at * std::sin(a);
      b.quad({0.362f, cy - r, cz - r}, {0.362f, cy + r, cz - r}, {0.362f, cy + r, cz + r}, {0.362f, cy - r, cz + r},
             {1, 0, 0}, kFrame, Surface::Fixed);
    }
  }
  return b.finish({0, 0, 0}, {1, 1, 1});
}

}  // namespace

const Layout* layoutOf(Shape body) {
  switch (body) {
    case Shape::CityBus: return &cityLayout();
    case Shape::DoubleDecker: return &doubleLayout();
    case Shape::Coach: return &coachLayout();
    case Shape::Saloon: return &saloonLayout();
    case Shape::Hatchback: return &hatchLayout();
    case Shape::Van: return &vanLayout();
    default: return nullptr;
  }
}

meshes::MeshData build(Shape shape, bool coarse) {
  switch (shape) {
    case Shape::CityBus: return cityBus(coarse);
    case Shape::DoubleDecker: return doubleDecker(coarse);
    case Shape::Coach: return coach(coarse);
    case Shape::BusDoor: return door(coarse);
    case Shape::BusWheel: return wheel(coarse, false);
    case Shape::Saloon:
      return car({saloonLayout(), 0.85f, -1.15f, 0.55f, -1.05f, 0.95f, 0.55f}, coarse);
    case Shape::Hatchback:
      return car({hatchLayout(), 0.85f, -1.9f, 0.45f, -1.8f, 0.85f, 0.5f}, coarse);
    case Shape::Van: return van(coarse);
    case Shape::CarWheel: return wheel(coarse, true);
    default: return {};
  }
}

}  // namespace client::vehicles
