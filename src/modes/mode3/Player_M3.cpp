/*
 * Turns the bus's trigger contacts into timed sequences and, in the end, into the level's outcome.
 * Each contact looks its volume's tag up in a table and awaits the reaction found there. The
 * checks leave their results in the store (kVerdict, kAnyBroken) and in the picks R1 to R4, which
 * the finishes read later. kVerdict can change from check to check, while kAnyBroken, once set,
 * stays set until start() clears it, so start() has to run before the first contact. A finish
 * raises ok, which makes update() glide the bus frame by frame while the finish sequence waits.
 */
#include "modes/mode3/Player_M3.h"

#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Widgets.h"
#include "sim/traffic/TrafficLight.h"
#include "sim/vehicle/WaypointFollower.h"
#include "modes/common/LevelSteps.h"
#include "state/BusDrag.h"
#include "state/Keys.h"

namespace game {

using engine::Animator;
using engine::BoxCollider;
using engine::Object;
using engine::ObjectRef;
using engine::world;
using G = GamePlay_M3;

namespace {
engine::Store& store() { return world().store(); }
}  // namespace

void Player_M3::start() {
  png_icr = 0;
  lightsJudged_ = false;
  store().setInt(keys::kAnyBroken, keys::kNoneBroken);
  // A verdict left from an earlier level or run must not decide this one.
  store().setInt(keys::kVerdict, keys::kNoVerdict);
}

void Player_M3::onTriggerEnter(BoxCollider& other) {
  startSequence("OnTriggerEnter", contact(engine::Ref<BoxCollider>(&other)));
}

// The image handle is taken by value, so the coroutine keeps its own copy across the wait; a
// reference parameter could dangle by the time the image is hidden.
engine::Sequence Player_M3::showFor(ObjectRef image, double seconds) {
  image->setActive(true);
  co_await wait(seconds);
  image->setActive(false);
}

// A new reaction needs its tag constant, its method and a row here. The tags are all different, so
// the order of the rows does not matter.
const Player_M3::TagReaction Player_M3::kReactions[] = {
    {kTagFinalRulesCheck, &Player_M3::finalRulesCheck},
    {kTagFinalLevelAlert, &Player_M3::finalLevelAlert},
    {kTagFinalFinish, &Player_M3::finalFinishVolume},
    {kTagFinish, &Player_M3::finishVolume},
    {kTagFail, &Player_M3::failVolume},
    {kTagPedestrians, &Player_M3::pedestrians},
    {kTagLevel4Alert, &Player_M3::level4Alert},
    {kTagLevel3Alert, &Player_M3::level3Alert},
    {kTagRightTurnAlert, &Player_M3::rightTurnAlert},
    {kTagLeftTurnAlert, &Player_M3::leftTurnAlert},
    {kTagMarker, &Player_M3::marker},
    {kTagSignal, &Player_M3::signalTurnsRed},
    {kTagRedLightCheck, &Player_M3::redLightCheck},
    {kTagFinalRedLightCheck, &Player_M3::finalRedLightCheck},
    {kTagLightCheck, &Player_M3::lightCheck},
    {kTagRightIndicatorCheck, &Player_M3::rightIndicatorCheck},
    {kTagLeftIndicatorCheck, &Player_M3::leftIndicatorCheck},
};

// Compares the whole text of the tag, case included, so "Finish" and "finish" would be different
// tags.
const Player_M3::TagReaction* Player_M3::reactionTo(const std::string& tag) {
  for (const TagReaction& r : kReactions)
    if (tag == r.tag) return &r;
  return nullptr;
}

engine::Sequence Player_M3::contact(engine::Ref<BoxCollider> volume) {
  // Only the level's own volumes are switched off: the bus's trigger also
  // meets walls, buildings and cars, which must stay solid.
  const TagReaction* r = reactionTo(volume->object().tag());
  if (!r) co_return;
  volume->setEnabled(false);
  // The level is copied at the moment of contact, so a reaction that waits keeps working with the
  // level it began in.
  Contact c{volume, &volume->object(), GamePlay_M3::LevelNo};
  co_await (this->*r->reaction)(c);
}

// --- the alerts: an image shown for a while ---

engine::Sequence Player_M3::rightTurnAlert(Contact) { return showFor(GameM3->Ins_Triger[G::kRightTurnAlert], kAlertShown); }
engine::Sequence Player_M3::leftTurnAlert(Contact) { return showFor(GameM3->Ins_Triger[G::kLeftTurnAlert], kAlertShown); }
engine::Sequence Player_M3::level3Alert(Contact) { return showFor(GameM3->Ins_Triger[G::kLevel3Alert], kAlertShown); }
engine::Sequence Player_M3::level4Alert(Contact) { return showFor(GameM3->Ins_Triger[G::kLevel4Alert], kAlertShown); }
engine::Sequence Player_M3::finalLevelAlert(Contact) { return showFor(GameM3->Ins_Triger[G::kFinalLevelAlert], kAlertShown); }

// --- the rules: each check records its verdict and the summary's pick ---

engine::Sequence Player_M3::rightIndicatorCheck(Contact) {
  if (store().getInt(keys::kRightIndicator) == keys::kIndicatorOn) {
    On_RuleFollowed();
    R1 = G::kRightFollowedPicture;
  } else {
    On_Rule_Not_Followed();
    R1 = G::kRightBrokenPicture;
  }
  return {};
}

engine::Sequence Player_M3::leftIndicatorCheck(Contact) {
  if (store().getInt(keys::kLeftIndicator) == keys::kIndicatorOn) {
    On_RuleFollowed();
    R2 = G::kLeftFollowedPicture;
  } else {
    On_Rule_Not_Followed();
    R2 = G::kLeftBrokenPicture;
  }
  return {};
}

// The "signalon" flag set here is what judgeRedLight() reads, so the wait is the time in which
// crossing counts as a broken rule. With kRedLight at 6, a bus that reaches the check 4 s after
// this volume breaks the rule, and one that arrives after 7 s follows it. Levels other than 2, 3
// and 4 change nothing.
engine::Sequence Player_M3::signalTurnsRed(Contact c) {
  if (c.level == 2 || c.level == 3) {
    GameM3->Others_M3[G::kSignalGreen]->setActive(false);
    GameM3->Others_M3[G::kSignal]->need<Animator>().setBool("signalon", true);
    co_await wait(kRedLight);
    GameM3->Others_M3[G::kSignal]->need<Animator>().setBool("signalon", false);
    GameM3->Others_M3[G::kSignalGreen]->setActive(true);
  } else if (c.level == 4) {
    GameM3->Others_M3[G::kFinalSignal]->need<Animator>().setBool("signalon", true);
    co_await wait(kRedLight);
    GameM3->Others_M3[G::kFinalSignal]->need<Animator>().setBool("signalon", false);
  }
}

engine::Sequence Player_M3::redLightCheck(Contact) {
  judgeRedLight(G::kSignal);
  return {};
}

engine::Sequence Player_M3::finalRedLightCheck(Contact) {
  judgeRedLight(G::kFinalSignal);
  return {};
}

// Each call replaces both picks, so the later of two checks decides both pictures; judgeLight()
// instead keeps the first pick once it is set.
void Player_M3::judgeRedLight(int light) {
  // Both red-light checks feed the summary's two red-light pictures.
  if (GameM3->Others_M3[light]->need<Animator>().getBool("signalon")) {
    On_Rule_Not_Followed();
    R3 = G::kRedBrokenPicture;
    R4 = G::kRedAgainBrokenPicture;
  } else {
    On_RuleFollowed();
    R3 = G::kRedFollowedPicture;
    R4 = G::kRedAgainFollowedPicture;
  }
}

// Being red is not enough to break the rule: at 1.5 s of red the bus still passes, from 2 s on
// (kAmber) it has run the light. Only the resulting bool goes into the sequence, so nothing there
// depends on the light itself.
engine::Sequence Player_M3::lightCheck(Contact c) {
  const engine::TrafficLight& light = c.trigger->need<engine::TrafficLight>();
  return judgeLight(light.isRed() && light.stateSeconds() >= kAmber);
}

// Example with two lights, the first run and the second stopped at: R3 keeps the broken picture,
// R4 gets the followed one, and the verdict is not rewritten because kAnyBroken is already set.
engine::Sequence Player_M3::judgeLight(bool ran) {
  // The first light judged gives the summary both red-light picks, as the
  // signal's checks do; a second one the second pick.
  const bool first = R3 == G::kNotJudged;
  if (first) R3 = ran ? G::kRedBrokenPicture : G::kRedFollowedPicture;
  R4 = ran ? G::kRedAgainBrokenPicture : G::kRedAgainFollowedPicture;
  // Makes finish() start the summary, which it otherwise leaves out.
  lightsJudged_ = true;
  // A light the bus stopped at does not make up for a rule broken before
  // it: these levels end at a "Finish", where the latest verdict decides,
  // and their lights come after their turns.
  const bool brokenBefore = store().getInt(keys::kAnyBroken) == keys::kOneBroken;
  if (ran) {
    store().setInt(keys::kVerdict, keys::kRuleBroken);
    store().setInt(keys::kAnyBroken, keys::kOneBroken);
  } else if (!brokenBefore) {
    store().setInt(keys::kVerdict, keys::kRuleFollowed);
  }
  // Its own picture, not the one the verdict's order picks: the order's
  // pictures name the indicators of these levels.
  Object& picture = *GameM3->Rules_PNG_M3[ran ? G::kLightBrokenImage : G::kLightFollowedImage];
  Object& banner = *GameM3->Rules_PNG_M3[ran ? G::kBrokenBanner : G::kFollowedBanner];
  picture.setActive(true);
  // The picture's text becomes the reason for failing, but only when the light was run and the
  // picture has a Text component.
  if (auto* words = picture.get<engine::Text>(); ran && words) GameM3->failBecause(words->text);
  banner.setActive(true);
  co_await wait(kVerdictShown);
  // Hidden here rather than through Rless_PNG_False(), which would also advance png_icr and so
  // shift the images of later verdicts.
  picture.setActive(false);
  banner.setActive(false);
}

engine::Sequence Player_M3::finalRulesCheck(Contact) {
  if (store().getInt(keys::kAnyBroken) != keys::kOneBroken)
    return showFor(GameM3->Others_M3[G::kAllFollowed], kAllFollowedShown);
  world().log().write("ok");
  return {};
}

// --- the road ---

engine::Sequence Player_M3::pedestrians(Contact c) {
  // The constants' names run one ahead of the level number: level 3 uses kLevel4Walkers and level
  // 4 uses kLevel5Walkers. Each names the first of two neighbouring slots in Others_M3, so the
  // pairs must stay adjacent.
  if (c.level == 3 || c.level == 4) {
    const int first = c.level == 3 ? G::kLevel4Walkers : G::kLevel5Walkers;
    for (int i : {first, first + 1}) GameM3->Others_M3[i]->need<Animator>().setBool("walk", true);
    for (int i : {first, first + 1}) GameM3->Others_M3[i]->need<engine::WaypointFollower>().setEnabled(true);
  }
  return {};
}

engine::Sequence Player_M3::marker(Contact c) {
  c.trigger->child(kMarkerPassed).setActive(true);
  c.trigger->child(kMarkerAhead).setActive(false);
  return {};
}

// Fails the level at once, without the glide, panel and wait that a finish goes through.
engine::Sequence Player_M3::failVolume(Contact) {
  GameM3->failBecause(G::kClosedRoad);
  GameM3->Fail_GameM3();
  return {};
}

engine::Sequence Player_M3::finishVolume(Contact c) { return finish(c.trigger); }
engine::Sequence Player_M3::finalFinishVolume(Contact c) { return finishL5(c.trigger); }

// Input and motion are stopped before ok is raised, because update() then places the bus directly.
void Player_M3::beginFinish() {
  level::stopMenuMusic();
  GameM3->Others_M3[G::kControls]->setActive(false);
  GameM3->vehicle().need<engine::Body>().drag = drag::kHeld;
}

void Player_M3::endGlide() {
  GameM3->Others_M3[G::kMainCamera]->need<engine::Camera>().setEnabled(false);
  GameM3->vehicle().child(kBusFinishView).setActive(true);
  // Stops update() from moving the bus any further, so this must come after the glide's wait.
  ok = false;
}

engine::Sequence Player_M3::finish(ObjectRef volume) {
  beginFinish();
  // Started beside this sequence, not awaited, so the summary's 4 s run during the 1 s glide and
  // the 3 s outcome instead of delaying them.
  if (lightsJudged_) startSequence("Delay_L5_Finish_PNG", Delay_L5_Finish_PNG());
  volume->child(kVolumeMarker).setActive(false);
  ok = true;
  co_await wait(kGlide);
  endGlide();
  // The outcome is settled here, once: a verdict that arrives later is still
  // shown but changes nothing. A level that judged nothing counts as passed.
  co_await settle(store().getInt(keys::kVerdict) == keys::kRuleBroken);
}

// Differs from finish() in judging by kAnyBroken, not by the latest verdict. If the right
// indicator was missed and the left one then used, kVerdict says followed and kAnyBroken says
// broken: finish() would pass that run, this one fails it. The 4 s glide also gives the summary
// its full time before the outcome panel appears.
engine::Sequence Player_M3::finishL5(ObjectRef volume) {
  beginFinish();
  startSequence("Delay_L5_Finish_PNG", Delay_L5_Finish_PNG());
  volume->child(kVolumeMarker).setActive(false);
  ok = true;
  co_await wait(kFinalGlide);
  endGlide();
  co_await settle(store().getInt(keys::kAnyBroken) == keys::kOneBroken);
}

engine::Sequence Player_M3::settle(bool failed) {
  (failed ? GameM3->PanelsM3[G::kRuleBroken] : GameM3->Others_M3[G::kLevelCleared])->setActive(true);
  co_await wait(kOutcomeShown);
  if (failed) GameM3->Fail_GameM3();
  else GameM3->GameComplete_Mode3();
}

engine::Sequence Player_M3::Delay_L5_Finish_PNG() {
  // A check that was never met leaves its pick at kNotJudged, which is used as an index like the
  // others, so L5_Follow_PNG needs an entry there. These pictures are not switched off again here;
  // only the summary object is.
  for (int pick : {R1, R2, R3, R4}) GameM3->L5_Follow_PNG[pick]->setActive(true);
  const bool broken = store().getInt(keys::kAnyBroken) == keys::kOneBroken;
  co_await showFor(GameM3->Others_M3[broken ? G::kBrokenSummary : G::kAllFollowed], kSummaryShown);
}

// Showing and hiding both go through this index, so it must not change while a verdict is on
// screen.
int Player_M3::imageIndex() const {
  return GamePlay_M3::LevelNo < G::kVerdictImages ? GamePlay_M3::LevelNo : png_icr;
}

// Leaves kAnyBroken alone: following a rule replaces the latest verdict but does not erase an
// earlier break.
void Player_M3::On_RuleFollowed() {
  store().setInt(keys::kVerdict, keys::kRuleFollowed);
  GameM3->Rules_PNG_M3[G::kFollowedImages]->child(imageIndex()).setActive(true);
  GameM3->Rules_PNG_M3[G::kFollowedBanner]->setActive(true);
  invoke(&Player_M3::Rless_PNG_False, kVerdictShown);
}

void Player_M3::On_Rule_Not_Followed() {
  store().setInt(keys::kVerdict, keys::kRuleBroken);
  store().setInt(keys::kAnyBroken, keys::kOneBroken);
  Object& verdict = GameM3->Rules_PNG_M3[G::kBrokenImages]->child(imageIndex());
  verdict.setActive(true);
  // The fail panel names the rule by the verdict's own words.
  if (auto* words = verdict.get<engine::Text>()) GameM3->failBecause(words->text);
  GameM3->Rules_PNG_M3[G::kBrokenBanner]->setActive(true);
  invoke(&Player_M3::Rless_PNG_False, kVerdictShown);
}

// Clears both the followed and the broken image, so it need not know which verdict was shown.
void Player_M3::Rless_PNG_False() {
  const int k = imageIndex();
  GameM3->Rules_PNG_M3[G::kFollowedImages]->child(k).setActive(false);
  GameM3->Rules_PNG_M3[G::kBrokenImages]->child(k).setActive(false);
  GameM3->Rules_PNG_M3[G::kFollowedBanner]->setActive(false);
  GameM3->Rules_PNG_M3[G::kBrokenBanner]->setActive(false);
  if (GamePlay_M3::LevelNo >= G::kVerdictImages) {
    // Advanced only after the images are hidden, since imageIndex() depends on it. At level 4 the
    // first verdict shows and hides child 0, then png_icr becomes 1 and the next verdict uses
    // child 1.
    png_icr += 1;
    world().log().write("PNg_Icr_Value = = " + std::to_string(png_icr));
  }
}

void Player_M3::DelayFail() { GameM3->Fail_GameM3(); }

// Covers a share of the remaining distance each frame, so the bus slows as it nears the pose. At
// 60 frames a second t is 3/60 = 0.05, which leaves about 5% of the way after one second. The
// clamp keeps a frame longer than a third of a second from carrying the bus past the target.
// Finish_Position needs an entry for each level that can be finished.
void Player_M3::update() {
  if (!ok) return;
  Object& bus = GameM3->vehicle();
  const Object& target = *GameM3->Finish_Position[GamePlay_M3::LevelNo];
  const float dt = world().deltaTime();
  const float t = engine::clamp01(dt * kGlideRate);
  bus.setPosition(bus.position() + (target.position() - bus.position()) * t);
  bus.setRotation(engine::slerp(bus.rotation(), target.rotation(), dt * kGlideRate));
}

// Nothing in this class assigns GameM3, and its methods use it without a test, so it has to be set
// from outside before the first contact.
void Player_M3::bind(engine::ClassBuilder<Player_M3>& b) {
  b.field("GameM3", &Player_M3::GameM3)
      .field("ok", &Player_M3::ok)
      .field("png_icr", &Player_M3::png_icr)
      .field("R1", &Player_M3::R1)
      .field("R2", &Player_M3::R2)
      .field("R3", &Player_M3::R3)
      .field("R4", &Player_M3::R4)
      .op("On_RuleFollowed", &Player_M3::On_RuleFollowed)
      .op("On_Rule_Not_Followed", &Player_M3::On_Rule_Not_Followed)
      .op("Rless_PNG_False", &Player_M3::Rless_PNG_False)
      .op("DelayFail", &Player_M3::DelayFail);
}
ENGINE_REGISTER(Player_M3)

}  // namespace game
