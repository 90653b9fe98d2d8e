#pragma once
// Keeps a camera out of walls, canopies and tree crowns. A sphere that holds
// the camera's whole near plane, and a margin round it, is cast from a pivot
// on what the camera looks at (above the bus's roof) towards where the
// camera wants to be, and the camera is put on that line where the sphere
// first meets something.
// It comes in at once, so that no frame shows the inside of a wall, and goes
// back out slowly, so that pillars and trees going by do not make it jump.
#include "engine/core/Math.h"

namespace engine {
class Camera;
class World;
}  // namespace engine

namespace game {

class CameraPullIn {
 public:
  // Between the near plane's reach and what it met: float noise, the easing
  // and what sticks out of a wall a little (window bands, sills) never
  // reach the near plane.
  static constexpr float kMargin = 0.1f;
  // On the way back out what is left shrinks by a factor e every this many
  // seconds: nine tenths of the way in 0.7 s, slow enough not to jump,
  // quick enough to be back behind the bus soon after the wall.
  static constexpr float kEaseOutSeconds = 0.3f;
  // Closer than this to where it may go, it is there (no endless creeping).
  static constexpr float kSettled = 0.001f;
  // The widest screen the game is drawn on, width over height: 21:9 phones
  // held sideways; the 16:9 window and the usual phones are narrower.
  static constexpr float kWidestAspect = 2.4f;
  // A camera the rig cannot read (none on the object) is taken as one of
  // the runtime's defaults: 60 degrees, near plane at 0.3 m.
  static constexpr float kDefaultFieldOfView = 60.0f;
  static constexpr float kDefaultNear = 0.3f;

  // The radius of a sphere round the camera's eye that holds its near plane
  // on the widest screen; of the defaults without a camera.
  static float nearPlaneRadius(const engine::Camera* camera);

  // Where the camera goes this step: on the line from `pivot` to `wanted`,
  // as far along as the way is clear, eased back out over `dt` seconds
  // after it was pulled in.
  engine::Vec3 place(const engine::World& w, engine::Vec3 pivot, engine::Vec3 wanted, float radius, float dt);
  // Out at once to wherever it is wanted next (a new view): the next
  // placing pulls in again if the way is not clear.
  void reset() { share_ = 1; }
  // The part of the way from the pivot to the wanted place it was put at.
  float share() const { return share_; }

 private:
  float share_ = 1;
};

}  // namespace game
