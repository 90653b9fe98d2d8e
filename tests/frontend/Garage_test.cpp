// The garage: its first start, browsing with wrap-around, purchases and the
// ways out of it.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "frontend/FrontEnd.h"
#include "frontend/Garage.h"
#include "frontend/MianBus.h"

using frontend_test::FrontEnd;
using game::Garage;

namespace {

// Drives the garage screen through real presses and named operations and checks what it leaves in
// the store, the labels, the panels and the scene. The helper opens it from the main menu over the
// copied content; the last test builds a bare scene of its own instead. The selected vehicle is
// the static Garage::_index, which outlives a scene and a test, so expectations rest on the
// garage's first start putting it back to 0. That start needs a frame after the press before
// anything can be checked.
struct GarageScreen : FrontEnd {
  // Opens the garage from the main menu as a player does; its start runs in
  // the next frame.
  Garage& open(const std::function<void(engine::Store&)>& fill = {}) {
    launchMenu(fill);
    EXPECT_EQ(click("playButton"), "");
    frames(1);
    return find<Garage>();
  }
  Garage& g() { return find<Garage>(); }
  // Runs the operation by name instead of pressing a control, so it also works while the button
  // for it is hidden.
  bool op(const char* name) { return call(g(), name); }
  int shown() {  // the one active vehicle, or -1
    int found = -1;
    for (int i = 0; i < g().Vehicle.length(); ++i)
      if (g().Vehicle[i]->activeSelf()) found = found < 0 ? i : -2;
    return found;
  }
};

}  // namespace

TEST(Garage, FirstStartShowsVehicleZeroOwnedAndIsNotRepeatedOnReopening) {
  GarageScreen gs;
  gs.launchMenu();
  // Set after the launch and before the press, so the 0 expected below can only come from opening
  // the garage.
  Garage::_index = 2;  // left from an earlier visit of the menu
  gs.click("playButton");
  gs.frames(1);
  Garage& g = gs.g();
  EXPECT_EQ(Garage::_index, 0);
  EXPECT_EQ(gs.store().getInt("Vehicle0"), 1);
  EXPECT_EQ(g.price->text, "Owned");
  EXPECT_TRUE(g.selectButton->activeSelf());
  EXPECT_FALSE(g.buyButton->activeSelf());
  EXPECT_EQ(gs.shown(), 0);
  EXPECT_EQ(gs.w().app().targetFrameRate, 0);
  EXPECT_EQ(g.Vehicle.length(), 3);

  gs.click("nextVehicle");
  gs.click("nextVehicle");
  EXPECT_EQ(gs.shown(), 2);
  EXPECT_EQ(g.price->text, "5000");
  EXPECT_TRUE(g.buyButton->activeSelf());
  EXPECT_FALSE(g.selectButton->activeSelf());
  gs.click("garage_back");
  EXPECT_TRUE(gs.active("mainPanel"));
  // The garage was left on vehicle 2. Were the start to run again in these frames, the index would
  // fall back to 0.
  gs.click("playButton");
  gs.frames(3);
  EXPECT_EQ(Garage::_index, 2);
  EXPECT_EQ(gs.shown(), 2);
}

TEST(Garage, BrowsingWrapsBothWaysAndPlaysItsSound) {
  GarageScreen gs;
  Garage& g = gs.open();
  // Counted from here, so sounds played while opening do not matter; the three presses below must
  // add exactly three.
  uint32_t plays = g.SoundClip->playCount();
  gs.click("prevVehicle");
  EXPECT_EQ(Garage::_index, 2);
  EXPECT_EQ(gs.shown(), 2);
  gs.click("nextVehicle");
  EXPECT_EQ(Garage::_index, 0);
  gs.click("nextVehicle");
  EXPECT_EQ(Garage::_index, 1);
  EXPECT_EQ(g.SoundClip->playCount(), plays + 3);
  // A selection beyond the last vehicle wraps on Next instead of failing.
  Garage::_index = 7;
  EXPECT_TRUE(gs.op("Next"));
  // 7 + 1 lies past the last index, 2, and gives the first vehicle. A remainder would give 8 % 3 =
  // 2 and fail here.
  EXPECT_EQ(Garage::_index, 0);
}

