#pragma once
// The windowed client: draws the world, plays its sound and turns the
// player's touches, mouse and keys into input, until the game quits or the
// window closes. Built only with the client (BUSGAME_HAS_CLIENT). It knows
// the runtime and the vehicles, not the game: what it needs of the game
// comes in these options, which the app fills from its own options and the
// environment.
#include <memory>
#include <string>
#include <vector>

namespace engine { class World; }

namespace client {

// The game's name, as the phone page's title and the README give it.
inline constexpr const char* kWindowTitle = "Bus Driver: City Routes";

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  float renderScale = 0;   // the 3D world's part of the window's pixels each way; 0: as the frames allow
  double quitAfter = 0;    // seconds of game time before the run ends; 0: no limit
  std::string screenshot;  // a frame saved as PNG; empty: none
  long screenshotFrame = -1;  // ... that frame (the run goes on); -1: the last, at exit
  bool stats = false;      // frame-time figures printed at exit
  bool profile = false;    // where the frame time goes, printed at exit (with stats)
  bool mute = false;       // no sound device
  bool traceInput = false; // pointer and key events logged as they arrive
  bool log = false;        // what the window found (its renderer, say) printed too, not only what went wrong
  bool autopilot = false;  // the route driver drives the levels (the player's controls still work)
  // The operations of the game's buttons the route driver presses when they show.
  std::vector<std::string> autopilotPresses;
};

// Runs the game in a window on a world the app launched. Returns the
// process exit status.
int runWindowed(engine::World& world, const WindowOptions& options);

#ifdef __EMSCRIPTEN__
// On the phone page the browser drives the frames: this opens the canvas,
// starts the loop and returns at once (0, or 1 when the canvas cannot open);
// the world lives on with the page.
int startWindowed(std::unique_ptr<engine::World> world, const WindowOptions& options);
#endif

}  // namespace client
