// The main menu: what it shows from the store, its start-up profile rule, the
// stateless panel switching, sounds, the traffic setting and its links.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "frontend/FrontEnd.h"
#include "frontend/MianBus.h"
#include "frontend/WebLink.h"
#include "state/SoundManager.h"

using frontend_test::FrontEnd;

namespace {

// The menu object is looked up again on each call, so op() also reaches the new scene's menu after
// loadScene. A reference taken before a load, like mb in the tests below, should not be used after
// it.
struct Menu : FrontEnd {
  game::MianBus& menu() { return find<game::MianBus>(); }
  // The tests drop this result, so an operation that fails shows up through the state checked
  // after it.
  bool op(const char* name) { return call(menu(), name); }
  // Character i stands for Panels[i], so "00010000000" means that just Panels[3] is on. It reads
  // activeSelf, so a panel switched on below an inactive parent still counts as '1'.
  std::string panels() {  // the own active flag of each of the 11 panels
    std::string s;
    for (int i = 0; i < 11; ++i) s += menu().Panels[i]->activeSelf() ? '1' : '0';
    return s;
  }
};

}  // namespace

TEST(MainMenu, ShowsBalancesCountersAndFillsFromTheStore) {
  Menu m;
  // The store is filled before the launch, so the values are there when the scene starts. A
  // negative balance and two fills outside 0 to 1 are included on purpose: the label shows -20
  // unchanged, while the fills 1.1000001 and -0.5 read back as 1 and 0.
  m.prefs([](engine::Store& s) {
    s.setInt("TotalCash", 1234);
    s.setInt("TotalCash_Purple", -20);
    s.setInt("TotalCash_Diomnd", 50);
    s.setInt("Total_Mode_CompltM2", 30);
    s.setInt("Total_Mode_Complt_M10", 100);
    s.setInt("Total_Mode_Complt_M13", 10);
    s.setFloat("fillM1", 0.3f);
    s.setFloat("fillM2", 1.1000001f);
    s.setFloat("fillM3", -0.5f);
  });
  m.launch("Main");
  game::MianBus& mb = m.menu();
  EXPECT_EQ(mb.totalCoins->text, "1234");
  // Both of these balances are repeated on four labels, and all four must agree.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(mb.coins2[i]->text, "-20");
    EXPECT_EQ(mb.coins3[i]->text, "50");
  }
  EXPECT_EQ(mb.Txt_mode_compl1->text, "30");
  EXPECT_EQ(mb.Txt_mode_compl2->text, "100");
  EXPECT_EQ(mb.Txt_mode_compl3->text, "10");
  EXPECT_FLOAT_EQ(mb.Fill_M1->fillAmount(), 0.3f);
  EXPECT_EQ(mb.Fill_M2->fillAmount(), 1.0f);  // the image clamps
  EXPECT_EQ(mb.Fill_M3->fillAmount(), 0.0f);
  EXPECT_EQ(m.w().timeScale(), 1.0f);
  // The menu music plays from the sound manager.
  auto& music = game::SoundManager::instance().music();
  EXPECT_EQ(music.clip, "menuSound");
  EXPECT_TRUE(music.isPlaying());
}

TEST(MainMenu, EmptyStoreShowsZeros) {
  Menu m;
  m.launch("Main");
  EXPECT_EQ(m.menu().totalCoins->text, "0");
  // Index 3 is the last of the four labels, so a loop that stops early would show here.
  EXPECT_EQ(m.menu().coins3[3]->text, "0");
  EXPECT_EQ(m.menu().Txt_mode_compl1->text, "0");
  EXPECT_EQ(m.menu().Fill_M2->fillAmount(), 0.0f);
}

