/*
 * Draws a fixed set of named symbols into one 8-bit coverage atlas, using point-in-shape tests
 * instead of image files. Small factories return the tests, the table strings them into symbols,
 * and the result is built on first use and kept. Listing, lookup and rasterising all walk that
 * same table, so a symbol's place in it is at once its index and its atlas cell. Reordering the
 * table therefore moves both together, but an index or atlas saved from before would no longer
 * match.
 */
#include "client/Icons.h"

#include <cmath>
#include <functional>

namespace client::icons {

namespace {

struct P {
  float x, y;
};

// A symbol is drawn by painting shapes in order: each either covers (add)
// or clears (erase) the samples inside it. Coordinates are 0..1, y down.
struct Shape {
  // Receives a point in the symbol's own frame, after build has undone the rotation and mirroring.
  std::function<bool(float, float)> inside;
  bool erase = false;
};

// Rotation and mirroring are only recorded here; build applies them to each sample point, so the
// shapes themselves are never changed.
struct Symbol {
  std::vector<Shape> shapes;
  float rotate = 0;  // degrees, clockwise on screen, about the centre
  bool mirror = false;

  // Returning the symbol lets calls be chained. On a temporary the reference lasts only to the end
  // of the full expression, so the result has to be copied out there, as the table does.
  Symbol& add(std::function<bool(float, float)> f) { shapes.push_back({std::move(f), false}); return *this; }
  Symbol& cut(std::function<bool(float, float)> f) { shapes.push_back({std::move(f), true}); return *this; }
};

auto circle(float cx, float cy, float r) {
  return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
auto ring(float cx, float cy, float r, float t) {
  return [=](float x, float y) {
    float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    return d <= r && d >= r - t;
  };
}
auto rect(float x0, float y0, float x1, float y1) {
  return [=](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}
// Measures the distance to an inner box that is smaller by r on every side, and accepts points
// within r of it, which rounds the corners. For 0.22..0.42 by 0.16..0.84 with r 0.04, the corner
// point (0.22, 0.16) is 0.04 past the inner box both ways, about 0.057 away, and so left out. Keep
// r at or below half the shorter side, or the inner box gets a negative size.
auto roundRect(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    float qx = std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - r);
    float qy = std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) <= r;
  };
}
// Even-odd test: a ray towards larger x flips the flag at each edge it crosses, so the points may
// run either way round.
auto polygon(std::vector<P> pts) {
  return [pts = std::move(pts)](float x, float y) {
    bool in = false;
    // Starting j at the last point closes the outline, so the first point need not be repeated.
    // With no points the loop never runs and nothing is inside.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      // Only edges whose ends lie on different sides of y count. This skips horizontal edges,
      // which would divide by zero below, and counts a corner shared by two edges consistently.
      if ((pts[i].y > y) != (pts[j].y > y) &&
          x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        in = !in;
    }
    return in;
  };
}
// A thick line with round ends: finds the nearest point of the segment and compares its distance
// with r. The two ends must differ, since the squared length is a divisor.
auto capsule(P a, P b, float r) {
  return [=](float x, float y) {
    float vx = b.x - a.x, vy = b.y - a.y;
    float t = ((x - a.x) * vx + (y - a.y) * vy) / (vx * vx + vy * vy);
    // Without the clamp the line would run on past both ends. From (0.2, 0.2) to (0.8, 0.8), the
    // point (0.9, 0.9) gives t of about 1.17, held to 1, so it is measured from the end itself.
    t = std::clamp(t, 0.0f, 1.0f);
    float dx = x - (a.x + vx * t), dy = y - (a.y + vy * t);
    return dx * dx + dy * dy <= r * r;
  };
}
// The part of the plane on the side of angle range [a0, a1] (degrees,
// clockwise from up) seen from a centre.
auto wedge(float cx, float cy, float a0, float a1) {
  return [=](float x, float y) {
    // Passing x first and negated y second puts 0 at up and 90 at right, as y grows downwards;
    // negative results are then moved into 0..360.
    float a = std::atan2(x - cx, -(y - cy)) * 57.29578f;
    if (a < 0) a += 360;
    // A start greater than the end means the range passes through up: 300 to 20 takes angles from
    // 300 on and those up to 20.
    return a0 <= a1 ? (a >= a0 && a <= a1) : (a >= a0 || a <= a1);
  };
}

Symbol arrowRight() {
  Symbol s;
  s.add(rect(0.12f, 0.42f, 0.6f, 0.58f)).add(polygon({{0.5f, 0.18f}, {0.9f, 0.5f}, {0.5f, 0.82f}}));
  return s;
}
// Sets the angle rather than adding to it, so nested calls do not accumulate.
Symbol rotated(Symbol s, float deg) {
  s.rotate = deg;
  return s;
}
Symbol mirrored(Symbol s) {
  s.mirror = true;
  return s;
}

Symbol speaker() {
  Symbol s;
  s.add(rect(0.12f, 0.38f, 0.3f, 0.62f)).add(polygon({{0.28f, 0.38f}, {0.52f, 0.18f}, {0.52f, 0.82f}, {0.28f, 0.62f}}));
  return s;
}

Symbol indicator() {
  Symbol s;  // points left
  s.add(polygon({{0.08f, 0.5f}, {0.46f, 0.16f}, {0.46f, 0.84f}})).add(rect(0.44f, 0.36f, 0.9f, 0.64f));
  return s;
}

std::vector<std::pair<std::string, Symbol>> table() {
  std::vector<std::pair<std::string, Symbol>> t;
  // Takes the symbol by value, so one scratch symbol can be registered under several names. Each
  // name gets its own entry and its own atlas cell, even when the drawing is the same.
  auto def = [&](const char* n, Symbol s) { t.emplace_back(n, std::move(s)); };
  // Scratch symbol, assigned afresh before each reuse; otherwise the earlier shapes would stay in
  // it.
  Symbol s;

  def("circle", Symbol().add(circle(0.5f, 0.5f, 0.46f)));
  def("ring", Symbol().add(ring(0.5f, 0.5f, 0.46f, 0.1f)));
  def("arrow", arrowRight());
  def("arrowRight", arrowRight());
  def("next", arrowRight());
  def("arrow-right", arrowRight());
  def("arrowLeft", rotated(arrowRight(), 180));
  def("arrow-left", rotated(arrowRight(), 180));
  def("back", rotated(arrowRight(), 180));
  // Minus 90 turns the right-pointing arrow anticlockwise, so its tip at (0.9, 0.5) shows at (0.5,
  // 0.1).
  def("arrowUp", rotated(arrowRight(), -90));
  def("arrowDown", rotated(arrowRight(), 90));
  // The driving display's way arrow, pointing up (turned by its image), and
  // the bus on the map, heading up.
  def("guide", Symbol().add(polygon({{0.5f, 0.05f}, {0.93f, 0.5f}, {0.66f, 0.5f}, {0.66f, 0.95f}, {0.34f, 0.95f},
                                     {0.34f, 0.5f}, {0.07f, 0.5f}})));
  def("marker", Symbol().add(polygon({{0.5f, 0.06f}, {0.87f, 0.92f}, {0.5f, 0.72f}, {0.13f, 0.92f}})));
  def("play", Symbol().add(polygon({{0.28f, 0.16f}, {0.84f, 0.5f}, {0.28f, 0.84f}})));
  def("pause", Symbol().add(roundRect(0.22f, 0.16f, 0.42f, 0.84f, 0.04f)).add(roundRect(0.58f, 0.16f, 0.78f, 0.84f, 0.04f)));
  def("home", Symbol()
                  .add(polygon({{0.5f, 0.1f}, {0.92f, 0.48f}, {0.08f, 0.48f}}))
                  .add(rect(0.2f, 0.44f, 0.8f, 0.88f))
                  .cut(rect(0.42f, 0.6f, 0.58f, 0.88f)));
  // The wedge shares the ring's centre and opens a gap across the top; the arrowhead comes after
  // the cut because it would otherwise be partly erased.
  def("replay", Symbol()
                    .add(ring(0.5f, 0.52f, 0.38f, 0.11f))
                    .cut(wedge(0.5f, 0.52f, 300, 20))
                    .add(polygon({{0.5f, 0.02f}, {0.7f, 0.16f}, {0.5f, 0.3f}})));
  s = Symbol();
  s.add(circle(0.5f, 0.5f, 0.33f));
  // Eight teeth, 45 degrees apart, starting straight up. They begin inside the disc and reach 0.4
  // plus the cap radius 0.075, or 0.475, from the centre, just within the cell.
  for (int i = 0; i < 8; ++i) {
    float a = i * 0.785398f;
    P d{std::sin(a), -std::cos(a)};
    s.add(capsule({0.5f + d.x * 0.2f, 0.5f + d.y * 0.2f}, {0.5f + d.x * 0.4f, 0.5f + d.y * 0.4f}, 0.075f));
  }
  s.cut(circle(0.5f, 0.5f, 0.13f));
  def("gear", s);
  def("settings", s);
  // The cut removes the lower half of the ring, and the two legs continue it downwards: their x
  // ranges, 0.26..0.34 and 0.66..0.74, are exactly where the ring's sides stand. The body follows
  // the cut so that it is not erased.
  def("lock", Symbol()
                  .add(ring(0.5f, 0.42f, 0.24f, 0.08f))
                  .cut(rect(0.0f, 0.42f, 1.0f, 1.0f))
                  .add(rect(0.26f, 0.38f, 0.34f, 0.5f))
                  .add(rect(0.66f, 0.38f, 0.74f, 0.5f))
                  .add(roundRect(0.18f, 0.46f, 0.82f, 0.9f, 0.06f))
                  .cut(circle(0.5f, 0.64f, 0.06f))
                  .cut(rect(0.47f, 0.64f, 0.53f, 0.78f)));
  def("unlock", Symbol()
                    .add(ring(0.66f, 0.3f, 0.22f, 0.08f))
                    .cut(rect(0.0f, 0.3f, 1.0f, 1.0f))
                    .add(rect(0.8f, 0.28f, 0.88f, 0.5f))
                    .add(roundRect(0.1f, 0.46f, 0.7f, 0.9f, 0.06f)));
  std::vector<P> star;
  // Ten points 36 degrees apart, alternating between radius 0.47 and 0.2; the first is the top tip
  // at (0.5, 0.06).
  for (int i = 0; i < 10; ++i) {
    float a = i * 0.6283185f, r = i % 2 ? 0.2f : 0.47f;
    star.push_back({0.5f + std::sin(a) * r, 0.53f - std::cos(a) * r});
  }
  def("star", Symbol().add(polygon(star)));
  def("coin", Symbol()
                  .add(circle(0.5f, 0.5f, 0.46f))
                  .cut(ring(0.5f, 0.5f, 0.36f, 0.05f))
                  .cut(rect(0.44f, 0.3f, 0.56f, 0.7f)));
  def("tick", Symbol().add(capsule({0.18f, 0.52f}, {0.42f, 0.76f}, 0.08f)).add(capsule({0.42f, 0.76f}, {0.84f, 0.26f}, 0.08f)));
  def("warning", Symbol()
                     .add(polygon({{0.5f, 0.06f}, {0.96f, 0.9f}, {0.04f, 0.9f}}))
                     .cut(rect(0.45f, 0.34f, 0.55f, 0.64f))
                     .cut(circle(0.5f, 0.76f, 0.06f)));
  def("check", Symbol().add(capsule({0.18f, 0.52f}, {0.42f, 0.76f}, 0.08f)).add(capsule({0.42f, 0.76f}, {0.84f, 0.26f}, 0.08f)));
  s = Symbol().add(capsule({0.2f, 0.2f}, {0.8f, 0.8f}, 0.08f)).add(capsule({0.8f, 0.2f}, {0.2f, 0.8f}, 0.08f));
  def("cross", s);
  def("close", s);
  s = Symbol().add(ring(0.46f, 0.5f, 0.26f, 0.07f)).add(ring(0.46f, 0.5f, 0.42f, 0.07f));
  // The range 140 to 40 passes through up, so it erases all but the 40..140 degrees centred on the
  // right.
  s.cut(wedge(0.46f, 0.5f, 140, 40));  // keep the arcs on the right
  // Added after the wedge, which would otherwise erase the speaker too. Looping directly over the
  // member keeps the temporary symbol alive until the loop ends.
  for (auto& sh : speaker().shapes) s.shapes.push_back(sh);
  def("sound", s);
  s = speaker();
  s.add(capsule({0.62f, 0.36f}, {0.88f, 0.64f}, 0.05f)).add(capsule({0.88f, 0.36f}, {0.62f, 0.64f}, 0.05f));
  def("soundOff", s);
  def("music", Symbol()
                   .add(circle(0.3f, 0.74f, 0.14f))
                   .add(rect(0.38f, 0.16f, 0.46f, 0.74f))
                   .add(polygon({{0.38f, 0.12f}, {0.8f, 0.26f}, {0.8f, 0.4f}, {0.46f, 0.3f}})));
  // The shoulders are the top of a large circle, cut off flat at y 0.92.
  s = Symbol().add(circle(0.5f, 0.32f, 0.2f)).add(circle(0.5f, 0.98f, 0.4f)).cut(rect(0, 0.92f, 1, 1));
  def("person", s);
  def("profile", s);
  def("flag", Symbol()
                  .add(rect(0.16f, 0.1f, 0.24f, 0.92f))
                  .add(polygon({{0.24f, 0.12f}, {0.86f, 0.12f}, {0.7f, 0.32f}, {0.86f, 0.52f}, {0.24f, 0.52f}})));
  // Each wheel is a 0.09 disc inside a 0.12 cut, leaving a clear gap of 0.03 between wheel and
  // body.
  s = Symbol()
          .add(roundRect(0.06f, 0.22f, 0.94f, 0.74f, 0.08f))
          .cut(rect(0.14f, 0.3f, 0.34f, 0.48f))
          .cut(rect(0.4f, 0.3f, 0.6f, 0.48f))
          .cut(rect(0.66f, 0.3f, 0.86f, 0.48f))
          .cut(circle(0.26f, 0.76f, 0.12f))
          .cut(circle(0.74f, 0.76f, 0.12f))
          .add(circle(0.26f, 0.76f, 0.09f))
          .add(circle(0.74f, 0.76f, 0.09f));
  def("bus", s);
  def("car", Symbol()
                 .add(polygon({{0.06f, 0.7f}, {0.06f, 0.5f}, {0.26f, 0.46f}, {0.36f, 0.28f}, {0.7f, 0.28f}, {0.8f, 0.46f}, {0.94f, 0.5f}, {0.94f, 0.7f}}))
                 .cut(polygon({{0.3f, 0.46f}, {0.4f, 0.33f}, {0.5f, 0.33f}, {0.5f, 0.46f}}))
                 .cut(polygon({{0.55f, 0.46f}, {0.55f, 0.33f}, {0.66f, 0.33f}, {0.74f, 0.46f}}))
                 .cut(circle(0.28f, 0.72f, 0.12f))
                 .cut(circle(0.72f, 0.72f, 0.12f))
                 .add(circle(0.28f, 0.72f, 0.09f))
                 .add(circle(0.72f, 0.72f, 0.09f)));
  def("wheel", Symbol()
                   .add(ring(0.5f, 0.5f, 0.48f, 0.1f))
                   .add(circle(0.5f, 0.5f, 0.13f))
                   .add(capsule({0.5f, 0.5f}, {0.06f, 0.46f}, 0.06f))
                   .add(capsule({0.5f, 0.5f}, {0.94f, 0.46f}, 0.06f))
                   .add(capsule({0.5f, 0.5f}, {0.5f, 0.94f}, 0.07f))
                   .add(rect(0.47f, 0.02f, 0.53f, 0.12f)));
  s = Symbol().add(roundRect(0.24f, 0.06f, 0.76f, 0.94f, 0.1f));
  // Slots are 0.06 high and 0.15 apart; the last covers 0.78..0.84, inside the body that ends at
  // 0.94.
  for (int i = 0; i < 5; ++i) s.cut(rect(0.32f, 0.18f + i * 0.15f, 0.68f, 0.24f + i * 0.15f));
  def("pedal", s);
  def("gas", s);
  s = Symbol().add(roundRect(0.1f, 0.22f, 0.9f, 0.78f, 0.1f));
  for (int i = 0; i < 5; ++i) s.cut(rect(0.2f + i * 0.13f, 0.32f, 0.27f + i * 0.13f, 0.68f));
  def("brake", s);
  def("indicatorLeft", indicator());
  def("indicatorRight", mirrored(indicator()));
  def("hazard", Symbol()
                    .add(polygon({{0.5f, 0.08f}, {0.95f, 0.88f}, {0.05f, 0.88f}}))
                    .cut(polygon({{0.5f, 0.3f}, {0.76f, 0.77f}, {0.24f, 0.77f}}))
                    .add(polygon({{0.5f, 0.42f}, {0.64f, 0.68f}, {0.36f, 0.68f}})));
  def("horn", Symbol()
                  .add(rect(0.08f, 0.4f, 0.34f, 0.6f))
                  .add(polygon({{0.32f, 0.4f}, {0.86f, 0.14f}, {0.86f, 0.86f}, {0.32f, 0.6f}}))
                  .add(rect(0.84f, 0.12f, 0.94f, 0.88f)));
  def("camera", Symbol()
                    .add(roundRect(0.06f, 0.28f, 0.94f, 0.84f, 0.08f))
                    .add(roundRect(0.32f, 0.16f, 0.62f, 0.32f, 0.04f))
                    .cut(circle(0.5f, 0.56f, 0.2f))
                    .add(circle(0.5f, 0.56f, 0.13f)));
  def("plus", Symbol().add(rect(0.42f, 0.14f, 0.58f, 0.86f)).add(rect(0.14f, 0.42f, 0.86f, 0.58f)));
  def("minus", Symbol().add(rect(0.14f, 0.42f, 0.86f, 0.58f)));
  def("info", Symbol()
                  .add(circle(0.5f, 0.5f, 0.46f))
                  .cut(circle(0.5f, 0.28f, 0.07f))
                  .cut(rect(0.44f, 0.4f, 0.56f, 0.78f)));
  def("spinner", Symbol().add(ring(0.5f, 0.5f, 0.44f, 0.12f)).cut(wedge(0.5f, 0.5f, 270, 359)));
  def("heart", Symbol()
                   .add(circle(0.32f, 0.36f, 0.2f))
                   .add(circle(0.68f, 0.36f, 0.2f))
                   .add(polygon({{0.13f, 0.42f}, {0.87f, 0.42f}, {0.5f, 0.88f}})));
  def("shop", Symbol()
                  .add(polygon({{0.06f, 0.16f}, {0.2f, 0.16f}, {0.3f, 0.62f}, {0.84f, 0.62f}, {0.92f, 0.3f}, {0.24f, 0.3f}}))
                  .add(circle(0.36f, 0.78f, 0.08f))
                  .add(circle(0.76f, 0.78f, 0.08f)));
  // The letters are holes cut in the card, with their inner parts painted back afterwards, so the
  // order of these shapes matters.
  def("ad", Symbol()
                .add(roundRect(0.04f, 0.2f, 0.96f, 0.8f, 0.1f))
                .cut(polygon({{0.2f, 0.68f}, {0.32f, 0.32f}, {0.42f, 0.32f}, {0.54f, 0.68f}}))
                .add(polygon({{0.29f, 0.68f}, {0.37f, 0.44f}, {0.45f, 0.68f}}))
                .add(rect(0.26f, 0.56f, 0.48f, 0.6f))
                .cut(roundRect(0.58f, 0.32f, 0.82f, 0.68f, 0.12f))
                .add(roundRect(0.64f, 0.4f, 0.76f, 0.6f, 0.06f)));
  return t;
}

// Built on the first call and kept until the program ends, so references to it stay valid.
const std::vector<std::pair<std::string, Symbol>>& symbols() {
  static const auto t = table();
  return t;
}

}  // namespace

