/*
 * Routes pointer and key events to the scene's widgets and passes the outcome to the world once
 * per frame. press() gives a pointer a grab when it goes down, pointerMove() acts on slider and
 * wheel grabs, and release() finishes what was started, so a press stays with its first target
 * until the pointer lifts. Pointers and keys share editing_ and focus_, and wheel grabs leave
 * their angle in wheelAngle_. Pointer state collects between calls of frame(), which hands it to
 * the world's Input and then steers.
 */
#include "client/UiInput.h"

#include <algorithm>
#include <cmath>

#include "client/Lowercase.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/DrivingControls.h"

namespace client {

using engine::Object;
using engine::Rect;
using engine::UiRect;

namespace {

bool contains(const Object& o, float x, float y) {
  const UiRect* r = o.get<UiRect>();
  return r && r->rect().contains(x, y);
}

bool isWheel(const Object& o) {
  const engine::Image* img = o.get<engine::Image>();
  return img && img->icon == "wheel" && o.get<UiRect>();
}

// Which of two objects comes later in scene order (drawn on top).
bool drawnAfter(const engine::World& w, const Object* a, const Object* b) {
  int ia = -1, ib = -1, i = 0;
  w.forEachObject([&](Object& o) {
    if (&o == a) ia = i;
    if (&o == b) ib = i;
    ++i;
  });
  return ia > ib;
}

// The result lies above -180 and up to 180. A pointer going from 179 to -179 gives -358, which
// becomes a turn of 2 instead of nearly a full circle back.
float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Drops the last UTF-8 character of a string.
void popCharacter(std::string& s) {
  if (s.empty()) return;
  // Bytes of the form 10xxxxxx continue a character, so stepping back over them to its first byte
  // avoids leaving half a character behind.
  size_t n = s.size() - 1;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  s.resize(n);
}

engine::Rect keyboardPanel() { return {0, 320, 1280, 400}; }

}  // namespace

// --- queries ---

Object* UiInput::wheelAt(const engine::World& w, float x, float y) {
  Object* top = nullptr;
  w.forEachObject([&](Object& o) {
    if (o.activeInHierarchy() && isWheel(o) && contains(o, x, y)) top = &o;
  });
  return top;
}

engine::DrivingControls* UiInput::controlsFor(const engine::World& w, const Object* wheel) {
  engine::DrivingControls* first = nullptr;
  for (engine::DrivingControls* c : w.findAll<engine::DrivingControls>()) {
    if (!c->object().activeInHierarchy()) continue;
    // The first active controls are the fallback; controls whose wheelPanel is the wheel or one of
    // its ancestors win at once. Null means that none are active.
    if (!first) first = c;
    if (Object* panel = c->wheelPanel.get())
      for (const Object* p = wheel; p; p = p->parent())
        if (p == panel) return c;
  }
  return first;
}

std::vector<Object*> UiInput::focusable(const engine::World& w) {
  std::vector<Object*> out;
  w.forEachObject([&](Object& o) {
    if (!o.activeInHierarchy() || !o.get<UiRect>()) return;
    const engine::Button* b = o.get<engine::Button>();
    bool field = o.get<engine::InputField>() && o.get<engine::InputField>()->interactable;
    if (!(b && b->interactable) && !field) return;
    Rect r = o.get<UiRect>()->rect();
    if (r.cx() < 0 || r.cy() < 0 || r.cx() > UiRect::kReferenceWidth || r.cy() > UiRect::kReferenceHeight) return;
    // Only what a finger could press: the topmost control at its centre.
    if (engine::ui::hit(w, r.cx(), r.cy()) != &o || engine::ui::blockerOver(w, o)) return;
    out.push_back(&o);
  });
  return out;
}

// editing_ can outlast the field's usability, so a destroyed, hidden or disabled field gives null
// here, and frame() clears the leftover reference.
engine::InputField* UiInput::editing() const {
  Object* o = editing_.get();
  if (!o || !o->activeInHierarchy()) return nullptr;
  engine::InputField* f = o->get<engine::InputField>();
  return f && f->interactable ? f : nullptr;
}

bool UiInput::pressed(const Object& o) const {
  const engine::Button* b = o.get<engine::Button>();
  return b && b->held();
}

float UiInput::wheelDegrees(const Object& wheel) const { return &wheel == wheel_.get() ? wheelAngle_ : 0.0f; }

// Order and number of keys are the same with shift on or off, which lets press() keep an index and
// release() look it up in a freshly built list.
std::vector<KeyboardKey> UiInput::keyboardKeys() const {
  std::vector<KeyboardKey> keys;
  const float rowH = 66, keyH = 58, gap = 8, top = 390;
  auto row = [&](const std::string& chars, int r, float indent) {
    float w = 112;
    float x = 40 + indent;
    for (char c : chars) {
      std::string s(1, shift_ && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
      keys.push_back({KeyboardKey::Char, s, s, {x, top + r * rowH, w, keyH}});
      x += w + gap;
    }
  };
  row("1234567890", 0, 0);
  row("qwertyuiop", 1, 0);
  row("asdfghjkl", 2, 60);
  keys.push_back({KeyboardKey::Shift, "Shift", "", {40, top + 3 * rowH, 172, keyH}});
  row("zxcvbnm", 3, 180);
  // Starts one gap after the last letter, at 40 + 180 + 7 * 120 = 1060, and is 180 wide, so it
  // ends at 1240, level with Done.
  keys.push_back({KeyboardKey::Backspace, "Del", "", {40 + 180 + 7 * 120, top + 3 * rowH, 1200 - (180 + 7 * 120), keyH}});
  keys.push_back({KeyboardKey::Space, "Space", " ", {280, top + 4 * rowH, 640, keyH}});
  keys.push_back({KeyboardKey::Done, "Done", "", {940, top + 4 * rowH, 300, keyH}});
  (void)gap;
  return keys;
}

// --- pointers ---

void UiInput::pointerDown(engine::World& w, int id, float x, float y) {
  // A second down without an up in between ends the old press first, so its button is not left
  // held.
  if (pointers_.count(id)) pointerUp(w, id, x, y);
  Pointer p;
  press(w, p, x, y);
  pointers_[id] = p;
  // The primary pointer stays so until it lifts; further fingers do not take over.
  if (!primaryHeld_) {
    primary_ = id;
    primaryHeld_ = true;
    primaryDownThisFrame_ = true;
  }
}

void UiInput::pointerMove(engine::World& w, int id, float x, float y, float dxWindowPixels) {
  // The mouse moves "Mouse X" held or not; a finger only while it is the primary.
  if (id == kMouse || (primaryHeld_ && id == primary_)) mouseXAccum_ += dxWindowPixels * 0.1f;
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  if (p.grab == Grab::Slider) {
    if (Object* o = p.target.get()) dragSlider(*o, x);
  } else if (p.grab == Grab::Wheel) {
    dragWheel(w, p, x, y);
  }
}

void UiInput::pointerUp(engine::World& w, int id, float x, float y) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  // Copied and erased before release(), because that runs button actions, which then find this
  // pointer already gone.
  Pointer p = it->second;
  pointers_.erase(it);
  if (primaryHeld_ && id == primary_) primaryHeld_ = false;
  release(w, p, x, y);
}

void UiInput::cancelAll(engine::World& w) {
  for (auto& [id, p] : pointers_) {
    // Cancelling lets go of a button without running onPress, since that belongs to a lift on the
    // button itself.
    if (p.grab == Grab::Button)
      if (Object* o = p.target.get())
        if (auto* b = o->get<engine::Button>()) {
          b->setHeld(false);
          engine::runActions(b->onRelease);
        }
    if (p.grab == Grab::Wheel) wheelHeld_ = false;
  }
  pointers_.clear();
  primaryHeld_ = false;
  heldKey_ = -1;
  closeHeld_ = false;
}

// Layers are tried in a fixed order: interstitial, keyboard, small adverts, then the scene. A
// layer that takes the press returns, so nothing beneath it reacts.
void UiInput::press(engine::World& w, Pointer& p, float x, float y) {
  focus_ = nullptr;
  // The interstitial covers everything but its close button.
  if (w.ads().interstitialShowing()) {
    if (overlay::interstitialClose().contains(x, y)) {
      p.grab = Grab::Close;
      closeHeld_ = true;
    } else {
      p.grab = Grab::Swallowed;
    }
    return;
  }
  if (keyboardVisible()) {
    auto keys = keyboardKeys();
    for (size_t i = 0; i < keys.size(); ++i)
      if (keys[i].rect.contains(x, y)) {
        p.grab = Grab::Key;
        p.key = static_cast<int>(i);
        heldKey_ = p.key;
        return;
      }
    if (keyboardPanel().contains(x, y)) {
      p.grab = Grab::Swallowed;
      return;
    }
    // A press outside both the keyboard and the edited field ends the editing, then goes on to
    // whatever lies there.
    if (!contains(*editing_.get(), x, y)) finishEditing();
  }
  if ((w.ads().bannerTopShowing() && overlay::bannerTop().contains(x, y)) ||
      (w.ads().rectBottomLeftShowing() && overlay::rectBottomLeft().contains(x, y))) {
    p.grab = Grab::Swallowed;
    return;
  }

  Object* hit = engine::ui::hit(w, x, y);
  Object* wheel = wheelAt(w, x, y);
  // The wheel is looked for separately from ui::hit and wins only if it comes later in the scene
  // than the hit, so a button drawn over the wheel still gets its press.
  if (wheel && (!hit || drawnAfter(w, wheel, hit)) && !engine::ui::blockerOver(w, *wheel)) {
    p.grab = Grab::Wheel;
    p.target = wheel;
    wheel_ = wheel;
    wheelHeld_ = true;
    Rect r = wheel->get<UiRect>()->rect();
    // Keeping the grip's angle makes the wheel turn by later movement only, without jumping to the
    // finger.
    p.lastAngle = std::atan2(y - r.cy(), x - r.cx()) * engine::kRadToDeg;
    return;
  }
  if (!hit) return;
  p.target = hit;
  // The default for what follows: a disabled widget or a plain hit takes the pointer but does
  // nothing with it.
  p.grab = Grab::Swallowed;
  if (auto* b = hit->get<engine::Button>()) {
    if (!b->interactable || engine::ui::blockerOver(w, *hit)) return;
    p.grab = Grab::Button;
    b->setHeld(true);
    engine::runActions(b->onDown);
  } else if (auto* s = hit->get<engine::Slider>()) {
    if (!s->interactable) return;
    p.grab = Grab::Slider;
    dragSlider(*hit, x);
  } else if (auto* f = hit->get<engine::InputField>()) {
    if (f->interactable) p.grab = Grab::Field;
  }
}

void UiInput::release(engine::World& w, Pointer& p, float x, float y) {
  switch (p.grab) {
    case Grab::Close:
      closeHeld_ = false;
      if (overlay::interstitialClose().contains(x, y)) w.ads().closeInterstitial();
      break;
    case Grab::Key: {
      heldKey_ = -1;
      auto keys = keyboardKeys();
      // A key types only when the pointer lifts over the key it went down on; sliding off cancels
      // it.
      if (p.key >= 0 && p.key < static_cast<int>(keys.size()) && keys[size_t(p.key)].rect.contains(x, y))
        typeKey(w, keys[size_t(p.key)]);
      break;
    }
    case Grab::Button: {
      Object* o = p.target.get();
      auto* b = o ? o->get<engine::Button>() : nullptr;
      if (!b) break;
      // onRelease runs wherever the pointer lifts, onPress only for a lift on the button, so a
      // full click runs onDown, onRelease, onPress.
      b->setHeld(false);
      engine::runActions(b->onRelease);
      // onRelease may have switched the button off or away.
      if (p.target.get() && o->activeInHierarchy() && b->interactable && contains(*o, x, y))
        engine::runActions(b->onPress);
      break;
    }
    case Grab::Field: {
      Object* o = p.target.get();
      if (o && o->activeInHierarchy() && contains(*o, x, y)) {
        editing_ = o;
        shift_ = false;
      }
      break;
    }
    case Grab::Wheel: wheelHeld_ = false; break;
    default: break;
  }
}

void UiInput::dragSlider(Object& o, float x) {
  auto* s = o.get<engine::Slider>();
  if (!s || !s->interactable || !o.activeInHierarchy()) return;
  Rect r = o.get<UiRect>()->rect();
  // Positions beyond the ends are held to the limits. For a rect 200 wide from x = 100 and values
  // 0 to 10, x = 150 gives 0.25 and so 2.5.
  float t = r.w > 0 ? engine::clamp01((x - r.x) / r.w) : 0.0f;
  float v = s->minValue + t * (s->maxValue - s->minValue);
  if (std::fabs(v - s->value) > 1e-6f) s->move(v);
}

void UiInput::dragWheel(engine::World& w, Pointer& p, float x, float y) {
  Object* o = p.target.get();
  if (!o) return;
  Rect r = o->get<UiRect>()->rect();
  float dx = x - r.cx(), dy = y - r.cy();
  // Too near the hub the angle jumps about: ignore.
  if (std::sqrt(dx * dx + dy * dy) < 0.12f * std::min(r.w, r.h)) return;
  float a = std::atan2(dy, dx) * engine::kRadToDeg;
  // Adding up differences lets the wheel pass the seam at 180 degrees. Moves ignored near the hub
  // leave lastAngle alone, so the next usable one measures from the last good angle.
  wheelAngle_ = std::clamp(wheelAngle_ + wrapDegrees(a - p.lastAngle), -kWheelMaxDegrees, kWheelMaxDegrees);
  p.lastAngle = a;
}

// --- keyboard ---

void UiInput::focusNext(engine::World& w, bool backwards) {
  auto list = focusable(w);
  if (list.empty()) {
    focus_ = nullptr;
    return;
  }
  auto it = std::find(list.begin(), list.end(), focus_.get());
  int n = static_cast<int>(list.size());
  // Focus missing from the list starts at the first item, or the last when going backwards. Adding
  // n - 1 steps back without a negative index: with 4 items, from 0, (0 + 3) % 4 = 3.
  int i = it == list.end() ? (backwards ? n - 1 : 0)
                           : (static_cast<int>(it - list.begin()) + (backwards ? n - 1 : 1)) % n;
  focus_ = list[size_t(i)];
}

void UiInput::activateDown(engine::World& w) {
  if (editing()) {
    finishEditing();
    return;
  }
  if (focusHeld_) return;  // key repeat
  Object* o = focus_.get();
  if (!o || !o->activeInHierarchy()) {
    focusNext(w, false);
    return;
  }
  if (auto* f = o->get<engine::InputField>()) {
    if (f->interactable) editing_ = o;
    return;
  }
  auto* b = o->get<engine::Button>();
  if (!b || !b->interactable || engine::ui::blockerOver(w, *o)) return;
  // activateUp() completes a press only when this is set, so a key that merely moved the focus or
  // began editing fires nothing on its way up.
  focusHeld_ = true;
  b->setHeld(true);
  engine::runActions(b->onDown);
}

void UiInput::activateUp(engine::World& w) {
  if (!focusHeld_) return;
  focusHeld_ = false;
  Object* o = focus_.get();
  auto* b = o ? o->get<engine::Button>() : nullptr;
  if (!b) return;
  b->setHeld(false);
  engine::runActions(b->onRelease);
  // focus_ is read again because onRelease may have cleared it.
  if (focus_.get() && o->activeInHierarchy() && b->interactable) engine::runActions(b->onPress);
}

bool UiInput::escape(engine::World& w) {
  // Each call undoes one thing only: advert, then editing, then focus. False tells the caller that
  // nothing here used the key.
  if (w.ads().interstitialShowing()) {
    w.ads().closeInterstitial();
    return true;
  }
  if (editing()) {
    finishEditing();
    return true;
  }
  if (focus_.get()) {
    focus_ = nullptr;
    return true;
  }
  return false;
}

bool UiInput::pressNamed(engine::World& w, const std::string& word, const std::string& unless) {
  // Matches are gathered before the first click, so that actions run by a click cannot change the
  // scene during the walk. Names are lowercased, so word and unless must be lowercase to match.
  std::vector<engine::Object*> candidates;
  w.forEachObject([&](engine::Object& o) {
    auto* b = o.get<engine::Button>();
    if (!b || !b->interactable || !o.activeInHierarchy()) return;
    std::string n = lowercase(o.name());
    if (n.find(word) != std::string::npos && (unless.empty() || n.find(unless) == std::string::npos))
      candidates.push_back(&o);
  });
  for (engine::Object* o : candidates)
    if (engine::ui::click(w, *o).empty()) return true;
  return false;
}

bool UiInput::goBack(engine::World& w) {
  // The order decides: "resume" is tried before "pause", and the first successful click ends the
  // search.
  for (const char* word : {"resume", "pause", "back", "close"})
    if (pressNamed(w, word)) return true;
  return false;
}

void UiInput::typeText(engine::World& w, const std::string& utf8) {
  engine::InputField* f = editing();
  if (!f || utf8.empty()) return;
  // type() is given the whole new text, and what was typed goes at the end.
  f->type(f->text + utf8);
}

void UiInput::backspace(engine::World& w) {
  engine::InputField* f = editing();
  if (!f || f->text.empty()) return;
  std::string t = f->text;
  popCharacter(t);
  f->type(t);
}

void UiInput::finishEditing() {
  editing_ = nullptr;
  shift_ = false;
}

void UiInput::typeKey(engine::World& w, const KeyboardKey& k) {
  switch (k.kind) {
    case KeyboardKey::Char:
      typeText(w, k.text);
      // Shift lasts for one character key; Space leaves it on.
      shift_ = false;
      break;
    case KeyboardKey::Space: typeText(w, " "); break;
    case KeyboardKey::Backspace: backspace(w); break;
    case KeyboardKey::Shift: shift_ = !shift_; break;
    case KeyboardKey::Done: finishEditing(); break;
  }
}

// --- per frame ---

void UiInput::frame(engine::World& w, float dt) {
  engine::Input& in = w.input();
  // A tap that starts and ends between two frames is still reported: pointerDown is true while
  // pointerHeld is already false.
  in.pointerDown = primaryDownThisFrame_;
  in.pointerHeld = primaryHeld_;
  in.mouseX = mouseXAccum_;
  primaryDownThisFrame_ = false;
  mouseXAccum_ = 0;

  if (Object* f = focus_.get(); f && !f->activeInHierarchy()) {
    focus_ = nullptr;
    focusHeld_ = false;
  }
  if (editing_.get() && !editing()) finishEditing();

  Object* wheel = wheel_.get();
  // A hidden wheel loses its grip but still turns back and feeds the controls; with no wheel
  // object left, the angle resets and the controls are not touched.
  if (!wheel || !wheel->activeInHierarchy()) {
    wheelHeld_ = false;
    if (!wheel) {
      wheelAngle_ = 0;
      return;
    }
  }
  if (!wheelHeld_) {
    float step = kWheelReturnSpeed * dt;
    // Within one step of the centre the angle snaps to 0, so it cannot swing past: with a step of
    // 5, 12 goes to 7, 2 and 0.
    wheelAngle_ = std::fabs(wheelAngle_) <= step ? 0.0f : wheelAngle_ - std::copysign(step, wheelAngle_);
  }
  if (engine::DrivingControls* c = controlsFor(w, wheel)) c->setWheel(wheelAngle_ / kWheelMaxDegrees);
}

}  // namespace client