TEST(MainMenu, SavedProfileSkipsTheNameEntryPanel) {
  struct Case {
    const char* key;
    int value;
    bool nameEntryShown;
  };
  // An empty key stands for a store with nothing in it. Each key has its own accepted value: 10
  // hides the name entry under PF_Panel but not under profile_Panel, where 33 does, and the near
  // miss 9 does not count.
  for (const Case& c : {Case{"", 0, true}, Case{"PF_Panel", 10, false}, Case{"PF_Panel", 9, true},
                        Case{"profile_Panel", 33, false}, Case{"profile_Panel", 10, true}}) {
    SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
    // A new fixture for each case keeps a key set by one case from deciding the next.
    Menu m;
    if (*c.key) m.prefs([&](engine::Store& s) { s.setInt(c.key, c.value); });
    m.launch("Main");
    EXPECT_EQ(m.activeSelf("namePanel"), c.nameEntryShown);
    EXPECT_TRUE(m.active("mainPanel"));
  }
}

TEST(MainMenu, PanelSwitchingIsStateless) {
  Menu m;
  m.launchMenu();
  game::MianBus& mb = m.menu();
  EXPECT_EQ(m.panels(), "10000000000");
  EXPECT_FALSE(mb.Buses->activeSelf());

  // From here each check compares the whole string, so it proves both that the wanted panel opened
  // and that the previous one closed. Buses is a separate object, on together with Panels[3] and
  // off again with Panels[4].
  m.op("Play");
  EXPECT_EQ(m.panels(), "00010000000");
  EXPECT_TRUE(mb.Buses->activeSelf());
  m.op("Mode_Panel");
  EXPECT_EQ(m.panels(), "00001000000");
  EXPECT_FALSE(mb.Buses->activeSelf());
  m.op("Mode1");
  EXPECT_EQ(m.panels(), "00000100000");
  // Mode 2 over the open Mode 1 list leaves the Mode 1 list and its tab look.
  m.op("Mode2");
  EXPECT_TRUE(mb.Level_panelnew[0]->activeSelf());
  EXPECT_TRUE(mb.Level_panelnew[1]->activeSelf());
  EXPECT_TRUE(mb.Mode_btn_true[0]->activeSelf());
  EXPECT_TRUE(mb.Mode_btn_true[1]->activeSelf());
  EXPECT_FALSE(mb.Mode_btn_false[1]->activeSelf());
  // Mode3 also switches the false look on for the other two tabs, including index 1, which Mode2
  // had just left off.
  m.op("Mode3");
  EXPECT_FALSE(mb.Mode_btn_false[2]->activeSelf());
  EXPECT_TRUE(mb.Mode_btn_false[0]->activeSelf());
  EXPECT_TRUE(mb.Mode_btn_false[1]->activeSelf());
  // Only Level_Back (through Hide_ALL) clears the lists and tab looks.
  m.op("Level_Back");
  EXPECT_EQ(m.panels(), "00001000000");
  for (int k = 0; k < 3; ++k) {
    EXPECT_FALSE(mb.Level_panelnew[k]->activeSelf());
    EXPECT_FALSE(mb.Mode_btn_true[k]->activeSelf());
    EXPECT_FALSE(mb.Mode_btn_false[k]->activeSelf());
  }
  m.op("LevelM2_panel");
  EXPECT_EQ(m.panels(), "00000010000");
  m.op("LevelM2_Back");
  // Going back twice passes through the mode panel to Panels[3], which must bring Buses back as
  // well.
  m.op("Mode_Back");
  EXPECT_EQ(m.panels(), "00010000000");
  EXPECT_TRUE(mb.Buses->activeSelf());

  // Back_Pnale closes 1 to 5 and leaves 6 to 10 as they are.
  m.op("Level_panel");
  m.op("LevelM2_panel");
  m.op("AVTR_Panel");
  m.op("Avtr_panel_tru");
  m.op("Flag_panel_tru");
  // Panels[8] is switched on directly, so that all of 6 to 10 are open when Back_Pnale runs and
  // the five trailing ones in the expected string mean something.
  mb.Panels[8]->setActive(true);
  // Reading the ad calls here discards the earlier ones, so the next read holds just what
  // Settingpanel asked for.
  m.ads();
  m.op("Settingpanel");
  EXPECT_EQ(m.ads(), "rect_bottom_left");
  m.op("Back_Pnale");
  EXPECT_EQ(m.panels(), "10000011111");
  EXPECT_EQ(m.ads(), "hide_rect_bottom_left");
  m.op("Exitpanel");
  EXPECT_TRUE(mb.Panels[1]->activeSelf());
  EXPECT_FALSE(mb.Panels[0]->activeSelf());
}

