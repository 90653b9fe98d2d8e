#pragma once
// Opening web addresses from the menus, and the store page of the game.
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Opens an http or https address; anything else is refused and logged with
// `who`. True when the address was opened.
bool openWebLink(const std::string& url, const char* who);

// Where "Rate us" leads: the store's details page of the game. Both values
// are kept here, in one place, with their defaults.
struct StorePageSettings {
  std::string host = "play.google.com";
  // Empty: the application's own identifier.
  std::string identifier;
};
StorePageSettings& storePageSettings();

// Percent-encodes a query value: every byte but A-Z a-z 0-9 - . _ ~.
std::string encodeQueryValue(std::string_view value);

// "https://" host "/store/apps/details?id=" encoded identifier, nothing
// after it; empty when the host is not a plain host name (letters, digits,
// dots, hyphens, an optional port) or the identifier is empty.
std::string storePageAddress(std::string_view host, std::string_view identifier);

}  // namespace game
