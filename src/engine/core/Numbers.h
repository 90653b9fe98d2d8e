#pragma once
// Number text that reads and prints the same on every platform we ship on.
//
// The console's replies and the content files are compared character by
// character by outside checks, so a float always prints as std::to_chars
// prints it: the shortest text that reads back as the same float, in fixed
// or scientific form, whichever is shorter (fixed when they tie). Reading
// accepts exactly what std::from_chars accepts over the whole text: an
// optional '-', decimal digits with an optional point and exponent, or
// inf/infinity/nan/nan(chars) in any case; no '+', no spaces, no hex, and
// a value out of range is refused.
//
// Where the standard library has the floating-point to_chars/from_chars they
// are used as they are; the browser build's library lacks them, and there the
// functions of numbers_fallback stand in. The fallback is built everywhere so
// the native tests can hold it against the standard library.
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

std::string formatShortest(float value);

// Both leave `out` alone when the text is refused.
bool parseFloat(std::string_view text, float& out);
bool parseDouble(std::string_view text, double& out);

// std::bit_cast without the constexpr (the browser's library lacks it).
template <class To, class From>
To bitCast(const From& from) {
  static_assert(sizeof(To) == sizeof(From), "bitCast between types of different sizes");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
                "bitCast needs trivially copyable types");
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
}

namespace numbers_fallback {
std::string formatShortest(float value);
bool parseFloat(std::string_view text, float& out);
bool parseDouble(std::string_view text, double& out);
}  // namespace numbers_fallback

}  // namespace engine