TEST(MainMenu, SoundSwitchesAndListenerVolumeLastingAcrossScenes) {
  Menu m;
  m.launch("Main");
  game::MianBus& mb = m.menu();
  auto& music = game::SoundManager::instance().music();
  // Counts are compared with this starting value, so plays made during the launch do not matter.
  uint32_t plays = mb.Click->playCount();
  m.op("Click_OK");
  EXPECT_EQ(mb.Click->playCount(), plays + 1);
  // Three separate controls are tested: the volume of the click source, whether the music source
  // plays, and further down the listener volume of the world.
  m.op("Sound_OFF");
  EXPECT_EQ(mb.Click->volume, 0.0f);
  m.op("Sound_On");
  EXPECT_EQ(mb.Click->volume, 1.0f);
  m.op("Music_Off");
  EXPECT_FALSE(music.isPlaying());
  m.op("Music_ON");
  EXPECT_TRUE(music.isPlaying());

  m.op("AllSoundsOff");
  EXPECT_EQ(m.w().listenerVolume(), 0.0f);
  // The volume is read from the world and not from a menu object, and must stay 0 both in a scene
  // without a menu check and back on the main one. Frames run after each load before anything is
  // checked.
  m.w().loadScene("Mode1");
  m.frames(2);
  EXPECT_EQ(m.scene(), "Mode1");
  EXPECT_EQ(m.w().listenerVolume(), 0.0f);
  m.w().loadScene("Main");
  m.frames(2);
  EXPECT_EQ(m.w().listenerVolume(), 0.0f);
  m.op("AllSoundsON");
  EXPECT_EQ(m.w().listenerVolume(), 1.0f);
}

TEST(MainMenu, TrafficSettingIsOffUntilTurnedOn) {
  Menu m;
  m.launchMenu();
  // The key must be absent at first, which proves that off is the display for a missing value and
  // not for a stored 0.
  EXPECT_FALSE(m.store().hasKey("Traffic_OK"));
  EXPECT_FALSE(m.activeSelf("trafficOn"));
  EXPECT_TRUE(m.activeSelf("trafficOff"));
  // An empty string from click means that the press went through; a refused press returns some
  // text instead.
  EXPECT_EQ(m.click("mainBtn0"), "");  // settings
  EXPECT_EQ(m.click("setting3_on"), "");
  // On is stored as 6 and off as 0, so this is not a plain 0 or 1 flag.
  EXPECT_EQ(m.store().getInt("Traffic_OK"), 6);
  EXPECT_TRUE(m.activeSelf("trafficOn"));
  EXPECT_FALSE(m.activeSelf("trafficOff"));
  // It is kept: the next visit of the menu shows it on.
  m.w().loadScene("Main");
  m.frames(2);
  EXPECT_TRUE(m.activeSelf("trafficOn"));
  // The reload closed the settings, so they are opened again before the off button is pressed.
  m.op("Settingpanel");
  EXPECT_EQ(m.click("setting3_off"), "");
  EXPECT_EQ(m.store().getInt("Traffic_OK"), 0);
  EXPECT_TRUE(m.activeSelf("trafficOff"));
}

