#include "components/CameraViewSwitch.h"

#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace game {

int CameraViewSwitch::shownView() const {
  for (int k = 0; k < indicator.length(); ++k)
    if (engine::Object* o = indicator[k].get(); o && o->activeSelf()) return k;
  return -1;
}

void CameraViewSwitch::apply(int k) {
  targetfollow& f = *follow;
  f.locationOffset = locationOffsets[k];
  f.rotationOffset = rotationOffsets[k];
  f.smoothSpeed = smoothSpeeds[k];
  if (k < fieldOfViews.length())
    if (engine::Camera* cam = f.object().get<engine::Camera>()) cam->fieldOfView = fieldOfViews[k];
  // A new view is not held back by what stood in the last one's way.
  f.pullIn().reset();
  view = k;
}

void CameraViewSwitch::start() {
  int k = shownView();
  apply(k < 0 ? 0 : k);
}

// No image shown (between two switches of the indicator): the view stays.
void CameraViewSwitch::update() {
  int k = shownView();
  if (k >= 0 && k != view) apply(k);
}

void CameraViewSwitch::bind(engine::ClassBuilder<CameraViewSwitch>& b) {
  b.field("indicator", &CameraViewSwitch::indicator, engine::need().len(kViews))
      .field("follow", &CameraViewSwitch::follow)
      .field("locationOffsets", &CameraViewSwitch::locationOffsets, engine::need().len(kViews))
      .field("rotationOffsets", &CameraViewSwitch::rotationOffsets, engine::need().len(kViews))
      .field("smoothSpeeds", &CameraViewSwitch::smoothSpeeds, engine::need().len(kViews))
      .field("fieldOfViews", &CameraViewSwitch::fieldOfViews)
      .field("view", &CameraViewSwitch::view);
}
ENGINE_REGISTER(CameraViewSwitch)

}  // namespace game
