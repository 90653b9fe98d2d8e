// The player profile: the name label and save, and the avatar and flag
// display: the saved choice from the start, then following the store while a
// chooser is open.
#include <gtest/gtest.h>

#include "frontend/FrontEnd.h"
#include "frontend/MianBus.h"
#include "frontend/prifiler_zz.h"

using frontend_test::FrontEnd;

namespace {

struct Profile : FrontEnd {
  game::MianBus& menu() { return find<game::MianBus>(); }
  // Which elements of an image array are active, as "0/1" per element.
  std::string shown(engine::Array<engine::ObjectRef>& a) {
    std::string s;
    for (int i = 0; i < a.length(); ++i) s += a[i]->activeSelf() ? '1' : '0';
    return s;
  }
};

// n elements with only element k active.
std::string only(int k, int n) {
  std::string s(n, '0');
  s[k] = '1';
  return s;
}

}  // namespace

TEST(Profile, NameIsSavedOnceTypedAndTheNameEntryIsSkippedAfterwards) {
  Profile p;
  p.launch("Main");
  p.frames(1);
  EXPECT_EQ(p.text("badgeName"), "Player Name");
  EXPECT_TRUE(p.active("namePanel"));
  EXPECT_NE(p.click("nameSave"), "");  // not while the input is empty
  p.at("nameInput").need<engine::InputField>().type("Ann");
  p.frames(1);
  EXPECT_EQ(p.click("nameSave"), "");
  EXPECT_EQ(p.store().getString("name"), "Ann");
  EXPECT_EQ(p.store().getInt("PF_Panel"), 10);
  EXPECT_EQ(p.find<game::prifiler_zz>().savename, "Ann");
  EXPECT_FALSE(p.active("namePanel"));  // the control also closes the panel
  p.frames(1);
  EXPECT_EQ(p.text("badgeName"), "Ann");
  EXPECT_EQ(p.find<game::prifiler_zz>().nameofplayer, "Ann");

  // Emptying the input disables the save again; the stored name stays.
  p.at("nameInput").need<engine::InputField>().type("");
  p.frames(1);
  EXPECT_FALSE(p.at("nameSave").need<engine::Button>().interactable);

  p.w().loadScene("Main");
  p.frames(2);
  EXPECT_FALSE(p.activeSelf("namePanel"));
  EXPECT_EQ(p.text("badgeName"), "Ann");
}

TEST(Profile, AvatarAndFlagShowTheSavedChoiceFromTheStartAndFollowTheStoreWhileAChooserIsOpen) {
  Profile p;
  p.launchMenu([](engine::Store& s) {
    s.setInt("avtr", 5);
    s.setInt("flag", 7);
  });
  game::MianBus& mb = p.menu();
  p.frames(3);
  // The saved choice, as the player left it, on the menu and in the profile.
  EXPECT_EQ(p.shown(mb.Img_Avtar), only(5, 6));
  EXPECT_EQ(p.shown(mb.Img_Avtar_profiler), only(5, 6));
  EXPECT_EQ(p.shown(mb.Img_Flag_main), only(7, 12));
  EXPECT_EQ(p.shown(mb.img_Flags_Profiler), only(7, 12));
  // Nothing follows the store until a chooser opens.
  p.store().setInt("avtr", 2);
  p.frames(2);
  EXPECT_EQ(p.shown(mb.Img_Avtar), only(5, 6));
  p.store().setInt("avtr", 5);
  p.w().log().take();

  EXPECT_EQ(p.click("profileBadge"), "");  // the profile panel
  EXPECT_TRUE(p.active("profilePanel"));
  EXPECT_EQ(p.click("changeAvatar"), "");
  EXPECT_TRUE(p.active("avatarChooser"));
  EXPECT_EQ(p.shown(mb.Avtr_select_Box), only(5, 6));
  p.frames(1);
  EXPECT_EQ(p.shown(mb.Img_Avtar), only(5, 6));
  EXPECT_EQ(p.shown(mb.Img_Avtar_profiler), only(5, 6));
  EXPECT_EQ(p.shown(mb.Img_Flag_main), only(7, 12));
  EXPECT_EQ(p.shown(mb.img_Flags_Profiler), only(7, 12));
  auto log = p.w().log().take();
  EXPECT_NE(std::find(log.begin(), log.end(), "Testinf Profiler"), log.end());

  // The fourth avatar button: avatar 3, and the frame moves with it.
  EXPECT_EQ(p.click("avtrPick3"), "");
  EXPECT_EQ(p.store().getInt("avtr"), 3);
  EXPECT_EQ(p.shown(mb.Avtr_select_Box), only(3, 6));
  EXPECT_EQ(p.shown(mb.Img_Avtar), only(5, 6));
  p.frames(1);
  EXPECT_EQ(p.shown(mb.Img_Avtar), only(3, 6));
  EXPECT_EQ(p.shown(mb.Img_Avtar_profiler), only(3, 6));
  // The button alone writes and does not move the frame.
  EXPECT_TRUE(p.call(mb, "avtr2"));
  EXPECT_EQ(p.shown(mb.Avtr_select_Box), only(3, 6));

  // Closed, the display stops and keeps its last state.
  EXPECT_EQ(p.click("avatarDone"), "");
  p.frames(1);
  p.w().log().take();
  p.store().setInt("avtr", 4);
  p.frames(2);
  EXPECT_EQ(p.shown(mb.Img_Avtar), only(3, 6));
  EXPECT_TRUE(p.w().log().take().empty());

  // Flags: 5 then 3 leaves only 3.
  EXPECT_EQ(p.click("changeFlag"), "");
  EXPECT_EQ(p.click("flagPick5"), "");
  p.frames(1);
  EXPECT_EQ(p.click("flagPick3"), "");
  p.frames(1);
  EXPECT_EQ(p.shown(mb.Img_Flag_main), only(3, 12));
  EXPECT_EQ(p.shown(mb.img_Flags_Profiler), only(3, 12));
  EXPECT_EQ(p.shown(mb.Flag_select_Box), only(3, 12));
  EXPECT_EQ(p.store().getInt("flag"), 3);
  EXPECT_EQ(p.click("flagDone"), "");
  EXPECT_FALSE(p.active("flagChooser"));
}

TEST(Profile, EveryAvatarAndFlagButtonWritesItsValue) {
  Profile p;
  p.launchMenu();
  game::MianBus& mb = p.menu();
  const char* avatars[] = {"avtr1", "avtr2", "avtr3", "avtr4", "avtr5", "avtr6"};
  for (int v = 0; v < 6; ++v) {
    p.call(mb, avatars[v]);
    EXPECT_EQ(p.store().getInt("avtr"), v) << avatars[v];
  }
  const char* flags[] = {"flag1", "flag2", "flag3", "flag4", "flag5", "flag6",
                         "falgr7", "flag8", "falg9", "flag10", "flag11", "flag12"};
  for (int v = 0; v < 12; ++v) {
    p.call(mb, flags[v]);
    EXPECT_EQ(p.store().getInt("flag"), v) << flags[v];
  }
  // A stored value out of range matches no image and moves no frame; the
  // frame lookup fails inside its handler and the game goes on.
  p.store().setInt("avtr", 9);
  p.call(mb, "Avtr_panel_tru");
  p.frames(1);
  EXPECT_EQ(p.shown(mb.Img_Avtar), only(0, 6));
  EXPECT_FALSE(p.call(mb, "Select_Box_Tru"));
  EXPECT_EQ(p.shown(mb.Avtr_select_Box), std::string(6, '0'));
}
