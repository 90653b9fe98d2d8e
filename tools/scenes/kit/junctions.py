"""City-building pieces for districts laid out by their streets' centre
lines: straight and bent road strips with their markings and pavements,
junction squares, roundabouts, traffic lights that switch by themselves,
rows of buildings along a street, bus shelters and a few landmarks.

Metres, Y up; heading 0 faces +Z, 90 faces +X. Vehicles keep to the right:
a lane is `lane` metres right of the centre line, as seen along the road.
Everything here is scenery except the traffic light's TrafficLight, which
traffic and the autopilot stop for while it is red.
"""
import math

from .objects import box_collider, camera_blocker, obj
from .parts import FACADE_OFFICES, FACADE_SHOPS, box, heading, mesh
from .streets import building

ASPHALT = "#3a3d42"
JUNCTION_GREY = "#414449"
PAVEMENT = "#b9b4aa"
GRASS = "#5d8a4a"
WHITE = "#f2f2f2"
# Blocks this tall or taller are offices.
OFFICE_HEIGHT = 10
YELLOW = "#f2c230"
WATER = "#3f7fb5"

# Painted lines lie just over the asphalt, which lies just under the ground's
# top, so neither flickers against the other.
ASPHALT_Y = -0.02
PAINT_Y = 0.004
PAVEMENT_H = 0.16
# How far past its ends a bent road's pieces reach, so that they meet
# without gaps on the outside of the bend.
PIECE_OVERLAP = 0.6


def _unit(a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dz)
    return dx / n, dz / n, n