TEST(Garage, Purchases) {
  struct Case {
    const char* what;
    int vehicle, cash, diamond, purple;
    bool bought;
    int cashAfter, diamondAfter, purpleAfter;
  };
  for (const Case& c : {
           // Coins alone decide: 2000 - 2000 = 0 is enough, while gems are taken without a check,
           // 50 - 60 = -10 and 10 - 30 = -20.
           Case{"exactly enough coins", 1, 2000, 50, 10, true, 0, -10, -20},
           Case{"one coin short", 1, 1999, 500, 500, false, 1999, 500, 500},
           Case{"gems go below zero", 2, 9000, -100, 0, true, 4000, -160, -30},
           Case{"already owned", 0, 100, 7, 7, false, 100, 7, 7},
       }) {
    SCOPED_TRACE(c.what);
    GarageScreen gs;
    Garage& g = gs.open([&](engine::Store& s) {
      s.setInt("TotalCash", c.cash);
      s.setInt("TotalCash_Diomnd", c.diamond);
      s.setInt("TotalCash_Purple", c.purple);
    });
    // The garage opens on vehicle 0, so this many presses of Next reach the case's vehicle.
    for (int i = 0; i < c.vehicle; ++i) gs.click("nextVehicle");
    bool wasOwned = c.vehicle == 0;
    // The buy control is hidden for an owned vehicle; the operation then only refreshes.
    if (wasOwned) EXPECT_TRUE(gs.op("Buy"));
    else EXPECT_EQ(gs.click("buyButton"), "");
    EXPECT_EQ(gs.store().getInt("TotalCash"), c.cashAfter);
    EXPECT_EQ(gs.store().getInt("TotalCash_Diomnd"), c.diamondAfter);
    EXPECT_EQ(gs.store().getInt("TotalCash_Purple"), c.purpleAfter);
    EXPECT_EQ(gs.store().getInt("Vehicle" + std::to_string(c.vehicle)), c.bought || wasOwned ? 1 : 0);
    // Panel 1 confirms a purchase and panel 0 tells of too few coins; an owned vehicle opens
    // neither.
    EXPECT_EQ(g.Panel[1]->activeSelf(), c.bought);
    EXPECT_EQ(g.Panel[0]->activeSelf(), !c.bought && !wasOwned);
    EXPECT_EQ(g.price->text, c.bought || wasOwned ? "Owned" : std::to_string(g.VehiclePrice[c.vehicle]));
    EXPECT_EQ(g.totalCoins->text, std::to_string(c.cashAfter));
    EXPECT_EQ(g.selectButton->activeSelf(), c.bought || wasOwned);
    gs.op("Ok");
    EXPECT_FALSE(g.Panel[0]->activeSelf());
    EXPECT_FALSE(g.Panel[1]->activeSelf());
  }
}

TEST(Garage, SelectLeadsToTheModeChoiceKeepingTheVehicle) {
  GarageScreen gs;
  // Vehicle 2 must be owned, as the select button is hidden for one still to be bought. One step
  // back from 0 wraps to it.
  gs.open([](engine::Store& s) { s.setInt("Vehicle2", 1); });
  gs.click("prevVehicle");
  EXPECT_EQ(gs.click("selectButton"), "");
  EXPECT_TRUE(gs.active("modePanel"));
  EXPECT_FALSE(gs.activeSelf("Buses"));
  EXPECT_EQ(Garage::_index, 2);
  // Back from the mode choice shows the same vehicle, without a new start.
  gs.click("mode_back");
  gs.frames(2);
  EXPECT_EQ(gs.shown(), 2);
}

TEST(Garage, SceneChangesWithTheirAdverts) {
  struct Case {
    const char* op;
    const char* scene;
    const char* ads;
  };
  for (const Case& c : {Case{"SelectVehicle", "ModeSelectionBus", "interstitial"},
                        Case{"BackButtone", "Main", "interstitial"}, Case{"Back", "MainMenuScene", ""}}) {
    SCOPED_TRACE(c.op);
    GarageScreen gs;
    gs.open();
    // Taking the calls empties the record, so the check below sees only the adverts of the
    // operation itself.
    gs.ads();
    // Moves off vehicle 0, so that an index kept on leaving can be told from one reset to 0.
    gs.click("nextVehicle");
    gs.op(c.op);
    // Looked at before the next frame: the advert is asked for within the operation, while the new
    // scene is there a frame later.
    EXPECT_EQ(gs.ads(), c.ads);
    gs.frames(1);
    EXPECT_EQ(gs.scene(), c.scene);
    EXPECT_EQ(Garage::_index, 1);  // leaving keeps the vehicle last shown
  }
}

TEST(Garage, WithOneVehicleBrowsingStaysOnIt) {
  testing_support::SceneWorld sw({"G"}, 1);
  sw.scene("G", R"({"objects": [
    {"id": "v0", "name": "V0"}, {"id": "buy", "name": "Buy"}, {"id": "sel", "name": "Sel"},
    {"id": "p0", "name": "P0"}, {"id": "p1", "name": "P1"},
    {"id": "coins", "name": "Coins", "components": [{"type": "Text"}]},
    {"id": "price", "name": "Price", "components": [{"type": "Text"}]},
    {"id": "snd", "name": "Snd", "components": [{"type": "AudioSource"}]},
    {"name": "Garage", "components": [{"type": "Garage", "Vehicle": ["v0"], "VehiclePrice": [0], "Panel": ["p0", "p1"],
      "buyButton": "buy", "selectButton": "sel", "totalCoins": "coins", "price": "price", "SoundClip": "snd"}]}]})");
  engine::World& w = sw.start("G");
  w.frame();
  Garage& g = *w.findFirst<Garage>();
  // With a single vehicle both ends are index 0, so a step either way has to wrap onto itself.
  for (const char* op : {"Next", "Prevoius", "Next"}) {
    EXPECT_TRUE(w.callOperation(g, op, {}));
    EXPECT_EQ(Garage::_index, 0);
  }
}
