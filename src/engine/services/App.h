#pragma once
// Application services: web addresses, the application's identifier, quit.
#include <functional>
#include <string>

namespace engine {

class App {
 public:
  // Opens a web address. Only http and https are accepted; anything else is
  // refused (false) and logged by the caller. The address is never passed
  // through a shell: the windowed game hands it to a launcher as one argument.
  bool openUrl(const std::string& url) { return open(url) == Opened::Yes; }
  // The same, telling a refused address from a launcher that failed (`why`
  // then says what the system answered).
  enum class Opened { Yes, NotWebAddress, LauncherFailed };
  Opened open(const std::string& url, std::string* why = nullptr);
  static bool isWebAddress(const std::string& url);
  const std::string& lastUrl() const { return lastUrl_; }
  bool openedAny() const { return opened_; }
  // How the windowed game really opens an address (none headless): empty
  // when the system took it, else what went wrong.
  std::function<std::string(const std::string&)> launcher;

  std::string identifier = "com.studio.busgame";

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  int targetFrameRate = 60;

  // Where a user-interface rectangle (reference pixels of the 1280x720
  // layout) shows on the screen: window pixels in the window, CSS pixels on
  // the phone page. None headless, where the layout is the screen.
  std::function<void(float& x, float& y, float& w, float& h)> layoutToScreen;

 private:
  std::string lastUrl_;
  bool opened_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
