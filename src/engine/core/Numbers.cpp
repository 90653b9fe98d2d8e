#include "engine/core/Numbers.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <version>

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ENGINE_HAS_FLOAT_CHARCONV 1
#else
#define ENGINE_HAS_FLOAT_CHARCONV 0
#endif

namespace engine {

namespace numbers_fallback {

namespace {

// A decimal mantissa * 10^exponent, the mantissa having `digits` digits
// (leading digit non-zero), so the scientific exponent is exponent+digits-1.
struct Decimal {
  uint32_t mantissa = 0;
  int exponent = 0;
  int digits = 0;
};

// Writes v in decimal at p; returns the end.
char* writeInteger(char* p, int64_t v) {
  if (v < 0) *p++ = '-';
  char* first = p;
  uint64_t u = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  do *p++ = char('0' + u % 10); while (u /= 10);
  std::reverse(first, p);
  return p;
}

constexpr uint32_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// A positive finite float and the midpoints to its neighbours: a decimal
// strictly between them reads back as the float.
struct Target {
  float x;
  double low, high;
};

Target targetOf(float x) {
  double below = std::nextafter(x, 0.0f);
  double above = std::nextafter(x, std::numeric_limits<float>::infinity());
  if (std::isinf(above)) above = 2.0 * x - below;  // where the next float would be
  return {x, (below + x) / 2, (above + x) / 2};
}

// Whether `d` reads back as the target. Worked out in double, the decimal
// is off by a few units in the 16th digit at most, and the float's gaps are
// near the 8th: only a decimal within a hair of a midpoint (where ties go
// to even) needs reading, and the text read has no decimal point, so the
// C library's locale cannot change how it is read.
bool readsBackAs(const Decimal& d, const Target& t) {
  double value = double(d.mantissa) * std::pow(10.0, d.exponent);
  double slack = value * 1e-13;
  if (value > t.low + slack && value < t.high - slack) return true;
  if (value < t.low - slack || value > t.high + slack) return false;

  char buf[32];
  char* p = writeInteger(buf, d.mantissa);
  *p++ = 'e';
  *writeInteger(p, d.exponent) = 0;
  return std::strtof(buf, nullptr) == t.x;
}

// The leading significant digits of a float's exact value, correctly
// rounded (printf rounds the exact binary value; only the digits and the
// exponent are taken, whatever the locale puts between them).
struct Digits {
  static constexpr int kCount = 18;
  char digit[kCount];
  int exponent;  // scientific
};

Digits leadingDigits(float x, int count) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", count - 1, double(x));
  Digits d{};
  int n = 0;
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && n < Digits::kCount) d.digit[n++] = *p;
  d.exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  return d;
}

// `x` correctly rounded to `n` significant digits. Eighteen digits settle
// the rounding unless what is dropped prints as exactly one half; then
// printf rounds once more, from the exact value.
Decimal roundTo(float x, const Digits& wide, int n) {
  int half = 0;  // the dropped digits against 5000...
  for (int i = n; i < Digits::kCount && half == 0; ++i) {
    char want = i == n ? '5' : '0';
    half = wide.digit[i] < want ? -1 : wide.digit[i] > want ? 1 : 0;
  }
  const Digits& source = half == 0 ? leadingDigits(x, n) : wide;
  Decimal d{0, source.exponent - n + 1, n};
  for (int i = 0; i < n; ++i) d.mantissa = d.mantissa * 10 + uint32_t(source.digit[i] - '0');
  if (half > 0 && ++d.mantissa == kPow10[n]) { d.mantissa = kPow10[n - 1]; ++d.exponent; }
  return d;
}

// The decimal of `n` significant digits nearest `x` that reads back as `x`,
// if there is one. The correctly rounded one is the nearest; when it misses,
// the neighbour on the other side of x can still hit (next to a power of
// two the gap below x is half the gap above), so both neighbours are tried;
// only one of them can be inside.
bool nearestThatReadsBack(const Target& x, const Digits& wide, int n, Decimal& out) {
  Decimal c = roundTo(x.x, wide, n);
  if (readsBackAs(c, x)) { out = c; return true; }
  Decimal up = c;
  if (++up.mantissa == kPow10[n]) { up.mantissa = kPow10[n - 1]; ++up.exponent; }
  if (readsBackAs(up, x)) { out = up; return true; }
  Decimal down = c;
  if (--down.mantissa < kPow10[n - 1]) { down.mantissa = kPow10[n] - 1; --down.exponent; }
  if (readsBackAs(down, x)) { out = down; return true; }
  return false;
}

// Shortest round-trip digits of a positive finite float. If some decimal of
// n digits reads back, one of n+1 does too, so the count can be bisected;
// nine digits always read back.
Decimal shortest(float value) {
  Target x = targetOf(value);
  Digits wide = leadingDigits(value, Digits::kCount);
  Decimal best;
  int lo = 1, hi = 9;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    Decimal d;
    if (nearestThatReadsBack(x, wide, mid, d)) { best = d; hi = mid; }
    else lo = mid + 1;
  }
  if (best.digits != lo) nearestThatReadsBack(x, wide, lo, best);
  while (best.digits > 1 && best.mantissa % 10 == 0) {
    best.mantissa /= 10;
    ++best.exponent;
    --best.digits;
  }
  return best;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != b[i]) return false;
  return true;
}

