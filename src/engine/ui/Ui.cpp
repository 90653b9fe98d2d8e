/*
 * Decides which control a press reaches, taking an object visited later by forEachObject as drawn
 * above the earlier ones. click turns a button down with a reason when a panel covers its centre,
 * and otherwise runs its action lists; hit answers for a bare point.
 */
#include "engine/ui/Ui.h"

#include "engine/scene/World.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"

namespace engine::ui {

namespace {
bool isAncestor(const Object& a, const Object& o) {
  for (const Object* p = o.parent(); p; p = p->parent())
    if (p == &a) return true;
  return false;
}
}  // namespace

Object* blockerOver(const World& w, const Object& o) {
  const UiRect* r = o.get<UiRect>();
  if (!r) return nullptr;
  Rect mine = r->rect();
  bool after = false;
  Object* found = nullptr;
  w.forEachObject([&](Object& x) {
    if (&x == &o) { after = true; return; }
    // Relatives of o are passed over, so a blocking panel does not block the buttons placed inside
    // it.
    if (!after || found || !x.activeInHierarchy() || isAncestor(x, o) || isAncestor(o, x)) return;
    const UiRect* b = x.get<UiRect>();
    if (b && b->blocking && b->rect().contains(mine.cx(), mine.cy())) found = &x;
  });
  return found;
}

std::string click(World& w, Object& o) {
  if (!o.activeInHierarchy()) return "object '" + o.name() + "' is inactive";
  Button* b = o.get<Button>();
  if (!b) return "object '" + o.name() + "' has no button";
  if (!b->interactable) return "button '" + o.name() + "' is not interactable";
  if (Object* blocker = blockerOver(w, o)) return "button '" + o.name() + "' is under blocking panel '" + blocker->name() + "'";
  bool ok = runActions(b->onDown);
  // runActions stands left of && so that this list and the next still run after an earlier one
  // failed.
  ok = runActions(b->onRelease) && ok;
  ok = runActions(b->onPress) && ok;
  return ok ? std::string() : w.lastError();
}

Object* hit(const World& w, float x, float y) {
  Object* top = nullptr;
  w.forEachObject([&](Object& o) {
    if (!o.activeInHierarchy()) return;
    const UiRect* r = o.get<UiRect>();
    if (!r || !r->rect().contains(x, y)) return;
    // Each later match replaces top, so the last one visited wins. A blocking rect counts even
    // without a control, which keeps the press from what lies below it.
    if (o.get<Button>() || o.get<Slider>() || o.get<InputField>() || r->blocking) top = &o;
  });
  return top;
}

}  // namespace engine::ui
