/*
 * Carries out the steps that the mode controllers share. A way out calls beginAdBreak, which
 * raises the overlay and starts the controller's own sequence; that sequence awaits adBreak, which
 * takes the overlay down again. No state is kept here: the overlay, the view index and the images
 * belong to the caller, while settings and ratings go to the store.
 */
#include "modes/common/LevelSteps.h"

#include <string>

#include "components/CameraViewSwitch.h"
#include "components/LevelStars.h"
#include "components/RunRecord.h"
#include "engine/core/Object.h"
#include "engine/scene/World.h"
#include "sim/vehicle/RoutePath.h"
#include "state/Keys.h"
#include "state/SoundManager.h"
#include "state/StarRule.h"

namespace game::level {

using engine::world;

// The indicator steps through the views the chase camera has.
static_assert(kCameraViews == CameraViewSwitch::kViews);

void beginAdBreak(engine::Behaviour& self, engine::ObjectRef& overlay, const char* name, engine::Sequence steps) {
  overlay->setActive(true);
  self.startSequence(name, std::move(steps));
}

engine::Sequence adBreak(engine::ObjectRef& overlay, double tail) {
  // With the default tail the overlay is up for 1.5 + 0.5 = 2 s, and the caller's sequence goes on
  // only after that.
  co_await engine::wait(kAdBreakLead);
  world().ads().showInterstitial();
  co_await engine::wait(tail);
  overlay->setActive(false);
}

void hideAdBanners(bool rectangleToo) {
  world().ads().hideBannerTop();
  if (rectangleToo) world().ads().hideRectBottomLeft();
}

void showAdBanners() {
  world().ads().showBannerTop();
  world().ads().showRectBottomLeft();
}

void stepCameraView(int32_t& shown, engine::Array<engine::ObjectRef>& images, bool logWrap) {
  shown += 1;
  // From the last view, 3, shown becomes 4 and wraps to 0 before it is used as an index. From 1 it
  // simply becomes 2. The loop then clears all four images, so exactly one is left showing.
  if (shown == kCameraViews) {
    shown = kFirstCameraView;
    images[kCameraViews - 1]->setActive(false);
    images[kFirstCameraView]->setActive(true);
    if (logWrap) world().log().write("in if = " + std::to_string(shown));
  }
  for (int i = 0; i < kCameraViews; ++i) images[i]->setActive(false);
  images[shown]->setActive(true);
}

void playMenuMusic() { SoundManager::instance().PlaymenuSound(); }
void stopMenuMusic() { SoundManager::instance().PlaymenuSoundoff(); }

void recordGameSound(bool on) {
  auto& store = world().store();
  store.setInt(keys::kAllSounds, on ? keys::kAllSoundsOn : keys::kAllSoundsOff);
  store.setFloat(keys::kSoundVolume, on ? keys::kVolumeFull : keys::kVolumeSilent);
}

float keepMusicVolume(float value) {
  auto& store = world().store();
  store.setFloat(keys::kMusicVolume, value);
  return store.getFloat(keys::kMusicVolume);
}

float keepSoundVolume(float value) {
  auto& store = world().store();
  store.setFloat(keys::kSoundVolume, value);
  return store.getFloat(keys::kSoundVolume);
}

void placeAt(engine::Object& o, const engine::Object& pose) {
  o.setPosition(pose.position());
  o.setRotation(pose.rotation());
}

// ---------------------------------------------------------------- the run's stars

int rateRun(engine::Object& bus, const keys::ModeProgress& mode, int levelNo) {
  auto* run = bus.get<RunRecord>();
  if (!run) return 0;
  // Par stays 0 when no route is active; otherwise the first active route found sets it.
  double par = 0;
  for (engine::RoutePath* route : world().findAll<engine::RoutePath>())
    if (route->object().activeInHierarchy()) {
      par = stars::parTime(*route);
      break;
    }
  const int earned = run->rate(par);
  auto& store = world().store();
  // The best rating is stored before the panel reads it back, so a new best already shows for this
  // run.
  stars::keepBest(store, mode, levelNo, earned);
  if (LevelStars* panel = world().findFirst<LevelStars>()) panel->show(*run, stars::bestStars(store, mode, levelNo));
  return earned;
}

}  // namespace game::level
