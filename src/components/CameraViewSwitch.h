#pragma once
// The camera views of a level: the camera button only steps the view
// indicator (four images, one shown at a time); this component watches
// which image is shown and puts the gameplay chase camera into that view
// (behind, far behind, high, cockpit), by setting its follower's offsets,
// smoothing and, where given, the camera's field of view.
#include "components/targetfollow.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Reflect.h"

namespace game {

class CameraViewSwitch : public engine::Behaviour {
 public:
  static constexpr int kViews = 4;  // behind, far behind, high, cockpit

  engine::Array<engine::ObjectRef> indicator;   // the view images; the first one shown picks the view
  engine::Ref<targetfollow> follow;             // the gameplay camera's follower
  engine::Array<engine::Vec3> locationOffsets;  // per view, in the vehicle's frame
  engine::Array<engine::Vec3> rotationOffsets;  // per view, Euler degrees within the vehicle's frame
  engine::Array<float> smoothSpeeds;            // per view: 1 sticks to the vehicle (the cockpit)
  engine::Array<float> fieldOfViews;            // per view; views past its end keep the camera's own
  int32_t view = -1;                            // the view in use; -1 before the first

  void start() override;
  void update() override;
  // The index of the first indicator image shown, or -1 when none is.
  int shownView() const;
  void apply(int k);

  static void bind(engine::ClassBuilder<CameraViewSwitch>& b);
};

}  // namespace game
