// Bounded fuzzing of the scene loader: mutated copies of every scene in
// content/scenes (values of the wrong type, fields deleted and duplicated,
// out-of-range indices and numbers, truncation, deep nesting, huge arrays)
// are loaded as the game loads them, under the sanitizers. Each one either
// loads, and then runs a second of frames, or is refused with a message
// that names its file. A crash, a sanitizer report or a hang prints the
// mutations that made the input (see support/Fuzz.h for the seed).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "app/Launch.h"
#include "state/Scenes.h"
#include "support/Fuzz.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Mutations that would be too deep or too big for the JSON library to copy
// or print go into the text: the document holds a marker in their place.
struct Mutant {
  json doc;
  std::vector<std::pair<std::string, std::string>> inserts;  // marker string, JSON text
  std::vector<std::string> steps;                            // what was done, for the report
  std::string marker(std::string text) {
    std::string m = "@@fuzz" + std::to_string(inserts.size()) + "@@";
    inserts.emplace_back("\"" + m + "\"", std::move(text));
    return m;
  }
};

// Fields whose numbers reach the physics.
const char* const kPhysical[] = {"pos", "rot", "scale", "size", "center", "velocity", "mass", "drag", "angularDrag"};

// A place in the document: the value, where it sits in its parent.
struct Place {
  json* value;
  int parent;       // index of the parent's place, -1 for the whole document
  std::string key;  // its key in the parent, or its index as text
  bool physical;    // a number the physics reads (or in a list of them)
};

// Every place in the document, found without recursion.
std::vector<Place> places(json& doc) {
  std::vector<Place> out{{&doc, -1, "", false}};
  for (size_t i = 0; i < out.size(); ++i) {
    json& v = *out[i].value;
    auto physical = [](const std::string& k) {
      return std::any_of(std::begin(kPhysical), std::end(kPhysical), [&](const char* p) { return k == p; });
    };
    if (v.is_object())
      for (auto& [k, inner] : v.items()) out.push_back({&inner, int(i), k, physical(k)});
    else if (v.is_array())
      for (size_t e = 0; e < v.size(); ++e) out.push_back({&v[e], int(i), std::to_string(e), out[i].physical});
  }
  return out;
}

std::string pathOf(const std::vector<Place>& all, int i) {
  std::string path;
  for (; i > 0; i = all[size_t(i)].parent) path = "/" + all[size_t(i)].key + path;
  return path.empty() ? "(the whole scene)" : path;
}

const char* const kValues[] = {
    "0", "-1", "1", "2147483647", "2147483648", "-2147483649", "9223372036854775807", "18446744073709551615",
    "1e39", "-1e39", "1e308", "1e400", "3.4028235e38", "1e-45", "-0.0", "0.5", "\"\"", "\"x\"", "\"/\"",
    "\"nobody/999\"", "\"#zz\"", "true", "false", "null", "[]", "{}", "[1, 2, 3]", "[0, 0]", "[[1, 2], [3]]",
    "{\"type\": \"Body\"}", "{\"name\": 1}", "[null, null, null]", "[1e39, 0, 0]", "[0, -1e39, 0]",
};
// Numbers at the edges of what loads: the game then runs with them.
const char* const kEdges[] = {"0", "-1", "1", "-0.0", "0.0001", "99999", "-99999", "100000", "2147483647",
                              "-2147483648", "3.4e38", "-3.4e38", "0.001", "1000000", "10000", "12"};
const char* const kNumbers[] = {"0", "-1", "1", "2147483648", "-2147483649", "18446744073709551615", "1e39",
                                "-1e39", "1e400", "1e30", "-1e30", "3.4028235e38", "1e-45", "99999", "100001",
                                "1e6", "-0.0"};

class SceneMutator {
 public:
  SceneMutator(const json& original, uint64_t seed) : original_(original), rng_(seed) {}

  // One input: a few mutations of the document, then maybe of its text.
  std::string make(std::string& description) {
    Mutant m{original_, {}, {}};
    int n = 1 + pick(3);
    for (int i = 0; i < n; ++i) mutate(m);
    std::string text = m.doc.dump();
    for (auto& [marker, with] : m.inserts)
      if (auto at = text.find(marker); at != std::string::npos) text.replace(at, marker.size(), with);
    if (pick(8) == 0) {
      size_t at = pick(text.size() + 1);
      m.steps.push_back("truncated at byte " + std::to_string(at));
      text.resize(at);
    }
    if (pick(8) == 0 && !text.empty()) {
      int flips = 1 + pick(8);
      for (int i = 0; i < flips; ++i) {
        size_t at = pick(text.size());
        char c = static_cast<char>(pick(256));
        m.steps.push_back("byte " + std::to_string(at) + " := " + fuzz::printable(std::string(1, c)));
        text[at] = c;
      }
    }
    description.clear();
    for (auto& s : m.steps) description += "  " + s + "\n";
    return text;
  }