template <class T>
T readDecimal(const char* text) {
  if constexpr (std::is_same_v<T, float>) return std::strtof(text, nullptr);
  else return std::strtod(text, nullptr);
}

// The grammar is checked here; the value comes from strtof/strtod, which
// round correctly (float straight from the text: going through double and
// then float would round twice). They are handed digits and an exponent
// only, never a decimal point, so the locale has no say.
template <class T>
bool parse(std::string_view t, T& out) {
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && t[i] == '-') { negative = true; ++i; }
  std::string_view rest = t.substr(i);

  if (equalsIgnoringCase(rest, "inf") || equalsIgnoringCase(rest, "infinity")) {
    out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  if (rest.size() >= 3 && equalsIgnoringCase(rest.substr(0, 3), "nan")) {
    std::string_view tail = rest.substr(3);
    if (!tail.empty()) {
      if (tail.size() < 2 || tail.front() != '(' || tail.back() != ')') return false;
      for (char c : tail.substr(1, tail.size() - 2))
        if (!isDigit(c) && !(lower(c) >= 'a' && lower(c) <= 'z') && c != '_') return false;
    }
    // The payload in the parentheses is ignored, as std::from_chars does.
    out = std::copysign(std::numeric_limits<T>::quiet_NaN(), negative ? T(-1) : T(1));
    return true;
  }

  size_t p = i;
  while (p < t.size() && isDigit(t[p])) ++p;
  std::string_view whole = t.substr(i, p - i), fraction;
  if (p < t.size() && t[p] == '.') {
    size_t start = ++p;
    while (p < t.size() && isDigit(t[p])) ++p;
    fraction = t.substr(start, p - start);
  }
  if (whole.empty() && fraction.empty()) return false;

  int64_t exponent = 0;
  if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
    ++p;
    bool negativeExponent = false;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) negativeExponent = t[p++] == '-';
    if (p == t.size() || !isDigit(t[p])) return false;
    // Held well past any range; beyond it the value is out of range anyway.
    for (; p < t.size() && isDigit(t[p]); ++p)
      if (exponent < 1'000'000'000'000) exponent = exponent * 10 + (t[p] - '0');
    if (negativeExponent) exponent = -exponent;
  }
  if (p != t.size()) return false;

  // The significant digits, leading zeros dropped.
  std::string_view lead = whole, trail = fraction;
  while (!lead.empty() && lead.front() == '0') lead.remove_prefix(1);
  if (lead.empty())
    while (!trail.empty() && trail.front() == '0') trail.remove_prefix(1);
  if (trail.empty() && lead.empty()) {
    out = negative ? -T(0) : T(0);
    return true;
  }
  // The value lies in [10^(magnitude-1), 10^magnitude): far outside either
  // type's range it is refused here, which also keeps the exponent small.
  int64_t exponent10 = exponent - int64_t(fraction.size());
  int64_t magnitude = exponent10 + int64_t(lead.size() + trail.size());
  if (magnitude > 400 || magnitude < -400) return false;

  char small[128];
  std::string large;
  char* text = small;
  if (lead.size() + trail.size() + 32 > sizeof small) {
    large.resize(lead.size() + trail.size() + 32);
    text = large.data();
  }
  char* end = std::copy(trail.begin(), trail.end(), std::copy(lead.begin(), lead.end(), text));
  *end++ = 'e';
  *writeInteger(end, exponent10) = 0;

  int savedErrno = errno;
  T v = readDecimal<T>(text);
  errno = savedErrno;
  // Overflow and underflow to zero are out of range, as for std::from_chars.
  if (std::isinf(v) || v == 0) return false;
  out = negative ? -v : v;
  return true;
}

}  // namespace

