#include "modes/mode2/PlayerMode2.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "modes/mode2/GamePlayeBusssMOde2.h"
#include "state/Keys.h"
#include "state/SoundManager.h"

namespace game {

using engine::world;

namespace {
constexpr float kHeldDrag = 12.0f;
constexpr float kReleasedDrag = 0.01f;

// A collider that is gone by the time a test comes round matches no tag.
bool tagged(const engine::Ref<engine::BoxCollider>& c, const char* tag) {
  const engine::BoxCollider* col = c.get();
  return col && col->object().compareTag(tag);
}
}  // namespace

engine::Body& PlayerMode2::ownBody() { return object().need<engine::Body>(); }
engine::Object& PlayerMode2::bus() { return *GamePlaysM2->PlayerM2[_index]; }
engine::Animator& PlayerMode2::door() { return GamePlaysM2->Door_BusM2[_index]->need<engine::Animator>(); }

void PlayerMode2::start() { world().setTimeScale(1); }

void PlayerMode2::onTriggerEnter(engine::BoxCollider& other) {
  startSequence("OnTriggerEnter", OnTriggerEnter(engine::Ref<engine::BoxCollider>(&other)));
}

void PlayerMode2::onTriggerExit(engine::BoxCollider& other) {
  if (other.object().compareTag("Car")) other.object().need<engine::Body>().kinematic = false;
}

engine::Sequence PlayerMode2::OnTriggerEnter(engine::Ref<engine::BoxCollider> other) {
  if (tagged(other, "Car")) other->object().need<engine::Body>().kinematic = true;
  if (tagged(other, "chek")) {
    engine::Object& chek = other->object();
    const int sounds = world().store().getInt("All_Sounds");
    if (sounds == keys::kAllSoundsOn) chek.child(1).need<engine::AudioSource>().setEnabled(true);
    if (sounds == keys::kAllSoundsOff) chek.child(1).need<engine::AudioSource>().setEnabled(false);
    other->setEnabled(false);
    chek.child(1).setActive(true);
    chek.child(0).setActive(false);
  }
  if (tagged(other, "Finish")) co_await Finish(other);
  if (tagged(other, "pas_UP")) co_await PassengerPickup(other);
}

engine::Sequence PlayerMode2::Finish(engine::Ref<engine::BoxCollider> volume) {
  const int level = LevelNo;
  // 1: the bus stops at the finish with its door open.
  GamePlaysM2->DataM2[1]->setActive(false);
  SoundManager::instance().PlaymenuSoundoff();
  ownBody().drag = kHeldDrag;
  volume->setEnabled(false);
  volume->object().child(0).setActive(false);
  door().setBool("open", true);
  door().setEnabled(true);
  bus().setPosition(GamePlaysM2->Pos_playerFinish[level]->position());
  bus().setRotation(GamePlaysM2->Pos_playerFinish[level]->rotation());
  co_await wait(1);
  // 2: the passengers get off.
  bus().child(1).setActive(true);
  bus().child(1).child(level).setActive(true);
  bus().child(0).setActive(true);
  bus().child(3).setActive(false);
  co_await wait(10);
  // 3
  GamePlaysM2->DataM2[0]->setActive(true);
  co_await wait(3);
  // 4: the ad break.
  GamePlaysM2->Before_Loading->setActive(true);
  world().ads().hideBannerTop();
  co_await wait(1.5);
  // 5
  GamePlaysM2->Before_Loading->setActive(false);
  world().ads().showBannerTop();
  world().ads().showInterstitial();
  SoundManager::instance().PlaymenuSoundoff();
  GamePlaysM2->levelCamera().setEnabled(true);
  co_await wait(1);
  // 6
  GamePlaysM2->GameComplete_Mode2();
}

engine::Sequence PlayerMode2::PassengerPickup(engine::Ref<engine::BoxCollider> volume) {
  const int level = LevelNo;
  // 1: the bus is held at the stop.
  volume->object().child(0).setActive(false);
  volume->setEnabled(false);
  GamePlaysM2->DataM2[1]->setActive(false);
  ownBody().drag = kHeldDrag;
  GamePlaysM2->Trigger_Point2[level]->setActive(true);
  bus().setPosition(GamePlaysM2->PosPlayerPassUP[level]->position());
  bus().setRotation(GamePlaysM2->PosPlayerPassUP[level]->rotation());
  co_await wait(1);
  // 2: the door opens and the passengers board.
  door().setBool("open", true);
  bus().child(4).setActive(true);
  GamePlaysM2->levelCamera().setEnabled(false);
  bus().child(4).child(level).setActive(true);
  GamePlaysM2->PassergerIDel[level]->setActive(false);
  co_await wait(6);
  // 3
  GamePlaysM2->levelCamera().setEnabled(true);
  co_await wait(1);
  // 4: the ad break.
  GamePlaysM2->Before_Loading->setActive(true);
  world().ads().hideBannerTop();
  co_await wait(1.5);
  // 5
  world().ads().showInterstitial();
  co_await wait(0.5);
  // 6
  GamePlaysM2->Before_Loading->setActive(false);
  GamePlaysM2->PanelsM2[2]->setActive(true);
  co_await wait(6);
  // 7: passengers seated, the bus is released and the door closes.
  GamePlaysM2->PanelsM2[2]->setActive(false);
  bus().child(3).setActive(true);
  bus().child(4).setActive(false);
  GamePlaysM2->DataM2[1]->setActive(true);
  ownBody().drag = kReleasedDrag;
  door().setBool("open", false);
  door().setBool("doorclose", true);
  co_await wait(5);
  // 8
  door().setEnabled(false);
  door().setBool("doorclose", false);
}

void PlayerMode2::bind(engine::ClassBuilder<PlayerMode2>& b) {
  b.field("GamePlaysM2", &PlayerMode2::GamePlaysM2);
}
ENGINE_REGISTER(PlayerMode2)

}  // namespace game
