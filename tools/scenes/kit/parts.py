"""3D parts: meshes, objects made of one mesh, and the maths that places
and points them (metres, Y up; heading 0 faces +Z, 90 faces +X)."""
import math

from . import objects
from .objects import obj

ORIGIN = (0, 0, 0)


# A "facade" is a box the window draws as a building's front, storeys of
# windows over a ground floor, in one of these patterns (a district's way of
# building); its windows light up at dusk.
FACADE_HOUSES = 0      # rows of tall sash windows over a plain ground floor
FACADE_OFFICES = 1     # bands of glass over a glazed lobby
FACADE_SHOPS = 2       # shop fronts under painted fascias, flats above
FACADE_WAREHOUSES = 3  # high strips of windows over wide doors


def mesh(shape, size, color, offset=None, emissive=False, pattern=None):
    """A MeshRenderer: box, plane, cylinder, sphere, wheel or facade of
    `size`, lifted or moved by `offset`; emissive parts glow (lamps,
    markings); a facade wears its `pattern` of windows."""
    write = objects.layout().sizes
    m = {"type": "MeshRenderer", "shape": shape, "size": write(size), "color": color}
    if offset:
        m["offset"] = write(offset)
    if emissive:
        m["emissive"] = True
    if pattern:
        m["pattern"] = pattern
    return m


CROSSING_PAINT = "#f2f2ea"
CROSSING_HEIGHT = 0.01


def crossing(width, depth, offset):
    """A zebra crossing `width` across the road and `depth` along it: one box
    the window paints as bars (a metre apart) with the road between them."""
    return mesh("crossing", (width, CROSSING_HEIGHT, depth), CROSSING_PAINT, offset=offset, emissive=True)


# What stands on a roof: a plant room on offices and warehouses, a chimney
# stack on houses and shops, in the roof's own colour darkened.
PLANT_ROOM_SHARE = 0.3
PLANT_ROOM_HEIGHT = 1.6
CHIMNEY = (0.7, 1.3, 0.7)


def roof_detail(width, depth, top, colour, pattern):
    """The mesh that stands on a flat roof `width` by `depth` whose top is
    `top` up, for a facade of `pattern`; off centre, so it shows from the street."""
    if pattern in (FACADE_OFFICES, FACADE_WAREHOUSES):
        size = (round(width * PLANT_ROOM_SHARE, 2), PLANT_ROOM_HEIGHT, round(depth * PLANT_ROOM_SHARE, 2))
        at = (round(width * 0.15, 2), round(top + PLANT_ROOM_HEIGHT / 2, 2), round(-depth * 0.15, 2))
    else:
        size = CHIMNEY
        at = (round(width / 2 - 1.2, 2), round(top + CHIMNEY[1] / 2, 2), round(depth * 0.2, 2))
    return mesh("box", size, colour, offset=at)


def facade(size, color, pattern, offset=None):
    """A building's walls with their windows drawn on (a FACADE_ pattern)."""
    return mesh("facade", size, color, offset=offset, pattern=pattern)


def part(key, shape, size, color, pos=None, rot=None, offset=None, emissive=False):
    """An object that is one mesh."""
    return obj(key, pos, rot, [mesh(shape, size, color, offset=offset, emissive=emissive)])


def box(key, pos, size, color, rot=None, emissive=False):
    return part(key, "box", size, color, pos=pos, rot=rot, emissive=emissive)


# A bus's exhaust: a thin grey smoke out of the pipe under its rear, blown
# back and up a little, gone in a couple of seconds.
EXHAUST_PIPE = (0.8, 0.35, -5.6)  # in the bus's space: right of the middle, under the rear
EXHAUST_SMOKE = "#8a8d90"
EXHAUST_OPACITY = 0.18


def exhaust(key, pos=EXHAUST_PIPE):
    """The exhaust smoke at a bus's pipe, let out as long as the bus is about."""
    r, g, b = (int(EXHAUST_SMOKE[i:i + 2], 16) / 255 for i in (1, 3, 5))
    return obj(key, pos, comps=[{"type": "ParticleEmitter", "capacity": 32, "lifetime": 1.4, "speed": 0.8,
                                 "spread": 0.35, "rise": 0.6, "drag": 1.2, "startSize": 0.25, "endSize": 1.1,
                                 "color": [round(r, 3), round(g, 3), round(b, 3), EXHAUST_OPACITY],
                                 "emitting": True, "rate": 20, "direction": [0.1, -0.1, -1]}])


def look_at(eye, target, digits=2):
    """The rotation (pitch, yaw, 0) that points an object's +Z from `eye` at
    `target`, in degrees, to `digits` places (None: unrounded)."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    if digits is None:
        return [pitch, yaw, 0]
    return [round(pitch, digits), round(yaw, digits), 0]


def heading(dx, dz):
    """The heading of a direction on the ground, in degrees."""
    return math.degrees(math.atan2(dx, dz))


def vec(x, y, z):
    """A point or size written to the millimetre."""
    return [round(x, 3), round(y, 3), round(z, 3)]