 private:
  size_t pick(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
  template <class T, size_t N>
  const T& any(const T (&a)[N]) { return a[pick(N)]; }

  void mutate(Mutant& m) {
    const auto all = places(m.doc);
    // Half the number changes go where the physics reads them.
    std::vector<int> physical;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].physical && all[i].value->is_number()) physical.push_back(int(i));
    const int at = int(pick(all.size()));
    json& v = *all[size_t(at)].value;
    json* parent = at > 0 ? all[size_t(all[size_t(at)].parent)].value : nullptr;
    const std::string& key = all[size_t(at)].key;
    const std::string where = pathOf(all, at);
    switch (pick(14)) {
      case 0: {  // a value of another type
        std::string with = any(kValues);
        m.steps.push_back("retype " + where + " := " + with);
        v = m.marker(with);
        break;
      }
      case 1:  // a field or an element gone
        if (parent) {
          m.steps.push_back("delete " + where);
          if (parent->is_object()) parent->erase(key);
          else parent->erase(parent->begin() + std::stol(key));
        }
        break;
      case 2:  // an element twice (a second object with the same id, a component twice)
        if (parent && parent->is_array()) {
          m.steps.push_back("duplicate element " + where);
          json copy = v;
          parent->insert(parent->begin() + std::stol(key), std::move(copy));
        }
        break;
      case 3:  // a key twice, the second with another value (the JSON text allows it)
        if (v.is_object() && !v.empty()) {
          auto it = v.begin();
          std::advance(it, static_cast<long>(pick(v.size())));
          std::string k = it.key(), with = any(kValues);
          m.steps.push_back("duplicate key " + where + "/" + k + " := " + with);
          std::string text = v.dump();
          text.insert(text.size() - 1, "," + json(k).dump() + ":" + with);
          v = m.marker(text);
        }
        break;
      case 4:
      case 5: {  // a number out of range, often where the physics reads it
        const int target = !physical.empty() && pick(2) ? physical[pick(physical.size())] : at;
        std::string with = any(kNumbers);
        m.steps.push_back("number " + pathOf(all, target) + " := " + with);
        *all[size_t(target)].value = m.marker(with);
        break;
      }
      case 6:  // an index or a reference that points past what is there
        if (v.is_string() && pick(2)) {
          std::string with = v.get<std::string>() + (pick(2) ? "/999" : "/-1");
          m.steps.push_back("reference " + where + " := \"" + with + "\"");
          v = with;
        } else if (v.is_number_integer()) {
          std::string with = pick(2) ? "999999" : "-1";
          m.steps.push_back("index " + where + " := " + with);
          v = m.marker(with);
        }
        break;
      case 7: {  // a value nested deep
        const int depths[] = {33, 200, 5000, 40000};
        int d = depths[pick(4)];
        m.steps.push_back("deep " + where + " := a value nested " + std::to_string(d) + " deep");
        v = m.marker(std::string(size_t(d), '[') + "1" + std::string(size_t(d), ']'));
        break;
      }
      case 8:  // objects nested deep
        if (v.is_object() || key == "children") {
          const int depths[] = {65, 3000, 10000};
          int d = depths[pick(3)];
          m.steps.push_back("children of " + where + " := objects nested " + std::to_string(d) + " deep");
          std::string chain;
          for (int i = 0; i < d; ++i) chain += R"({"name":"Deep","children":[)";
          chain += "{}";
          for (int i = 0; i < d; ++i) chain += "]}";
          if (v.is_object()) v["children"] = m.marker("[" + chain + "]");
          else v = m.marker("[" + chain + "]");
        }
        break;
      case 9: {  // a huge array
        const bool objects = pick(2);
        const size_t n = objects ? (pick(2) ? 1000 : 20000) : (pick(2) ? 1000 : 200000);
        const char* element = objects ? R"({"name":"Many"})" : "0";
        m.steps.push_back("huge " + where + " := [" + std::to_string(n) + " x " + element + "]");
        std::string text = "[";
        for (size_t i = 0; i < n; ++i) text += (i ? "," : "") + std::string(element);
        v = m.marker(text + "]");
        break;
      }
      case 11:
      case 12:
      case 13: {  // a number at the edge of what loads, often where the physics reads it
        const int target = !physical.empty() && pick(2) ? physical[pick(physical.size())] : at;
        if (!all[size_t(target)].value->is_number()) break;
        std::string with = any(kEdges);
        m.steps.push_back("edge " + pathOf(all, target) + " := " + with);
        *all[size_t(target)].value = m.marker(with);
        break;
      }
      case 10:  // a name or type that names something else
        if (v.is_string()) {
          const char* names[] = {"Body", "BoxCollider", "Nope", "", "GamePlayeBusss", "Main", "Canvas", "0"};
          std::string with = names[pick(8)];
          m.steps.push_back("rename " + where + " := \"" + with + "\"");
          v = with;
        }
        break;
    }
  }

  json original_;
  std::mt19937_64 rng_;
};

