"""3D parts: meshes, objects made of one mesh, and the maths that places
and points them (metres, Y up; heading 0 faces +Z, 90 faces +X)."""
import math

from . import objects
from .objects import obj

ORIGIN = (0, 0, 0)


def mesh(shape, size, color, offset=None, emissive=False):
    """A MeshRenderer: box, plane, cylinder, sphere or wheel of `size`,
    lifted or moved by `offset`; emissive parts glow (lamps, markings)."""
    write = objects.layout().sizes
    m = {"type": "MeshRenderer", "shape": shape, "size": write(size), "color": color}
    if offset:
        m["offset"] = write(offset)
    if emissive:
        m["emissive"] = True
    return m


def part(key, shape, size, color, pos=None, rot=None, offset=None, emissive=False):
    """An object that is one mesh."""
    return obj(key, pos, rot, [mesh(shape, size, color, offset=offset, emissive=emissive)])


def box(key, pos, size, color, rot=None, emissive=False):
    return part(key, "box", size, color, pos=pos, rot=rot, emissive=emissive)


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
