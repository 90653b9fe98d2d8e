"""People who walk: legs and arms on pivots of their own, which the game's
WalkCycle swings as they go over the ground (however they are moved: a
walk of their own, a cut-scene, a pedestrian's waypoints), a body and a
head. Sizes in metres; a person stands on their object's origin, facing +Z.

The WalkCycle finds the limbs by position: the left and right leg, then
the left and right arm, before the head and anything else."""
from .objects import obj
from .palette import SKIN
from .parts import mesh

HIP = 0.9          # the legs hang from here
LEG = (0.17, 0.88, 0.2)
HIP_APART = 0.11
SHOULDER = 1.42    # the arms hang from here
ARM = (0.11, 0.6, 0.13)
SHOULDER_APART = 0.27
BODY = (0.42, 0.62, 0.25)
BODY_LIFT = 1.2    # the body's middle
HEAD = (0.25, 0.27, 0.25)
HEAD_HEIGHT = 1.66
TROUSERS = "#2c3e50"

# A passenger's walk from the stop to the bus, or out of it, at this pace.
PACE = 1.2


def limbs(key, shirt, trousers):
    """The four limbs, in the order the WalkCycle reads them, named after
    their person (a layout that names objects by id needs them apart)."""
    def limb(part, at, size, colour):
        return obj(f"{key}_{part}", at, comps=[mesh("box", size, colour, offset=(0, -size[1] / 2, 0))])
    return [limb("legL", (-HIP_APART, HIP, 0), LEG, trousers),
            limb("legR", (HIP_APART, HIP, 0), LEG, trousers),
            limb("armL", (-SHOULDER_APART, SHOULDER, 0), ARM, shirt),
            limb("armR", (SHOULDER_APART, SHOULDER, 0), ARM, shirt)]


def walker(key, pos, shirt, *, trousers=TROUSERS, skin=SKIN, yaw=0, motion=(), active=None, id=None):
    """A person in a `shirt` colour whose legs and arms swing as they go;
    `motion` are the components that move them, before the body's mesh."""
    comps = [*motion, mesh("box", BODY, shirt, offset=(0, BODY_LIFT, 0)), {"type": "WalkCycle"}]
    head = obj(f"{key}_head", (0, HEAD_HEIGHT, 0), comps=[mesh("sphere", HEAD, skin)])
    return obj(key, pos, (0, yaw, 0), comps=comps, children=limbs(key, shirt, trousers) + [head], active=active,
               id=id)


def walk_path(points, delay=0.0, pace=PACE):
    """A walk of their own through `points` (in the parent's space, the
    first where they set off), `delay` seconds after they are shown."""
    return {"type": "WalkPath", "points": [[round(c, 3) for c in p] for p in points], "pace": pace,
            "delay": delay}


def walk_time(points, delay=0.0, pace=PACE):
    """Seconds from being shown to the last point: the scripts hold the
    walks to the sequences' waits with it."""
    metres = sum(sum((a - b) ** 2 for a, b in zip(p, q)) ** 0.5 for p, q in zip(points, points[1:]))
    return delay + metres / pace
