/*
 * Answers the bus's trigger contacts. Each entering collider starts its own sequence, which tests
 * the collider's tag and, at the passenger stop or the finish, awaits a longer scripted scene.
 * Both scenes switch objects through the arrays of the controller GamePlaysM2, which has to be
 * set, and pace themselves with waits between numbered steps. They share the bus's drag and the
 * door's animator, so the state in which the pickup leaves these is what the finish starts from.
 */
#include "modes/mode2/PlayerMode2.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "modes/common/LevelSteps.h"
#include "modes/mode2/GamePlayeBusssMOde2.h"
#include "state/BusDrag.h"
#include "state/Keys.h"
#include "state/SoundManager.h"

namespace game {

using engine::world;
using G = GamePlayeBusssMOde2;

namespace {

// A collider that is gone by the time a test comes round matches no tag.
bool tagged(const engine::Ref<engine::BoxCollider>& c, const char* tag) {
  const engine::BoxCollider* col = c.get();
  return col && col->object().compareTag(tag);
}
}  // namespace

engine::Body& PlayerMode2::ownBody() { return object().need<engine::Body>(); }
// The bus and its door are looked up through the controller on each call, so both of its
// per-vehicle arrays need an element at _index.
engine::Object& PlayerMode2::bus() { return *GamePlaysM2->PlayerM2[_index]; }
engine::Animator& PlayerMode2::door() { return GamePlaysM2->Door_BusM2[_index]->need<engine::Animator>(); }

void PlayerMode2::start() { world().setTimeScale(1); }

void PlayerMode2::onTriggerEnter(engine::BoxCollider& other) {
  // The sequence can outlive this call by many seconds, so it is given a Ref instead of the plain
  // reference.
  startSequence("OnTriggerEnter", OnTriggerEnter(engine::Ref<engine::BoxCollider>(&other)));
}

void PlayerMode2::onTriggerExit(engine::BoxCollider& other) {
  // Leaving needs no waits, so the car is handed back to the physics at once, without a sequence.
  if (other.object().compareTag(kTagTraffic)) other.object().need<engine::Body>().kinematic = false;
}

// The tests run one after another in a single sequence. After Finish is awaited, the pickup test
// still follows, and by then the collider may be gone, which is why tagged resolves the Ref afresh
// each time.
engine::Sequence PlayerMode2::OnTriggerEnter(engine::Ref<engine::BoxCollider> other) {
  if (tagged(other, kTagTraffic)) other->object().need<engine::Body>().kinematic = true;
  if (tagged(other, kTagCheckpoint)) {
    engine::Object& chek = other->object();
    // The chime's source is switched before its object is activated below, so the sound choice is
    // in place when the child appears. A stored value that is neither on nor off leaves the source
    // as it was.
    const int sounds = world().store().getInt(keys::kAllSounds);
    if (sounds == keys::kAllSoundsOn) chek.child(kCheckpointPassed).need<engine::AudioSource>().setEnabled(true);
    if (sounds == keys::kAllSoundsOff) chek.child(kCheckpointPassed).need<engine::AudioSource>().setEnabled(false);
    other->setEnabled(false);
    chek.child(kCheckpointPassed).setActive(true);
    chek.child(kCheckpointMarker).setActive(false);
  }
  if (tagged(other, kTagFinish)) co_await Finish(other);
  if (tagged(other, kTagPassengerPickup)) co_await PassengerPickup(other);
}

engine::Sequence PlayerMode2::Finish(engine::Ref<engine::BoxCollider> volume) {
  // LevelNo refers to the shared selection, so the level is copied once and every step after a
  // wait uses the same one.
  const int level = LevelNo;
  // 1: the bus stops at the finish with its door open.
  GamePlaysM2->DataM2[G::kDrivingControls]->setActive(false);
  level::stopMenuMusic();
  // The drag holds the bus from here on; unlike the pickup, this sequence does not release it.
  ownBody().drag = drag::kHeld;
  volume->setEnabled(false);
  volume->object().child(kVolumeMarker).setActive(false);
  door().setBool("open", true);
  // The pickup ends by disabling the door's animator, so it has to be enabled again for "open" to
  // show.
  door().setEnabled(true);
  engine::Object& atFinish = bus();
  level::placeAt(atFinish, *GamePlaysM2->Pos_playerFinish[level]);
  co_await wait(kFinishDoorOpening);
  // 2: the passengers get off.
  bus().child(G::kBusAlighting).setActive(true);
  bus().child(G::kBusAlighting).child(level).setActive(true);
  bus().child(G::kBusFinishView).setActive(true);
  bus().child(G::kBusSeated).setActive(false);
  co_await wait(kAlighting);
  // 3
  GamePlaysM2->DataM2[G::kWellDone]->setActive(true);
  // The waits up to the overlay add up to 1 + 10 + 3 = 14.
  co_await wait(kWellDoneShown);
  // 4: the finish's own ad break: the overlay goes as the interstitial comes.
  GamePlaysM2->Before_Loading->setActive(true);
  world().ads().hideBannerTop();
  co_await wait(level::kAdBreakLead);
  // 5
  GamePlaysM2->Before_Loading->setActive(false);
  world().ads().showBannerTop();
  world().ads().showInterstitial();
  level::stopMenuMusic();
  GamePlaysM2->levelCamera().setEnabled(true);
  co_await wait(kBeforeComplete);
  // 6
  GamePlaysM2->GameComplete_Mode2();
}

engine::Sequence PlayerMode2::PassengerPickup(engine::Ref<engine::BoxCollider> volume) {
  const int level = LevelNo;
  // 1: the bus is held at the stop.
  volume->object().child(kVolumeMarker).setActive(false);
  // The collider goes off before the first wait, so that driving about in the volume does not
  // start a second pickup.
  volume->setEnabled(false);
  GamePlaysM2->DataM2[G::kDrivingControls]->setActive(false);
  ownBody().drag = drag::kHeld;
  GamePlaysM2->Trigger_Point2[level]->setActive(true);
  engine::Object& atStop = bus();
  level::placeAt(atStop, *GamePlaysM2->PosPlayerPassUP[level]);
  co_await wait(kPickupDoorOpening);
  // 2: the door opens and the passengers board.
  door().setBool("open", true);
  bus().child(G::kBusBoarding).setActive(true);
  GamePlaysM2->levelCamera().setEnabled(false);
  bus().child(G::kBusBoarding).child(level).setActive(true);
  GamePlaysM2->PassergerIDel[level]->setActive(false);
  co_await wait(kBoarding);
  // 3
  GamePlaysM2->levelCamera().setEnabled(true);
  co_await wait(kBeforeAdBreak);
  // 4: the ad break.
  GamePlaysM2->Before_Loading->setActive(true);
  world().ads().hideBannerTop();
  co_await wait(level::kAdBreakLead);
  // 5
  world().ads().showInterstitial();
  co_await wait(level::kAdBreakTail);
  // 6
  GamePlaysM2->Before_Loading->setActive(false);
  GamePlaysM2->PanelsM2[G::kBoarded]->setActive(true);
  co_await wait(kBoardedShown);
  // 7: passengers seated, the bus is released and the door closes.
  GamePlaysM2->PanelsM2[G::kBoarded]->setActive(false);
  bus().child(G::kBusSeated).setActive(true);
  bus().child(G::kBusBoarding).setActive(false);
  GamePlaysM2->DataM2[G::kDrivingControls]->setActive(true);
  // Controls and drag are given back together, before the door has finished closing: the bus can
  // leave during the kDoorClosing wait.
  ownBody().drag = drag::kReleased;
  door().setBool("open", false);
  door().setBool("doorclose", true);
  co_await wait(kDoorClosing);
  // 8
  door().setEnabled(false);
  // Cleared so that no standing "doorclose" competes with "open" when the finish opens the door.
  door().setBool("doorclose", false);
}

void PlayerMode2::bind(engine::ClassBuilder<PlayerMode2>& b) {
  b.field("GamePlaysM2", &PlayerMode2::GamePlaysM2);
}
ENGINE_REGISTER(PlayerMode2)

}  // namespace game