TEST(MainMenu, ExitQuitsAndLinksOpenOnlyWebAddresses) {
  Menu m;
  m.launch("Main");
  EXPECT_TRUE(m.call(m.menu(), "Open_Link", std::string("https://studio.example/games")));
  EXPECT_EQ(m.w().app().lastUrl(), "https://studio.example/games");
  // The call itself succeeds for a market address too. The refusal shows in lastUrl, which still
  // holds the earlier https address.
  EXPECT_TRUE(m.call(m.menu(), "Open_Link", std::string("market://details?id=x")));
  EXPECT_EQ(m.w().app().lastUrl(), "https://studio.example/games");
  // Checked just before Exit_Yes, so the quit request can be put down to that operation.
  EXPECT_FALSE(m.w().app().quitRequested());
  m.op("Exit_Yes");
  EXPECT_TRUE(m.w().app().quitRequested());
}

TEST(RateUs, StorePageAddressEncodesTheIdentifierAsAQueryValue) {
  struct Case {
    const char* host;
    const char* id;
    const char* url;
  };
  // Letters, digits and . _ - ~ stay as they are, and other bytes become % and two capital hex
  // digits: a space gives %20 and & gives %26. Text is encoded byte by byte, so the two UTF-8
  // bytes C3 A9 give %C3%A9. A host may carry a port.
  for (const Case& c : {
           Case{"play.google.com", "com.studio.busgame", "https://play.google.com/store/apps/details?id=com.studio.busgame"},
           Case{"play.google.com", "a b&c=d#e/f?g", "https://play.google.com/store/apps/details?id=a%20b%26c%3Dd%23e%2Ff%3Fg"},
           Case{"store.example:8443", "x_y-z~1", "https://store.example:8443/store/apps/details?id=x_y-z~1"},
           Case{"play.google.com", "caf\xc3\xa9%", "https://play.google.com/store/apps/details?id=caf%C3%A9%25"},
           // A host that is not a plain host name, or no identifier: no address.
           Case{"evil.example/x?", "com.studio.busgame", ""},
           Case{"user@evil.example", "com.studio.busgame", ""},
           Case{"", "com.studio.busgame", ""},
           Case{"play.google.com", "", ""},
       }) {
    SCOPED_TRACE(c.host + std::string(" ") + c.id);
    EXPECT_EQ(game::storePageAddress(c.host, c.id), c.url);
  }
}

TEST(RateUs, OpensTheStorePageFromTheSettingsAndClicks) {
  Menu m;
  m.launch("Main");
  uint32_t plays = m.menu().Click->playCount();
  EXPECT_EQ(m.w().app().identifier, "com.studio.busgame");
  m.op("RateUs");
  EXPECT_EQ(m.w().app().lastUrl(), "https://play.google.com/store/apps/details?id=com.studio.busgame");
  EXPECT_EQ(m.menu().Click->playCount(), plays + 1);

  // storePageSettings() hands out shared settings that later tests would see, so a copy is kept
  // here and put back at the end.
  game::StorePageSettings saved = game::storePageSettings();
  game::storePageSettings().identifier = "com.studio.bus game&x=1";
  m.op("RateUs");
  EXPECT_EQ(m.w().app().lastUrl(), "https://play.google.com/store/apps/details?id=com.studio.bus%20game%26x%3D1");
  game::storePageSettings().host = "bad host";
  // Emptying the log first makes front() and back() below belong to the refused call.
  m.w().log().take();
  m.op("RateUs");
  EXPECT_EQ(m.w().app().lastUrl(), "https://play.google.com/store/apps/details?id=com.studio.bus%20game%26x%3D1");
  // Refused: the log names the operation, the player is told.
  const std::vector<std::string> log = m.w().log().take();
  // This has to be an ASSERT, since front() and back() on an empty vector are undefined.
  ASSERT_GE(log.size(), 2u);
  EXPECT_NE(log.front().find("RateUs"), std::string::npos) << log.front();
  EXPECT_EQ(log.back(), "toast: The store page cannot be opened.");
  game::storePageSettings() = saved;
}
