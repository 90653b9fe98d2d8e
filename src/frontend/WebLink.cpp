/*
 * Opens links for the menus and builds the address of the store page. openWebLink passes an
 * address to the application and turns each outcome into a toast, with a log entry when nothing
 * opened. storePageAddress only builds text: it checks the host with plainHost and encodes the
 * identifier with encodeQueryValue.
 */
#include "frontend/WebLink.h"

#include <algorithm>
#include <cctype>

#include "components/Toast.h"
#include "engine/scene/World.h"

namespace game {

namespace {
// "https://play.google.com/store/..." -> "play.google.com": what the player
// is told they are going to.
std::string hostOf(const std::string& url) {
  size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  size_t end = url.find_first_of("/?#", start);
  return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
}  // namespace

bool openWebLink(const std::string& url, const char* who) {
  auto& w = engine::world();
  std::string why;
  switch (w.app().open(url, &why)) {
    case engine::App::Opened::Yes:
      Toast::say(w, "Opening " + hostOf(url) + " in your browser.");
      return true;
    case engine::App::Opened::LauncherFailed:
      w.log().error(std::string(who) + ": the browser could not be opened for \"" + url + "\": " + why);
      Toast::say(w, "Your browser could not be opened.");
      return false;
    case engine::App::Opened::NotWebAddress: break;
  }
  w.log().error(std::string(who) + ": refused to open \"" + url + "\": not an http or https address");
  Toast::say(w, "That link cannot be opened.");
  return false;
}

StorePageSettings& storePageSettings() {
  // Created on the first call and shared by all callers, so a change made through the reference
  // lasts.
  static StorePageSettings settings;
  return settings;
}

std::string encodeQueryValue(std::string_view value) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // The unsigned type keeps bytes from 0x80 up positive, so both kHex indexes stay within 0 to 15.
  // A space (0x20) becomes %20.
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

namespace {
bool plainHost(std::string_view host) {
  if (host.empty()) return false;
  std::string_view name = host;
  if (auto colon = host.find(':'); colon != std::string_view::npos) {
    std::string_view port = host.substr(colon + 1);
    // A port has one to five digits. In "a:1:2" the split is at the first colon, and "1:2" then
    // fails the digit test.
    if (port.empty() || port.size() > 5 ||
        !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
      return false;
    name = host.substr(0, colon);
  }
  if (name.empty() || name.front() == '.' || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
}
}  // namespace

std::string storePageAddress(std::string_view host, std::string_view identifier) {
  if (!plainHost(host) || identifier.empty()) return {};
  return "https://" + std::string(host) + "/store/apps/details?id=" + encodeQueryValue(identifier);
}

}  // namespace game
