#pragma once
// The linear drag the game gives a level's bus: held, it stands where it is
// (at a stop, the toll plaza, a finish, a pause or a failed level); let go,
// it drives with its own light drag again.
namespace game::drag {

inline constexpr float kHeld = 12.0f;
inline constexpr float kReleased = 0.01f;

}  // namespace game::drag
