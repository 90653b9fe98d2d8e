#pragma once
// The steps the three modes' level controllers share: the ad break every way
// out of play goes through, the banners around it, the camera-view
// indicator, the music and game-sound settings, and putting the bus on a
// pose. Each controller keeps its own operations (their names and their
// order of steps are the scenes' and the console's) and calls these for the
// steps that are the same in every mode; where a mode really differs, the
// difference is a parameter here.
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/time/Sequence.h"
#include "state/Keys.h"

namespace engine {
class Object;
}

namespace game::level {

// ------------------------------------------------------------ the ad break

// The waiting overlay is up this long before the interstitial is asked for,
inline constexpr double kAdBreakLead = 1.5;
// and stays this long after it, before it goes.
inline constexpr double kAdBreakTail = 0.5;
// After most ad breaks the loading panel shows this long before the way
// out ends (the pause panel, play again, the level reloaded, the main menu).
inline constexpr double kLoadingShown = 5;

// The first steps of a way out of play: the overlay comes up and the break's
// sequence `steps` starts, under `name`, on `self`.
void beginAdBreak(engine::Behaviour& self, engine::ObjectRef& overlay, const char* name, engine::Sequence steps);
// The break itself, up to the overlay going. `tail` is kAdBreakTail but for
// Mode 2's next level, whose overlay stays kAdBreakLead after the interstitial.
engine::Sequence adBreak(engine::ObjectRef& overlay, double tail = kAdBreakTail);
// The banners go as a way out starts: the top banner, then (rectangleToo)
// the rectangle.
void hideAdBanners(bool rectangleToo);
// And come back after its break: the top banner, then the rectangle.
void showAdBanners();

// ------------------------------------------------------------ camera view

// The camera-view indicator: one of four images shows the chase camera's
// view (CameraViewSwitch follows it).
inline constexpr int kCameraViews = 4;
// The view a level starts in: the first image.
inline constexpr int kFirstCameraView = 0;
// The camera button: the next image shows, after the last the first again.
// `shown` is the controller's field of the image shown. Mode 1 notes the
// wrap to the first view in the log (logWrap); the other modes do not.
void stepCameraView(int32_t& shown, engine::Array<engine::ObjectRef>& images, bool logWrap);

// ------------------------------------------------------------ music and sound

// The levels' music buttons: the menu music on and off.
void playMenuMusic();
void stopMenuMusic();
// The levels' game-sound switch as the store keeps it: "All_Sounds" on or
// off and the game-sound volume full or silent. What it does to the horn
// and the engine is each mode's own.
void recordGameSound(bool on);
// The sliders: keep the value as the music (or game-sound) volume and give
// back the kept volume, for the caller to apply.
float keepMusicVolume(float value);
float keepSoundVolume(float value);

// ------------------------------------------------------------ the bus

// Puts `o` where `pose` is and turns it as `pose` is turned.
void placeAt(engine::Object& o, const engine::Object& pose);

// ------------------------------------------------------------ the run's stars

// After the completion record's writes: the bus's run (its RunRecord) is
// rated against the par of the level's route (the route active now), the
// best rating of the level kept under the mode's stars key, and the
// completion panel (LevelStars) shows the run. A bus without a run record
// is not rated. Returns the stars, 0 when not rated.
int rateRun(engine::Object& bus, const keys::ModeProgress& mode, int level);

}  // namespace game::level
