"""The streets' furniture: road slabs, kerbs and pavements, buildings,
trees and people. Sizes in metres; a slab stands on the ground (its mesh
lifted half its height), so its position is where it touches the road."""
from collections import namedtuple

from .objects import box_collider, camera_blocker, obj
from .palette import SKIN
from .parts import facade, mesh, part

TRUNK = "#6b4a2b"
TRUNK_WIDTH = 0.35


def slab(key, pos, size, color, rot=None, emissive=False):
    """A box standing on the ground: a road strip, a kerb, a pavement, a
    painted line, an island."""
    return part(key, "box", size, color, pos=pos, rot=rot, offset=(0, size[1] / 2, 0), emissive=emissive)


def building(key, pos, size, color, rot=None, children=None, solid=True, size_first=False, pattern=None):
    """A block of `size` (across, height, along) standing at `pos`; a solid
    one stops the bus. `children` are its windows, roof and door; with a
    `pattern` (parts.FACADE_...) its walls wear their windows themselves.
    One that is not solid still keeps the cameras out (a camera blocker of
    its size)."""
    body = (0, size[1] / 2, 0)
    comps = [facade(size, color, pattern, offset=body) if pattern is not None else mesh("box", size, color, offset=body)]
    comps.append(box_collider(size, size_first=size_first) if solid else camera_blocker(size, (0, size[1] / 2, 0)))
    return obj(key, pos, rot, comps=comps, children=children)


def tree(key, pos, trunk_height, crown_height, crown_size, crown_color, trunk_color=TRUNK, trunk_lift=None,
         trunk_key=None, crown_key="Crown"):
    """A trunk and a round crown `crown_height` up. The trunk is the tree
    object's own mesh, or a child of its own when `trunk_key` names it (Mode
    1's trees, whose trunks are lifted by `trunk_lift`)."""
    lift = trunk_lift if trunk_lift is not None else trunk_height / 2
    trunk = mesh("cylinder", (TRUNK_WIDTH, trunk_height, TRUNK_WIDTH), trunk_color, offset=(0, lift, 0))
    # Nothing stops the bus under a crown, but the cameras keep out of it.
    crown = obj(crown_key, (0, crown_height, 0), comps=[mesh("sphere", crown_size, crown_color), camera_blocker(crown_size)])
    if trunk_key:
        return obj(key, pos, children=[obj(trunk_key, comps=[trunk]), crown])
    return obj(key, pos, comps=[trunk], children=[crown])


# How a mode draws its people: a body of `body_size` lifted `body_lift`, a
# head of `head_size` at `head_height` (named head_key, or after the person
# when None), and legs (shape, size, colour, lift, position) when they have
# them, before or after the head.
Figure = namedtuple("Figure", "body_size body_lift head_size head_height head_key legs legs_first",
                    defaults=("Head", None, False))


def person(key, pos, shirt, figure, skin=SKIN, yaw=0, active=None, motion=(), motion_first=False, id=None):
    """A passenger or a walker in a `shirt` colour; `motion` are the
    components that move them (an animator walking them to a spot, a
    waypoint follower), before or after the body's mesh."""
    body = mesh("cylinder", figure.body_size, shirt, offset=(0, figure.body_lift, 0))
    comps = [*motion, body] if motion_first else [body, *motion]
    head_key = figure.head_key if figure.head_key else key + "_head"
    kids = [obj(head_key, (0, figure.head_height, 0), comps=[mesh("sphere", figure.head_size, skin)])]
    if figure.legs:
        shape, size, colour, lift, at = figure.legs
        legs = obj("Legs", at, comps=[mesh(shape, size, colour, offset=(0, lift, 0))])
        kids = [legs] + kids if figure.legs_first else kids + [legs]
    return obj(key, pos, (0, yaw, 0), comps=comps, children=kids, active=active, id=id)


# A bus shelter's furniture, in the shelter's own space (its back wall along
# Z at `back_x`, the road towards -X): the posts that carry its roof, the
# bench's legs, the timetable board on the back wall and a litter bin.
TIMETABLE_FRAME = "#2b3a4a"
TIMETABLE_FACE = "#f4f1e6"
TIMETABLE_LINES = "#3b4f66"
SHELTER_POST = "#5f6b75"
BIN = "#3c5a40"
TIMETABLE_ROWS = 5


def shelter_dressing(back_x, roof_y, length, bench_x):
    """The furniture of a shelter `length` long whose roof is `roof_y` up."""
    front_x = back_x - 1.7
    ends = (-length / 2 + 0.15, length / 2 - 0.15)
    posts = [obj(f"Post{k}", pos=(round(front_x, 2), 0, round(z, 2)),
                 comps=[mesh("cylinder", (0.09, roof_y, 0.09), SHELTER_POST, offset=(0, roof_y / 2, 0))])
             for k, z in enumerate(ends)]
    legs = obj("BenchLegs", pos=(bench_x, 0, 0), comps=[
        mesh("box", (0.4, 0.42, 0.08), SHELTER_POST, offset=(0, 0.21, z)) for z in (-1.2, 1.2)])
    # The timetable: a framed board at eye height, its rows of times.
    board_z = round(length / 2 - 0.8, 2)
    rows = [mesh("box", (0.01, 0.05, 0.55 if r % 2 else 0.4), TIMETABLE_LINES, emissive=True,
                 offset=(-0.04, round(0.3 - r * 0.14, 2), 0)) for r in range(TIMETABLE_ROWS)]
    board = obj("Timetable", pos=(round(back_x - 0.06, 2), 1.55, board_z), comps=[
        mesh("box", (0.05, 0.95, 0.8), TIMETABLE_FRAME),
        mesh("box", (0.01, 0.85, 0.7), TIMETABLE_FACE, emissive=True, offset=(-0.03, 0, 0)),
        mesh("box", (0.01, 0.12, 0.7), TIMETABLE_LINES, emissive=True, offset=(-0.035, 0.36, 0)), *rows])
    bin_ = obj("Bin", pos=(round(front_x, 2), 0, round(-length / 2 - 0.6, 2)),
               comps=[mesh("cylinder", (0.45, 0.8, 0.45), BIN, offset=(0, 0.4, 0))])
    return [*posts, legs, board, bin_]