// Cases per scene: the large scenes take longer to read, build and run.
int budget(const std::string& scene) {
  const size_t bytes = fs::file_size(game::defaultContentDir() / "scenes" / (scene + ".json"));
  return bytes > 300000 ? 10 : bytes > 100000 ? 14 : 30;
}

class SceneFuzz : public ::testing::TestWithParam<std::string> {};

TEST_P(SceneFuzz, MutatedScenesLoadAndRunOrAreRefusedNamingTheFile) {
  const std::string scene = GetParam();
  const fs::path source = game::defaultContentDir();
  testing_support::TempDir dir;
  fs::copy(source, dir.path(), fs::copy_options::recursive);
  const fs::path file = dir / ("scenes/" + scene + ".json");
  const json original = json::parse(testing_support::readFile(source / "scenes" / (scene + ".json")));
  const uint64_t seed = fuzz::seed();
  fuzz::watch();
  const int n = fuzz::cases(budget(scene));
  int loaded = 0;
  for (int k = 0; k < n; ++k) {
    SceneMutator mutator(original, seed ^ fuzz::hash(scene) ^ (uint64_t(k) * 0x9e3779b97f4a7c15ull));
    std::string steps;
    const std::string text = mutator.make(steps);
    std::ofstream(file, std::ios::binary) << text;
    const std::string what = "scene " + scene + ", case " + std::to_string(k) + " of BUSGAME_FUZZ_SEED=" +
                             std::to_string(seed) + ", the input kept at " + file.string() + " made by:\n" + steps;
    fuzz::current(what);

    engine::WorldOptions o;
    o.buildList = game::buildList();
    o.contentDir = dir.path();
    engine::World w(std::move(o));
    const std::string& launch = w.buildList().name(0);
    bool ok = true;
    if (scene != launch) {
      ASSERT_TRUE(w.loadSceneNow(launch)) << w.lastLoadError();
      w.frame();
      // Now and then the way a loading screen does it: read in the background.
      if (k % 4 == 3) {
        auto op = w.loadSceneAsync(scene);
        for (int f = 0; f < 30 && !op->isDone() && !op->failed(); ++f) w.frame();
        ok = op->isDone();
      } else {
        ok = w.loadSceneNow(scene);
      }
    } else {
      ok = w.loadSceneNow(scene);
    }
    if (ok) {
      ++loaded;
      for (int f = 0; f < 60; ++f) w.frame();
    } else {
      const std::string& e = w.lastLoadError();
      EXPECT_NE(e.find(scene + ".json"), std::string::npos) << "a refusal names the file: " << e << "\n" << what;
      EXPECT_LT(e.size(), 20000u) << what;
    }
    fuzz::idle();
    if (HasFailure()) {
      // Kept beside the tests for running again by hand.
      fs::path kept = fs::current_path() / "fuzz-inputs" / (scene + "-" + std::to_string(k) + ".json");
      fs::create_directories(kept.parent_path());
      fs::copy_file(file, kept, fs::copy_options::overwrite_existing);
      ADD_FAILURE() << "the input is kept at " << kept.string();
      break;
    }
  }
  std::cout << "[ fuzz     ] " << scene << ": " << n << " mutated copies, " << loaded << " loaded and ran, "
            << n - loaded << " refused\n";
}

std::vector<std::string> sceneNames() {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(game::defaultContentDir() / "scenes"))
    if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

INSTANTIATE_TEST_SUITE_P(Content, SceneFuzz, ::testing::ValuesIn(sceneNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
