// The screens as a player sees them, on every screen shape the game meets:
// the front end and the three modes are walked headless through every panel
// a press (or a level's own course: its start, intro, boarding, completion
// and failure) opens, and at 1280x720, at the short 1280x590 and at a
// phone's 2400x1080 each screen's user interface is resolved to pixels as the
// window draws it (the reference canvas fitted to the window, every text laid
// out by the window's own font). Each screen fails on
//  - a control or text under an advert that shows (the slots are the ad
//    service's, engine::adslots),
//  - text whose letters run out of its rectangle, after the shrinking the
//    font does to fit (measured with the window's font, DejaVu Sans, at the
//    pixel size it draws at),
//  - two controls side by side in one parent that overlap,
//  - a control or text off the screen.
// Whatever is under a blocking panel counts as covered: the window draws it
// dimmed and it takes no touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/Font.h"
#include "client/ScreenMap.h"
#include "engine/scene/World.h"
#include "engine/services/AdSlots.h"
#include "engine/store/Store.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"
#include "modes/ModeLevels.h"
#include "modes/common/LevelSteps.h"
#include "state/Keys.h"
#include "state/Scenes.h"
#include "state/Selections.h"
#include "support/GameStart.h"
#include "support/TestWorld.h"

using engine::Object;
using engine::Rect;

namespace {

struct Screen {
  int w, h;
};
// The reference canvas itself, a short window (a browser with its bars, a
// phone with its notch kept out) and a phone held sideways.
constexpr Screen kScreens[] = {{1280, 720}, {1280, 590}, {2400, 1080}};

const client::Font& windowFont() {
  static client::Font font;
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::string error;
    if (!font.load(client::Font::defaultPath(false), client::Font::defaultPath(true), error))
      ADD_FAILURE() << "the window's font: " << error;
  }
  return font;
}

bool overlap(const Rect& a, const Rect& b, float margin = 0.5f) {
  float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > margin && h > margin;
}

std::string describe(const Rect& r) {
  std::ostringstream s;
  s << "(" << std::lround(r.x) << "," << std::lround(r.y) << " " << std::lround(r.w) << "x" << std::lround(r.h) << ")";
  return s.str();
}

bool insideButton(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (p->get<engine::Button>()) return true;
  return false;
}

const Object* rootOf(const Object& o) {
  const Object* r = &o;
  while (r->parent()) r = r->parent();
  return r;
}

bool isControl(const Object& o) {
  return o.get<engine::Button>() || o.get<engine::Slider>() || o.get<engine::InputField>();
}

// One thing the interface draws, in drawing order: its rect on the reference
// canvas and where its subtree ends in that order.
struct Drawn {
  const Object* object;
  Rect ref;
  size_t index, end;
  bool blocking;
};

std::vector<Drawn> drawnInOrder(const engine::World& w) {
  std::vector<Drawn> out;
  std::function<void(const Object&)> walk = [&](const Object& o) {
    if (!o.activeSelf()) return;
    size_t at = out.size();
    const engine::UiRect* r = o.get<engine::UiRect>();
    out.push_back({&o, r ? r->rect() : Rect{}, at, at, r && r->blocking});
    for (auto& c : o.children()) walk(*c);
    out[at].end = out.size() - 1;
  };
  w.forEachObject([&](Object& o) {
    if (!o.parent()) walk(o);
  });
  return out;
}

// What one screen of the game shows, checked at every screen size; the
// faults found are kept once each, with where they were seen first.
class LayoutCheck {
 public:
  void check(engine::World& w, const std::string& where) {
    const std::vector<Drawn> drawn = drawnInOrder(w);
    std::vector<const Drawn*> blockers, visible;
    for (const Drawn& d : drawn)
      if (d.blocking && d.object->activeInHierarchy()) blockers.push_back(&d);
    for (const Drawn& d : drawn)
      if ((isControl(*d.object) || d.object->get<engine::Text>()) && !covered(blockers, d)) visible.push_back(&d);
    // A screen already checked, to the letter and the pixel, is not checked again.
    std::ostringstream print;
    print << w.ads().bannerTopShowing() << w.ads().rectBottomLeftShowing();
    for (const Drawn* d : visible) {
      const engine::Text* t = d->object->get<engine::Text>();
      print << '|' << d->index << ':' << d->ref.x << ',' << d->ref.y << ',' << d->ref.w << ',' << d->ref.h << ':'
            << (t ? t->text : "");
    }
    if (!checked_.insert(print.str()).second) return;
    for (const Screen& s : kScreens) checkAt(w, drawn, visible, s, where);
    ++screens_;
  }

