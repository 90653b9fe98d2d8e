#include "engine/core/Numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace fallback = engine::numbers_fallback;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

uint32_t bits(float v) { return engine::bitCast<uint32_t>(v); }
// Used only where the standard library prints floating point itself (the
// comparisons below); the browser's library does not.
[[maybe_unused]] uint64_t bits(double v) { return engine::bitCast<uint64_t>(v); }
float floatFromBits(uint32_t b) { return engine::bitCast<float>(b); }

// Collects mismatches of a large sweep and reports the first few: one
// EXPECT per value would be slow and would drown the output.
struct Mismatches {
  size_t count = 0;
  std::string first;
  void add(const std::string& what) {
    if (count++ < 20) first += "  " + what + "\n";
  }
};

// The texts outside checks see. Both the functions the game calls and the
// fallback must print exactly these.
TEST(Numbers, PrintsTheTextsTheConsoleAlwaysPrinted) {
  struct Case { float value; const char* text; };
  const Case cases[] = {
      {0.0f, "0"},           {-0.0f, "-0"},         {kInf, "inf"},
      {-kInf, "-inf"},       {kNaN, "nan"},         {-kNaN, "-nan"},
      {1.0f, "1"},           {-2.5f, "-2.5"},       {0.1f, "0.1"},
      {1.0f / 3.0f, "0.33333334"},                  {0.001f, "0.001"},      // fixed wins a tie
      {1e-4f, "1e-04"},      {1.5e-7f, "1.5e-07"},  {10000.0f, "10000"},     // fixed wins a tie
      {100000.0f, "1e+05"},  {1e10f, "1e+10"},      {16777216.0f, "16777216"},
      {123456792.0f, "123456792"},                  // the exact integer, not 123456790
      {1234567936.0f, "1234567936"},                {1.2e8f, "1.2e+08"},
      {FLT_MAX, "3.4028235e+38"},                   {FLT_MIN, "1.1754944e-38"},
      {floatFromBits(1), "1e-45"},                  {-floatFromBits(0x7fffff), "-1.1754942e-38"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::formatShortest(c.value), c.text);
    EXPECT_EQ(fallback::formatShortest(c.value), c.text);
  }
  float nanWithPayload = floatFromBits(0x7fc00123);
  EXPECT_EQ(fallback::formatShortest(nanWithPayload), "nan");
}

