#pragma once
// The loading screen design shared by the three mode loading screens: after
// `delay` it loads `SceneName` in the background, shows the progress as a
// percentage and a bar, and lets the scene replace the current one once it
// is fully loaded (the load holds at 0.9 until then).
#include <algorithm>
#include <memory>
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "engine/ui/Widgets.h"
#include "state/Scenes.h"

namespace game {

// The load's progress (0 to 0.9 while loading) as 0..1.
float loadingProgress(float operationProgress);
// The nearest integer to progress x 100, halves to the even neighbour,
// followed by " %".
std::string percentLabel(float progress);

template <class Self>
class LoadingScreen : public engine::BehaviourOf<Self> {
 public:
  std::string SceneName;
  float delay = 0;
  engine::Ref<engine::Image> loadingImg;
  engine::Ref<engine::Text> precentage_lbl;

  // Last computed progress, 0..1.
  float progress = 0;

  // A level that cannot be loaded says so this long before the main menu.
  static constexpr double kFailureShown = 2;

  void start() override { this->invoke(&LoadingScreen::LoadingEnable, delay); }

  void LoadingEnable() {
    this->startSequence("AsynchronousLoad", AsynchronousLoad());
    this->cancelInvoke();
  }

  engine::Sequence AsynchronousLoad() {
    co_await engine::nextFrame();
    std::shared_ptr<engine::AsyncOperation> op = engine::world().loadSceneAsync(SceneName);
    op->allowSceneActivation = false;
    while (!op->isDone()) {
      if (op->failed()) {
        // A level that cannot be loaded must not leave the player on this
        // screen for good: say so and go back to the main menu.
        precentage_lbl->text = "Could not load";
        engine::world().log().error("loading screen: scene '" + SceneName + "' could not be loaded");
        co_await engine::wait(kFailureShown);
        engine::world().loadScene(scenes::kMain);
        co_return;
      }
      progress = loadingProgress(op->progress());
      precentage_lbl->text = percentLabel(progress);
      loadingImg->setFillAmount(progress);
      if (op->progress() == 0.9f) op->allowSceneActivation = true;
      co_await engine::nextFrame();
    }
  }

  static void bindScreen(engine::ClassBuilder<Self>& b) {
    b.field("SceneName", &LoadingScreen::SceneName, engine::need().scene())
        .field("delay", &LoadingScreen::delay)
        .field("loadingImg", &LoadingScreen::loadingImg)
        .field("precentage_lbl", &LoadingScreen::precentage_lbl)
        .field("progress", &LoadingScreen::progress)
        .op("LoadingEnable", &LoadingScreen::LoadingEnable);
  }
};

}  // namespace game