  struct Fault {
    std::string sizes, where;
  };
  const std::map<std::string, Fault>& faults() const { return faults_; }
  int screens() const { return screens_; }

 private:
  // Under a blocking panel drawn later (not its own ancestor), as the
  // window's presses see it.
  static bool covered(const std::vector<const Drawn*>& blockers, const Drawn& d) {
    Rect mine = d.ref;
    if (!d.object->get<engine::UiRect>()) {
      const Object* p = d.object->parent();
      while (p && !p->get<engine::UiRect>()) p = p->parent();
      if (!p) return true;
      mine = p->get<engine::UiRect>()->rect();
    }
    for (const Drawn* b : blockers)
      if (b->index > d.end && b->ref.contains(mine.cx(), mine.cy())) return true;
    return false;
  }

  // `what` begins with the screen size; a fault seen at several sizes is
  // told once, with them all.
  void fault(const std::string& what, const std::string& where) {
    size_t colon = what.find(": ");
    Fault& f = faults_[what.substr(colon + 2)];
    if (f.where.empty()) f.where = where;
    if (f.sizes.find(what.substr(0, colon)) == std::string::npos)
      f.sizes += (f.sizes.empty() ? "" : ", ") + what.substr(0, colon);
  }

  void checkAt(engine::World& w, const std::vector<Drawn>& drawn, const std::vector<const Drawn*>& visible,
               const Screen& s, const std::string& where) {
    (void)drawn;
    const client::ScreenMap map = client::ScreenMap::fit(s.w, s.h);
    const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
    const Rect screen{0, 0, float(s.w), float(s.h)};
    struct Slot {
      const char* name;
      bool showing;
      Rect rect;
    };
    const Slot slots[] = {{"the top banner", w.ads().bannerTopShowing(), map.toWin(engine::adslots::kBannerTop)},
                          {"the bottom-left advert", w.ads().rectBottomLeftShowing(),
                           map.toWin(engine::adslots::kRectBottomLeft)}};

    auto onScreen = [&](const Rect& r) {
      return r.x >= screen.x - 1 && r.y >= screen.y - 1 && r.x + r.w <= screen.w + 1 && r.y + r.h <= screen.h + 1;
    };
    auto underAdvert = [&](const Rect& r, const std::string& what, const std::string& seen) {
      for (const Slot& slot : slots)
        if (slot.showing && overlap(r, slot.rect)) fault(size + ": " + what + " is under " + slot.name, seen);
    };

    // Controls: under an advert, off the screen, over a sibling control.
    std::map<const Object*, std::vector<const Drawn*>> controlsOf;
    std::vector<const Drawn*> controls;
    for (const Drawn* d : visible) {
      const Object& o = *d->object;
      if (!isControl(o) || !o.get<engine::UiRect>()) continue;
      Rect r = map.toWin(d->ref);
      std::string what = "the control '" + o.name() + "' " + describe(d->ref);
      underAdvert(r, what, where);
      if (!onScreen(r)) fault(size + ": " + what + " is off the screen", where);
      controlsOf[o.parent()].push_back(d);
      controls.push_back(d);
    }
    for (auto& [parent, controls] : controlsOf)
      for (size_t i = 0; i < controls.size(); ++i)
        for (size_t j = i + 1; j < controls.size(); ++j)
          if (overlap(map.toWin(controls[i]->ref), map.toWin(controls[j]->ref)))
            fault(size + ": the controls '" + controls[i]->object->name() + "' " + describe(controls[i]->ref) +
                      " and '" + controls[j]->object->name() + "' " + describe(controls[j]->ref) + " overlap",
                  where);

    // Text, laid out as the window lays it out: its letters' extent.
    const client::Font& font = windowFont();
    if (!font.loaded()) return;
    for (const Drawn* d : visible) {
      const Object& o = *d->object;
      const engine::Text* t = o.get<engine::Text>();
      if (!t || o.get<engine::InputField>() || t->text.empty() || t->color.a <= 0.001f) continue;
      Rect ref = d->ref;
      bool bold = t->fontSize >= 34;
      if (o.get<engine::UiRect>()) {
        bold = bold || insideButton(o);
      } else {
        const Object* p = o.parent();
        while (p && !p->get<engine::UiRect>()) p = p->parent();
        if (!p) continue;
        ref = p->get<engine::UiRect>()->rect();
      }
      Rect box = map.toWin(ref);
      Rect laid{0, 0, std::floor(box.w), std::floor(box.h)};
      if (laid.w <= 0) continue;
      client::TextLayout l = font.layout(t->text, t->fontSize * map.scale, laid, client::alignFrom(t->align), bold);
      if (l.quads.empty()) continue;
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (const client::GlyphQuad& q : l.quads) {
        x0 = std::min(x0, q.x0), y0 = std::min(y0, q.y0);
        x1 = std::max(x1, q.x1), y1 = std::max(y1, q.y1);
      }
      Rect ink{box.x + x0, box.y + y0, x1 - x0, y1 - y0};
      // Told by its object, once whatever it reads (a clock's, a balance's).
      std::string what = "the text of '" + o.name() + "' " + describe(ref);
      const std::string reading = where + ", reading '" + t->text + "'";
      underAdvert(ink, what, reading);
      if (!onScreen(ink)) fault(size + ": " + what + " is off the screen", reading);
      // A control over text that is not its own caption hides it, or is
      // hidden by it: on one canvas (a canvas of its own, as the toast's, is
      // a layer drawn over the others, as the adverts are).
      for (const Drawn* c : controls) {
        const bool own = d->index >= c->index && d->index <= c->end;
        if (!own && rootOf(*c->object) == rootOf(o) && overlap(ink, map.toWin(c->ref), 1.0f))
          fault(size + ": " + what + " and the control '" + c->object->name() + "' " + describe(c->ref) + " overlap",
                reading);
      }
      // A letter may reach a little past its box (an accent, a descender,
      // the side bearing of a bold capital); a tenth of the size and a pixel.
      const float bleed = 1 + 0.1f * l.size;
      if (ink.x < box.x - bleed || ink.x + ink.w > box.x + box.w + bleed || ink.y < box.y - bleed ||
          ink.y + ink.h > box.y + box.h + bleed)
        fault(size + ": " + what + " runs out of its rectangle", reading);
    }
  }