std::string formatShortest(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  char buf[64];
  char* p = buf;
  if (std::signbit(value)) *p++ = '-';
  if (std::isinf(value)) return std::string(buf, p) + "inf";
  if (value == 0) return std::string(buf, p) + "0";

  float x = std::fabs(value);
  Decimal d = shortest(x);
  char digits[10];
  int n = d.digits;
  for (int i = n - 1, v = int(d.mantissa); i >= 0; --i, v /= 10) digits[i] = char('0' + v % 10);
  int e = d.exponent + n - 1;  // scientific exponent

  int absE = e < 0 ? -e : e;
  int scientificLength = n + (n > 1 ? 1 : 0) + 2 + (absE >= 100 ? 3 : 2);
  int fixedLength = e >= n - 1 ? e + 1 : e >= 0 ? n + 1 : n + 1 - e;

  if (fixedLength <= scientificLength) {
    if (e >= n - 1) {
      // Every fixed text of an integer this large is as long as the next, and
      // then the one nearest the value wins: the exact integer, not the
      // shortest digits padded with zeros.
      std::snprintf(p, size_t(buf + sizeof buf - p), "%.0f", double(x));
      return buf;
    }
    if (e >= 0) {
      p = std::copy(digits, digits + e + 1, p);
      *p++ = '.';
      p = std::copy(digits + e + 1, digits + n, p);
    } else {
      *p++ = '0';
      *p++ = '.';
      p = std::fill_n(p, -e - 1, '0');
      p = std::copy(digits, digits + n, p);
    }
    return std::string(buf, p);
  }

  *p++ = digits[0];
  if (n > 1) {
    *p++ = '.';
    p = std::copy(digits + 1, digits + n, p);
  }
  *p++ = 'e';
  *p++ = e < 0 ? '-' : '+';
  if (absE >= 100) *p++ = char('0' + absE / 100);
  *p++ = char('0' + absE / 10 % 10);
  *p++ = char('0' + absE % 10);
  return std::string(buf, p);
}

bool parseFloat(std::string_view text, float& out) { return parse(text, out); }
bool parseDouble(std::string_view text, double& out) { return parse(text, out); }

}  // namespace numbers_fallback

#if ENGINE_HAS_FLOAT_CHARCONV

namespace {
template <class T>
bool parseWhole(std::string_view text, T& out) {
  T v{};
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}
}  // namespace

std::string formatShortest(float value) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

bool parseFloat(std::string_view text, float& out) { return parseWhole(text, out); }
bool parseDouble(std::string_view text, double& out) { return parseWhole(text, out); }

#else

std::string formatShortest(float value) { return numbers_fallback::formatShortest(value); }
bool parseFloat(std::string_view text, float& out) { return numbers_fallback::parseFloat(text, out); }
bool parseDouble(std::string_view text, double& out) { return numbers_fallback::parseDouble(text, out); }

#endif

}  // namespace engine
