#pragma once
// The player's name: shown from the store every frame and saved from the
// name input ("name", and "PF_Panel" 10 so the menu skips its name entry).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Widgets.h"

namespace game {

class prifiler_zz : public engine::Behaviour {
 public:
  static constexpr const char* kDefaultName = "Player Name";

  engine::Ref<engine::InputField> inputtext;  // the name input field
  engine::Ref<engine::Text> loadname;         // shows the stored name
  engine::ObjectRef Btn_Save_Main;            // the save button
  std::string nameofplayer;
  std::string savename;

  void update() override;
  void setname();

  static void bind(engine::ClassBuilder<prifiler_zz>& b);
};

}  // namespace game
