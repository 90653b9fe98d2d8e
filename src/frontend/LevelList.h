#pragma once
// The level list design shared by the three modes: one button per level,
// locks that open as levels are completed, and the short ad break between the
// choice and the loading screen. A mode's class gives its static LevelNo, its
// unlock key prefix, its waiting overlay field and its loading sequence
// (kUnlockPrefix, kOverlayName + overlayMember(), kSequence + sequenceMember(),
// kLoadingClass).
#include <cstdint>

#include "engine/reflect/Reflect.h"
#include "engine/scene/World.h"
#include "engine/ui/Widgets.h"
#include "state/Keys.h"
#include "state/Scenes.h"

namespace game {

template <class Self>
class LevelList : public engine::Behaviour {
 public:
  engine::Array<engine::ObjectRef> UnLockbtn;  // lock slot k: the button of level k + 1
  engine::Array<engine::ObjectRef> Lockbtn;    // lock slot k: the lock over that button
  engine::ObjectRef LevelPanel;
  engine::ObjectRef LoadingPanel;

  void start() override {
    engine::world().setTimeScale(1);
    UnlockLevels();
  }

  void UnlockLevels() {
    auto& store = engine::world().store();
    for (int k = 0; k < UnLockbtn.length(); ++k) {
      if (store.getInt(keys::indexed(Self::kUnlockPrefix, k)) == keys::kUnlocked) {
        UnLockbtn[k]->template need<engine::Button>().interactable = true;
        Lockbtn[k]->setActive(false);
      }
    }
  }

  void LevelSelect(int No) {
    Self::LevelNo = No;
    LevelPanel->setActive(false);
    overlay()->setActive(true);
    engine::world().ads().hideBannerTop();
    startSequence(Self::kSequence, (self().*Self::sequenceMember())());
  }

  void Back() { engine::world().loadScene(scenes::kModeSelection); }

 protected:
  // The waiting overlay is up kBreakLead before the interstitial and
  // kBreakTail after it, then the loading screen.
  static constexpr double kBreakLead = 1.5;
  static constexpr double kBreakTail = 0.5;
  engine::Sequence loadingBreak() {
    co_await wait(kBreakLead);
    engine::world().ads().showInterstitial();
    co_await wait(kBreakTail);
    overlay()->setActive(false);
    LoadingPanel->setActive(true);
    engine::world().ads().showRectBottomLeft();
    engine::world().ads().showBannerTop();
  }

  static void bindList(engine::ClassBuilder<Self>& b) {
    b.field("UnLockbtn", &LevelList::UnLockbtn, engine::need().with("button"))
        .field("Lockbtn", &LevelList::Lockbtn, engine::need().levels("UnLockbtn"))
        .field("LevelPanel", &LevelList::LevelPanel)
        .field(Self::kOverlayName, Self::overlayMember())
        .field("LoadingPanel", &LevelList::LoadingPanel, engine::need().with(Self::kLoadingClass))
        .staticField("LevelNo", &Self::LevelNo)
        .op("UnlockLevels", &LevelList::UnlockLevels)
        .op("LevelSelect", &LevelList::LevelSelect)
        .op("Back", &LevelList::Back);
  }

 private:
  Self& self() { return static_cast<Self&>(*this); }
  engine::ObjectRef& overlay() { return self().*Self::overlayMember(); }
};

}  // namespace game