TEST(Numbers, BitCastKeepsTheBits) {
  EXPECT_EQ(engine::bitCast<uint32_t>(-0.0f), 0x80000000u);
  EXPECT_EQ(engine::bitCast<uint64_t>(1.0), 0x3ff0000000000000u);
  EXPECT_EQ(bits(engine::bitCast<float>(0x7fc00123u)), 0x7fc00123u);
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

std::string stdFormat(float v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

template <class T>
std::optional<T> stdParse(std::string_view t) {
  T v{};
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

template <class T>
std::optional<T> fallbackParse(std::string_view t) {
  T v{};
  bool ok;
  if constexpr (std::is_same_v<T, float>) ok = fallback::parseFloat(t, v);
  else ok = fallback::parseDouble(t, v);
  if (!ok) return std::nullopt;
  return v;
}

// The fallback prints what std::to_chars prints, and reads its own text
// back as the same float (NaN: the same sign).
void checkFloat(float v, Mismatches& m) {
  std::string want = stdFormat(v);
  std::string got = fallback::formatShortest(v);
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", unsigned(bits(v)));
  if (got != want) {
    m.add(std::string(hex) + ": printed " + got + ", to_chars prints " + want);
    return;
  }
  std::optional<float> back = fallbackParse<float>(got);
  bool same = back && (std::isnan(v) ? std::isnan(*back) && std::signbit(*back) == std::signbit(v)
                                     : bits(*back) == bits(v));
  if (!same) m.add(std::string(hex) + ": " + got + " does not read back");
}

template <class T>
void checkText(const std::string& text, Mismatches& m) {
  std::optional<T> want = stdParse<T>(text);
  std::optional<T> got = fallbackParse<T>(text);
  if (want.has_value() != got.has_value())
    m.add("'" + text + "': " + (got ? "accepted" : "refused") + ", from_chars " + (want ? "accepts" : "refuses"));
  else if (want && bits(*want) != bits(*got))
    m.add("'" + text + "': read " + std::to_string(*got) + ", from_chars reads " + std::to_string(*want));
}

// All 2^32 floats were once compared this way in a Release build (13
// minutes on six cores, no difference); a sample keeps the sanitized Debug
// run of this test near 15 seconds.
constexpr size_t kRandomFloats = 3'000'000;

TEST(NumbersFallback, PrintsAndReadsFloatsLikeCharconv) {
  Mismatches m;
  std::mt19937 rng(20240611);

  // Random bit patterns: every exponent and sign, NaNs and infinities included.
  for (size_t i = 0; i < kRandomFloats; ++i) checkFloat(floatFromBits(rng()), m);

  // The ends of every binade, where the gap below the value is half the gap
  // above (mantissa 0) and where the digit count changes; denormals included.
  for (uint32_t sign : {0u, 0x80000000u})
    for (uint32_t exponent = 0; exponent < 256; ++exponent)
      for (uint32_t k = 0; k < 64; ++k) {
        checkFloat(floatFromBits(sign | exponent << 23 | k), m);
        checkFloat(floatFromBits(sign | exponent << 23 | (0x7fffff - k)), m);
      }

  // Powers of ten and their neighbours, integers about 2^24, and the limits.
  std::vector<float> edges = {FLT_MAX, FLT_MIN, FLT_TRUE_MIN, FLT_EPSILON, 1.0f, 0.5f};
  for (int k = -45; k <= 38; ++k) {
    float p = stdParse<float>("1e" + std::to_string(k)).value();
    edges.insert(edges.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, kInf),
                               std::nextafter(std::nextafter(p, kInf), kInf)});
  }
  for (int k = -1000; k <= 1000; ++k) edges.push_back(16777216.0f + float(k));
  for (float e : edges) {
    checkFloat(e, m);
    checkFloat(-e, m);
  }

  // Floats with short texts, where fixed and scientific forms are close in
  // length and tie: 1 to 9 random digits at every decimal exponent.
  std::uniform_int_distribution<int> exponentOf(-46, 39);
  for (int digits = 1; digits <= 9; ++digits)
    for (int i = 0; i < 20000; ++i) {
      std::string text;
      for (int d = 0; d < digits; ++d) text += char('0' + (d == 0 ? 1 + rng() % 9 : rng() % 10));
      text += "e" + std::to_string(exponentOf(rng));
      if (auto v = stdParse<float>(text)) checkFloat(*v, m);
    }

  EXPECT_EQ(m.count, 0u) << m.first;
}

TEST(NumbersFallback, AcceptsAndRefusesTextLikeFromChars) {
  const char* texts[] = {
      "", "-", ".", "-.", "+1", " 1", "1 ", "\t1", "1e", "1e+", "1e-", "1E5", "1e+05", "1e-5", "e5", ".e5",
      ".5", "5.", "-.5", "-5.", "1.2.3", "1,5", "1e5x", "1ee5", "--1", "-+1", "0x10", "0X1p3", "0x", "00012",
      "-0", "0", "-0.0e5", "000.000", "0e9999999999999999999999", "1e99999999999999999999",
      "1e-99999999999999999999", "0.0000e99999",
      "inf", "INF", "Inf", "-inf", "infinity", "-Infinity", "INFINITY", "infin", "infinit", "infinityy",
      "+inf", " inf", "in", "nan", "-nan", "NaN", "NAN", "nan(123)", "-nan(abc_XYZ09)", "nan()", "nan(",
      "nan)", "nan(a b)", "nan(1.5)", "nan(-)", "nanx", "na", "+nan",
      // the edges of float's range: just in, just out, rounding to zero
      "1e39", "1e38", "3.4028235e38", "3.40282346e38", "3.40282357e38", "3.4028236e38",
      "340282356779733661637539395458142568448", "340282356779733661637539395458142568447.9",
      "1e-50", "1e-46", "1e-45", "7e-46", "7.006e-46", "7.0065e-46", "7.1e-46", "1.4e-45", "1e-40",
      "1.1754943e-38", "1.17549435e-38",
      // double's edges
      "1e309", "1.7976931348623157e308", "1.7976931348623159e308", "4e-324", "3e-324", "2.5e-324",
      "2.4703282292062328e-324", "2e-324", "1e-330",
      // long and padded texts
      "0.000000000000000000000000000000000000000000000000000000000000001",
      "100000000000000000000000000000000000000000000000000000000000000000",
      "1.00000005960464477539062500000000000000000000000000001", "1.000000059604644775390625",
      "1.0000000596046447753906249999999999999999", "0.1000000000000000055511151231257827",
      "9007199254740993", "9007199254740993.0000000000000000001", "123456789012345678901234567890e-20",
      "00000000000000000000000000000000000000001.5", "1.50000000000000000000000000000000000000000000",
      "١", "1\xd9\xa1",
  };
  Mismatches m;
  for (const char* t : texts) {
    checkText<float>(t, m);
    checkText<double>(t, m);
  }
  EXPECT_EQ(m.count, 0u) << m.first;
}

TEST(NumbersFallback, RoundsDecimalTextLikeFromChars) {
  Mismatches m;
  std::mt19937 rng(7);

  // Exactly halfway between neighbouring floats (ties go to even), and a hair
  // either side; the exact expansion of the midpoint runs to over a hundred
  // digits in the denormals.
  for (int i = 0; i < 30000; ++i) {
    uint32_t b = rng() % 0x7f7fffff;  // below FLT_MAX, so the neighbour is finite
    double lo = floatFromBits(b), hi = floatFromBits(b + 1);
    char buf[256];
    std::snprintf(buf, sizeof buf, "%.200e", lo + (hi - lo) / 2);
    std::string text = buf;
    size_t e = text.find('e');
    std::string mantissa = text.substr(0, e), exponent = text.substr(e);
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    std::string point = mantissa.find('.') == std::string::npos ? "." : "";
    std::string below = mantissa;
    below.back() = char(below.back() - 1);  // the last digit is not 0
    checkText<float>(mantissa + exponent, m);
    checkText<float>(mantissa + point + "000001" + exponent, m);
    checkText<float>(below + point + "99999" + exponent, m);
    checkText<float>("-" + mantissa + exponent, m);
  }

  // Random texts in every shape from_chars reads: leading zeros, a point
  // anywhere or not at all, long digit runs, exponents of both signs and
  // cases, across and beyond both types' ranges.
  for (int i = 0; i < 100000; ++i) {
    std::string text = rng() % 4 == 0 ? "-" : "";
    int zeros = rng() % 4 == 0 ? int(rng() % 5) : 0;
    text += std::string(size_t(zeros), '0');
    int digits = 1 + int(rng() % (rng() % 8 == 0 ? 40 : 18));
    int point = rng() % 3 == 0 ? -1 : int(rng() % size_t(digits + 1));
    for (int d = 0; d < digits; ++d) {
      if (d == point) text += '.';
      text += char('0' + rng() % 10);
    }
    if (point == digits) text += '.';
    if (rng() % 5 != 0) {
      text += rng() % 2 ? 'e' : 'E';
      uint32_t s = rng() % 3;
      if (s == 1) text += '+';
      if (s == 2) text += '-';
      text += std::to_string(rng() % 360);
    }
    checkText<float>(text, m);
    checkText<double>(text, m);
  }
  EXPECT_EQ(m.count, 0u) << m.first;
}

#endif

}  // namespace
