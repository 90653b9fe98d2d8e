"""The screens' pieces: rectangles on the 1280x720 reference canvas (y
down), text, images, buttons, panels and the actions buttons run."""
from .objects import obj, rounded
from .palette import BLUE, WHITE

# ---------------------------------------------------------------- rectangles


def rect(x, y, w, h, anchor=(0, 0), pivot=(0, 0), color=None, blocking=False):
    """A rectangle placed by its top-left corner (or by `pivot` at `anchor`)."""
    r = {"type": "UiRect", "anchor": [anchor[0], anchor[1], 0], "pivot": [pivot[0], pivot[1], 0],
         "pos": [x, y, 0], "size": [w, h, 0]}
    if color:
        r["color"] = color
    if blocking:
        r["blocking"] = True
    return r


def stretch(color=None, blocking=False):
    """A rectangle filling its parent; a blocking one takes the touches
    meant for what is under it."""
    r = {"type": "UiRect", "stretch": True}
    if color:
        r["color"] = color
    if blocking:
        r["blocking"] = True
    return r


def anchored(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, color=None, blocking=False, stretched=False):
    """A rectangle whose `pivot` (the anchor itself unless given) sits at
    `anchor` of its parent (0..1 each way), moved by `pos`: the levels'
    displays keep to the screen's edges whatever its shape."""
    pivot = pivot or anchor
    r = {"type": "UiRect", "anchor": rounded((anchor[0], anchor[1], 0)), "pivot": rounded((pivot[0], pivot[1], 0)),
         "pos": rounded((pos[0], pos[1], 0)), "size": rounded((size[0], size[1], 0))}
    if stretched:
        r["stretch"] = True
    if blocking:
        r["blocking"] = True
    if color:
        r["color"] = color
    return r


# ---------------------------------------------------------------- components

def words(s, size=28, color=WHITE, align="center"):
    """A Text component."""
    return {"type": "Text", "text": s, "fontSize": size, "color": color, "align": align}


def picture(color, icon=None, **fields):
    """An Image component: a colour, an icon drawn in it, a fill."""
    i = {"type": "Image", "color": color}
    if icon:
        i["icon"] = icon
    i.update(fields)
    return i


def press(on_press=None, on_down=None, on_release=None, interactable=True):
    """A Button component: what a tap runs, and what holding it down and
    letting go run (pedals, the steering buttons, the horn)."""
    b = {"type": "Button"}
    if on_press:
        b["onPress"] = list(on_press)
    if on_down:
        b["onDown"] = list(on_down)
    if on_release:
        b["onRelease"] = list(on_release)
    if not interactable:
        b["interactable"] = False
    return b


# ---------------------------------------------------------------- actions

def call(target, op, arg=None):
    """Calls operation `op` of the object `target`, with `arg` if given."""
    a = {"on": target, "call": op}
    if arg is not None:
        a["arg"] = arg
    return a


def set_active(target, value):
    """Shows (True) or hides (False) the object `target`."""
    return {"setActive": target, "value": value}


# ---------------------------------------------------------------- objects

def text(key, s, x, y, w, h, size=28, color=WHITE, align="center", active=None):
    return obj(key, comps=[rect(x, y, w, h), words(s, size, color, align)], active=active)


def image(key, x, y, w, h, color, children=(), icon=None, active=None, **fields):
    return obj(key, comps=[rect(x, y, w, h), picture(color, icon, **fields)], children=children, active=active)


# How a button's caption fills it: stretched over the button (the menus), or
# a text object the button's size, centred (Mode 1's display).
STRETCHED_LABEL = "stretched"
SIZED_LABEL = "sized"


def button(key, label, x, y, w, h, on_press=None, on_down=None, on_release=None, color=BLUE, size=28, icon=None,
           interactable=True, children=(), active=None, note=None, label_color=WHITE, label_fit=STRETCHED_LABEL):
    """A button with its caption (none when `label` is None) and any other
    `children` on it."""
    kids = []
    if label:
        if label_fit == STRETCHED_LABEL:
            kids.append(obj(key + "_label", comps=[stretch(), {"type": "Text", "text": label, "fontSize": size,
                                                               "color": label_color}]))
        else:
            kids.append(text(key + "_label", label, 0, 0, w, h, size=size, color=label_color))
    kids.extend(children)
    return obj(key, comps=[rect(x, y, w, h), picture(color, icon), press(on_press, on_down, on_release, interactable)],
               children=kids, active=active, note=note)


def panel(key, children, color=None, blocking=False, active=None, comps=(), note=None):
    """A full-screen panel; a blocking one keeps touches from what is behind it."""
    return obj(key, comps=[stretch(color, blocking), *comps], children=children, active=active, note=note)


def label(key, s, size=26, color=WHITE, align="center", rect=None, id=None):
    """A line of text over its parent (stretched), or in `rect`."""
    return obj(key, comps=[rect or stretch(), words(s, size, color, align)], id=id)