  std::map<std::string, Fault> faults_;
  std::set<std::string> checked_;
  int screens_ = 0;
};

// ---------------------------------------------------------------- the walk

// A way into a screen: the game started somewhere, then steps.
struct Step {
  // Dismiss: presses the first control on screen that closes or skips
  // something (an intro, the rules' instructions), if there is one.
  enum Kind { Press, Call, Wait, Dismiss } kind;
  size_t object = 0;   // Press: which of the objects of that name, in the scene's order
  std::string name;    // Press: the control's name; Call: the operation
  std::string arg;     // Call: its argument, when it takes one
  double seconds = 0;  // Wait
};

using Start = std::function<std::unique_ptr<engine::World>()>;

// The k-th object called `name` (objects come and go, a toast or a
// level's pieces, but those of one name keep their order).
Object* objectNamed(const engine::World& w, const std::string& name, size_t k) {
  Object* found = nullptr;
  size_t i = 0;
  w.forEachObject([&](Object& o) {
    if (!found && o.name() == name && i++ == k) found = &o;
  });
  return found;
}

engine::Component* componentByKind(const engine::World& w, const std::string& kind, Object** on = nullptr) {
  engine::Component* found = nullptr;
  w.forEachObject([&](Object& o) {
    if (found || !o.activeInHierarchy()) return;
    for (auto& c : o.components())
      if (c->className() == kind) {
        found = c.get();
        if (on) *on = &o;
        return;
      }
  });
  return found;
}

