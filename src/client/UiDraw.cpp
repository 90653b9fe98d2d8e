/*
 * Walks the scene's objects from the roots down and appends quads to a UiBatch, relying on later
 * quads covering earlier ones. build() stores the frame's world, input, map, time and batch in
 * members, then draws the scene, the adverts and the keyboard in that order; the private drawing
 * methods need those members set. object() draws one object and its children, handing down a Look
 * that tints, fades or greys them. Scene rects arrive in reference units and pass through win()
 * before quad(), while text layouts are kept between frames in cache_.
 */
#include "client/UiDraw.h"

#include <algorithm>
#include <cmath>

#include "client/UiInput.h"
#include "engine/scene/World.h"
#include "engine/ui/Minimap.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"

namespace client {

using engine::Color;
using engine::Object;
using engine::Rect;

namespace {
constexpr Color kAccent{0.16f, 0.55f, 0.95f, 1};
constexpr Color kWhite{1, 1, 1, 1};

Color shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
float luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// A negative distance grows the rect, which is how the focus ring comes to lie outside its widget:
// with d = -4, 100 by 40 becomes 108 by 48.
Rect inset(const Rect& r, float d) { return {r.x + d, r.y + d, r.w - 2 * d, r.h - 2 * d}; }
Rect shrinkAboutCentre(const Rect& r, float k) {
  return {r.cx() - r.w * k * 0.5f, r.cy() - r.h * k * 0.5f, r.w * k, r.h * k};
}

// The rect an element lays out in: its own, or its nearest ancestor's.
const engine::UiRect* rectOf(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (auto* r = p->get<engine::UiRect>()) return r;
  return nullptr;
}

bool insideButton(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (p->get<engine::Button>()) return true;
  return false;
}

// The part of the segment a-b inside the box [x0, x1] x [y0, y1]
// (Liang-Barsky); false when none of it is.
bool clip(float x0, float x1, float y0, float y1, float& ax, float& ay, float& bx, float& by) {
  // t0 and t1 bound the visible part as fractions of the segment. Take x from -5 to 15 in a box
  // from 0 to 10: the left edge raises t0 to 0.25, the right edge lowers t1 to 0.75, and the ends
  // become 0 and 10.
  float t0 = 0, t1 = 1;
  const float dx = bx - ax, dy = by - ay;
  auto edge = [&](float p, float q) {
    // A segment parallel to this edge never crosses it, so its side alone decides; this also
    // avoids dividing by zero.
    if (std::abs(p) < 1e-9f) return q >= 0;
    float t = q / p;
    // With a negative p the segment enters through this edge, which can only move its start;
    // otherwise it leaves and only the end can move.
    if (p < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    return t0 <= t1;
  };
  if (!edge(-dx, ax - x0) || !edge(dx, x1 - ax) || !edge(-dy, ay - y0) || !edge(dy, y1 - ay)) return false;
  // The far end goes first because it needs the original ax and ay, which are overwritten after
  // it.
  bx = ax + dx * t1;
  by = ay + dy * t1;
  ax += dx * t0;
  ay += dy * t0;
  return true;
}

bool hasImageBelow(const Object& o) {
  // An inactive child hides its whole subtree, so images under it do not count.
  for (auto& c : o.children())
    if (c->activeSelf() && (c->get<engine::Image>() || hasImageBelow(*c))) return true;
  return false;
}
}  // namespace

Fill fillFrom(const std::string& m) {
  if (m == "horizontal") return Fill::Horizontal;
  if (m == "vertical") return Fill::Vertical;
  if (m == "radial") return Fill::Radial;
  return Fill::None;
}

void UiBatch::quad(const Rect& r, Color c, QuadMode mode, float radius, Fill fill, float extra, float u0, float v0,
                   float u1, float v1, float degrees) {
  // Callers need not check for empty quads, such as the filled part of a slider at its minimum.
  if (r.w <= 0 || r.h <= 0 || c.a <= 0.001f) return;
  float xs[4] = {r.x, r.x + r.w, r.x + r.w, r.x};
  float ys[4] = {r.y, r.y, r.y + r.h, r.y + r.h};
  float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  float ls[4] = {0, 1, 1, 0}, lt[4] = {0, 0, 1, 1};
  if (degrees != 0) {
    // Turns about the rect's centre. With y growing downwards a positive angle is clockwise on
    // screen: at 90 degrees a point right of the centre moves below it.
    float a = degrees * engine::kDegToRad, cs = std::cos(a), sn = std::sin(a);
    for (int i = 0; i < 4; ++i) {
      float dx = xs[i] - r.cx(), dy = ys[i] - r.cy();
      xs[i] = r.cx() + dx * cs - dy * sn;
      ys[i] = r.cy() + dx * sn + dy * cs;
    }
  }
  // Two triangles sharing the diagonal from corner 0 to corner 2. quads() counts on six vertices
  // of kUiVertexFloats values each.
  for (int i : {0, 1, 2, 0, 2, 3})
    vertices.insert(vertices.end(), {xs[i], ys[i], us[i], vs[i], c.r, c.g, c.b, c.a, ls[i], lt[i], r.w, r.h,
                                     static_cast<float>(mode), radius, static_cast<float>(fill), extra});
}

void UiPainter::text(UiBatch& out, const std::string& s, float size, const Rect& box, Align align, Color c, bool bold,
                     bool shadow) {
  if (s.empty() || !font_.loaded() || box.w <= 0 || c.a <= 0.001f) return;
  // The key leaves out colour and box position, so a moving or fading label reuses its layout.
  // Sizes are kept to a quarter of a pixel: 20.05 and 20.2 both give 80 and share an entry.
  std::string key = s;
  key += '\x1f' + std::to_string(int(size * 4)) + ',' + std::to_string(int(box.w)) + ',' + std::to_string(int(box.h)) +
         ',' + std::to_string(int(align)) + (bold ? "b" : "r");
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    // Texts that keep changing would grow the cache without end, so past 4000 entries it is
    // emptied and refills on demand.
    if (cache_.size() > 4000) cache_.clear();
    TextLayout l = font_.layout(s, size, {0, 0, std::floor(box.w), std::floor(box.h)}, align, bold);
    it = cache_.emplace(std::move(key), std::move(l)).first;
  }
  const TextLayout& l = it->second;
  auto emit = [&](float ox, float oy, Color col) {
    for (const GlyphQuad& q : l.quads)
      out.quad({box.x + q.x0 + ox, box.y + q.y0 + oy, q.x1 - q.x0, q.y1 - q.y0}, col, QuadMode::Glyph, 0, Fill::None, 1,
               q.u0, q.v0, q.u1, q.v1);
  };
  // The shadow goes first so that the text covers it, and its alpha follows the text's so that
  // both fade together.
  if (shadow) emit(std::max(1.0f, l.size * 0.05f), std::max(1.0f, l.size * 0.06f), {0, 0, 0, c.a * 0.45f});
  emit(0, 0, c);
}

void UiPainter::icon(UiBatch& out, const std::string& name, const Rect& r, Color c, Fill fill, float amount,
                     float degrees) {
  int i = icons::find(name);
  if (i < 0) return;
  float u0, v0, u1, v1;
  icons_.uv(i, u0, v0, u1, v1);
  // Square symbols stay square, centred in their rect.
  float side = std::min(r.w, r.h);
  Rect sq{r.cx() - side * 0.5f, r.cy() - side * 0.5f, side, side};
  out.quad(sq, c, QuadMode::Icon, 0, fill, amount, u0, v0, u1, v1, degrees);
}

// Greying comes before shade and alpha and squeezes brightness into 0.15 to 0.95, so black text on
// a disabled widget turns dark grey and white turns light grey.
Color UiPainter::apply(Color c, const Look& l) const {
  if (l.grey) {
    float y = luminance(c) * 0.8f + 0.15f;
    c = {y, y, y, c.a};
  }
  return {c.r * l.shade, c.g * l.shade, c.b * l.shade, c.a * l.alpha};
}

// Look is passed by value: changes made for this object reach its descendants but not its
// siblings. Returning on an inactive object skips its whole subtree.
void UiPainter::object(const Object& o, Look look) {
  if (!o.activeSelf()) return;
  const engine::UiRect* ur = o.get<engine::UiRect>();
  if (ur) {
    Rect ref = ur->rect();
    Rect r = win(ref);
    const float s = map_.scale;
    auto* button = o.get<engine::Button>();
    auto* image = o.get<engine::Image>();
    if (button) {
      // Alpha multiplies on the way down, so a disabled button inside another ends at 0.6 * 0.6 =
      // 0.36. Being disabled is tested first and rules out the pressed look.
      if (!button->interactable) {
        look.grey = true;
        look.alpha *= 0.6f;
      } else if (input_->pressed(o)) {
        look.shade *= 0.78f;
        r = shrinkAboutCentre(r, 0.96f);
      }
    }
    // Measured in reference units, so window size does not matter. Other rects are rounded by at
    // most a quarter of their shorter side: at scale 1, a 200 by 40 panel gets 10 instead of 14.
    bool fullScreen = ref.w >= 1200 && ref.h >= 660;
    float radius = fullScreen ? 0 : std::min(14.0f * s, 0.25f * std::min(r.w, r.h));

    if (ur->color.a > 0.001f) out_->quad(r, apply(ur->color, look), QuadMode::Solid, radius);
    if (auto* m = o.get<engine::Minimap>()) mapLine(*m, r, look);

    if (image) {
      Fill fill = fillFrom(image->fillMethod);
      float amount = fill == Fill::None ? 1.0f : image->fillAmount();
      float degrees = 0;
      if (image->icon == "wheel") {
        degrees = input_->wheelDegrees(o);
        // When the wheel's own angle is exactly 0, the Horizontal axis turns the picture instead,
        // by half of kWheelMaxDegrees at an axis value of 1.
        if (degrees == 0) degrees = world_->input().axis("Horizontal") * kWheelMaxDegrees * 0.5f;
      } else {
        // The angle is brought to the range around 0 and negated for quad(): 350 becomes -10 and
        // is drawn as 10.
        float z = o.eulerAngles().z;
        degrees = -(z > 180 ? z - 360 : z);
      }
      if (icons::find(image->icon) >= 0) icon(*out_, image->icon, r, apply(image->color, look), fill, amount, degrees);
      else out_->quad(r, apply(image->color, look), QuadMode::Solid, radius, fill, amount, 0, 0, 1, 1, degrees);
    } else if (button && ur->color.a <= 0.001f && !hasImageBelow(o)) {
      // A bare button still looks like one.
      out_->quad(r, apply(kAccent, look), QuadMode::Solid, radius);
    }

    if (auto* slider = o.get<engine::Slider>()) {
      Look l = look;
      if (!slider->interactable) {
        l.grey = true;
        l.alpha *= 0.6f;
      }
      float span = slider->maxValue - slider->minValue;
      // A slider whose limits are equal reads as empty instead of dividing by zero. With limits 0
      // and 10, a value of 2.5 gives 0.25.
      float t = span != 0 ? engine::clamp01((slider->value - slider->minValue) / span) : 0.0f;
      float th = std::max(6.0f * s, r.h * 0.3f);
      Rect track{r.x, r.cy() - th * 0.5f, r.w, th};
      out_->quad(track, apply({0, 0, 0, 0.4f}, l), QuadMode::Solid, th * 0.5f);
      out_->quad({track.x, track.y, track.w * t, track.h}, apply({0.3f, 0.78f, 0.36f, 1}, l), QuadMode::Solid, th * 0.5f);
      float d = std::max(r.h * 0.95f, 16.0f * s);
      Rect knob{r.x + r.w * t - d * 0.5f, r.cy() - d * 0.5f, d, d};
      icon(*out_, "circle", shrinkAboutCentre(knob, 1.12f), apply({0, 0, 0, 0.3f}, l));
      icon(*out_, "circle", knob, apply(kWhite, l));
    }

    if (auto* field = o.get<engine::InputField>()) {
      bool editing = input_->editing() == field;
      if (!image && ur->color.a <= 0.001f) {
        out_->quad(r, apply({0.97f, 0.97f, 0.98f, 0.96f}, look), QuadMode::Solid, radius);
        out_->quad(r, apply({0, 0, 0, 0.25f}, look), QuadMode::Border, radius, Fill::None, std::max(1.0f, s * 1.5f));
      }
      if (editing) out_->quad(r, kAccent, QuadMode::Border, radius, Fill::None, std::max(2.0f, 3 * s));
      const engine::Text* label = o.get<engine::Text>();
      float size = (label ? label->fontSize : std::min(28.0f, ref.h * 0.5f)) * s;
      Rect box = inset(r, 12 * s);
      bool empty = field->text.empty();
      // Without a label of its own, the text contrasts with the field's background.
      Color bg = image ? image->color : ur->color.a > 0.001f ? ur->color : Color{1, 1, 1, 1};
      // The label's own colour wins. Otherwise a dark background that is more than 30% opaque gets
      // light text, and the rest get dark text.
      Color c = label ? label->color
                      : (luminance(bg) < 0.5f && bg.a > 0.3f ? Color{0.95f, 0.96f, 0.98f, 1} : Color{0.1f, 0.1f, 0.12f, 1});
      if (empty) c = withAlpha(c, 0.45f);
      text(*out_, empty ? field->placeholder : field->text, size, box, Align::Left, apply(c, look), false);
      // The caret is lit for the first 0.55 of each second. It follows the field's own text, so
      // beside a placeholder it stands at the start, and long text stops it at the box's right
      // edge.
      if (editing && std::fmod(seconds_, 1.0) < 0.55) {
        float x = box.x + font_.measure(field->text, size);
        out_->quad({std::min(x + 2 * s, box.x + box.w), r.cy() - size * 0.6f, std::max(2.0f, 2 * s), size * 1.2f},
                   kAccent, QuadMode::Solid);
      }
    }

    // On an input field the Text only supplies size and colour; drawing it here as well would
    // print over the typed text.
    if (auto* t = o.get<engine::Text>(); t && !o.get<engine::InputField>()) {
      bool bold = t->fontSize >= 34 || insideButton(o);
      Color c = apply(t->color, look);
      bool shadow = luminance(t->color) > 0.6f;
      text(*out_, t->text, t->fontSize * s, r, alignFrom(t->align), c, bold, shadow);
    }

    if (input_->focused() == &o)
      out_->quad(inset(r, -4 * s), {1.0f, 0.85f, 0.2f, 1}, QuadMode::Border, radius + 4 * s, Fill::None, 3 * s);
  } else if (auto* t = o.get<engine::Text>()) {
    // A label without a rect of its own lays out in its parent's.
    if (const engine::UiRect* pr = rectOf(o))
      text(*out_, t->text, t->fontSize * map_.scale, win(pr->rect()), alignFrom(t->align), apply(t->color, look),
           t->fontSize >= 34, luminance(t->color) > 0.6f);
  }
  for (auto& c : o.children()) object(*c, look);
}

void UiPainter::mapLine(const engine::Minimap& m, const Rect& r, Look look) {
  const auto& pts = m.line.items();
  const float width = std::max(1.0f, m.lineWidth * map_.scale), half = width * 0.5f;
  // The rect must be larger than the line's width, or the clip box, inset by half a width on each
  // side, would turn inside out.
  if (pts.size() < 2 || r.w <= width || r.h <= width) return;
  const Color c = apply(m.lineColor, look);
  // Each leg is a rounded bar whose ends overlap the next leg's, so that
  // bends look joined; legs are cut half a line's width inside the rect, so
  // that no end pokes out of the map.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    float ax = r.x + pts[i].x * r.w, ay = r.y + pts[i].y * r.h;
    float bx = r.x + pts[i + 1].x * r.w, by = r.y + pts[i + 1].y * r.h;
    if (!clip(r.x + half, r.x + r.w - half, r.y + half, r.y + r.h - half, ax, ay, bx, by)) continue;
    const float dx = bx - ax, dy = by - ay, len = std::sqrt(dx * dx + dy * dy);
    if (len < 0.01f) continue;
    const float degrees = std::atan2(dy, dx) * engine::kRadToDeg;
    const float cx = (ax + bx) * 0.5f, cy = (ay + by) * 0.5f;
    // The bar is built level about the leg's midpoint, then turned by quad(). A leg from 0, 0 to
    // 30, 40 with width 4 has length 50, so the bar is 54 by 4, centred on 15, 20.
    out_->quad({cx - (len + width) * 0.5f, cy - half, len + width, width}, c, QuadMode::Solid, half, Fill::None, 1, 0, 0,
               1, 1, degrees);
  }
}

