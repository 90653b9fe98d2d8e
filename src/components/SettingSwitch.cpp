/*
 * Shows which of several sides matches a current setting, by polling it. start records each side's
 * fill and caption colours, then every update asks setSide for the index and calls show only when
 * that index changes. show either activates the one matching side (swap) or gives it back its
 * recorded colours and dims the others. Nothing here writes the setting, so a change made
 * elsewhere is picked up at the next update.
 */
#include "components/SettingSwitch.h"

#include <algorithm>
#include <array>

#include "engine/core/Object.h"
#include "engine/scene/World.h"
#include "engine/reflect/Validator.h"
#include "engine/ui/UiRect.h"
#include "sim/vehicle/DrivingControls.h"
#include "state/SoundManager.h"

namespace game {

namespace {

// What a switch can read, as the scene names it.
constexpr const char* kReadsStore = "store";
constexpr const char* kReadsMusic = "music";
constexpr const char* kReadsListener = "listener";
constexpr const char* kReadsVolume = "volume";
constexpr const char* kReadsEnabled = "enabled";
constexpr const char* kReadsSteering = "steering";
constexpr std::array kReadable{kReadsStore, kReadsMusic, kReadsListener, kReadsVolume, kReadsEnabled, kReadsSteering};

int onOff(bool on) { return on ? SettingSwitch::kOnSide : SettingSwitch::kOffSide; }

// Every Text on the side and under it: a button's caption is a child.
void gatherWords(engine::Object& o, std::vector<std::pair<engine::Text*, engine::Color>>& out) {
  // The present colour is kept beside each text, since show overwrites it when dimming.
  for (engine::Text* t : o.getAll<engine::Text>()) out.emplace_back(t, t->color);
  for (const auto& child : o.children()) gatherWords(*child, out);
}

}  // namespace

// Gives an index into sides, or -1 when the reading has no answer, such as music before there is a
// SoundManager.
int SettingSwitch::setSide() const {
  engine::World& w = *object().world();
  if (reads == kReadsStore) {
    const int32_t held = w.store().getInt(key);
    // The first equal value wins if two sides hold the same one; with values 0 and 1, a held 5
    // matches neither and falls to unsetSide.
    for (int i = 0; i < values.length(); ++i)
      if (values.items()[size_t(i)] == held) return i;
    return unsetSide;
  }
  if (reads == kReadsMusic) {
    if (!SoundManager::Instance) return -1;
    return onOff(SoundManager::instance().music().isPlaying());
  }
  if (reads == kReadsListener) return onOff(w.listenerVolume() > 0);
  // This reading and the next dereference source, which is why the check in bind demands one for
  // them.
  if (reads == kReadsVolume) return onOff(source->volume > 0);
  if (reads == kReadsEnabled) return onOff(source->enabled());
  if (reads == kReadsSteering) {
    switch (engine::DrivingControls::scheme()) {
      case engine::ControlScheme::Wheel: return kWheelSide;
      case engine::ControlScheme::Buttons: return kButtonsSide;
      case engine::ControlScheme::Tilt: return kTiltSide;
    }
  }
  return -1;
}

void SettingSwitch::start() {
  looks_.clear();
  for (const engine::ObjectRef& side : sides.items()) {
    Look look;
    if (side) {
      // An Image's colour is preferred to the UiRect's; a side with neither has only its words
      // dimmed.
      if (auto* image = side->get<engine::Image>()) look.fill = &image->color;
      else if (auto* rect = side->get<engine::UiRect>()) look.fill = &rect->color;
      if (look.fill) look.fillColour = *look.fill;
      gatherWords(*side, look.words);
    }
    // An empty side still gets a blank Look, so that looks_ and sides keep the same indices.
    looks_.push_back(std::move(look));
  }
  // Has to come after the colours are recorded, because the update below may dim them at once.
  shown_ = -1;
  update();
}

void SettingSwitch::update() {
  const int side = setSide();
  if (side != shown_) show(side);
}

void SettingSwitch::show(int side) {
  shown_ = side;
  // A switch that must show one side shows its unset side for a setting it
  // has no side for (tilt steering where the scene offers no tilt side).
  if (swap && (side < 0 || side >= sides.length())) side = unsetSide;
  // Without swap, a side outside the list matches no index, so all sides are dimmed.
  for (int i = 0; i < int(looks_.size()); ++i) {
    engine::Object* o = sides.items()[size_t(i)].get();
    if (!o) continue;
    const bool set = i == side;
    if (swap) {
      // Swapped sides are only switched on or off; their colours are left alone.
      o->setActive(set);
      continue;
    }
    Look& look = looks_[size_t(i)];
    if (look.fill) *look.fill = set ? look.fillColour : kDimmedFill;
    for (auto& [text, own] : look.words) text->color = set ? own : kDimmedWords;
  }
}

void SettingSwitch::bind(engine::ClassBuilder<SettingSwitch>& b) {
  using engine::need;
  b.field("sides", &SettingSwitch::sides, need().len(2))
      .field("reads", &SettingSwitch::reads)
      .field("key", &SettingSwitch::key)
      .field("values", &SettingSwitch::values)
      .field("unsetSide", &SettingSwitch::unsetSide)
      .field("source", &SettingSwitch::source, engine::optional())
      .field("swap", &SettingSwitch::swap)
      .check([](const SettingSwitch& s, engine::Validator& v) {
        if (std::find(kReadable.begin(), kReadable.end(), s.reads) == kReadable.end())
          v.fail("reads", "one of store, music, listener, volume, enabled, steering");
        // One value per side keeps every index found in values a valid index into sides: three
        // sides need three values.
        if (s.reads == kReadsStore && (s.key.empty() || s.values.length() != s.sides.length()))
          v.fail("values", "a key and a value for each side");
        if ((s.reads == kReadsVolume || s.reads == kReadsEnabled) && !s.source) v.fail("source", "an audio source");
        if (s.unsetSide < 0 || s.unsetSide >= s.sides.length()) v.fail("unsetSide", "one of the sides");
      });
}
ENGINE_REGISTER(SettingSwitch)

}  // namespace game
