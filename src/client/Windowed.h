#pragma once
// The windowed client: draws the world, plays its sound and turns the
// player's touches, mouse and keys into input, until the game quits or the
// window closes. Built only with the client (BUSGAME_HAS_CLIENT).
#include <memory>
#include <string>

namespace engine { class World; }

namespace game {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  double quitAfter = 0;  // seconds of game time before the run ends; 0: no limit
  std::string screenshot;  // the last frame saved as PNG at exit; empty: none
  bool stats = false;      // frame-time figures printed at exit
  bool autopilot = false;  // the autopilot drives the levels (the player's controls still work)
};

// Runs the game in a window on a world that game::launch made. Returns the
// process exit status.
int runWindowed(engine::World& world, const WindowOptions& options);

#ifdef __EMSCRIPTEN__
// On the phone page the browser drives the frames: this opens the canvas,
// starts the loop and returns at once (0, or 1 when the canvas cannot open);
// the world lives on with the page.
int startWindowed(std::unique_ptr<engine::World> world, const WindowOptions& options);
#endif

}  // namespace game
