/*
 * Simulates an advertising network with three slots, each going from requested to loaded as time
 * passes. The show calls put up what is loaded and otherwise ask for it; tick brings the time,
 * finishes loads and ends the interstitial, so nothing loads between ticks.
 */
#include "engine/services/Ads.h"

namespace engine {

namespace {
constexpr double kLoadTime = 1.0;
constexpr double kInterstitialTime = 3.0;
}  // namespace

void Ads::record(const char* call) {
  calls_.emplace_back(call);
  // At 10001 entries the oldest 5000 go, leaving 5001, so a log nobody takes stays bounded.
  if (calls_.size() > 10000) calls_.erase(calls_.begin(), calls_.begin() + 5000);
}

void Ads::request(Slot& s) {
  if (s.requested || s.loaded || !network_) return;
  s.requested = true;
  // Counts from the last tick's time: asked at 2.0, the advert loads on the first tick from 3.0.
  s.loadAt = now_ + kLoadTime;
}

void Ads::preload() {
  request(interstitial_);
  request(top_);
  request(rect_);
}

void Ads::showInterstitial() {
  record("interstitial");
  if (interstitial_.loaded && !interstitialShowing_) {
    // Cleared before the request below, which does nothing for a slot still loaded.
    interstitial_.loaded = false;
    interstitialShowing_ = true;
    interstitialUntil_ = now_ + kInterstitialTime;
    ++interstitialsShown_;
    request(interstitial_);  // the next one starts loading at once
  } else if (!interstitialShowing_) {
    request(interstitial_);  // it waits for the next show
  }
}

void Ads::showBannerTop() {
  record("banner_top");
  top_.wanted = true;
  if (top_.loaded) top_.shown = true;
  else request(top_);
}

void Ads::hideBannerTop() {
  record("hide_banner_top");
  top_.wanted = false;
  top_.shown = false;
}

void Ads::showRectBottomLeft() {
  record("rect_bottom_left");
  rect_.wanted = true;
  if (rect_.loaded) rect_.shown = true;
  else request(rect_);
}

void Ads::hideRectBottomLeft() {
  record("hide_rect_bottom_left");
  rect_.wanted = false;
  rect_.shown = false;
}

void Ads::closeInterstitial() { interstitialShowing_ = false; }

void Ads::tick(double now) {
  now_ = now;
  for (Slot* s : {&interstitial_, &top_, &rect_}) {
    if (s->requested && now_ + 1e-9 >= s->loadAt) {
      s->requested = false;
      s->loaded = true;
      // A hide during loading clears wanted, so that banner loads without showing.
      if (s != &interstitial_ && s->wanted) s->shown = true;  // a banner shows once loaded
    }
  }
  if (interstitialShowing_ && now_ + 1e-9 >= interstitialUntil_) interstitialShowing_ = false;
}

std::vector<std::string> Ads::takeCalls() {
  std::vector<std::string> out;
  out.swap(calls_);
  return out;
}

}  // namespace engine
