#include "modes/mode1/PlayerBusSim.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "modes/mode1/GamePlayeBusss.h"
#include "state/Selections.h"
#include "state/SoundManager.h"

namespace game {

using engine::BoxCollider;
using engine::Ref;
using engine::world;

namespace {
int v() { return selections::vehicle; }
int n() { return selections::levelMode1; }

engine::Body& bodyOf(const BoxCollider& c) {
  if (engine::Body* b = c.attachedBody()) return *b;
  throw engine::ScriptError("'" + c.object().name() + "' has no physics body", "other");
}
}  // namespace

engine::Body& PlayerBusSim::body() const { return object().need<engine::Body>(); }
engine::Object& PlayerBusSim::activeBus() const { return *GamePlays->Playerbus[v()]; }

void PlayerBusSim::start() { world().setTimeScale(1); }

void PlayerBusSim::onTriggerEnter(BoxCollider& other) {
  startSequence("OnTriggerEnter", OnTriggerEnter(Ref<BoxCollider>(&other)));
}

void PlayerBusSim::onTriggerExit(BoxCollider& other) {
  if (other.object().compareTag("Car")) bodyOf(other).kinematic = false;
}

engine::Sequence PlayerBusSim::OnTriggerEnter(Ref<BoxCollider> other) {
  if (other->object().compareTag("Car")) bodyOf(*other).kinematic = true;
  if (other->object().compareTag("Finish")) co_await Finish(other);
  if (other->object().compareTag("pas_UP")) co_await PassengerStop(other);
  if (other->object().compareTag("toolplaza")) co_await TollPlaza(other);
  if (other->object().compareTag("toolplazaahead")) co_await TollPlazaAhead();
}

engine::Sequence PlayerBusSim::Finish(Ref<BoxCollider> other) {
  auto& ads = world().ads();
  other->object().setActive(false);
  GamePlays->AssetsBus[6]->setActive(false);
  GamePlays->AssetsBus[8]->need<engine::Camera>().setEnabled(false);
  body().drag = kHeld;
  activeBus().child(0).setActive(true);
  GamePlays->Door_Bus[v()]->need<engine::Animator>().setBool("open", true);
  co_await wait(1);
  activeBus().child(1).setActive(true);
  activeBus().child(3).setActive(false);
  co_await wait(7);
  activeBus().child(4).setActive(true);
  GamePlays->AssetsBus[7]->setActive(true);
  SoundManager::instance().PlaymenuSoundoff();
  co_await wait(4);
  GamePlays->Before_Loading->setActive(true);
  ads.hideBannerTop();
  co_await wait(1.5);
  ads.showInterstitial();
  ads.showBannerTop();
  co_await wait(0.5);
  GamePlays->Before_Loading->setActive(false);
  co_await wait(1);
  GamePlays->AssetsBus[8]->need<engine::Camera>().setEnabled(true);
  GamePlays->GameCompleteBS();
}

engine::Sequence PlayerBusSim::PassengerStop(Ref<BoxCollider> other) {
  other->object().setActive(false);
  GamePlays->AssetsBus[6]->setActive(false);
  body().drag = kHeld;
  engine::Object& bus = activeBus();
  engine::Object& at = *GamePlays->Pos_Bus_Pasngr_UP[n()];
  bus.setPosition(at.position());
  bus.setRotation(at.rotation());
  GamePlays->AssetsBus[1]->setActive(true);
  GamePlays->Door_Bus[v()]->need<engine::Animator>().setEnabled(true);
  co_await wait(12);
  GamePlays->LevelsBus[n()]->child(0).setActive(true);
  GamePlays->AssetsBus[6]->setActive(true);
  body().drag = kReleased;
  GamePlays->AssetsBus[0]->child(1).setActive(false);
}

engine::Sequence PlayerBusSim::TollPlaza(Ref<BoxCollider> other) {
  GamePlays->AssetsBus[6]->setActive(false);
  body().drag = kHeld;
  co_await wait(1);
  GamePlays->AssetsBus[4]->setActive(true);
  GamePlays->AssetsBus[5]->need<engine::Animator>().setEnabled(true);
  co_await wait(1.3);
  GamePlays->AssetsBus[4]->setActive(false);
  GamePlays->AssetsBus[6]->setActive(true);
  body().drag = kReleased;
  other->object().setActive(false);
}

engine::Sequence PlayerBusSim::TollPlazaAhead() {
  GamePlays->AssetsBus[3]->setActive(true);
  co_await wait(3);
  GamePlays->AssetsBus[3]->setActive(false);
}

void PlayerBusSim::bind(engine::ClassBuilder<PlayerBusSim>& b) {
  b.field("GamePlays", &PlayerBusSim::GamePlays);
}
ENGINE_REGISTER(PlayerBusSim)

}  // namespace game
