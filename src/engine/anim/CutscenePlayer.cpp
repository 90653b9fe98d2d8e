#include "engine/anim/CutscenePlayer.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace engine {

Vec3 samplePath(const std::vector<Vec3>& points, float t) {
  if (points.empty()) return {};
  if (points.size() == 1) return points.front();
  float f = clamp01(t) * static_cast<float>(points.size() - 1);
  size_t i = std::min(points.size() - 2, static_cast<size_t>(f));
  return lerp(points[i], points[i + 1], f - static_cast<float>(i));
}

static Quat lookRotation(Vec3 dir) {
  Vec3 d = dir.normalized();
  if (d.length() < 1e-6f) return {};
  float yaw = std::atan2(d.x, d.z) * kRadToDeg;
  float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kRadToDeg;
  return Quat::euler(pitch, yaw, 0);
}

void CutscenePlayer::onEnable() {
  elapsed_ = 0;
  moverFrom_.clear();
  for (auto& m : movers) moverFrom_.push_back(m.get() ? m.get()->position() : Vec3{});
  if (Camera* c = camera.get()) c->setEnabled(true);
  apply();
}

void CutscenePlayer::onDisable() {
  if (Camera* c = camera.get()) c->setEnabled(false);
}

void CutscenePlayer::update() {
  elapsed_ += world().deltaTime();
  if (loop && duration > 0) elapsed_ = std::fmod(elapsed_, static_cast<double>(duration));
  apply();
}

void CutscenePlayer::apply() {
  float t = duration > 0 ? static_cast<float>(elapsed_ / duration) : 1.0f;
  if (Camera* c = camera.get()) {
    Object& co = c->object();
    if (!cameraPath.empty()) co.setPosition(samplePath(cameraPath.items(), t));
    if (!cameraLook.empty()) co.setRotation(lookRotation(samplePath(cameraLook.items(), t) - co.position()));
  }
  for (int i = 0; i < movers.length() && i < moverTo.length(); ++i) {
    Object* m = movers.items()[static_cast<size_t>(i)].get();
    if (m && static_cast<size_t>(i) < moverFrom_.size())
      m->setPosition(lerp(moverFrom_[static_cast<size_t>(i)], moverTo.items()[static_cast<size_t>(i)], clamp01(t)));
  }
}

void CutscenePlayer::bind(ClassBuilder<CutscenePlayer>& b) {
  b.kind("cutscene")
      .field("duration", &CutscenePlayer::duration)
      .field("loop", &CutscenePlayer::loop)
      .field("camera", &CutscenePlayer::camera, optional())
      .field("cameraPath", &CutscenePlayer::cameraPath)
      .field("cameraLook", &CutscenePlayer::cameraLook)
      .field("movers", &CutscenePlayer::movers)
      .field("moverTo", &CutscenePlayer::moverTo);
}
ENGINE_REGISTER(CutscenePlayer)

}  // namespace engine
