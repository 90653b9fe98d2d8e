/*
 * Keeps the displayed name and the save button in step with the store and the input field. setname
 * only writes to the store; the next update reads the name back and shows it.
 */
#include "frontend/prifiler_zz.h"

#include "engine/scene/World.h"
#include "state/Keys.h"

namespace game {

void prifiler_zz::update() {
  nameofplayer = engine::world().store().getString(keys::kPlayerName, kDefaultName);
  loadname->text = nameofplayer;
  // The button works only while the input holds text; a single space counts as text.
  Btn_Save_Main->need<engine::Button>().interactable = !inputtext->text.empty();
}

void prifiler_zz::setname() {
  auto& store = engine::world().store();
  savename = inputtext->text;
  store.setString(keys::kPlayerName, savename);
  store.setInt(keys::kNameEntry, keys::kNameSaved);
}

void prifiler_zz::bind(engine::ClassBuilder<prifiler_zz>& b) {
  b.field("inputtext", &prifiler_zz::inputtext)
      .field("loadname", &prifiler_zz::loadname)
      .field("Btn_Save_Main", &prifiler_zz::Btn_Save_Main, engine::need().with("button"))
      .field("nameofplayer", &prifiler_zz::nameofplayer)
      .field("savename", &prifiler_zz::savename)
      .op("setname", &prifiler_zz::setname);
}
ENGINE_REGISTER(prifiler_zz)

}  // namespace game
