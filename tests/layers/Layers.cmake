# The layers hold: a file of one layer that includes a header of a layer it
# does not stand on fails to compile. Each check compiles a one-line file
# against a layer's include set (its own include root and those of the
# layers it links, as its sources see them) and passes only when the
# compiler stops at that very header; each allowed include compiles, which
# shows the check itself works (the same command, a header that is there).
#
# busgame_layer_check(LAYER HEADER ALLOWED|REFUSED)
function(busgame_layer_check layer header verdict)
  string(MAKE_C_IDENTIFIER "${layer}_${header}" id)
  set(probe ${CMAKE_BINARY_DIR}/layer-probes/${id}.cpp)
  file(CONFIGURE OUTPUT ${probe} CONTENT "// A ${layer} file including a header of another layer.\n#include \"${header}\"\n")
  set(includes "$<TARGET_PROPERTY:${layer},INCLUDE_DIRECTORIES>")
  set(defines "$<TARGET_PROPERTY:${layer},COMPILE_DEFINITIONS>")
  set(name "layers.${layer}.${verdict}.${header}")
  add_test(NAME ${name}
           COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only
                   "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
                   "$<$<BOOL:${defines}>:-D$<JOIN:${defines},;-D>>"
                   ${probe}
           COMMAND_EXPAND_LISTS)
  if(verdict STREQUAL "REFUSED")
    # GCC: "fatal error: state/Keys.h: No such file or directory"; clang:
    # "fatal error: 'state/Keys.h' file not found".
    string(REPLACE "." "\\." pattern "${header}")
    set_tests_properties(${name} PROPERTIES
      PASS_REGULAR_EXPRESSION "${pattern}'?:? (No such file or directory|file not found)")
  endif()
endfunction()

# The runtime knows no vehicles, no game and no window.
busgame_layer_check(engine "engine/scene/World.h" ALLOWED)
busgame_layer_check(engine "sim/vehicle/VehicleController.h" REFUSED)
busgame_layer_check(engine "state/Keys.h" REFUSED)
busgame_layer_check(engine "modes/mode1/GamePlayeBusss.h" REFUSED)
busgame_layer_check(engine "app/Launch.h" REFUSED)
# Vehicles and traffic stand on the runtime, under the game.
busgame_layer_check(sim "engine/scene/World.h" ALLOWED)
busgame_layer_check(sim "state/Keys.h" REFUSED)
busgame_layer_check(sim "frontend/Garage.h" REFUSED)
# The game's state, under its scenes.
busgame_layer_check(state "sim/vehicle/DrivingControls.h" ALLOWED)
busgame_layer_check(state "modes/mode3/GamePlay_M3.h" REFUSED)
# The game's scenes know neither the app nor the window.
busgame_layer_check(game "state/Keys.h" ALLOWED)
busgame_layer_check(game "app/Console.h" REFUSED)
if(BUSGAME_CLIENT)
  busgame_layer_check(game "client/Windowed.h" REFUSED)
  # The client draws the runtime's world and drives its vehicles, and knows
  # nothing of the game.
  busgame_layer_check(client "sim/vehicle/DrivingControls.h" ALLOWED)
  busgame_layer_check(client "state/Keys.h" REFUSED)
  busgame_layer_check(client "modes/mode1/GamePlayeBusss.h" REFUSED)
  busgame_layer_check(client "app/Console.h" REFUSED)
  # The app starts the window.
  busgame_layer_check(app "client/Windowed.h" ALLOWED)
endif()