def road(key, a, b, width, walk=3.0, centre=YELLOW, dashed=False, extra=0.0):
    """A straight road from `a` to `b` (ground points x, z): asphalt, a
    centre line (solid, or dashed where overtaking is allowed), white edge
    lines and a pavement `walk` wide each side (none when 0)."""
    ux, uz, n = _unit(a, b)
    n += extra
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    yaw = round(heading(ux, uz), 2)
    kids = []
    if centre:
        if dashed:
            step = 6.0
            count = max(1, int(n // step))
            for k in range(count):
                t = -n / 2 + (k + 0.5) * step
                kids.append(box("Dash", (0, PAINT_Y - ASPHALT_Y, t), (0.25, 0.01, 3.0), centre, emissive=True))
        else:
            kids.append(box("Centre", (0, PAINT_Y - ASPHALT_Y, 0), (0.3, 0.01, n), centre, emissive=True))
    for side in (-1, 1):
        kids.append(box("Edge", (side * (width / 2 - 0.4), PAINT_Y - ASPHALT_Y, 0), (0.2, 0.01, n), WHITE,
                        emissive=True))
        if walk:
            kids.append(box("Walk", (side * (width / 2 + walk / 2), PAVEMENT_H / 2 - ASPHALT_Y + 0.0, 0),
                            (walk, PAVEMENT_H, n), PAVEMENT))
    return obj(key, (mid[0], ASPHALT_Y, mid[1]), (0, yaw, 0), [mesh("box", (width, 0.04, n), ASPHALT)], kids)


def bent_road(key, points, width, walk=3.0, centre=YELLOW):
    """A road along a polyline (a curve given as its points): one straight
    piece per stretch, each a little longer so the pieces overlap."""
    return obj(key, children=[road("Piece", p, q, width, walk, centre, extra=PIECE_OVERLAP)
                              for p, q in zip(points, points[1:])])


def arc_points(centre, radius, start_deg, end_deg, step_deg=10):
    """Points on a circle about `centre` from angle `start_deg` to `end_deg`
    (angles from +X towards +Z, so increasing angles go anticlockwise seen
    from above with north up)."""
    n = max(1, int(abs(end_deg - start_deg) / step_deg))
    out = []
    for i in range(n + 1):
        t = math.radians(start_deg + (end_deg - start_deg) * i / n)
        out.append((centre[0] + radius * math.cos(t), centre[1] + radius * math.sin(t)))
    return out


def junction(key, x, z, size=24.0, crossings=()):
    """The square where roads meet; `crossings` are the headings of the
    arms that get a zebra crossing just outside the square."""
    kids = []
    for h in crossings:
        r = math.radians(h)
        fx, fz = math.sin(r), math.cos(r)
        cx, cz = fx * (size / 2 + 3), fz * (size / 2 + 3)
        stripes = []
        for i in range(7):
            off = -size / 2 + 3 + i * (size - 6) / 6
            stripes.append(box("Stripe", (cx + fz * off, PAINT_Y + 0.001 - ASPHALT_Y, cz - fx * off),
                               (0.9, 0.01, 4.0), WHITE, rot=(0, h, 0), emissive=True))
        kids.append(obj("Zebra", children=stripes))
    return obj(key, (x, ASPHALT_Y + 0.005, z), None, [mesh("box", (size, 0.04, size), JUNCTION_GREY)], kids or None)


def roundabout(key, x, z, outer, island, monument=None):
    """A round junction: the ring's asphalt out to `outer`, a kerbed grassy
    island of radius `island` and whatever stands on it."""
    kids = [obj("Kerb", (0, 0.1 - ASPHALT_Y, 0), None,
                [mesh("cylinder", (2 * island + 0.8, 0.2, 2 * island + 0.8), "#e8e4da")]),
            obj("Island", (0, 0.24 - ASPHALT_Y, 0), None, [mesh("cylinder", (2 * island, 0.12, 2 * island), GRASS)]),
            obj("RingLine", (0, PAINT_Y - ASPHALT_Y, 0), None,
                [mesh("cylinder", (2 * outer - 1.2, 0.01, 2 * outer - 1.2), WHITE, emissive=True)],
                [obj("Inside", (0, 0.002, 0), None,
                     [mesh("cylinder", (2 * outer - 1.6, 0.01, 2 * outer - 1.6), ASPHALT)])])]
    if monument:
        kids.append(monument)
    return obj(key, (x, ASPHALT_Y + 0.004, z), None, [mesh("cylinder", (2 * outer, 0.04, 2 * outer), JUNCTION_GREY)],
               kids)


# How far a traffic light's lamps stand from their pole, towards the road:
# clear of the lane, whose buses and chase cameras pass under nothing.
SIGNAL_BESIDE_POLE = 0.75


def signal_blocker():
    """What the cameras keep out of at a traffic light: its pole, the bracket
    and the lamps beside it (in the pole's space, the road at -X)."""
    x0, x1 = -SIGNAL_BESIDE_POLE - 0.45, 0.125
    return camera_blocker((round(x1 - x0, 3), 6.0, 0.6), (round((x0 + x1) / 2, 3), 3.0, 0))


# The end of each green shown amber, as a warning (for the traffic it is still green).
AMBER_SECONDS = 3.0
# A lit lamp sits a little proud of its dark glass, so the two never fight
# for the same pixels.
LAMP_GLASS_Z = -0.36
LAMP_LIT_Z = -0.38


# The arrow painted in a lane before its stop line: how far back it stands,
# its shaft's length and its head's.
ARROW_BACK = 7.0
ARROW_SHAFT = 3.0
ARROW_HEAD = 1.3


def lane_arrow():
    """An arrow painted ahead in the lane, before the stop line (in the stop
    line's space, the lane coming from -Z)."""
    y = PAINT_Y + 0.002
    head = [mesh("box", (0.22, 0.01, ARROW_HEAD), WHITE, emissive=True) for _ in (0, 1)]
    return obj("Arrow", (0, y, -ARROW_BACK), None, [mesh("box", (0.3, 0.01, ARROW_SHAFT), WHITE, emissive=True)], [
        obj(f"Head{k}", (side * 0.4, 0, ARROW_SHAFT / 2 - 0.45), (0, side * -35, 0), [head[k]])
        for k, side in enumerate((-1, 1))])


# How far past a light's stop line its check volume reaches (metres).
CHECK_DEPTH = 2.0


def signal(key, oid, stop, travel_heading, lane_right, green, red, offset, lane_width=3.5, check_tag=None):
    """A traffic light for the lane going `travel_heading`, its stop line
    at `stop` (the lane's centre), its pole on the kerb `lane_right` metres
    right of the lane. It switches by itself: `green` seconds green, then
    `red` seconds red, starting `offset` seconds into its cycle. Traffic and
    the autopilot stop at the line while it is red; the lamps show which,
    amber for the last AMBER_SECONDS of the green. With `check_tag`, the
    stop line is also a trigger volume of that tag just past the line,
    which the bus meets as its front crosses it (the class reacting to the
    tag reads the light on the same object)."""
    assert green > AMBER_SECONDS, f"{key}: its green is over before its amber"
    r = math.radians(travel_heading)
    rx, rz = math.cos(r), -math.sin(r)
    pole = (stop[0] + rx * lane_right, stop[1] + rz * lane_right)
    lamp = lambda n, y, col, em, i=None: obj(n, (0, y, LAMP_LIT_Z if em else LAMP_GLASS_Z), None,
                                             [mesh("sphere", (0.55, 0.55, 0.2), col, emissive=em)], id=i)
    # In the pole's space: +X is right of the lane, so the lane is at -X.
    # The lamps hang beside the pole, not over the lane, where the chase
    # camera passes.
    head = obj("Head", (-SIGNAL_BESIDE_POLE, 4.6, 0), None, [mesh("box", (0.9, 2.2, 0.6), "#1e1f22")], [
        lamp("RedOff", 0.68, "#4a1515", False),
        lamp("Red", 0.68, "#ff2a2a", True, oid + "Red"),
        lamp("AmberOff", 0.0, "#4a3a10", False),
        lamp("Amber", 0.0, "#ffb020", True, oid + "Amber"),
        lamp("GreenOff", -0.68, "#123d1c", False),
        lamp("Green", -0.68, "#2ee05a", True, oid + "Green")])
    comps = [{"type": "TrafficLight", "cycle": True, "greenSeconds": green, "redSeconds": red,
              "offset": offset, "width": lane_width, "amberSeconds": AMBER_SECONDS, "redLamp": oid + "Red",
              "amberLamp": oid + "Amber", "greenLamp": oid + "Green"}]
    if check_tag:
        comps.append(box_collider((lane_width * 2, 3, CHECK_DEPTH), (0, 1.5, CHECK_DEPTH / 2), trigger=True))
    stop_obj = obj("StopLine", (-lane_right, 0, 0), None, comps,
                   [obj("Paint", (0, PAINT_Y + 0.002, 0.3), None,
                        [mesh("box", (lane_width * 2 - 0.4, 0.01, 0.6), WHITE, emissive=True)]),
                    lane_arrow()], id=oid, tag=check_tag)
    return obj(key, (pole[0], 0, pole[1]), (0, travel_heading, 0),
               [mesh("cylinder", (0.25, 6, 0.25), "#2b2d30", offset=(0, 3, 0)), signal_blocker()],
               [obj("Arm", (-SIGNAL_BESIDE_POLE / 2, 5.9, 0), None,
                    [mesh("box", (SIGNAL_BESIDE_POLE + 0.4, 0.2, 0.2), "#2b2d30")]),
                head, stop_obj])


def frontage(key, a, b, side, setback, rnd, colours, heights, depth=(10, 16), gap=(2, 5), solid=False):
    """Buildings along the side (`side` 1: right of a to b, -1: left) of a
    straight street, their fronts `setback` metres from its centre line."""
    ux, uz, n = _unit(a, b)
    rx, rz = uz * side, -ux * side
    yaw = round(heading(-rx, -rz), 2)  # the fronts face the street
    out = []
    t = rnd.uniform(1, 4)
    k = 0
    while True:
        w = rnd.uniform(8, 16)
        if t + w > n:
            break
        d = rnd.uniform(*depth)
        h = rnd.choice(heights)
        c = t + w / 2
        off = setback + d / 2
        px, pz = a[0] + ux * c + rx * off, a[1] + uz * c + rz * off
        col = colours[k % len(colours)]
        kids = [obj("Roof", (0, h, 0), None, [mesh("box", (w * 0.9, 0.5, d * 0.9), "#5b5b5b", offset=(0, 0.25, 0))])]
        # The taller blocks are offices, the lower ones shops with flats.
        out.append(building("Building", (round(px, 2), 0, round(pz, 2)), (round(w, 2), h, round(d, 2)), col,
                            rot=(0, yaw, 0), children=kids, solid=solid,
                            pattern=FACADE_OFFICES if h >= OFFICE_HEIGHT else FACADE_SHOPS))
        t += w + rnd.uniform(*gap)
        k += 1
    return obj(key, children=out)


def along(a, b, every, start=0.0):
    """Points every `every` metres from `a` towards `b`."""
    ux, uz, n = _unit(a, b)
    out = []
    t = start
    while t <= n:
        out.append((a[0] + ux * t, a[1] + uz * t))
        t += every
    return out


def placed(template, key, pos, yaw=0.0):
    """An object made from one of the scene's templates."""
    o = {"name": key, "use": template, "pos": [round(pos[0], 2), 0, round(pos[1], 2)]}
    if yaw:
        o["rot"] = [0, round(yaw, 2), 0]
    return o


def templates():
    """What the districts place again and again, defined once in the file."""
    lamp = obj("StreetLamp", comps=[mesh("cylinder", (0.2, 7, 0.2), "#55595e", offset=(0, 3.5, 0))],
               children=[obj("Arm", (0, 7, 0.9), None, [mesh("box", (0.15, 0.15, 1.8), "#55595e")]),
                         obj("Bulb", (0, 6.85, 1.7), None, [mesh("sphere", (0.45, 0.3, 0.45), "#fff3c4",
                                                                  emissive=True)])])
    trees = {}
    for name, crown, h in (("TreeRound", "#4c8c3f", 4.6), ("TreeDark", "#356b32", 5.4), ("TreeLight", "#5f9e47", 3.8)):
        trees[name] = obj(name, comps=[mesh("cylinder", (0.35, h, 0.35), "#6b4a2b", offset=(0, h / 2, 0))],
                          children=[obj("Crown", (0, h, 0), None, [mesh("sphere", (3.2, 3.0, 3.2), crown),
                                                                      camera_blocker((3.2, 3.0, 3.2))])])
    shelter = obj("BusShelter", comps=[mesh("box", (4.2, 0.12, 1.8), "#6c7a89", offset=(0, 2.6, 0))], children=[
        obj("Back", (0, 1.3, 0.85), None, [mesh("box", (4.2, 2.5, 0.08), "#a9cce3")]),
        obj("Bench", (0, 0.45, 0.5), None, [mesh("box", (3.2, 0.1, 0.5), "#7b5b3a")]),
        obj("Sign", (2.3, 0, 0), None, [mesh("cylinder", (0.1, 3.0, 0.1), "#55595e", offset=(0, 1.5, 0))],
            [obj("Plate", (0, 2.9, 0), None, [mesh("box", (0.7, 0.7, 0.06), "#1f6fb2", emissive=True)])])])
    parked = obj("ParkedCar", comps=[mesh("box", (1.9, 1.0, 4.4), "#7f8c8d", offset=(0, 0.75, 0))],
                 children=[obj("Cabin", None, None, [mesh("box", (1.7, 0.7, 2.3), "#2c3e50", offset=(0, 1.55, -0.2))])])
    containers = {}
    for name, colour in (("ContainerRed", "#b5402f"), ("ContainerBlue", "#2f5f9e"), ("ContainerGreen", "#3f7f4f")):
        containers[name] = obj(name, comps=[mesh("box", (2.5, 2.6, 12), colour, offset=(0, 1.3, 0))])
    return {"StreetLamp": lamp, **trees, "BusShelter": shelter, "ParkedCar": parked, **containers}


# ------------------------------------------------------------- landmarks

def lighthouse(key, x, z):
    return obj(key, (x, 0, z), None, [mesh("cylinder", (4.5, 22, 4.5), "#f4f4f4", offset=(0, 11, 0))], [
        obj("BandLow", (0, 6, 0), None, [mesh("cylinder", (4.6, 2.5, 4.6), "#c0392b")]),
        obj("BandHigh", (0, 15, 0), None, [mesh("cylinder", (4.6, 2.5, 4.6), "#c0392b")]),
        obj("Lantern", (0, 23.5, 0), None, [mesh("cylinder", (3.2, 3, 3.2), "#fff3c4", emissive=True)]),
        obj("Cap", (0, 25.6, 0), None, [mesh("sphere", (3.6, 2.0, 3.6), "#2c3e50")])])


def crane(key, x, z, yaw):
    return obj(key, (x, 0, z), (0, yaw, 0), [mesh("box", (1.6, 28, 1.6), "#e67e22", offset=(0, 14, 0))], [
        obj("Jib", (0, 28, 8), None, [mesh("box", (1.2, 1.2, 26), "#e67e22")]),
        obj("Counterweight", (0, 27.5, -6), None, [mesh("box", (2.4, 2.4, 3), "#4d4d4d")]),
        obj("Cable", (0, 20, 18), None, [mesh("box", (0.1, 16, 0.1), "#333333")]),
        obj("Cab", (0, 26, 1), None, [mesh("box", (2.2, 2, 2.2), "#34495e")])])


def church(key, x, z, yaw):
    return obj(key, (x, 0, z), (0, yaw, 0), [mesh("box", (14, 12, 26), "#d8cbb3", offset=(0, 6, 0))], [
        obj("Roof", (0, 12, 0), (0, 0, 45), [mesh("box", (10, 10, 26.5), "#7b3f2a")]),
        obj("Tower", (0, 0, -15), None, [mesh("box", (7, 30, 7), "#cbbd9f", offset=(0, 15, 0))],
            [obj("Clock", (0, 22, -3.6), None, [mesh("cylinder", (3, 0.2, 3), "#f5f5f5", emissive=True)]),
             obj("Spire", (0, 34, 0), None, [mesh("cylinder", (0.8, 9, 0.8), "#5b3a29")])]),
        obj("Door", (0, 0, -18.6), None, [mesh("box", (2.4, 4, 0.3), "#4a3020", offset=(0, 2, 0))])])


def fountain(key, x, z):
    return obj(key, (x, 0, z), None, [mesh("cylinder", (9, 0.8, 9), "#c9c2b4", offset=(0, 0.4, 0))], [
        obj("Water", (0, 0.82, 0), None, [mesh("cylinder", (8, 0.05, 8), WATER, emissive=True)]),
        obj("Column", (0, 0, 0), None, [mesh("cylinder", (1, 3.5, 1), "#c9c2b4", offset=(0, 1.75, 0))]),
        obj("Bowl", (0, 3.6, 0), None, [mesh("cylinder", (3.4, 0.5, 3.4), "#c9c2b4")])])


def stadium(key, x, z):
    stands = []
    for k, (dx, dz, w, d) in enumerate(((0, 36, 80, 10), (0, -36, 80, 10), (45, 0, 10, 62), (-45, 0, 10, 62))):
        stands.append(obj("Stand", (dx, 0, dz), None, [mesh("box", (w, 14, d), "#95a5a6", offset=(0, 7, 0))],
                          [obj("Seats", (0, 14, 0), None, [mesh("box", (w * 0.96, 0.4, d * 0.9),
                                                                 "#c0392b" if k % 2 else "#2471a3")])]))
    pitch = obj("Pitch", (0, 0.05, 0), None, [mesh("box", (78, 0.1, 60), "#3f8f3a")])
    masts = [obj("Floodlight", (sx * 50, 0, sz * 40), None, [mesh("cylinder", (0.6, 30, 0.6), "#7f8c8d", offset=(0, 15, 0))],
                 [obj("Lamps", (0, 30, 0), None, [mesh("box", (4, 2, 0.6), "#fffbe0", emissive=True)])])
             for sx in (-1, 1) for sz in (-1, 1)]
    return obj(key, (x, 0, z), None, None, [pitch] + stands + masts)


def obelisk(key):
    return obj(key, (0, 0.3, 0), None, [mesh("box", (2.2, 1.2, 2.2), "#bdb6a8", offset=(0, 0.6, 0))], [
        obj("Needle", (0, 1.2, 0), None, [mesh("box", (1.2, 14, 1.2), "#d5cfc2", offset=(0, 7, 0))]),
        obj("Tip", (0, 15.6, 0), None, [mesh("sphere", (1.3, 1.6, 1.3), "#f7c948", emissive=True)])])
