#pragma once
// The Mode 2 scene on the headless world, as the game starts it: the launch
// scene's first frame (a consent scene holding only the sound manager), then
// "Mode2" loaded with the chosen level and vehicle. The content folder holds
// the game's own Mode2 scene next to small stand-ins for the launch scene and
// "Main", so these tests do not depend on the front end's scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CutscenePlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "modes/mode2/GamePlayeBusssMOde2.h"
#include "modes/mode2/PlayerMode2.h"
#include "state/Selections.h"
#include "state/SoundManager.h"
#include "support/Content.h"
#include "support/TestWorld.h"

namespace mode2_test {

inline constexpr double kFrame = 1.0 / 60.0;

// Content folder shared by every test of the suite.
inline const std::filesystem::path& contentDir() {
  static testing_support::ContentCopy content({"Mode2"});
  static bool ready = false;
  if (!ready) {
    content.standIn("Consent", std::string("[") + testing_support::kSoundManagerObject + "]");
    content.standIn("Main");
    ready = true;
  }
  return content.path();
}

// Two positions or directions the same to a millimetre.
inline bool near(engine::Vec3 a, engine::Vec3 b) { return (a - b).length() < 1e-3f; }

class Mode2Test : public ::testing::Test {
 public:
  std::unique_ptr<engine::World> w;
  std::vector<std::string> ads;  // advertising calls since the scene started
  uint64_t mark_ = 0;
  engine::Ref<game::GamePlayeBusssMOde2> gp_;

  void TearDown() override { game::selections::reset(); }

  // Launches the game, writes `keys` as an earlier run would have, and
  // starts Mode 2 at `level` with `vehicle`; the menu music is playing.
  void launch(int level, int vehicle = 0, const std::function<void(engine::Store&)>& keys = {}) {
    game::selections::reset();
    gp_ = nullptr;
    w.reset();  // one world at a time: its sound manager must become Instance
    std::string err;
    game::LaunchOptions o;
    o.memoryStore = true;
    o.content = contentDir();
    w = game::launch(o, err);
    ASSERT_TRUE(w) << err;
    engine::Store& s = w->store();
    s.setFloat("MY_music", 1.0f);
    s.setFloat("MY_Sound", 1.0f);
    if (keys) keys(s);
    game::selections::levelMode2 = level;
    game::selections::vehicle = vehicle;
    game::SoundManager::instance().PlaymenuSound();
    w->loadScene("Mode2");
    ASSERT_TRUE(game::runUntilLoaded(*w, "Mode2")) << w->lastLoadError();
    w->ads().takeCalls();
    ads.clear();
    markNow();
  }

  void frame() {
    w->frame();
    collectAds();
  }
  void collectAds() {
    for (auto& c : w->ads().takeCalls()) ads.push_back(c);
  }
  void run(double seconds) {
    long n = std::lround(seconds / kFrame);
    for (long i = 0; i < n; ++i) frame();
  }
  // Times below count from the mark (a call made between frames, or a touch).
  void markNow() { mark_ = w->frameCount(); }
  void runTo(double seconds) {
    const uint64_t target = mark_ + static_cast<uint64_t>(std::lround(seconds / kFrame));
    while (w->frameCount() < target) frame();
  }

  // The controller of the scene now running (found again after a reload).
  game::GamePlayeBusssMOde2& gp() {
    if (!gp_) gp_ = w->findFirst<game::GamePlayeBusssMOde2>();
    return *gp_;
  }
  engine::Object& bus() { return *gp().PlayerM2[game::selections::vehicle]; }
  game::PlayerMode2& player() { return bus().need<game::PlayerMode2>(); }
  engine::Object& data(int k) { return *gp().DataM2[k]; }
  engine::Object& panel(int k) { return *gp().PanelsM2[k]; }
  engine::Camera& levelCamera() { return data(2).need<engine::Camera>(); }
  engine::Animator& door() { return gp().Door_BusM2[game::selections::vehicle]->need<engine::Animator>(); }
  float drag() { return bus().need<engine::Body>().drag; }
  engine::AudioSource& music() { return game::SoundManager::instance().music(); }
  engine::Object& level() { return *gp().LevelsM2[game::selections::levelMode2]; }

  // The active object of the chosen level with that tag (k-th in scene order).
  engine::Object& tagged(const std::string& tag, int k = 0) {
    std::vector<engine::Object*> found;
    w->forEachObject([&](engine::Object& o) {
      if (o.compareTag(tag) && o.activeInHierarchy()) found.push_back(&o);
    });
    if (k >= static_cast<int>(found.size())) throw std::runtime_error("no object tagged " + tag);
    return *found[static_cast<size_t>(k)];
  }

  // Calls an operation of the controller as a control would; false if it failed.
  bool call(const std::string& op) {
    bool ok = w->callOperation(gp(), op, engine::OpArg{});
    collectAds();
    return ok;
  }
  // The bus meets a volume; the time mark is set to the contact.
  void touch(engine::Object& volume) {
    ASSERT_EQ(w->physics().touch(*w, bus(), volume), "");
    markNow();
  }
  // Runtime errors logged so far, one a line.
  std::string errors() const {
    std::string out;
    for (auto& l : w->log().all())
      if (l.rfind("error:", 0) == 0) out += l + "\n";
    return out;
  }
  int count(const std::string& call) const { return static_cast<int>(std::count(ads.begin(), ads.end(), call)); }
};

}  // namespace mode2_test
