#pragma once
// A cut-scene player: while enabled it plays its timeline, a camera path and
// object moves authored in content. Its camera draws while it plays; disabling
// the player stops it and hands the view back to the enabled camera.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace engine {

class Camera;

class CutscenePlayer : public Behaviour {
 public:
  float duration = 10.0f;             // seconds of scaled time for the whole path
  bool loop = false;
  Ref<Camera> camera;                 // the cut-scene's own camera
  Array<Vec3> cameraPath;             // positions, evenly spread over the duration
  Array<Vec3> cameraLook;             // points looked at, likewise (may be shorter)
  Array<ObjectRef> movers;            // objects moved from their pose to moverTo
  Array<Vec3> moverTo;

  double elapsed() const { return elapsed_; }
  bool playing() const { return isActiveAndEnabled(); }

  void onEnable() override;
  void onDisable() override;
  void update() override;

  static void bind(ClassBuilder<CutscenePlayer>& b);

 private:
  void apply();
  double elapsed_ = 0;
  std::vector<Vec3> moverFrom_;
};

// Point on a polyline at fraction t (0..1), evenly spread points.
Vec3 samplePath(const std::vector<Vec3>& points, float t);

}  // namespace engine
