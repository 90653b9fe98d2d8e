#pragma once
// Names compared without regard to case (object and clip names from content).
#include <cctype>
#include <string>

namespace client {

inline std::string lowercase(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace client
