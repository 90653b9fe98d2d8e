"""Scene objects and the components every scene uses.

An object is a dict: its id and/or name, tag, active flag, transform, note,
components and children. Each scene file spells its objects its own way (the
order of the keys, whether a position is written 0 or 0.0, whether objects
are known by id or by name): a script picks its Layout once, at its top, with
use(), and every helper of the kit builds its objects that way. That keeps
each file exactly as it was written while the helpers are shared.
"""

# How positions, rotations and sizes are written.


def as_given(v):
    """As the caller wrote them (the front end's hand-placed screens)."""
    return list(v)


def rounded(v):
    """To the millimetre; whole numbers stay whole (0 stays 0)."""
    return [round(c, 3) for c in v]


def rounded_floats(v):
    """To the millimetre, every number written as a decimal (0 as 0.0)."""
    return [round(float(c), 3) for c in v]


class Layout:
    """How one scene file spells its objects.

    named_by:  "id" when every object is known by its id (the name, when
               given, comes second), "name" when every object has a name and
               some an id too. The first argument of obj() is that key.
    keys:      the order an object's keys are written in.
    numbers:   how a position, rotation or scale is written (as_given,
               rounded, rounded_floats).
    sizes:     how a mesh's size and offset are written.
    name_is_id: an object known by id is named after it too.
    active_written_when: "false" writes "active" only for an object that
               starts hidden; "given" writes it whenever the caller gave it.
    """

    def __init__(self, named_by, keys, numbers, sizes, name_is_id=False, active_written_when="given"):
        assert named_by in ("id", "name")
        assert active_written_when in ("false", "given")
        self.named_by = named_by
        self.keys = keys
        self.numbers = numbers
        self.sizes = sizes
        self.name_is_id = name_is_id
        self.active_written_when = active_written_when


# The scenes' layouts, by the scene files that use them.
FRONT_END = Layout("id", ("id", "name", "active", "components", "children", "pos", "rot"), as_given,
                   as_given, name_is_id=True, active_written_when="false")
MODE1 = Layout("id", ("id", "name", "tag", "active", "pos", "rot", "scale", "note", "components", "children"),
               rounded_floats, as_given)
MODE2 = Layout("name", ("id", "name", "note", "tag", "active", "pos", "rot", "scale", "components", "children"),
               rounded, rounded)
MODE3 = Layout("name", ("name", "id", "tag", "active", "pos", "rot", "scale", "components", "children"), rounded,
               rounded)

_layout = None


def use(layout):
    """Picks the layout the kit builds this script's objects with."""
    global _layout
    _layout = layout


def layout():
    assert _layout is not None, "a scene script calls kit.objects.use(layout) before building"
    return _layout


def obj(key, pos=None, rot=None, comps=None, children=None, *, id=None, name=None, tag=None, active=None,
        note=None, scale=None):
    """An object; `key` is its id or its name, as the layout says."""
    lay = layout()
    if lay.named_by == "id":
        id, name = key, name or (key if lay.name_is_id else None)
    else:
        name = key
    fields = {
        "id": id or None,
        "name": name or None,
        "tag": tag or None,
        "active": active if lay.active_written_when == "given" else (False if active is False else None),
        "pos": lay.numbers(pos) if pos is not None else None,
        "rot": lay.numbers(rot) if rot is not None else None,
        "scale": lay.numbers(scale) if scale is not None else None,
        "note": note or None,
        "components": list(comps) if comps else None,
        "children": list(children) if children else None,
    }
    return {k: fields[k] for k in lay.keys if fields[k] is not None}


# ---------------------------------------------------------------- components

def audio(clip=None, loop=False, play_on_awake=False, volume=None):
    """An AudioSource; the clip is one of content/audio's."""
    a = {"type": "AudioSource"}
    if clip:
        a["clip"] = clip
    if loop:
        a["loop"] = True
    if play_on_awake:
        a["playOnAwake"] = True
    if volume is not None:
        a["volume"] = volume
    return a


def body(mass, drag):
    return {"type": "Body", "mass": mass, "drag": drag}


def camera(priority, field_of_view=None, far=None, enabled=None, enabled_first=False):
    """A Camera; the one of highest priority among those on shows. One that
    starts switched off (an intro's) says so first or last, as its file
    writes it."""
    c = {"type": "Camera"}
    if enabled is not None and enabled_first:
        c["enabled"] = enabled
    c["priority"] = priority
    if field_of_view is not None:
        c["fieldOfView"] = field_of_view
    if far is not None:
        c["far"] = far
    if enabled is not None and not enabled_first:
        c["enabled"] = enabled
    return c


def box_collider(size, center=None, trigger=False, size_first=False):
    """A BoxCollider of `size`, centred `center` (default: standing on the
    ground, half its height up). A trigger reports the bus entering it and
    stops nothing. Mode 1 writes the size before the centre."""
    write = layout().sizes
    center = write(center if center is not None else (0, size[1] / 2, 0))
    c = {"type": "BoxCollider"}
    if size_first:
        if trigger:
            c["trigger"] = True
        c["size"] = write(size)
        c["center"] = center
    else:
        c["center"] = center
        c["size"] = write(size)
        if trigger:
            c["trigger"] = True
    return c


def daylight(dusk):
    """The light a level is drawn in: 0 by day, 1 at dusk (lit windows and
    lamps under an evening sky)."""
    return {"type": "Daylight", "dusk": dusk}


DUSK = 1.0


def camera_blocker(size, center=None):
    """A CameraBlocker of `size`, centred `center` (default: the object's
    origin): a box only the cameras are kept out of (a canopy, a tree's
    crown, a building the bus is not stopped by); nothing collides with it."""
    write = layout().sizes
    return {"type": "CameraBlocker", "center": write(center if center is not None else (0, 0, 0)), "size": write(size)}