// Calls an operation of the first active behaviour of the class `kind`, as
// the game's own triggers call it.
bool callOn(engine::World& w, const std::string& kind, const std::string& op) {
  engine::Component* c = componentByKind(w, kind);
  return c && w.callOperation(*c, op, {});
}

// The panels that show: the stretched and the blocking rectangles that are
// active, by name, and the adverts: one screen, however its content reads.
std::string panelsShown(engine::World& w) {
  std::string s = w.activeSceneName();
  w.forEachObject([&](Object& o) {
    const engine::UiRect* r = o.get<engine::UiRect>();
    if (o.activeInHierarchy() && r && (r->stretch || r->blocking) && !o.get<engine::Text>()) s += " " + o.name();
  });
  if (w.ads().bannerTopShowing()) s += " +banner";
  if (w.ads().rectBottomLeftShowing()) s += " +rect";
  return s;
}

// The controls a player could press on this screen, in the scene's order.
std::vector<Step> pressable(const engine::World& w) {
  std::vector<Step> out;
  std::map<std::string, size_t> named;
  w.forEachObject([&](Object& o) {
    size_t at = named[o.name()]++;
    auto* b = o.get<engine::Button>();
    if (b && b->interactable && o.activeInHierarchy() && o.get<engine::UiRect>() && !engine::ui::blockerOver(w, o))
      out.push_back({Step::Press, at, o.name(), "", 0});
  });
  return out;
}

// The times a screen is watched after a step, from the step: at once (what
// a press opened) and when the adverts it asked for have come (a second
// after the asking)...
constexpr double kAtOnce = 0.25, kAdvertsCome = 1.5;
const std::vector<double> kMenuWatch = {kAtOnce, kAdvertsCome};
// ...and in a level, after its ad break and once the loading screen that
// follows the break has gone.
const std::vector<double> kLevelWatch = {
    kAtOnce, game::level::kAdBreakLead + game::level::kAdBreakTail + kAdvertsCome,
    game::level::kAdBreakLead + game::level::kAdBreakTail + game::level::kLoadingShown + kAdvertsCome};

struct Walk {
  LayoutCheck& layout;
  std::string name;  // of the way in, for the faults' messages
  Start start;
  int maxPresses;
  const std::vector<double>& watch;
  std::set<std::string> seen;

  // Runs `path` on a fresh game, watching every screen on the way; the
  // screen at its end, or null when a step could not be taken.
  std::unique_ptr<engine::World> run(const std::vector<Step>& path, std::string& trail) {
    std::unique_ptr<engine::World> w = start();
    if (!w) return nullptr;
    trail = name;
    layout.check(*w, trail);
    for (const Step& s : path) {
      switch (s.kind) {
        case Step::Press: {
          Object* o = objectNamed(*w, s.name, s.object);
          if (!o || engine::ui::click(*w, *o) != "") return nullptr;
          trail += ", press " + s.name;
          break;
        }
        case Step::Call:
          if (!callOn(*w, s.arg, s.name)) {
            ADD_FAILURE() << trail << ": " << s.arg << "." << s.name << " failed: " << w->lastError();
            return nullptr;
          }
          trail += ", " + s.name;
          break;
        case Step::Dismiss: {
          for (const Step& p : pressable(*w)) {
            std::string n = p.name;
            std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
            if (n.find("close") != std::string::npos || n.find("skip") != std::string::npos) {
              engine::ui::click(*w, *objectNamed(*w, p.name, p.object));
              trail += ", press " + p.name;
              break;
            }
          }
          break;
        }
        case Step::Wait:
          testing_support::runSeconds(*w, s.seconds);
          trail += ", " + std::to_string(int(s.seconds)) + " s on";
          layout.check(*w, trail);
          continue;
      }
      double t = 0;
      for (double at : watch) {
        testing_support::runSeconds(*w, at - t);
        t = at;
        layout.check(*w, trail + " (" + std::to_string(int(at * 1000)) + " ms on)");
      }
    }
    return w;
  }

