#pragma once
// The advertising manager's five calls, backed by a simulated ad network:
// an advert loads 1 s after it is requested, an interstitial shows for 3 s or
// until closed, a show without a loaded advert requests one, a hide keeps a
// banner loaded. With `network=false` nothing ever loads.
#include <string>
#include <vector>

namespace engine {

class Ads {
 public:
  explicit Ads(bool network = true) : network_(network) {}

  void showInterstitial();
  void showBannerTop();
  void hideBannerTop();
  void showRectBottomLeft();
  void hideRectBottomLeft();

  // Asks the network for one advert of each kind, as the game does at launch.
  void preload();
  // Advances the simulated network (unscaled seconds of the game loop).
  void tick(double now);
  // The player closed the interstitial on screen.
  void closeInterstitial();

  bool interstitialShowing() const { return interstitialShowing_; }
  bool bannerTopShowing() const { return top_.shown; }
  bool rectBottomLeftShowing() const { return rect_.shown; }
  int interstitialsShown() const { return interstitialsShown_; }

  // Calls made since the last take, by name: "interstitial", "banner_top",
  // "hide_banner_top", "rect_bottom_left", "hide_rect_bottom_left".
  std::vector<std::string> takeCalls();
  bool network() const { return network_; }

 private:
  struct Slot {
    bool loaded = false, requested = false, wanted = false, shown = false;
    double loadAt = 0;
  };
  void request(Slot& s);
  void record(const char* call);

  bool network_;
  double now_ = 0;
  Slot interstitial_, top_, rect_;
  bool interstitialShowing_ = false;
  double interstitialUntil_ = 0;
  int interstitialsShown_ = 0;
  std::vector<std::string> calls_;
};

}  // namespace engine
