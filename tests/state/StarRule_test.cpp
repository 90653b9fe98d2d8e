// The star rule, the best rating a level keeps, and the store's keys: no
// two keys or key families of the saves can ever name the same key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/store/Store.h"
#include "sim/vehicle/RoutePath.h"
#include "state/Keys.h"
#include "state/StarRule.h"

using engine::Store;
namespace keys = game::keys;
namespace stars = game::stars;

namespace {

TEST(StarRule, TimeAndHitsAgainstParGiveOneToThreeStars) {
  struct Case {
    double seconds;
    int hits;
    int stars;
  };
  constexpr double kPar = 100;
  const Case cases[] = {
      {60, 0, 3},    // clean and fast
      {100, 0, 3},   // clean, on par to the second
      {100.5, 0, 2}, // clean, just over par
      {150, 0, 2},   // clean, at the slack's end
      {150.5, 0, 1}, // clean but slow
      {60, 1, 2},    // one scrape costs the third star however fast
      {60, 3, 2},    // up to three hits keep two
      {60, 4, 1},    // the fourth does not
      {149, 3, 2},
      {151, 3, 1},
      {900, 20, 1},  // completed is always a star
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " s, " + std::to_string(c.hits) + " hits");
    EXPECT_EQ(stars::starsFor(c.seconds, c.hits, kPar), c.stars);
  }
}

TEST(StarRule, ParIsTheRouteAtTheReferencePaceAndItsStops) {
  engine::RoutePath route;
  route.points = {{0, 0, 0}, {0, 0, 70}, {70, 0, 70}};  // 140 m
  route.waits = {0, 12};                                 // a 12 s stop on the way
  EXPECT_NEAR(stars::parTime(route), 140.0 / stars::kParSpeed + 12, 1e-6);
  route.waits = {};
  EXPECT_NEAR(stars::parTime(route), 140.0 / stars::kParSpeed, 1e-6);
}

// The best rating of a level only ever rises, per mode and level, and is
// kept under the mode's own family.
TEST(StarRule, TheBestRatingIsKeptAndAWorseRunDoesNotLowerIt) {
  struct Run {
    int stars;
    int bestAfter;
    bool written;
  };
  Store s;
  const Run runs[] = {{1, 1, true}, {3, 3, true}, {2, 3, false}, {1, 3, false}, {3, 3, false}};
  for (const Run& r : runs) {
    SCOPED_TRACE(r.stars);
    EXPECT_EQ(stars::keepBest(s, keys::kMode2, 3, r.stars), r.written);
    EXPECT_EQ(s.getInt("BestStarsM2_3"), r.bestAfter);
  }
  EXPECT_EQ(stars::bestStars(s, keys::kMode2, 3), 3);
  // Another level and another mode's same level are their own.
  EXPECT_EQ(stars::bestStars(s, keys::kMode2, 2), 0);
  EXPECT_EQ(stars::bestStars(s, keys::kMode1, 3), 0);
  EXPECT_EQ(stars::bestStars(s, keys::kMode3, 3), 0);
  stars::keepBest(s, keys::kMode1, 3, 2);
  EXPECT_EQ(s.getInt("BestStarsM1_3"), 2);
  EXPECT_EQ(s.getInt("BestStarsM2_3"), 3);
}

// ------------------------------------------------------------ keys

bool digitsOnly(const std::string& s) {
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}
bool startsWith(const std::string& s, const std::string& p) { return s.compare(0, p.size(), p) == 0; }

// Whether a key of the family `prefix` + N could be `key`.
bool inFamily(const std::string& key, const std::string& prefix) {
  return key.size() > prefix.size() && startsWith(key, prefix) && digitsOnly(key.substr(prefix.size()));
}
// Whether two families could name one key: the shorter prefix starts the
// longer and what the longer adds is digits.
bool familiesMeet(const std::string& p, const std::string& q) {
  const std::string& shorter = p.size() <= q.size() ? p : q;
  const std::string& longer = p.size() <= q.size() ? q : p;
  return startsWith(longer, shorter) && digitsOnly(longer.substr(shorter.size()));
}

// What a save may already hold, spelled out as saves spell it.
const std::vector<std::string> kSavedKeys = {
    "TotalCash", "TotalCash_Purple", "TotalCash_Diomnd", "main", "Total_Mode_CompltM2", "Total_Mode_Complt_M10",
    "Total_Mode_Complt_M13", "fillM1", "fillM2", "fillM3", "counter", "name", "PF_Panel", "avtr", "flag", "PPP",
    "MY_music", "MY_Sound", "All_Sounds", "Right_Indicator", "Left_Indicator", "chek", "chek_L5", "Traffic_OK",
    "MusicON", "Music", "Sound", "profile_Panel", "TiltSteering"};
const std::vector<std::string> kSavedFamilies = {"Level", "UnlockLevel", "UnlockLevelM2", "UnlockLevelM3", "Vehicle"};

TEST(StoreKeys, TheRuleFindsKeysThatCouldMeet) {
  EXPECT_TRUE(inFamily("UnlockLevel12", "UnlockLevel"));
  EXPECT_FALSE(inFamily("UnlockLevelM23", "UnlockLevel"));
  EXPECT_TRUE(familiesMeet("Total_Mode_Complt_M1", "Total_Mode_Complt_M10"));  // what a star key must avoid
  EXPECT_TRUE(inFamily("Total_Mode_Complt_M13", "Total_Mode_Complt_M1"));
  EXPECT_TRUE(inFamily("fillM3", "fillM"));
  EXPECT_TRUE(familiesMeet("Level", "Level"));
  EXPECT_FALSE(familiesMeet("UnlockLevel", "UnlockLevelM2"));
  EXPECT_FALSE(familiesMeet("Level", "UnlockLevel"));
}

// Every key the game names (state/Keys.h) against every other and against
// what saves already hold: a new key or family never reads or overwrites
// an old one.
TEST(StoreKeys, NoTwoKeysOrFamiliesCanNameTheSameKey) {
  std::vector<std::string> singles(std::begin(keys::kSingleKeys), std::end(keys::kSingleKeys));
  std::vector<std::string> families(std::begin(keys::kKeyFamilies), std::end(keys::kKeyFamilies));
  // The game names every key a save may hold.
  for (const std::string& k : kSavedKeys)
    EXPECT_NE(std::count(singles.begin(), singles.end(), k), 0) << k << " is not in keys::kSingleKeys";
  for (const std::string& f : kSavedFamilies)
    EXPECT_NE(std::count(families.begin(), families.end(), f), 0) << f << " is not in keys::kKeyFamilies";
  for (size_t i = 0; i < singles.size(); ++i) {
    for (size_t j = i + 1; j < singles.size(); ++j) EXPECT_NE(singles[i], singles[j]);
    for (const std::string& f : families) EXPECT_FALSE(inFamily(singles[i], f)) << singles[i] << " is a key of " << f;
  }
  for (size_t i = 0; i < families.size(); ++i)
    for (size_t j = i + 1; j < families.size(); ++j)
      EXPECT_FALSE(familiesMeet(families[i], families[j])) << families[i] << " and " << families[j];
  // The star families are the ones the ratings are kept under.
  EXPECT_STREQ(keys::kMode1.bestStarsPrefix, "BestStarsM1_");
  EXPECT_STREQ(keys::kMode2.bestStarsPrefix, "BestStarsM2_");
  EXPECT_STREQ(keys::kMode3.bestStarsPrefix, "BestStarsM3_");
}

}  // namespace