  // Every screen reached from `setup` by up to maxPresses presses, breadth
  // first; a screen already seen is not gone through again.
  void from(const std::vector<Step>& setup) {
    std::deque<std::vector<Step>> queue{setup};
    while (!queue.empty()) {
      std::vector<Step> path = queue.front();
      queue.pop_front();
      std::string trail;
      std::unique_ptr<engine::World> w = run(path, trail);
      if (!w) continue;
      const std::string scene = w->activeSceneName();
      if (!seen.insert(panelsShown(*w)).second) continue;
      if (int(path.size() - setup.size()) >= maxPresses || w->app().quitRequested()) continue;
      // Another scene is walked from its own start.
      if (!path.empty() && path.back().kind == Step::Press && scene != sceneOf(setup)) continue;
      for (const Step& p : pressable(*w)) {
        std::vector<Step> next = path;
        next.push_back(p);
        queue.push_back(std::move(next));
      }
    }
  }

  std::string startScene;
  std::string sceneOf(const std::vector<Step>&) const { return startScene; }
};

// The game as a player starts it: the splash (which asks for the top
// banner, kept from then on), then the main menu, then `scene` if it is
// another, with `prefs` written to the store before.
Start launchAt(const std::string& scene, std::function<void(engine::Store&)> prefs = {}, int level = 0) {
  return [scene, prefs, level] {
    game::selections::reset();
    std::unique_ptr<engine::World> w = testing_support::startAt("Splash");
    if (!w) return w;
    if (prefs) prefs(w->store());
    for (int i = 0; i < 60 * 20 && w->activeSceneName() != game::scenes::kMain; ++i) w->frame();
    if (w->activeSceneName() != game::scenes::kMain) {
      ADD_FAILURE() << "the splash did not lead to the main menu";
      return std::unique_ptr<engine::World>();
    }
    if (scene != game::scenes::kMain) {
      game::selections::levelMode1 = game::selections::levelMode2 = game::selections::levelMode3 = level;
      w->loadScene(scene);
    }
    // The scene's load is applied at the end of a frame and its behaviours
    // start in the next.
    w->frame();
    w->frame();
    return w;
  };
}

std::string report(const LayoutCheck& c) {
  std::string s;
  for (auto& [what, f] : c.faults()) s += "\n  " + what + " (at " + f.sizes + ")\n      seen at: " + f.where;
  return s;
}

// A returning player's store: the name given (the menu opens without the
// name entry) and balances as long as a player's get.
void returningPlayer(engine::Store& s) {
  s.setInt(game::keys::kNameEntry, game::keys::kNameSaved);
  s.setString(game::keys::kPlayerName, "Maximilian Grant");
  s.setInt(game::keys::kCoins, 9999999);
  s.setInt(game::keys::kDiamonds, 999999);
  s.setInt(game::keys::kPurpleGems, 999999);
  // The levels' pause shows the bottom-left advert only with the traffic on.
  s.setInt(game::keys::kTraffic, game::keys::kTrafficOn);
}

}  // namespace

