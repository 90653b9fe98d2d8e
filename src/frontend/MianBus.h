#pragma once
// The main menu: balances and mode progress from the store, the menu's
// panels, links, sound switches and the traffic setting, and the player
// profile's avatar and flag choosers.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"

namespace game {

class MianBus : public engine::Behaviour {
 public:
  static constexpr int kAvatars = 6;
  static constexpr int kFlags = 12;
  static constexpr int kModes = 3;
  // The balance labels of each gem, one on every panel that shows it.
  static constexpr int kBalanceLabels = 4;

  // Panels slots.
  static constexpr int kMainPanel = 0;
  static constexpr int kExitPanel = 1;
  static constexpr int kSettingsPanel = 2;
  static constexpr int kGaragePanel = 3;
  static constexpr int kModePanel = 4;         // the mode choice
  static constexpr int kLevelPanel = 5;        // the level lists
  static constexpr int kSecondLevelPanel = 6;
  static constexpr int kAvatarPanel = 7;
  static constexpr int kNameEntry = 8;
  static constexpr int kAvatarChooser = 9;
  static constexpr int kFlagChooser = 10;
  engine::Array<engine::ObjectRef> Panels;
  // Per mode (kModes): its level list and the selected and unselected look of its tab.
  engine::Array<engine::ObjectRef> Level_panelnew;
  engine::Array<engine::ObjectRef> Mode_btn_true;
  engine::Array<engine::ObjectRef> Mode_btn_false;
  engine::ObjectRef Buses;                          // the vehicle display of the garage
  engine::Ref<engine::Text> totalCoins;
  engine::Array<engine::Ref<engine::Text>> coins2;  // purple balance
  engine::Array<engine::Ref<engine::Text>> coins3;  // diamond balance
  engine::Ref<engine::Text> Txt_mode_compl1, Txt_mode_compl2, Txt_mode_compl3;
  engine::Ref<engine::Image> Fill_M1, Fill_M2, Fill_M3;
  engine::Ref<engine::AudioSource> Click;

  // Traffic setting looks in the settings panel (optional): which one shows
  // follows "Traffic_OK".
  engine::ObjectRef Traffic_on_look, Traffic_off_look;

  // Profile.
  engine::Array<engine::ObjectRef> Img_Avtar, Img_Avtar_profiler, Avtr_select_Box;
  engine::Array<engine::ObjectRef> Img_Flag_main, img_Flags_Profiler, Flag_select_Box;

  void awake() override;
  void start() override;
  void update() override;

  // Panels.
  void Play();
  void Garage_Back();
  void Mode_Panel();
  void Mode_Back();
  void Mode1();
  void Mode2();
  void Mode3();
  void Level_panel();
  void LevelM2_panel();
  void Level_Back();
  void LevelM2_Back();
  void Hide_ALL();
  void Settingpanel();
  void Exitpanel();
  void Back_Pnale();
  void AVTR_Panel();
  // Links and quitting.
  void Exit_Yes();
  void RateUs();
  void Open_Link(const std::string& link);
  // Sounds and settings.
  void Click_OK();
  void Click_Sound();
  void Click_ON();
  void Sound_On();
  void Sound_OFF();
  void Music_ON();
  void Music_Off();
  void AllSoundsON();
  void AllSoundsOff();
  void Traffic_ON();
  void Traffic_OFF();

  // Profile choosers.
  void Avtr_panel_tru();
  void Avtr_panel_Fal();
  void Flag_panel_tru();
  void Falg_panel_Fal();
  void Select_Box_Tru();
  void Select_Box_Tru_Falgs();
  void hide_ALL_AVTR_select_Box();
  void hide_ALL_Flags();
  void hide_ALL_AVTR();
  void hide_AL_Flags();
  void avtr1() { avatar(0); }
  void avtr2() { avatar(1); }
  void avtr3() { avatar(2); }
  void avtr4() { avatar(3); }
  void avtr5() { avatar(4); }
  void avtr6() { avatar(5); }
  void flag1() { flag(0); }
  void flag2() { flag(1); }
  void flag3() { flag(2); }
  void flag4() { flag(3); }
  void flag5() { flag(4); }
  void flag6() { flag(5); }
  void falgr7() { flag(6); }
  void flag8() { flag(7); }
  void falg9() { flag(8); }
  void flag10() { flag(9); }
  void flag11() { flag(10); }
  void flag12() { flag(11); }

  bool profilerOpen() const { return profiler; }

  static void bind(engine::ClassBuilder<MianBus>& b);

 private:
  void click();
  void show(int panel, bool on) { Panels[panel]->setActive(on); }
  void openMode(int mode);
  void showTrafficSetting();
  void showSavedProfile();
  void avatar(int v);
  void flag(int v);

  bool profiler = false;  // a chooser is open: the profile display follows the store
};

}  // namespace game
