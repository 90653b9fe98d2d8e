/*
 * Runs the main menu: it switches between panels, shows saved balances and mode progress, and
 * handles settings, links and the profile choosers. Button operations mostly turn panels on and
 * off and play the click sound, while settings and profile choices go to the store and are drawn
 * from there. awake decides whether name entry is skipped, start fills the labels and images, and
 * update redraws the profile only while the profiler flag is set. Panels are addressed by index,
 * so each operation must close what it replaces.
 */
#include "frontend/MianBus.h"

#include "components/Toast.h"
#include "engine/scene/World.h"
#include "frontend/WebLink.h"
#include "state/Keys.h"
#include "state/SoundManager.h"

namespace game {

using engine::world;

namespace {
// Copies the stored value once. The labels filled in start do not follow later changes to the
// store by themselves.
void showInt(engine::Text& label, const char* key) { label.text = std::to_string(world().store().getInt(key)); }
}  // namespace

// Before the scene starts: a saved profile skips the name entry.
void MianBus::awake() {
  // Either saved mark is enough to skip name entry, so the two tests stand apart and a player with
  // just one of the keys still goes straight to the menu.
  auto& store = world().store();
  if (store.getInt(keys::kProfile) == keys::kProfileSaved) {
    show(kNameEntry, false);
    show(kMainPanel, true);
  }
  if (store.getInt(keys::kNameEntry) == keys::kNameSaved) {
    show(kNameEntry, false);
    show(kMainPanel, true);
  }
}

void MianBus::start() {
  auto& w = world();
  auto& store = w.store();
  w.setTimeScale(1);
  showInt(*totalCoins, keys::kCoins);
  // Shown whatever awake found; the name entry panel is left as it was.
  show(kMainPanel, true);
  for (int i = 0; i < kBalanceLabels; ++i) {
    // Despite the field names, coins2 holds the purple gem labels and coins3 the diamond labels,
    // each balance being repeated on kBalanceLabels labels.
    showInt(*coins2[i], keys::kPurpleGems);
    showInt(*coins3[i], keys::kDiamonds);
  }
  showInt(*Txt_mode_compl3, keys::kMode3.counter);
  showInt(*Txt_mode_compl2, keys::kMode2.counter);
  showInt(*Txt_mode_compl1, keys::kMode1.counter);
  Fill_M1->setFillAmount(store.getFloat(keys::kMode2.fill));
  Fill_M2->setFillAmount(store.getFloat(keys::kMode1.fill));
  Fill_M3->setFillAmount(store.getFloat(keys::kMode3.fill));
  showTrafficSetting();
  showSavedProfile();
  SoundManager::instance().PlaymenuSound();
}

// The avatar and flag images show what the store holds: from the start, so
// a player's saved choice is what the menu shows after a restart, and every
// frame while a chooser is open.
void MianBus::showSavedProfile() {
  auto& store = world().store();
  for (int v = 0; v < kAvatars; ++v) {
    // Comparing instead of indexing means a stored number outside the avatar range matches nothing
    // and leaves the images as they are. A stored 2 hides all avatars and then shows entry 2 in
    // both image sets.
    if (store.getInt(keys::kAvatar) == v) {
      hide_ALL_AVTR();
      Img_Avtar[v]->setActive(true);
      Img_Avtar_profiler[v]->setActive(true);
    }
  }
  for (int v = 0; v < kFlags; ++v) {
    // Works like the avatar loop, with the old flags hidden only once a match is found.
    if (store.getInt(keys::kFlag) == v) {
      hide_AL_Flags();
      Img_Flag_main[v]->setActive(true);
      img_Flags_Profiler[v]->setActive(true);
    }
  }
}

void MianBus::update() {
  // Set and cleared by the chooser operations; with no chooser open the store is not read every
  // frame.
  if (!profiler) return;
  world().log().write("Testinf Profiler");
  showSavedProfile();
}

void MianBus::click() { Click->play(); }

// --- panels ---

void MianBus::Play() {
  show(kGaragePanel, true);
  show(kMainPanel, false);
  // Buses is separate from the garage panel, so the operations that move into or out of the garage
  // here must switch both.
  Buses->setActive(true);
  click();
}

void MianBus::Garage_Back() {
  show(kGaragePanel, false);
  show(kMainPanel, true);
  Buses->setActive(false);
  click();
}

void MianBus::Mode_Panel() {
  show(kModePanel, true);
  // Moving on to the modes hides the bus models too; Mode_Back brings them back with the garage.
  show(kGaragePanel, false);
  Buses->setActive(false);
  click();
}

void MianBus::Mode_Back() {
  show(kModePanel, false);
  show(kGaragePanel, true);
  Buses->setActive(true);
  click();
}

// Takes a zero-based mode and opens its level list with its tab marked. For Mode2 the index is 1:
// list 1 and the selected tab 1 go on, the unselected tab 1 goes off, and the unselected tabs 0
// and 2 go on. Lists and selected tabs of the other modes are not turned off here; Level_Back does
// that through Hide_ALL.
void MianBus::openMode(int mode) {
  show(kModePanel, false);
  show(kLevelPanel, true);
  Level_panelnew[mode]->setActive(true);
  Mode_btn_true[mode]->setActive(true);
  Mode_btn_false[mode]->setActive(false);
  // Needed because Hide_ALL also turns off the unselected tabs, which would otherwise stay missing
  // after a return to the mode panel.
  for (int other = 0; other < kModes; ++other)
    if (other != mode) Mode_btn_false[other]->setActive(true);
  click();
}

void MianBus::Mode1() { openMode(0); }  // the modes in the tabs' order
void MianBus::Mode2() { openMode(1); }
void MianBus::Mode3() { openMode(2); }

// Opens the level panel without choosing a mode, so the tabs and lists keep their state, unlike
// openMode.
void MianBus::Level_panel() {
  show(kLevelPanel, true);
  show(kModePanel, false);
  click();
}

// Uses a level panel of its own, outside the tabs, which is why LevelM2_Back has no tabs to clear.
void MianBus::LevelM2_panel() {
  show(kSecondLevelPanel, true);
  show(kModePanel, false);
  click();
}

void MianBus::Level_Back() {
  show(kLevelPanel, false);
  show(kModePanel, true);
  // Clears the tabs and lists so that the next openMode starts with none selected.
  Hide_ALL();
  click();
}

void MianBus::LevelM2_Back() {
  show(kSecondLevelPanel, false);
  show(kModePanel, true);
  click();
}

void MianBus::Hide_ALL() {
  for (int k = 0; k < kModes; ++k) {
    Mode_btn_false[k]->setActive(false);
    Mode_btn_true[k]->setActive(false);
    Level_panelnew[k]->setActive(false);
  }
}

void MianBus::Settingpanel() {
  show(kSettingsPanel, true);
  show(kMainPanel, false);
  click();
  // The rectangle ad shown here and in Exitpanel stays until Back_Pnale hides it.
  world().ads().showRectBottomLeft();
}

void MianBus::Exitpanel() {
  show(kExitPanel, true);
  show(kMainPanel, false);
  click();
  world().ads().showRectBottomLeft();
}

void MianBus::Back_Pnale() {
  show(kMainPanel, true);
  // Closes by index range rather than by name, so it relies on the order of the panel constants: a
  // panel numbered between kExitPanel and kLevelPanel is closed as well, and the main panel must
  // stay outside that range.
  for (int p = kExitPanel; p <= kLevelPanel; ++p) show(p, false);
  click();
  world().ads().hideRectBottomLeft();
}

// Opens on top of the current panel, hiding nothing and playing no click.
void MianBus::AVTR_Panel() { show(kAvatarPanel, true); }

// --- links and quitting ---

void MianBus::Exit_Yes() {
  world().app().quit();
  click();
}

void MianBus::RateUs() {
  auto& w = world();
  const StorePageSettings& s = storePageSettings();
  // A configured identifier wins; an empty one falls back to the application's own.
  const std::string& id = s.identifier.empty() ? w.app().identifier : s.identifier;
  std::string url = storePageAddress(s.host, id);
  // An empty address means no store page could be formed, so the player gets a message and the log
  // gets the host and identifier that were tried.
  if (url.empty()) {
    w.log().error("MianBus.RateUs: no store page for host \"" + s.host + "\" and identifier \"" + id + "\"");
    Toast::say(w, "The store page cannot be opened.");
  } else {
    openWebLink(url, "MianBus.RateUs");
  }
  click();
}

void MianBus::Open_Link(const std::string& link) { openWebLink(link, "MianBus.Open_Link"); }

// --- sounds and settings ---

void MianBus::Click_OK() { click(); }
void MianBus::Click_Sound() { click(); }
// Sets the volume without playing a click, the same effect as Sound_On.
void MianBus::Click_ON() { Click->volume = 1; }
void MianBus::Sound_On() { Click->volume = 1; }
// Mutes only the click source; the music operations go through SoundManager, and the AllSounds
// pair changes the listener volume for the whole world.
void MianBus::Sound_OFF() { Click->volume = 0; }
void MianBus::Music_ON() { SoundManager::instance().PlaymenuSound(); }
void MianBus::Music_Off() { SoundManager::instance().PlaymenuSoundoff(); }
void MianBus::AllSoundsON() { world().setListenerVolume(1); }
void MianBus::AllSoundsOff() { world().setListenerVolume(0); }

// Traffic in the levels: "Traffic_OK" 6 on, 0 off; absent reads 0, so off
// until the player turns it on.
void MianBus::Traffic_ON() {
  world().store().setInt(keys::kTraffic, keys::kTrafficOn);
  // Must follow the write, because the display reads the setting back from the store.
  showTrafficSetting();
  click();
}

void MianBus::Traffic_OFF() {
  world().store().setInt(keys::kTraffic, keys::kTrafficOff);
  showTrafficSetting();
  click();
}

void MianBus::showTrafficSetting() {
  // Any stored value other than kTrafficOn counts as off, so exactly one of the two looks is
  // active when both are present.
  bool on = world().store().getInt(keys::kTraffic) == keys::kTrafficOn;
  // Both looks are bound as optional, hence the tests before use.
  if (Traffic_on_look) Traffic_on_look->setActive(on);
  if (Traffic_off_look) Traffic_off_look->setActive(!on);
}

// --- profile choosers ---

void MianBus::Avtr_panel_tru() {
  show(kAvatarChooser, true);
  // Starts the redraw in update, so a newly stored avatar appears on the next frame without
  // avatar() touching any image.
  profiler = true;
}

void MianBus::Avtr_panel_Fal() {
  show(kAvatarChooser, false);
  profiler = false;
}

void MianBus::Flag_panel_tru() {
  show(kFlagChooser, true);
  // The same flag serves both choosers, and the redraw it starts covers avatars and flags alike.
  profiler = true;
}

void MianBus::Falg_panel_Fal() {
  show(kFlagChooser, false);
  profiler = false;
}

void MianBus::Select_Box_Tru() {
  // Clears every box first, so the box of the stored avatar ends up as the only one marked.
  hide_ALL_AVTR_select_Box();
  Avtr_select_Box[world().store().getInt(keys::kAvatar)]->setActive(true);
}

void MianBus::Select_Box_Tru_Falgs() {
  hide_ALL_Flags();
  Flag_select_Box[world().store().getInt(keys::kFlag)]->setActive(true);
}

void MianBus::hide_ALL_AVTR_select_Box() {
  for (int k = 0; k < kAvatars; ++k) Avtr_select_Box[k]->setActive(false);
}

// Clears the selection boxes, not the flag pictures; the similarly named hide_AL_Flags clears
// those.
void MianBus::hide_ALL_Flags() {
  for (int k = 0; k < kFlags; ++k) Flag_select_Box[k]->setActive(false);
}

void MianBus::hide_ALL_AVTR() {
  for (int k = 0; k < kAvatars; ++k) {
    Img_Avtar[k]->setActive(false);
    Img_Avtar_profiler[k]->setActive(false);
  }
}

// Clears the flag pictures in both the menu and the profiler before showSavedProfile turns one
// pair on.
void MianBus::hide_AL_Flags() {
  for (int k = 0; k < kFlags; ++k) {
    Img_Flag_main[k]->setActive(false);
    img_Flags_Profiler[k]->setActive(false);
  }
}

// Only stores the choice. The number is zero-based and must be below kAvatars for showSavedProfile
// to find an image for it.
void MianBus::avatar(int v) { world().store().setInt(keys::kAvatar, v); }
// Likewise zero-based, with kFlags as the limit.
void MianBus::flag(int v) { world().store().setInt(keys::kFlag, v); }

void MianBus::bind(engine::ClassBuilder<MianBus>& b) {
  using engine::need;
  // The required lengths match the constants that bound the loops above, which index these arrays
  // without checking. The slot list names the panel indexes passed to show, so a new panel
  // constant belongs here too.
  b.field("Panels", &MianBus::Panels,
          need().slots({kMainPanel, kExitPanel, kSettingsPanel, kGaragePanel, kModePanel, kLevelPanel,
                        kSecondLevelPanel, kAvatarPanel, kNameEntry, kAvatarChooser, kFlagChooser}))
      .field("Level_panelnew", &MianBus::Level_panelnew, need().len(kModes))
      .field("Mode_btn_true", &MianBus::Mode_btn_true, need().len(kModes))
      .field("Mode_btn_false", &MianBus::Mode_btn_false, need().len(kModes))
      .field("Buses", &MianBus::Buses)
      .field("totalCoins", &MianBus::totalCoins)
      .field("coins2", &MianBus::coins2, need().len(kBalanceLabels))
      .field("coins3", &MianBus::coins3, need().len(kBalanceLabels))
      .field("Txt_mode_compl1", &MianBus::Txt_mode_compl1)
      .field("Txt_mode_compl2", &MianBus::Txt_mode_compl2)
      .field("Txt_mode_compl3", &MianBus::Txt_mode_compl3)
      .field("Fill_M1", &MianBus::Fill_M1)
      .field("Fill_M2", &MianBus::Fill_M2)
      .field("Fill_M3", &MianBus::Fill_M3)
      .field("Click", &MianBus::Click)
      .field("Traffic_on_look", &MianBus::Traffic_on_look, engine::optional())
      .field("Traffic_off_look", &MianBus::Traffic_off_look, engine::optional())
      .field("Img_Avtar", &MianBus::Img_Avtar, need().len(kAvatars))
      .field("Img_Avtar_profiler", &MianBus::Img_Avtar_profiler, need().len(kAvatars))
      .field("Avtr_select_Box", &MianBus::Avtr_select_Box, need().len(kAvatars))
      .field("Img_Flag_main", &MianBus::Img_Flag_main, need().len(kFlags))
      .field("img_Flags_Profiler", &MianBus::img_Flags_Profiler, need().len(kFlags))
      .field("Flag_select_Box", &MianBus::Flag_select_Box, need().len(kFlags))
      .field("profiler", &MianBus::profiler)
      .op("Play", &MianBus::Play)
      .op("Garage_Back", &MianBus::Garage_Back)
      .op("Mode_Panel", &MianBus::Mode_Panel)
      .op("Mode_Back", &MianBus::Mode_Back)
      .op("Mode1", &MianBus::Mode1)
      .op("Mode2", &MianBus::Mode2)
      .op("Mode3", &MianBus::Mode3)
      .op("Level_panel", &MianBus::Level_panel)
      .op("LevelM2_panel", &MianBus::LevelM2_panel)
      .op("Level_Back", &MianBus::Level_Back)
      .op("LevelM2_Back", &MianBus::LevelM2_Back)
      .op("Hide_ALL", &MianBus::Hide_ALL)
      .op("Settingpanel", &MianBus::Settingpanel)
      .op("Exitpanel", &MianBus::Exitpanel)
      .op("Back_Pnale", &MianBus::Back_Pnale)
      .op("AVTR_Panel", &MianBus::AVTR_Panel)
      .op("Exit_Yes", &MianBus::Exit_Yes)
      .op("RateUs", &MianBus::RateUs)
      .op("Open_Link", &MianBus::Open_Link)
      .op("Click_OK", &MianBus::Click_OK)
      .op("Click_Sound", &MianBus::Click_Sound)
      .op("Click_ON", &MianBus::Click_ON)
      .op("Sound_On", &MianBus::Sound_On)
      .op("Sound_OFF", &MianBus::Sound_OFF)
      .op("Music_ON", &MianBus::Music_ON)
      .op("Music_Off", &MianBus::Music_Off)
      .op("AllSoundsON", &MianBus::AllSoundsON)
      .op("AllSoundsOff", &MianBus::AllSoundsOff)
      .op("Traffic_ON", &MianBus::Traffic_ON)
      .op("Traffic_OFF", &MianBus::Traffic_OFF)
      .op("Avtr_panel_tru", &MianBus::Avtr_panel_tru)
      .op("Avtr_panel_Fal", &MianBus::Avtr_panel_Fal)
      .op("Flag_panel_tru", &MianBus::Flag_panel_tru)
      .op("Falg_panel_Fal", &MianBus::Falg_panel_Fal)
      .op("Select_Box_Tru", &MianBus::Select_Box_Tru)
      .op("Select_Box_Tru_Falgs", &MianBus::Select_Box_Tru_Falgs)
      .op("hide_ALL_AVTR_select_Box", &MianBus::hide_ALL_AVTR_select_Box)
      .op("hide_ALL_Flags", &MianBus::hide_ALL_Flags)
      .op("hide_ALL_AVTR", &MianBus::hide_ALL_AVTR)
      .op("hide_AL_Flags", &MianBus::hide_AL_Flags)
      .op("avtr1", &MianBus::avtr1)
      .op("avtr2", &MianBus::avtr2)
      .op("avtr3", &MianBus::avtr3)
      .op("avtr4", &MianBus::avtr4)
      .op("avtr5", &MianBus::avtr5)
      .op("avtr6", &MianBus::avtr6)
      .op("flag1", &MianBus::flag1)
      .op("flag2", &MianBus::flag2)
      .op("flag3", &MianBus::flag3)
      .op("flag4", &MianBus::flag4)
      .op("flag5", &MianBus::flag5)
      .op("flag6", &MianBus::flag6)
      .op("falgr7", &MianBus::falgr7)
      .op("flag8", &MianBus::flag8)
      .op("falg9", &MianBus::falg9)
      .op("flag10", &MianBus::flag10)
      .op("flag11", &MianBus::flag11)
      .op("flag12", &MianBus::flag12);
}
ENGINE_REGISTER(MianBus)

}  // namespace game