// The check itself, on a screen made to show one fault at a time.
TEST(LayoutTest, TheCheckFindsEachFault) {
  // A rectangle on the canvas by its top-left corner, and what stands in it.
  auto rect = [](int x, int y, int w, int h) {
    return R"({"type": "UiRect", "anchor": [0, 0, 0], "pivot": [0, 0, 0], "pos": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(, 0], "size": [)" + std::to_string(w) + ", " + std::to_string(h) + R"(, 0]})";
  };
  auto control = [&](const std::string& name, int x, int y, int w, int h) {
    return R"({"name": ")" + name + R"(", "components": [)" + rect(x, y, w, h) +
           R"(, {"type": "Image"}, {"type": "Button"}]})";
  };
  auto words = [&](const std::string& text, int x, int y, int w, int h) {
    return R"({"name": "Words", "components": [)" + rect(x, y, w, h) + R"(, {"type": "Text", "text": ")" + text +
           R"(", "fontSize": 40}]})";
  };
  struct Case {
    const char* what;
    std::string objects;
    bool banner;
    const char* fault;  // what the fault's message says; "" for none
  } cases[] = {
      {"apart, clear of the banner, the text fitting",
       control("A", 40, 200, 120, 60) + ", " + control("B", 200, 200, 120, 60) + ", " + words("Fits", 40, 300, 300, 60),
       true, ""},
      {"a control under the banner", control("A", 560, 10, 160, 60), true, "is under the top banner"},
      {"the same with no banner up", control("A", 560, 10, 160, 60), false, ""},
      {"text under the banner", words("Level", 440, 8, 400, 50), true, "is under the top banner"},
      {"text out of its rectangle", words("Unbreakablywordy", 40, 300, 60, 30), false, "runs out of its rectangle"},
      {"sibling controls over each other", control("A", 40, 200, 120, 60) + ", " + control("B", 100, 220, 120, 60),
       false, "overlap"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::SceneWorld sw{{"Screen"}};
    sw.scene("Screen", R"({"objects": [{"name": "Canvas", "components": [{"type": "UiRect", "stretch": true}],
                           "children": [)" + c.objects + "]}]}");
    engine::World& w = sw.start("Screen");
    w.frame();
    if (c.banner) w.ads().showBannerTop();
    testing_support::runSeconds(w, kAdvertsCome);  // the banner loaded and up
    ASSERT_EQ(w.ads().bannerTopShowing(), c.banner);
    LayoutCheck layout;
    layout.check(w, c.what);
    EXPECT_EQ(layout.screens(), 1);
    const std::string faults = report(layout);
    if (*c.fault) {
      EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    } else {
      EXPECT_TRUE(layout.faults().empty()) << faults;
    }
  }
}

TEST(LayoutTest, FrontEndScreens) {
  LayoutCheck layout;
  // A first run: the consent, the splash and the name entry.
  for (const char* scene : {"Consent", "Splash"}) {
    Walk walk{layout, std::string("first run at ") + scene, [scene] { return testing_support::startAt(scene); }, 2,
              kMenuWatch, {}, scene};
    walk.from({});
  }
  Walk firstMenu{layout, "the first run's main menu", launchAt(game::scenes::kMain), 2, kMenuWatch, {}, game::scenes::kMain};
  firstMenu.from({});
  // The menus of a returning player, every panel a few presses reach.
  Walk menu{layout, "the main menu", launchAt(game::scenes::kMain, returningPlayer), 5, kMenuWatch, {},
            game::scenes::kMain};
  menu.from({});
  for (const char* scene : {"ModeSelectionBus", "MainMenuScene", "GamePlayBus"}) {
    Walk walk{layout, scene, launchAt(scene), 0, kMenuWatch, {}, scene};
    walk.from({});
  }
  EXPECT_GT(menu.seen.size(), 10u) << "the walk reached too few of the menus' screens";
  EXPECT_TRUE(layout.faults().empty()) << layout.faults().size() << " faults on " << layout.screens()
                                       << " screens:" << report(layout);
}

