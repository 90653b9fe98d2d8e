#pragma once
// What a field declares it needs from content. The scene loader checks every
// scene against these before the scene replaces the current one.
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// How many elements (or children) hold these positions: the highest + 1.
// A class names the slots it uses and declares its need from the same names.
constexpr int slotCount(std::initializer_list<int> slots) { return slots.size() ? std::max(slots) + 1 : 0; }

// A count the content gives (an integer of content/game.json, such as how
// many vehicles the garage holds): its name there, and what one of it is,
// for messages ("garage vehicle").
struct ContentCount {
  std::string name;
  std::string what;
};
// The counts content/game.json gives, by name.
using ContentCounts = std::map<std::string, int, std::less<>>;

struct Need {
  int minLength = 0;               // fixed elements: at least this many
  ContentCount perCount;           // one element per that count (when named)
  std::string perLevelOf;          // at least as long as that array field
  int minChildren = 0;             // every element (or the reference) has this many children
  std::vector<std::string> components;                     // every element carries these
  std::vector<std::pair<int, std::string>> elementComponents;  // element i carries a kind
  std::vector<std::pair<int, int>> elementChildren;        // element i has n children
  bool optional = false;           // may be left empty (null reference, null elements)
  bool sceneName = false;          // a string naming a scene of the build list
  // A number from `low` to `high` (both included), checked on load and on
  // the console's set; without a range any finite number will do.
  bool ranged = false;
  double low = 0, high = 0;

  Need& len(int n) { minLength = n; return *this; }
  Need& per(ContentCount count) { perCount = std::move(count); return *this; }
  Need& levels(std::string field) { perLevelOf = std::move(field); return *this; }
  Need& children(int n) { minChildren = n; return *this; }
  // Named slots: the array holds every one of them.
  Need& slots(std::initializer_list<int> used) { return len(slotCount(used)); }
  // Named child positions: every element (or the reference) has them all.
  Need& childSlots(std::initializer_list<int> used) { return children(slotCount(used)); }
  // Element `i` has every one of these child positions.
  Need& elementChildSlots(int i, std::initializer_list<int> used) { return elementChildren_(i, slotCount(used)); }
  Need& with(std::string kind) { components.push_back(std::move(kind)); return *this; }
  Need& elementWith(int i, std::string kind) { elementComponents.emplace_back(i, std::move(kind)); return *this; }
  Need& elementChildren_(int i, int n) { elementChildren.emplace_back(i, n); return *this; }
  Need& maybe() { optional = true; return *this; }
  Need& scene() { sceneName = true; return *this; }
  Need& range(double lo, double hi) { ranged = true; low = lo; high = hi; return *this; }
  bool allows(double v) const { return !ranged || (v >= low && v <= high); }
};

inline Need need() { return {}; }
inline Need optional() { return Need{}.maybe(); }

}  // namespace engine