// Panels go in before their contents, which have to lie on top. Offsets inside a panel are
// multiplied by the scale because its rect is already in window pixels.
void UiPainter::adverts() {
  engine::Ads& ads = world_->ads();
  const float s = map_.scale;
  if (ads.bannerTopShowing()) {
    Rect r = win(overlay::bannerTop());
    out_->quad(r, {0.98f, 0.98f, 0.96f, 1}, QuadMode::Solid, 6 * s);
    out_->quad(r, {0, 0, 0, 0.2f}, QuadMode::Border, 6 * s, Fill::None, s);
    Rect badge{r.x + 10 * s, r.y + 18 * s, 40 * s, 28 * s};
    out_->quad(badge, {0.98f, 0.76f, 0.1f, 1}, QuadMode::Solid, 4 * s);
    text(*out_, "Ad", 18 * s, badge, Align::Center, {0.15f, 0.12f, 0.05f, 1}, true);
    icon(*out_, "bus", {r.x + 60 * s, r.y + 6 * s, 52 * s, 52 * s}, {0.9f, 0.45f, 0.1f, 1});
    text(*out_, "Coach Tycoon \xE2\x80\x93 build your bus empire", 22 * s, {r.x + 122 * s, r.y, 440 * s, r.h}, Align::Left,
         {0.12f, 0.14f, 0.18f, 1}, true);
    Rect install{r.x + r.w - 150 * s, r.y + 12 * s, 136 * s, 40 * s};
    out_->quad(install, {0.2f, 0.68f, 0.3f, 1}, QuadMode::Solid, 20 * s);
    text(*out_, "INSTALL", 18 * s, install, Align::Center, kWhite, true);
  }
  if (ads.rectBottomLeftShowing()) {
    Rect r = win(overlay::rectBottomLeft());
    out_->quad(r, {1, 1, 1, 1}, QuadMode::Solid, 8 * s);
    Rect pic{r.x + 8 * s, r.y + 8 * s, r.w - 16 * s, 140 * s};
    out_->quad(pic, {0.45f, 0.7f, 0.95f, 1}, QuadMode::Solid, 6 * s);
    out_->quad({pic.x, pic.y + pic.h * 0.7f, pic.w, pic.h * 0.3f}, {0.35f, 0.6f, 0.3f, 1}, QuadMode::Solid, 6 * s);
    icon(*out_, "car", {pic.x + pic.w * 0.2f, pic.y + 10 * s, pic.w * 0.6f, pic.h - 10 * s}, {0.85f, 0.15f, 0.2f, 1});
    text(*out_, "City Taxi Rush", 24 * s, {r.x + 12 * s, r.y + 152 * s, r.w - 24 * s, 34 * s}, Align::Left,
         {0.1f, 0.1f, 0.12f, 1}, true);
    text(*out_, "Sponsored", 16 * s, {r.x + 12 * s, r.y + 186 * s, 120 * s, 24 * s}, Align::Left, {0.45f, 0.45f, 0.5f, 1},
         false);
    Rect open{r.x + r.w - 112 * s, r.y + 194 * s, 100 * s, 44 * s};
    out_->quad(open, kAccent, QuadMode::Solid, 22 * s);
    text(*out_, "OPEN", 18 * s, open, Align::Center, kWhite, true);
    // Placed after the picture because it overlaps the picture's corner and would otherwise be
    // covered.
    Rect badge{r.x + 8 * s, r.y + 8 * s, 34 * s, 22 * s};
    out_->quad(badge, {0.98f, 0.76f, 0.1f, 1}, QuadMode::Solid, 3 * s);
    text(*out_, "Ad", 15 * s, badge, Align::Center, {0.15f, 0.12f, 0.05f, 1}, true);
  }
  if (ads.interstitialShowing()) {
    Rect all{0, 0, float(map_.windowW), float(map_.windowH)};
    out_->quad(all, {0.04f, 0.05f, 0.08f, 0.97f}, QuadMode::Solid);
    Rect card = win({240, 110, 800, 500});
    out_->quad(card, {0.14f, 0.32f, 0.62f, 1}, QuadMode::Solid, 20 * s);
    out_->quad({card.x, card.y + card.h * 0.55f, card.w, card.h * 0.45f}, {0.1f, 0.22f, 0.45f, 1}, QuadMode::Solid, 20 * s);
    icon(*out_, "bus", win({500, 130, 280, 220}), {1.0f, 0.78f, 0.2f, 1});
    text(*out_, "Coach Master 3D", 52 * s, win({260, 360, 760, 70}), Align::Center, kWhite, true, true);
    text(*out_, "The biggest bus routes in the world. Free to play.", 24 * s, win({260, 430, 760, 40}), Align::Center,
         {0.85f, 0.9f, 1.0f, 1}, false);
    Rect play = win({520, 500, 240, 70});
    out_->quad(play, {0.2f, 0.72f, 0.32f, 1}, QuadMode::Solid, 35 * s);
    text(*out_, "PLAY NOW", 26 * s, play, Align::Center, kWhite, true);
    Rect badge = win({20, 20, 120, 36});
    out_->quad(badge, {1, 1, 1, 0.15f}, QuadMode::Solid, 6 * s);
    text(*out_, "Advertisement", 16 * s, badge, Align::Center, {1, 1, 1, 0.8f}, false);
    // UiInput tests presses against the same reference rect; only the drawn copy shrinks while
    // held, so the area that reacts stays the same.
    Rect close = win(overlay::interstitialClose());
    if (input_->closePressed()) close = shrinkAboutCentre(close, 0.92f);
    icon(*out_, "circle", close, {1, 1, 1, input_->closePressed() ? 0.7f : 0.92f});
    icon(*out_, "close", shrinkAboutCentre(close, 0.5f), {0.08f, 0.08f, 0.1f, 1});
  }
}

