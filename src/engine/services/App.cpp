/*
 * Checks that a string is an http or https address and hands it to the launcher, if one is set.
 */
#include "engine/services/App.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool App::isWebAddress(const std::string& url) {
  auto lower = url.substr(0, 8);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
  if (!scheme) return false;
  size_t hostStart = url.find("//") + 2;
  if (hostStart >= url.size() || url[hostStart] == '/') return false;
  // Control characters and spaces have no place in an address.
  return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
}

App::Opened App::open(const std::string& url, std::string* why) {
  if (!isWebAddress(url)) return Opened::NotWebAddress;
  // Noted before the launcher runs, so an accepted address counts as opened even when the launcher
  // fails.
  lastUrl_ = url;
  opened_ = true;
  if (!launcher) return Opened::Yes;
  std::string failed = launcher(url);
  if (failed.empty()) return Opened::Yes;
  if (why) *why = std::move(failed);
  return Opened::LauncherFailed;
}

}  // namespace engine
