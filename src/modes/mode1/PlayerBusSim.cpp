/*
 * Turns the bus's contacts with tagged volumes into timed sequences, each started on its own, so
 * one contact's waits do not hold up another's. The sequences switch objects in the level
 * controller's lists, picked by the selected vehicle and level, and hold the bus by setting its
 * drag to kHeld. The passenger stop and the toll plaza release the drag again; the finish leaves
 * it held and hands over to the controller's GameCompleteBS().
 */
#include "modes/mode1/PlayerBusSim.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "modes/common/LevelSteps.h"
#include "modes/mode1/GamePlayeBusss.h"
#include "state/BusDrag.h"
#include "state/Selections.h"
#include "state/SoundManager.h"

namespace game {

using engine::BoxCollider;
using engine::Ref;
using engine::world;
using G = GamePlayeBusss;

namespace {
// Both are read anew at each call, also after a wait, so the selection has to stay the same while
// a sequence runs. They index the controller's lists with no range test here.
int v() { return selections::vehicle; }
int n() { return selections::levelMode1; }

// A traffic car with no physics body ends in an error that carries its object's name, not in a
// null dereference.
engine::Body& bodyOf(const BoxCollider& c) {
  if (engine::Body* b = c.attachedBody()) return *b;
  throw engine::ScriptError("'" + c.object().name() + "' has no physics body", "other");
}
}  // namespace

engine::Body& PlayerBusSim::body() const { return object().need<engine::Body>(); }
// Finish and PassengerStop brake body() but switch or move this bus, so the component has to sit
// on the driven bus for the two to agree.
engine::Object& PlayerBusSim::activeBus() const { return *GamePlays->Playerbus[v()]; }

void PlayerBusSim::start() { world().setTimeScale(1); }

void PlayerBusSim::onTriggerEnter(BoxCollider& other) {
  startSequence("OnTriggerEnter", OnTriggerEnter(Ref<BoxCollider>(&other)));
}

void PlayerBusSim::onTriggerExit(BoxCollider& other) {
  // Clears the flag whatever it was before the contact, so a car that was kinematic from the start
  // becomes dynamic here.
  if (other.object().compareTag(kTagTraffic)) bodyOf(other).kinematic = false;
}

engine::Sequence PlayerBusSim::OnTriggerEnter(Ref<BoxCollider> other) {
  if (other->object().compareTag(kTagTraffic)) bodyOf(*other).kinematic = true;
  if (other->object().compareTag(kTagFinish)) co_await Finish(other);
  if (other->object().compareTag(kTagPassengerStop)) co_await PassengerStop(other);
  if (other->object().compareTag(kTagTollPlaza)) co_await TollPlaza(other);
  if (other->object().compareTag(kTagTollPlazaAhead)) co_await TollPlazaAhead();
}

engine::Sequence PlayerBusSim::Finish(Ref<BoxCollider> other) {
  auto& ads = world().ads();
  // Goes off before the first wait, so the same volume cannot start a second finish while this one
  // runs.
  other->object().setActive(false);
  GamePlays->AssetsBus[G::kDrivingGuide]->setActive(false);
  GamePlays->AssetsBus[G::kGameplayCamera]->need<engine::Camera>().setEnabled(false);
  body().drag = drag::kHeld;
  activeBus().child(G::kBusArrivalView).setActive(true);
  GamePlays->Door_Bus[v()]->need<engine::Animator>().setBool("open", true);
  co_await wait(kDoorOpening);
  activeBus().child(G::kBusPassengersOff).setActive(true);
  activeBus().child(G::kBusSign).setActive(false);
  co_await wait(kAlighting);
  activeBus().child(G::kBusHazards).setActive(true);
  GamePlays->AssetsBus[G::kArrivedNotice]->setActive(true);
  level::stopMenuMusic();
  // The waits so far add up to 1 + 7 = 8 s; with these 4 s the overlay comes up about 12 s after
  // the contact.
  co_await wait(kArrivedShown);
  // The finish's own ad break: the top banner comes back with the interstitial.
  GamePlays->Before_Loading->setActive(true);
  ads.hideBannerTop();
  co_await wait(level::kAdBreakLead);
  ads.showInterstitial();
  ads.showBannerTop();
  co_await wait(level::kAdBreakTail);
  GamePlays->Before_Loading->setActive(false);
  co_await wait(kBeforeComplete);
  // The chase camera, off since the contact, comes back before the level is recorded as complete.
  GamePlays->AssetsBus[G::kGameplayCamera]->need<engine::Camera>().setEnabled(true);
  GamePlays->GameCompleteBS();
}

engine::Sequence PlayerBusSim::PassengerStop(Ref<BoxCollider> other) {
  other->object().setActive(false);
  GamePlays->AssetsBus[G::kDrivingGuide]->setActive(false);
  body().drag = drag::kHeld;
  engine::Object& bus = activeBus();
  level::placeAt(bus, *GamePlays->Pos_Bus_Pasngr_UP[n()]);
  GamePlays->AssetsBus[G::kBoardButton]->setActive(true);
  // The animator is switched on here; Finish only sets its "open" flag and does not enable it.
  GamePlays->Door_Bus[v()]->need<engine::Animator>().setEnabled(true);
  // The release goes by time alone: this sequence does not wait for the boarding control to be
  // used.
  co_await wait(kAtStop);
  GamePlays->LevelsBus[n()]->child(G::kAfterStop).setActive(true);
  GamePlays->AssetsBus[G::kDrivingGuide]->setActive(true);
  body().drag = drag::kReleased;
  GamePlays->AssetsBus[G::kStop]->child(G::kStopBoardingView).setActive(false);
}

engine::Sequence PlayerBusSim::TollPlaza(Ref<BoxCollider> other) {
  GamePlays->AssetsBus[G::kDrivingGuide]->setActive(false);
  body().drag = drag::kHeld;
  co_await wait(kBeforeToll);
  GamePlays->AssetsBus[G::kTollNotice]->setActive(true);
  GamePlays->AssetsBus[G::kTollBarrier]->need<engine::Animator>().setEnabled(true);
  co_await wait(kTollPaying);
  GamePlays->AssetsBus[G::kTollNotice]->setActive(false);
  GamePlays->AssetsBus[G::kDrivingGuide]->setActive(true);
  body().drag = drag::kReleased;
  // Goes off last, once the bus is free, so the toll is taken once.
  other->object().setActive(false);
}

engine::Sequence PlayerBusSim::TollPlazaAhead() {
  GamePlays->AssetsBus[G::kTollAheadNotice]->setActive(true);
  co_await wait(kTollAheadShown);
  GamePlays->AssetsBus[G::kTollAheadNotice]->setActive(false);
}

void PlayerBusSim::bind(engine::ClassBuilder<PlayerBusSim>& b) {
  b.field("GamePlays", &PlayerBusSim::GamePlays);
}
ENGINE_REGISTER(PlayerBusSim)

}  // namespace game