const std::vector<std::string>& names() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> out;
    for (auto& [name, _] : symbols()) out.push_back(name);
    return out;
  }();
  return n;
}

// Exact, case-sensitive scan in table order: "arrow" gives 2. If a name were entered twice, only
// the first entry could be found.
int find(const std::string& name) {
  if (name.empty()) return -1;
  const auto& n = names();
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) return static_cast<int>(i);
  return -1;
}

void Atlas::uv(int i, float& u0, float& v0, float& u1, float& v1) const {
  int cx = i % columns, cy = i / columns;
  u0 = static_cast<float>(cx * kCell) / width;
  v0 = static_cast<float>(cy * kCell) / height;
  u1 = static_cast<float>((cx + 1) * kCell) / width;
  v1 = static_cast<float>((cy + 1) * kCell) / height;
}

// Nothing is cached here: each call tests 16 samples for every pixel of every symbol again, so
// keep the result.
Atlas build() {
  const auto& syms = symbols();
  Atlas a;
  a.columns = 16;
  // Rounds up so a partly filled last row still gets its space: 52 symbols give 67 / 16 = 4 rows.
  int rows = (static_cast<int>(syms.size()) + a.columns - 1) / a.columns;
  a.width = a.columns * kCell;
  a.height = rows * kCell;
  a.coverage.assign(size_t(a.width) * size_t(a.height), 0);
  constexpr int kSub = 4;  // samples per pixel side
  for (size_t i = 0; i < syms.size(); ++i) {
    const Symbol& s = syms[i].second;
    // Negative because the sample is turned back, the opposite way to the symbol's turn on screen.
    float rad = -s.rotate * 0.01745329f;
    float cs = std::cos(rad), sn = std::sin(rad);
    int ox = static_cast<int>(i) % a.columns * kCell, oy = static_cast<int>(i) / a.columns * kCell;
    for (int py = 0; py < kCell; ++py)
      for (int px = 0; px < kCell; ++px) {
        int hits = 0;
        for (int sy = 0; sy < kSub; ++sy)
          for (int sx = 0; sx < kSub; ++sx) {
            // Samples sit in the middle of their sub-squares, at 0.125, 0.375, 0.625 and 0.875 of
            // a pixel, then scaled to 0..1 across the cell.
            float x = (px + (sx + 0.5f) / kSub) / kCell, y = (py + (sy + 0.5f) / kSub) / kCell;
            // Rotate the sample back into the symbol's own frame.
            float rx = 0.5f + (x - 0.5f) * cs - (y - 0.5f) * sn;
            float ry = 0.5f + (x - 0.5f) * sn + (y - 0.5f) * cs;
            // Done after turning back, so on screen a symbol is mirrored first and rotated second.
            if (s.mirror) rx = 1.0f - rx;
            bool on = false;
            // The last shape containing the sample decides, so the loop has to run through all of
            // them in order.
            for (const Shape& sh : s.shapes)
              if (sh.inside(rx, ry)) on = !sh.erase;
            hits += on;
          }
        // Multiplying before dividing keeps the partial values: 8 hits of 16 give 127 and 16 give
        // 255, where dividing first would leave 0 for anything short of full cover.
        a.coverage[size_t(oy + py) * size_t(a.width) + size_t(ox + px)] =
            static_cast<uint8_t>(hits * 255 / (kSub * kSub));
      }
  }
  return a;
}

}  // namespace client::icons