namespace {

// A part of a mode's walk, each a test of its own so that the parts run side
// by side: the first level from its start and once under way, every other
// level's start and opening, or the first level from a point of its course
// (`op`, the controller's operation the level's own trigger calls there: the
// finish completes the level, a rule broken fails it).
struct ModePart {
  enum Kind { FirstLevel, OtherLevels, Course };
  const char* mode;  // the test's name for the mode
  const char* scene;
  const char* controller;
  Kind kind;
  const char* op = "";
};

// How far a walk goes: from a level's start or under way, every screen up to
// three presses open; from a point of its course, two; every other level
// only as it opens.
constexpr int kFirstLevelPresses = 3, kCoursePresses = 2, kOpeningPresses = 0;

void walkPart(const ModePart& part) {
  LayoutCheck layout;
  // The bus has started and the level's opening (an intro, the camera's
  // sweep) has played before the course's points are reached.
  const Step underWay{Step::Wait, 0, "", "", 12};
  const std::string first = std::string(part.scene) + " level 1";
  switch (part.kind) {
    case ModePart::FirstLevel: {
      Walk walk{layout, first, launchAt(part.scene, returningPlayer, 0), kFirstLevelPresses, kLevelWatch, {},
                part.scene};
      walk.from({underWay});
      walk.from({});
      break;
    }
    case ModePart::OtherLevels: {
      const int levels = testing_support::levelsOf(part.scene);
      ASSERT_GT(levels, 1) << part.scene;
      for (int level = 1; level < levels; ++level) {
        Walk walk{layout, std::string(part.scene) + " level " + std::to_string(level + 1),
                  launchAt(part.scene, returningPlayer, level), kOpeningPresses, kLevelWatch, {}, part.scene};
        walk.from({underWay});
      }
      break;
    }
    case ModePart::Course: {
      Walk course{layout, first, launchAt(part.scene, returningPlayer, 0), kCoursePresses, kLevelWatch, {},
                  part.scene};
      course.from({underWay, {Step::Dismiss, 0, "", "", 0}, {Step::Call, 0, part.op, part.controller, 0}});
      break;
    }
  }
  EXPECT_GT(layout.screens(), 0) << "the walk saw no screen";
  EXPECT_TRUE(layout.faults().empty()) << layout.faults().size() << " faults on " << layout.screens()
                                       << " screens:" << report(layout);
}

// A part by its name in the test's name, not its bytes.
void PrintTo(const ModePart& p, std::ostream* os) { *os << p.scene << " " << p.kind << " " << p.op; }

class LevelScreens : public testing::TestWithParam<ModePart> {};

const ModePart kModeParts[] = {
    {"PassengerRoute", game::scenes::kMode1, "GamePlayeBusss", ModePart::FirstLevel},
    {"PassengerRoute", game::scenes::kMode1, "GamePlayeBusss", ModePart::OtherLevels},
    {"PassengerRoute", game::scenes::kMode1, "GamePlayeBusss", ModePart::Course, "passerngersUP"},
    {"PassengerRoute", game::scenes::kMode1, "GamePlayeBusss", ModePart::Course, "GameCompleteBS"},
    {"RouteChallenge", game::scenes::kMode2, "GamePlayeBusssMOde2", ModePart::FirstLevel},
    {"RouteChallenge", game::scenes::kMode2, "GamePlayeBusssMOde2", ModePart::OtherLevels},
    {"RouteChallenge", game::scenes::kMode2, "GamePlayeBusssMOde2", ModePart::Course, "GameComplete_Mode2"},
    {"TrafficRules", game::scenes::kMode3, "GamePlay_M3", ModePart::FirstLevel},
    {"TrafficRules", game::scenes::kMode3, "GamePlay_M3", ModePart::OtherLevels},
    {"TrafficRules", game::scenes::kMode3, "GamePlay_M3", ModePart::Course, "GameComplete_Mode3"},
    {"TrafficRules", game::scenes::kMode3, "GamePlay_M3", ModePart::Course, "Fail_GameM3"},
};

std::string partName(const testing::TestParamInfo<ModePart>& info) {
  const ModePart& p = info.param;
  switch (p.kind) {
    case ModePart::FirstLevel: return std::string(p.mode) + "_FirstLevel";
    case ModePart::OtherLevels: return std::string(p.mode) + "_OtherLevels";
    case ModePart::Course: return std::string(p.mode) + "_Course_" + p.op;
  }
  return p.mode;
}

}  // namespace

TEST_P(LevelScreens, ShowNoFault) { walkPart(GetParam()); }

INSTANTIATE_TEST_SUITE_P(LayoutTest, LevelScreens, testing::ValuesIn(kModeParts), partName);