void UiPainter::keyboard() {
  engine::InputField* f = input_->editing();
  if (!f) return;
  const float s = map_.scale;
  out_->quad(win({0, 320, 1280, 400}), {0.11f, 0.12f, 0.15f, 0.97f}, QuadMode::Solid);
  Rect preview = win({40, 328, 1200, 52});
  out_->quad(preview, {0.97f, 0.97f, 0.98f, 1}, QuadMode::Solid, 8 * s);
  Rect box = inset(preview, 12 * s);
  bool empty = f->text.empty();
  text(*out_, empty ? f->placeholder : f->text, 28 * s, box, Align::Left,
       empty ? Color{0.5f, 0.5f, 0.55f, 1} : Color{0.08f, 0.08f, 0.1f, 1}, false);
  if (std::fmod(seconds_, 1.0) < 0.55)
    out_->quad({box.x + font_.measure(f->text, 28 * s) + 2 * s, box.y + 2 * s, 2 * s, box.h - 4 * s}, kAccent,
               QuadMode::Solid);
  // UiInput uses this same list for its hit tests, so the keys drawn and the keys that react
  // agree. heldKey() is an index into it.
  auto keys = input_->keyboardKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    const KeyboardKey& k = keys[i];
    Color c{0.3f, 0.32f, 0.37f, 1};
    if (k.kind == KeyboardKey::Done) c = kAccent;
    if (k.kind == KeyboardKey::Shift && input_->shift()) c = {0.55f, 0.58f, 0.65f, 1};
    if (input_->heldKey() == static_cast<int>(i)) c = shade(c, 1.5f);
    Rect r = win(k.rect);
    out_->quad(r, c, QuadMode::Solid, 8 * s);
    text(*out_, k.label, (k.kind == KeyboardKey::Char ? 30 : 24) * s, r, Align::Center, kWhite, k.kind != KeyboardKey::Char);
  }
}

void UiPainter::build(const engine::World& w, const UiInput& input, const ScreenMap& map, double seconds, UiBatch& out) {
  world_ = const_cast<engine::World*>(&w);
  input_ = &input;
  map_ = map;
  seconds_ = seconds;
  out_ = &out;
  out.clear();
  // Only roots are started here; object() goes down by itself, so starting it on each object would
  // draw nested ones repeatedly.
  w.forEachObject([&](Object& o) {
    if (!o.parent()) object(o, {});
  });
  adverts();
  keyboard();
  out_ = nullptr;
}

}  // namespace client
