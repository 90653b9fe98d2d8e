#!/usr/bin/env python3
"""Writes content/scenes/Mode3.json: the traffic-rules city, its levels,
the three buses, the traffic lights, the pedestrians and the level UI.

    python3 tools/scenes/mode3.py [--out DIR]   # default: content/scenes

Layout (metres, Y up): avenues run along Z ("north"), streets along X
("east"). Roads are 14 m wide with one 3.5 m lane each way; buses drive on
the right, so a northbound bus keeps to x = avenue + 3.5 and an eastbound one
to z = street - 3.5. Heading 0 faces +Z, heading 90 faces +X (a right turn
from north).
"""
import math
import random

from kit import buses as fleet
from kit import guidance, hud, objects, output, panels, people, stars, streets, switches, traffic, volumes
from kit import junctions as J
from kit.objects import audio, body, box_collider, camera, obj
from kit.parts import FACADE_OFFICES, FACADE_SHOPS, box, exhaust, mesh
from kit.streets import building
from kit.ui import anchored, call, label, set_active, words

objects.use(objects.MODE3)

# The level controller, which the buttons call.
C = "controller"

ROAD_W = 14.0
# The levels played at dusk (0 the first).
DUSK_LEVELS = (1,)
# Blocks this tall or taller are offices.
OFFICE_HEIGHT = 12
LANE = 3.5
JUNCTION = 24.0
SIDEWALK = 3.0

AVENUES = {"A": (0.0, -70.0, 340.0), "B": (200.0, -20.0, 340.0), "C": (-150.0, -20.0, 340.0),
           "D": (-75.0, 100.0, 340.0)}
STREETS = {"S1": (100.0, -170.0, 220.0), "S2": (250.0, -170.0, 220.0)}

ASPHALT = "#3a3d42"
JUNCTION_GREY = "#414449"
PAVEMENT = "#b9b4aa"
GRASS = "#5d8a4a"
WHITE = "#f2f2f2"
YELLOW = "#f2c230"

ids = set()


def uid(base):
    """An id of its own for a level's volume: the second volume with the
    same tag in a level gets _2, and so on."""
    i = base
    n = 1
    while i in ids:
        n += 1
        i = f"{base}_{n}"
    ids.add(i)
    return i


# ---------------------------------------------------------------- the city

def junctions():
    out = []
    for an, (x, z0, z1) in AVENUES.items():
        for sn, (z, x0, x1) in STREETS.items():
            if z0 - 1 <= z <= z1 + 1 and x0 - 1 <= x <= x1 + 1:
                out.append((an + sn, x, z))
    return out


def near_junction(x, z, margin):
    for _, jx, jz in junctions():
        if abs(x - jx) < JUNCTION / 2 + margin and abs(z - jz) < JUNCTION / 2 + margin:
            return True
    return False


def on_road(x, z, margin):
    for _, (ax, z0, z1) in AVENUES.items():
        if abs(x - ax) < ROAD_W / 2 + margin and z0 - margin < z < z1 + margin:
            return True
    for _, (sz, x0, x1) in STREETS.items():
        if abs(z - sz) < ROAD_W / 2 + margin and x0 - margin < x < x1 + margin:
            return True
    return False


def segments(lo, hi, cuts):
    """Pieces of [lo, hi] outside the junction squares centred on `cuts`."""
    pts = [lo]
    for c in sorted(cuts):
        if lo < c < hi:
            pts += [c - JUNCTION / 2, c + JUNCTION / 2]
    pts.append(hi)
    out = []
    for a, b in zip(pts[0::2], pts[1::2]):
        if b - a > 0.5:
            out.append((a, b))
    return out


def city():
    rnd = random.Random(7)
    kids = [box("Ground", (25, -0.06, 135), (560, 0.1, 500), GRASS)]
    roads = []
    marks = []
    walks = []
    for an, (x, z0, z1) in AVENUES.items():
        cuts = [z for _, (z, a, b) in STREETS.items() if a <= x <= b and z0 <= z <= z1]
        roads.append(box(f"Avenue{an}", (x, -0.02, (z0 + z1) / 2), (ROAD_W, 0.04, z1 - z0), ASPHALT))
        for a, b in segments(z0, z1, cuts):
            mid, ln = (a + b) / 2, b - a
            marks.append(box(f"Avenue{an}Centre", (x, 0.004, mid), (0.3, 0.01, ln), YELLOW, emissive=True))
            for side in (-1, 1):
                marks.append(box(f"Avenue{an}Edge", (x + side * (ROAD_W / 2 - 0.4), 0.004, mid), (0.2, 0.01, ln),
                                 WHITE, emissive=True))
                walks.append(box(f"Avenue{an}Walk", (x + side * (ROAD_W / 2 + SIDEWALK / 2), 0.08, mid),
                                 (SIDEWALK, 0.16, ln), PAVEMENT))
    for sn, (z, x0, x1) in STREETS.items():
        cuts = [x for _, (x, a, b) in AVENUES.items() if a <= z <= b and x0 <= x <= x1]
        roads.append(box(f"Street{sn}", (((x0 + x1) / 2), -0.021, z), (x1 - x0, 0.04, ROAD_W), ASPHALT))
        for a, b in segments(x0, x1, cuts):
            mid, ln = (a + b) / 2, b - a
            marks.append(box(f"Street{sn}Centre", (mid, 0.004, z), (ln, 0.01, 0.3), YELLOW, emissive=True))
            for side in (-1, 1):
                marks.append(box(f"Street{sn}Edge", (mid, 0.004, z + side * (ROAD_W / 2 - 0.4)), (ln, 0.01, 0.2),
                                 WHITE, emissive=True))
                walks.append(box(f"Street{sn}Walk", (mid, 0.08, z + side * (ROAD_W / 2 + SIDEWALK / 2)),
                                 (ln, 0.16, SIDEWALK), PAVEMENT))
    for name, x, z in junctions():
        roads.append(box(f"Junction{name}", (x, -0.015, z), (JUNCTION, 0.04, JUNCTION), JUNCTION_GREY))
    kids.append(obj("Roads", children=roads))
    kids.append(obj("RoadMarkings", children=marks))
    kids.append(obj("Sidewalks", children=walks))

    # Buildings along the blocks, set back behind the sidewalks.
    palette = ["#c96f53", "#d9b98c", "#8fa3b8", "#a7a29a", "#e0d5c1", "#7f8c8d", "#b5651d", "#9bb7a0",
               "#c4a7d6", "#e8e1d0"]
    buildings = []
    for i in range(900):
        x = rnd.uniform(-200, 250)
        z = rnd.uniform(-80, 360)
        w, d = rnd.uniform(10, 20), rnd.uniform(10, 20)
        h = rnd.choice([6, 9, 12, 15, 18, 24, 30])
        half = max(w, d) / 2 + 11.5
        if on_road(x, z, half - ROAD_W / 2) or near_junction(x, z, half):
            continue
        if any(abs(x - b[0]) < (w + b[2]) / 2 + 3 and abs(z - b[1]) < (d + b[3]) / 2 + 3 for b in buildings):
            continue
        # Only the blocks that line the roads: a building must face one.
        if not on_road(x, z, half + 12 - ROAD_W / 2):
            continue
        buildings.append((x, z, w, d, h))
    bobjs = []
    for n, (x, z, w, d, h) in enumerate(buildings):
        col = palette[n % len(palette)]
        # Offices of glass bands stand over the lower blocks of shops.
        bobjs.append(building(f"Building{n}", (x, 0, z), (w, h, d), col, solid=False,
                              pattern=FACADE_OFFICES if h >= OFFICE_HEIGHT else FACADE_SHOPS,
                              children=[obj("Roof", (0, h, 0), None, [mesh("box", (w * 0.9, 0.6, d * 0.9), "#5b5b5b",
                                                                          offset=(0, 0.3, 0))])]))
    kids.append(obj("Buildings", children=bobjs))

    # Trees and street lamps on the sidewalks.
    trees = []
    lamps = []
    for an, (x, z0, z1) in AVENUES.items():
        for side in (-1, 1):
            z = z0 + 8
            k = 0
            while z < z1 - 4:
                if not near_junction(x, z, 4):
                    tx = x + side * (ROAD_W / 2 + SIDEWALK - 0.6)
                    if k % 3 == 2:
                        lamps.append(street_lamp(tx, z, 90 if side < 0 else -90))
                    else:
                        trees.append(tree(tx, z, rnd))
                    k += 1
                z += 14
    for sn, (z, x0, x1) in STREETS.items():
        for side in (-1, 1):
            x = x0 + 8
            k = 0
            while x < x1 - 4:
                if not near_junction(x, z, 4) and not on_road(x, z, 1):
                    tz = z + side * (ROAD_W / 2 + SIDEWALK - 0.6)
                    if k % 3 == 2:
                        lamps.append(street_lamp(x, tz, 180 if side > 0 else 0))
                    else:
                        trees.append(tree(x, tz, rnd))
                    k += 1
                x += 14
    kids.append(obj("Trees", children=trees))
    kids.append(obj("StreetLamps", children=lamps))

    # Zebra crossings and stop lines of the levels' stops.
    zebra = []
    for name, cx, cz in (("CrossingA", 0.0, 60.0), ("CrossingD", -75.0, 165.0)):
        stripes = [box("Stripe", (cx - ROAD_W / 2 + 1 + i * 1.5, 0.005, cz), (0.8, 0.01, 5), WHITE, emissive=True)
                   for i in range(9)]
        zebra.append(obj(name, children=stripes))
    for name, cx in (("StopLineA2", 0.0), ("StopLineD2", -75.0)):
        zebra.append(box(name, (cx + LANE, 0.006, 236.5), (ROAD_W / 2, 0.01, 0.6), WHITE, emissive=True))
    kids.append(obj("Crossings", children=zebra))
    return obj("City", id="city", children=kids)


def tree(x, z, rnd):
    h = rnd.uniform(3.5, 5.5)
    return streets.tree("Tree", (x, 0, z), h, h, (3.2, 3.0, 3.2), rnd.choice(["#3f7a3a", "#4c8c3f", "#356b32"]))


def street_lamp(x, z, yaw):
    return obj("StreetLamp", (x, 0, z), (0, yaw, 0), [mesh("cylinder", (0.2, 7, 0.2), "#55595e", offset=(0, 3.5, 0))],
               [obj("Arm", (0, 7, 0.9), None, [mesh("box", (0.15, 0.15, 1.8), "#55595e")]),
                obj("Bulb", (0, 6.85, 1.7), None, [mesh("sphere", (0.45, 0.3, 0.45), "#fff3c4", emissive=True)])])


# ------------------------------------------------------- lights and people

# How far a signal's lamps stand from their pole, towards the road.
SIGNAL_BESIDE_POLE = J.SIGNAL_BESIDE_POLE


def traffic_light(name, cx, drum_id, green_id):
    """A signal over the northbound lane before the junction at (cx, 250).
    The lamp drum turns half a turn while "signalon" is true: its front face
    shows green, its back face red."""
    pole_x = cx + ROAD_W / 2 + 1.2
    lamp = lambda n, y, col, em, z, oid=None: obj(n, (0, y, z), None, [mesh("sphere", (0.55, 0.55, 0.2), col,
                                                                              emissive=em)], id=oid)
    front = -0.36
    back = 0.36
    # On the pole at the roadside, not over the lane: over the lane it hung
    # where the chase camera passes, which went through it.
    drum = obj("SignalDrum", (-SIGNAL_BESIDE_POLE, 4.6, 0), None,
               [mesh("box", (0.9, 2.2, 0.6), "#1e1f22"),
                {"type": "Animator", "parameters": ["signalon"], "param": "signalon", "onRotation": [0, 180, 0],
                 "speed": 6}],
               [obj("FrontFace", children=[
                   lamp("RedOff", 0.68, "#4a1515", False, front),
                   lamp("AmberOff", 0.0, "#4a3a10", False, front),
                   lamp("Green", -0.68, "#2ee05a", True, front, green_id)]),
                obj("BackFace", children=[
                    lamp("Red", 0.68, "#ff2a2a", True, back),
                    lamp("AmberOff", 0.0, "#4a3a10", False, back),
                    lamp("GreenOff", -0.68, "#123d1c", False, back)])],
               id=drum_id)
    # What traffic and the autopilot stop for: a traffic light on the stop
    # line of the northbound lane, red while the drum's "signalon" is.
    stop = obj("TrafficStop", (cx + LANE - pole_x, 0, 0.5), None,
               [{"type": "TrafficLight", "cycle": False, "width": LANE}], id=drum_id + "Stop")
    return obj(name, (pole_x, 0, 236.0), None, [mesh("cylinder", (0.25, 6, 0.25), "#2b2d30", offset=(0, 3, 0)),
                                                J.signal_blocker(),
                                                {"type": "SignalTrafficLights", "signal": drum_id,
                                                 "param": "signalon", "lights": [drum_id + "Stop"]}],
               [obj("Arm", (-SIGNAL_BESIDE_POLE / 2, 5.9, 0), None,
                    [mesh("box", (SIGNAL_BESIDE_POLE + 0.4, 0.2, 0.2), "#2b2d30")]),
                drum,
                obj("Sign", (0, 3.2, -0.2), None, [mesh("box", (0.8, 0.8, 0.05), "#f5f5f5")]),
                stop])


def pedestrian(name, oid, start, end, shirt):
    """A walker who crosses to `end` once the controller starts their
    follower (as the bus comes to the crossing)."""
    walk = [{"type": "Animator", "parameters": ["walk"], "walkParam": "walk"},
            {"type": "WaypointFollower", "enabled": False, "points": [list(end)], "speed": 1.6, "walkBool": "walk"}]
    return people.walker(name, start, shirt, skin="#e0b08a", yaw=90 if end[0] > start[0] else -90, motion=walk,
                         id=oid)


# ------------------------------------------------------------------ levels

# What Player_M3 reacts to, by the names its class gives the tags (kTag...).
TAG_RIGHT_TURN_ALERT = "trig_alret"
TAG_LEFT_TURN_ALERT = "trig_alretLeft"
TAG_LEVEL3_ALERT = "trig_alretL3"
TAG_LEVEL4_ALERT = "trig_alretL4"
TAG_FINAL_LEVEL_ALERT = "triger_L5"
TAG_RIGHT_INDICATOR_CHECK = "Rule_Chek"
TAG_LEFT_INDICATOR_CHECK = "Rule_ChekL2"
TAG_SIGNAL = "signal"
TAG_RED_LIGHT_CHECK = "rulechek3"
TAG_FINAL_RED_LIGHT_CHECK = "rulechek5"
TAG_LIGHT_CHECK = "rulechek_light"
TAG_PEDESTRIANS = "manwalkL4"
TAG_MARKER = "chek"
TAG_FAIL = "fail"
TAG_FINISH = "Finish"
TAG_FINAL_RULES_CHECK = "rule_Chek_L5Final"
TAG_FINAL_FINISH = "FinisL5"


def arc(start, heading, turn, radius, step=15):
    """Points of a turn: from `start` facing `heading` (degrees), turning
    right (turn > 0) or left by |turn| degrees on a circle of `radius`."""
    h = math.radians(heading)
    fwd = (math.sin(h), math.cos(h))
    right = (math.cos(h), -math.sin(h))
    s = 1 if turn > 0 else -1
    cx = start[0] + right[0] * radius * s
    cz = start[1] + right[1] * radius * s
    pts = []
    n = int(abs(turn) / step)
    for i in range(1, n + 1):
        a = math.radians(step * i)
        # Position on the circle: start rotated about the centre.
        px = cx - right[0] * radius * s * math.cos(a) + fwd[0] * radius * math.sin(a)
        pz = cz - right[1] * radius * s * math.cos(a) + fwd[1] * radius * math.sin(a)
        pts.append((px, pz))
    return pts


class Route:
    def __init__(self, start):
        self.points = [start]
        self.signals = [""]
        self.waits = [0.0]
        self.speeds = [0.0]

    def to(self, x, z, signal="", wait=0.0, speed=0.0):
        self.points.append((x, z))
        self.signals.append(signal)
        self.waits.append(wait)
        self.speeds.append(speed)

    def turn(self, heading, turn, radius, speed=4.0):
        for p in arc(self.points[-1], heading, turn, radius):
            self.to(p[0], p[1], speed=speed)

    def component(self):
        last = max(i for i, s in enumerate(self.signals) if s) if any(self.signals) else 0
        lastw = max(i for i, w in enumerate(self.waits) if w) if any(self.waits) else 0
        lasts = max(i for i, s in enumerate(self.speeds) if s) if any(self.speeds) else 0
        return {"type": "RoutePath",
                "points": [[round(x, 2), 0, round(z, 2)] for x, z in self.points],
                "signals": self.signals[:last + 1],
                "waits": self.waits[:lastw + 1],
                "speeds": self.speeds[:lasts + 1],
                "defaultSpeed": 9}


def volume(tag, pos, across_x, level, children=None, name=None):
    """A trigger volume lying across a lane: across_x when the lane runs
    along Z (the volume is wide in X), else wide in Z."""
    size = [ROAD_W / 2, 3, 2] if across_x else [2, 3, ROAD_W / 2]
    return volumes.volume(name or tag, tag, (pos[0], 0, pos[1]), size, children=children, id=uid(f"L{level}_{tag}"))


def finish_gate(across_x):
    w = ROAD_W / 2 + 1
    posts = []
    for s in (-1, 1):
        p = (s * w / 2, 0, 0) if across_x else (0, 0, s * w / 2)
        posts.append(obj("Post", p, None, [mesh("cylinder", (0.4, 5, 0.4), "#f0f0f0", offset=(0, 2.5, 0))]))
    banner = obj("Banner", (0, 5, 0), None,
                 [mesh("box", (w, 1.1, 0.3) if across_x else (0.3, 1.1, w), "#1b1b1b")],
                 [obj("Checks", None, None, [mesh("box", (w * 0.9, 0.5, 0.35) if across_x else (0.35, 0.5, w * 0.9),
                                                   "#ffffff", emissive=True)])])
    line = obj("Line", (0, 0.006, 0), None, [mesh("box", (ROAD_W / 2, 0.01, 1.2) if across_x else
                                                   (1.2, 0.01, ROAD_W / 2), "#e8e8e8", emissive=True)])
    return obj("FinishGate", children=posts + [banner, line])


def fail_volume(level, pos, across_x):
    """A closed road: driving through the barrier leaves the route and fails."""
    boards = []
    for k in range(4):
        off = -2.6 + k * 1.75
        p = (off, 0, 0) if across_x else (0, 0, off)
        boards.append(obj("Barrier", p, None, [mesh("box", (1.5, 1.0, 0.25) if across_x else (0.25, 1.0, 1.5),
                                                    "#d93a2b" if k % 2 == 0 else "#f4f4f4", offset=(0, 0.9, 0))]))
    boards.append(obj("Sign", (0, 0, 0), None, [mesh("cylinder", (0.1, 2.2, 0.1), "#777777", offset=(0, 1.1, 0))],
                      [obj("NoEntry", (0, 2.5, 0), (0, 0 if across_x else 90, 0),
                           [mesh("cylinder", (0.9, 0.9, 0.08), "#d0202a", emissive=True)])]))
    v = volume(TAG_FAIL, pos, across_x, level, children=[obj("RoadClosed", children=boards)])
    v["components"][0]["size"] = [ROAD_W, 3, 2] if across_x else [2, 3, ROAD_W]
    return v


def chek_marker(level, pos):
    return volume(TAG_MARKER, pos, True, level, children=[
        obj("Passed", (0, 0.02, 0), None, [mesh("cylinder", (5.5, 0.02, 5.5), "#35d06b", emissive=True)],
            active=False),
        obj("Ahead", (0, 0.02, 0), None, [mesh("cylinder", (5.5, 0.02, 5.5), "#f3c623", emissive=True)])])


def arrow(pos, heading, color="#ffffff"):
    return obj("RoadArrow", (pos[0], 0.006, pos[1]), (0, heading, 0),
               [mesh("box", (0.5, 0.01, 3.0), color, emissive=True)],
               [obj("Head", (0, 0, 1.8), (0, 45, 0), [mesh("box", (1.2, 0.01, 1.2), color, emissive=True)])])


# ------------------------------------------------------------------ traffic
#
# Each level has its own traffic, inside its level object. The loops keep
# clear of the level's route and of its closed roads: they turn round on the
# road (a wide U-turn fits in its 14 m) before a closure or at a dead end, and
# never cross another loop at a junction without a light.

class LanePath:
    def __init__(self, x, z):
        self.points = [(x, z)]

    def to(self, x, z):
        self.points.append((x, z))
        return self

    def turn(self, heading, turn, radius):
        for p in arc(self.points[-1], heading, turn, radius, step=22.5):
            self.points.append(p)
        return self

    def uturn(self, cx, cz, heading, r=5.5):
        """Round to the other lane by the left, on a circle about (cx, cz) on
        the centre line, coming in heading `heading` in the right-hand lane."""
        h = math.radians(heading)
        f = (math.sin(h), math.cos(h))
        rt = (math.cos(h), -math.sin(h))
        for t in range(-30, 211, 30):
            a = math.radians(t)
            self.points.append((cx + r * (math.cos(a) * rt[0] + math.sin(a) * f[0]),
                                cz + r * (math.cos(a) * rt[1] + math.sin(a) * f[1])))
        # Back on the other lane.
        self.points.append((cx - 6 * f[0] - LANE * rt[0], cz - 6 * f[1] - LANE * rt[1]))
        return self

    def lane(self, oid, speed, loop=True):
        return traffic.lane("TrafficLane", [[round(x, 2), 0, round(z, 2)] for x, z in self.points], speed, loop, id=oid)


def street_loop(z, x_west, x_east):
    """Both lanes of a street along X between two turning points."""
    return (LanePath(x_west + 6, z - LANE).to(x_east - 6, z - LANE).uturn(x_east, z, 90)
            .to(x_west + 6, z + LANE).uturn(x_west, z, 270))


def s1_block_loop():
    """North on A, right into S1, right into B, round at B's south end, north
    on B, left into S1, left into A, round at A's south end."""
    A, B, S1 = AVENUES["A"][0], AVENUES["B"][0], STREETS["S1"][0]
    p = LanePath(A + LANE, -52).to(A + LANE, S1 - 14).turn(0, 90, 10.5)
    p.to(B - 11, S1 - LANE).turn(90, 90, 7.5)
    p.to(B - LANE, -6).uturn(B, -11, 180)
    p.to(B + LANE, S1 - 14.5).turn(0, -90, 18)
    p.to(A + 7, S1 + LANE).turn(270, -90, 10.5)
    p.to(A - LANE, -56).uturn(A, -61, 180)
    return p


def place(lane_obj, x, z):
    """Position, heading and next point of the spot on a lane nearest (x, z)."""
    lane = lane_obj["components"][0]
    return traffic.nearest_on_lane([(q[0], q[2]) for q in lane["points"]], x, z, loop=lane["loop"])


CAR_COLOURS = ["#e74c3c", "#3498db", "#f1c40f", "#ecf0f1", "#2ecc71", "#9b59b6", "#e67e22", "#34495e", "#1abc9c"]


def traffic_car(oid, k, colour, lane_obj, x, z, speed=0.0):
    """Traffic car k (its shape) on `lane_obj` nearest (x, z); the window
    draws its model, wheels and lights."""
    (px, pz), yaw, nxt = place(lane_obj, x, z)
    return traffic.car(oid, (px, 0, pz), yaw, fleet.car_body(k, colour), (1.9, 1.5, 4.4), lane_obj["id"], nxt, speed,
                       id=oid)


def level_traffic(lv):
    """The cars of level `lv` and the lanes they drive, as one object."""
    A, S1, S2 = AVENUES["A"][0], STREETS["S1"][0], STREETS["S2"][0]
    east_end, west_end = STREETS["S1"][2] - 7, STREETS["S1"][1] + 7
    lanes, cars = [], []

    def add_lane(name, path, speed, loop=True):
        lanes.append(path.lane(f"L{lv}_lane{name}", speed, loop))
        return lanes[-1]

    def add_cars(lane_obj, spots, speed=0.0):
        for x, z in spots:
            k = len(cars)
            cars.append(traffic_car(f"L{lv}_car{k}", lv + k, CAR_COLOURS[(lv * 2 + k) % len(CAR_COLOURS)], lane_obj, x, z, speed))

    nb, sb = A + LANE, A - LANE
    eb1, wb1, eb2, wb2 = S1 - LANE, S1 + LANE, S2 - LANE, S2 + LANE
    if lv in (0, 1):
        # Round the block of S1 between A and B, the way the level's bus goes.
        block = add_lane("Block", s1_block_loop(), 9.0)
        if lv == 0:  # the bus starts on A at z 20
            add_cars(block, [(nb, -40), (40, eb1), (140, eb1), (196.5, 60), (203.5, 40), (170, wb1), (90, wb1),
                             (sb, 50)])
        else:        # the bus starts on B at z 20
            add_cars(block, [(203.5, 60), (60, eb1), (150, eb1), (196.5, 70), (196.5, 10), (100, wb1), (40, wb1),
                             (sb, 20), (nb, 60)])
    elif lv == 2:
        # S1 the whole way, behind the bus's start; and a slow car ahead of the
        # bus that meets the red light and then parks on the far side.
        s1 = add_lane("S1", street_loop(S1, west_end, east_end), 9.0)
        add_cars(s1, [(-120, eb1), (20, eb1), (150, eb1), (160, wb1), (60, wb1), (-60, wb1)])
        ahead = LanePath(nb, 170).to(nb, 326).uturn(A, 331, 0).to(sb, 175).to(A - 5.6, 160).to(A - 5.6, 150)
        add_cars(add_lane("Ahead", ahead, 4.5, loop=False), [(nb, 172)])
    elif lv == 3:
        # The cross streets are closed either side of A: their traffic turns
        # round before the barriers.
        for name, z in (("S1", S1), ("S2", S2)):
            east = add_lane(name + "East", street_loop(z, A + 29, east_end), 8.5)
            west = add_lane(name + "West", street_loop(z, west_end, A - 29), 8.5)
            add_cars(east, [(80, z - LANE), (150, z + LANE)])
            add_cars(west, [(-80, z + LANE), (-130, z - LANE)])
    elif lv == 4:
        # S1 and S2 east of their closures by D.
        s1 = add_lane("S1East", street_loop(S1, -42, east_end), 8.5)
        s2 = add_lane("S2East", street_loop(S2, -46, east_end), 8.5)
        add_cars(s1, [(-20, eb1), (90, eb1), (150, wb1)])
        add_cars(s2, [(0, eb2), (120, eb2), (60, wb2)])
    elif lv in DISTRICT_TRAFFIC:
        # The outer districts' side streets, each loop turning round before
        # the level's closed roads and clear of the bus's route.
        for name, path, spots in DISTRICT_TRAFFIC[lv]():
            add_cars(add_lane(name, path, 8.5), spots)
    # Shown with the main menu's traffic setting on, as in the other modes.
    return obj("Traffic", id=f"L{lv}_traffic", comps=[{"type": "TrafficSwitch"}],
               children=[obj("Lanes", children=lanes), obj("Cars", children=cars)])


def levels():
    out = []
    starts = []
    finishes = []

    A, B, C, D = AVENUES["A"][0], AVENUES["B"][0], AVENUES["C"][0], AVENUES["D"][0]
    S1, S2 = STREETS["S1"][0], STREETS["S2"][0]
    nb = lambda ax: ax + LANE   # northbound lane of an avenue
    eb = lambda sz: sz - LANE   # eastbound lane of a street
    wb = lambda sz: sz + LANE   # westbound lane of a street

    # Level 0: a right turn at A/S1.
    lv = 0
    r = Route((nb(A), 20))
    r.to(nb(A), 35)
    r.to(nb(A), 60, signal="right")
    r.to(nb(A), 76)
    r.to(nb(A), 82.5, speed=4)
    r.turn(0, 90, 14)
    r.to(30, eb(S1), signal="off")
    r.to(50, eb(S1))
    r.to(78, eb(S1))
    kids = [volume(TAG_RIGHT_TURN_ALERT, (nb(A), 45), True, lv),
            volume(TAG_RIGHT_INDICATOR_CHECK, (nb(A), 78), True, lv),
            volume(TAG_FINISH, (68, eb(S1)), False, lv, children=[finish_gate(False)]),
            fail_volume(lv, (A, 118), True),
            fail_volume(lv, (-18, S1), False),
            arrow((nb(A), 66), 45)]
    out.append((r, kids))
    starts.append(((nb(A), 20), 0))
    finishes.append(((76, eb(S1) - 0.5), 90))

    # Level 1: a left turn at B/S1.
    lv = 1
    r = Route((nb(B), 20))
    r.to(nb(B), 35)
    r.to(nb(B), 60, signal="left")
    r.to(nb(B), 78)
    r.to(nb(B), 85.5, speed=6)
    r.turn(0, -90, 18, speed=6)
    r.to(175, wb(S1), signal="off")
    r.to(155, wb(S1))
    r.to(128, wb(S1))
    kids = [volume(TAG_LEFT_TURN_ALERT, (nb(B), 45), True, lv),
            volume(TAG_LEFT_INDICATOR_CHECK, (nb(B), 80), True, lv),
            volume(TAG_FINISH, (138, wb(S1)), False, lv, children=[finish_gate(False)]),
            fail_volume(lv, (B, 118), True),
            fail_volume(lv, (218, S1), False),
            arrow((nb(B), 66), -45)]
    out.append((r, kids))
    starts.append(((nb(B), 20), 0))
    finishes.append(((130, wb(S1) + 0.5), 270))

    # Level 2: the red light of A/S2.
    lv = 2
    r = Route((nb(A), 130))
    r.to(nb(A), 150)
    r.to(nb(A), 190)
    r.to(nb(A), 228, wait=6.5)
    r.to(nb(A), 260)
    r.to(nb(A), 312)
    kids = [volume(TAG_LEVEL3_ALERT, (nb(A), 150), True, lv),
            volume(TAG_SIGNAL, (nb(A), 205), True, lv),
            volume(TAG_RED_LIGHT_CHECK, (nb(A), 241), True, lv),
            volume(TAG_FINISH, (nb(A), 300), True, lv, children=[finish_gate(True)]),
            fail_volume(lv, (-18, S2), False),
            fail_volume(lv, (18, S2), False)]
    out.append((r, kids))
    starts.append(((nb(A), 130), 0))
    finishes.append(((nb(A) + 1, 308), 0))

    # Level 3: pedestrians at the zebra, markers, then the red light of A/S2.
    lv = 3
    r = Route((nb(A), -50))
    r.to(nb(A), -30)
    r.to(nb(A), 20)
    r.to(nb(A), 49, wait=9)
    r.to(nb(A), 80)
    r.to(nb(A), 125)
    r.to(nb(A), 190)
    r.to(nb(A), 228, wait=6.5)
    r.to(nb(A), 260)
    r.to(nb(A), 312)
    kids = [volume(TAG_LEVEL4_ALERT, (nb(A), -30), True, lv),
            chek_marker(lv, (nb(A), 10)),
            volume(TAG_PEDESTRIANS, (nb(A), 35), True, lv),
            chek_marker(lv, (nb(A), 125)),
            chek_marker(lv, (nb(A), 170)),
            volume(TAG_SIGNAL, (nb(A), 205), True, lv),
            volume(TAG_RED_LIGHT_CHECK, (nb(A), 241), True, lv),
            volume(TAG_FINISH, (nb(A), 300), True, lv, children=[finish_gate(True)]),
            fail_volume(lv, (-18, S1), False),
            fail_volume(lv, (18, S1), False),
            fail_volume(lv, (-18, S2), False),
            fail_volume(lv, (18, S2), False)]
    out.append((r, kids))
    starts.append(((nb(A), -50), 0))
    finishes.append(((nb(A) + 1, 308), 0))

    # Level 4: the final test: right at C/S1, left at D/S1, pedestrians and
    # the red light of D/S2.
    lv = 4
    r = Route((nb(C), 10))
    r.to(nb(C), 30)
    r.to(nb(C), 55, signal="right")
    r.to(nb(C), 74)
    r.to(nb(C), 82.5, speed=4)
    r.turn(0, 90, 14)
    r.to(-128, eb(S1), signal="off")
    r.to(-112, eb(S1), signal="left")
    r.to(-98, eb(S1), speed=6)
    r.to(-89.5, eb(S1), speed=6)
    r.turn(90, -90, 18, speed=6)
    r.to(nb(D), 125, signal="off")
    r.to(nb(D), 154, wait=9)
    r.to(nb(D), 190)
    r.to(nb(D), 228, wait=6.5)
    r.to(nb(D), 260)
    r.to(nb(D), 312)
    kids = [volume(TAG_FINAL_LEVEL_ALERT, (nb(C), 30), True, lv),
            volume(TAG_RIGHT_INDICATOR_CHECK, (nb(C), 78), True, lv),
            volume(TAG_LEFT_INDICATOR_CHECK, (-95, eb(S1)), False, lv),
            volume(TAG_PEDESTRIANS, (nb(D), 140), True, lv),
            volume(TAG_SIGNAL, (nb(D), 205), True, lv),
            volume(TAG_FINAL_RED_LIGHT_CHECK, (nb(D), 241), True, lv),
            volume(TAG_FINAL_RULES_CHECK, (nb(D), 275), True, lv),
            volume(TAG_FINAL_FINISH, (nb(D), 300), True, lv, children=[finish_gate(True)]),
            fail_volume(lv, (C, 118), True),
            fail_volume(lv, (-168, S1), False),
            fail_volume(lv, (-53, S1), False),
            fail_volume(lv, (-93, S2), False),
            fail_volume(lv, (-57, S2), False),
            arrow((nb(C), 62), 45),
            arrow((-106, eb(S1)), 45)]
    out.append((r, kids))
    starts.append(((nb(C), 10), 0))
    finishes.append(((nb(D) + 1, 308), 0))

    districts(out, starts, finishes)

    objs = []
    for i, (route, kids) in enumerate(out):
        dusk = [obj("Dusk", comps=[objects.daylight(objects.DUSK)])] if i in DUSK_LEVELS else []
        objs.append(obj(f"Level{i}", id=f"level{i}", active=False, comps=[route.component()],
                        children=kids + [level_traffic(i)] + dusk))
    start_objs = [obj(f"Start{i}", (p[0], 0, p[1]), (0, h, 0), id=f"start{i}") for i, (p, h) in enumerate(starts)]
    finish_objs = []
    for i, (p, h) in enumerate(finishes):
        finish_objs.append(obj(f"FinishBay{i}", (p[0], 0, p[1]), (0, h, 0), id=f"finishPos{i}",
                               children=[obj("BayMark", (0, 0.007, 0), None,
                                             [mesh("box", (3.4, 0.01, 12.5), "#2f7de1", emissive=True)])]))
    return objs, start_objs, finish_objs


# ------------------------------------------------------- the outer districts
#
# The later levels drive through districts of their own, away from the
# centre: the harbour to the east, the old town to the north and the ring
# by the stadium to the south. Each district is built inside its level's
# object, so only the level being played is drawn and stepped. Their
# red lights switch by themselves (traffic and the autopilot stop at them)
# and are judged where the bus crosses their stop lines, as are the
# indicators at the turns.

NARROW_W = 9.0      # the old town's lanes: one narrow lane each way
NARROW_LANE = 2.25
DISTRICT_PALETTE = ["#c96f53", "#d9b98c", "#8fa3b8", "#a7a29a", "#e0d5c1", "#7f8c8d", "#b5651d", "#9bb7a0",
                    "#c4a7d6", "#e8e1d0"]
OLD_TOWN_PALETTE = ["#d9a066", "#e8d7b0", "#c97b63", "#b8a27a", "#efe3c8", "#a9745b"]
HARBOUR_PALETTE = ["#8a9096", "#6c7a89", "#a7a29a", "#b5402f", "#7f8c8d"]
# A bent road's pieces: one every so many degrees of the bend.
BEND_STEP = 10
# Traffic lights: seconds green, seconds red.
LIGHT_GREEN, LIGHT_RED = 9.0, 9.0
# How long the bus stands at a stop across a junction.
STOP_WAIT = 5.0
# The roundabout by the stadium: the ring's edge, the island's and the
# circle the bus drives on.
RING_OUTER, RING_ISLAND, RING_LANE = 24.0, 10.0, 17.0


def ground(key, x0, z0, x1, z1):
    return box(key, ((x0 + x1) / 2, -0.06, (z0 + z1) / 2), (x1 - x0, 0.1, z1 - z0), GRASS)


def avenue_loop(x, z_south, z_north):
    """Both lanes of an avenue along Z between two turning points."""
    return (LanePath(x + LANE, z_south + 6).to(x + LANE, z_north - 6).uturn(x, z_north, 0)
            .to(x - LANE, z_south + 6).uturn(x, z_south, 180))


def lamps_and_trees(key, a, b, side_off, rnd, every=14.0, skip=()):
    """Lamps and trees on a pavement beside a straight street from a to b,
    `side_off` metres from its centre line (negative: the left side)."""
    ux, uz = (b[0] - a[0]), (b[1] - a[1])
    n = math.hypot(ux, uz)
    ux, uz = ux / n, uz / n
    rx, rz = uz, -ux
    out = []
    for k, (px, pz) in enumerate(J.along(a, b, every, start=every / 2)):
        if any(abs(px - sx) < 16 and abs(pz - sz) < 16 for sx, sz in skip):
            continue
        p = (px + rx * side_off, pz + rz * side_off)
        if k % 3 == 2:
            # The lamp's arm reaches over the road.
            out.append(J.placed("StreetLamp", "StreetLamp", p, math.degrees(math.atan2(-rx * side_off, -rz * side_off))))
        else:
            out.append(J.placed(rnd.choice(["TreeRound", "TreeDark", "TreeLight"]), "Tree", p))
    return obj(key, children=out)


def harbour():
    """East of the centre: Harbour Road north from the breakwater, Quay
    Street along the water with Cannery Lane off it, and Pier Avenue."""
    rnd = random.Random(51)
    HX, QZ, CX, PX = 450.0, 120.0, 560.0, 660.0
    h = JUNCTION / 2
    roads = [J.road("HarbourRoad", (HX, -10), (HX, QZ - h), ROAD_W),
             J.road("HarbourRoadNorth", (HX, QZ + h), (HX, 230), ROAD_W),
             J.road("QuayStreet", (HX + h, QZ), (CX - h, QZ), ROAD_W),
             J.road("QuayStreetEast", (CX + h, QZ), (PX - h, QZ), ROAD_W),
             J.road("QuayStreetEnd", (PX + h, QZ), (760, QZ), ROAD_W),
             J.road("CanneryLane", (CX, QZ + h), (CX, 240), ROAD_W),
             J.road("PierAvenue", (PX, QZ + h), (PX, 270), ROAD_W),
             J.junction("HarbourJunction", HX, QZ), J.junction("CanneryJunction", CX, QZ),
             J.junction("PierJunction", PX, QZ)]
    water = [box("Harbour", (570, -0.008, 40), (200, 0.02, 120), J.WATER),
             box("QuayWall", (570, 0.3, 102), (200, 0.8, 1.0), "#8d8d8d"),
             box("Pier", (600, 0.4, 60), (8, 0.8, 84), "#9c8b74"),
             J.lighthouse("Lighthouse", 600, 22),
             J.crane("CraneWest", 505, 96, 180), J.crane("CraneEast", 628, 96, 200)]
    yard = [J.placed(rnd.choice(["ContainerRed", "ContainerBlue", "ContainerGreen"]), "Container",
                     (478 + 14 * (k % 4), 150 + 18 * (k // 4)), 90 * (k % 2)) for k in range(12)]
    fronts = [J.frontage("HarbourRoadWest", (HX, -10), (HX, 230), -1, 11, rnd, HARBOUR_PALETTE, [6, 9, 12]),
              J.frontage("CanneryWest", (CX, 134), (CX, 240), -1, 11, rnd, HARBOUR_PALETTE, [9, 12, 15]),
              J.frontage("CanneryEast", (CX, 134), (CX, 240), 1, 11, rnd, DISTRICT_PALETTE, [9, 12, 18]),
              J.frontage("QuayNorth", (574, QZ), (646, QZ), -1, 11, rnd, DISTRICT_PALETTE, [12, 15, 18]),
              J.frontage("PierWest", (PX, 134), (PX, 270), -1, 11, rnd, DISTRICT_PALETTE, [15, 18, 24, 30]),
              J.frontage("PierEast", (PX, 134), (PX, 270), 1, 11, rnd, DISTRICT_PALETTE, [12, 18, 24])]
    green = [lamps_and_trees("PierTrees", (PX, 134), (PX, 270), 9.4, rnd),
             lamps_and_trees("HarbourTrees", (HX, -10), (HX, 230), 9.4, rnd, skip=[(HX, QZ)]),
             lamps_and_trees("QuayLamps", (HX + h, QZ), (PX - h, QZ), 9.4, rnd, every=18, skip=[(CX, QZ)])]
    light = J.signal("QuayLight", "L5_light", (CX - h - 1, QZ - LANE), 90, LANE + 1.2, LIGHT_GREEN, LIGHT_RED, 2.0,
                     check_tag=TAG_LIGHT_CHECK)
    return obj("Harbour", children=[ground("HarbourGround", 380, -120, 780, 300), obj("Roads", children=roads),
                                    obj("Waterfront", children=water), obj("ContainerYard", children=yard),
                                    obj("Frontages", children=fronts), obj("Pavements", children=green), light])


def old_town():
    """North of the centre: Town Avenue up to Market Street, the church and
    its square, narrow Church Lane and its bend down to River Road."""
    rnd = random.Random(61)
    TX, MZ, LX, BEND_C, BEND_R, RZ = 0.0, 520.0, 120.0, (160.0, 640.0), 40.0, 680.0
    h = JUNCTION / 2
    bend = J.arc_points(BEND_C, BEND_R, 180, 90, BEND_STEP)
    roads = [J.road("TownAvenue", (TX, 430), (TX, MZ - h), ROAD_W),
             J.road("TownAvenueNorth", (TX, MZ + h), (TX, 640), ROAD_W),
             J.road("MarketStreetWest", (-120, MZ), (TX - h, MZ), ROAD_W),
             J.road("MarketStreet", (TX + h, MZ), (LX - h, MZ), ROAD_W, dashed=True),
             J.road("MarketStreetEast", (LX + h, MZ), (260, MZ), ROAD_W),
             J.road("ChurchLane", (LX, MZ + h), bend[0], NARROW_W, walk=1.5),
             J.bent_road("ChurchLaneBend", bend, NARROW_W, walk=1.5),
             J.road("RiverRoad", bend[-1], (320, RZ), NARROW_W, walk=1.5),
             J.junction("TownJunction", TX, MZ), J.junction("ChurchJunction", LX, MZ, crossings=(0,))]
    river = [box("River", (240, -0.008, 712), (200, 0.02, 40), J.WATER),
             box("Embankment", (240, 0.35, 690), (200, 0.7, 1.2), "#9a8f80"),
             box("Footbridge", (230, 0.9, 712), (3.5, 0.3, 42), "#7b5b3a")]
    square = [box("Square", (60, 0.05, 560), (60, 0.1, 40), "#cfc6b4"), J.fountain("Fountain", 40, 562),
              J.church("Church", 72, 575, 0)]
    fronts = [J.frontage("TownWest", (TX, 430), (TX, 640), -1, 11, rnd, OLD_TOWN_PALETTE, [6, 9, 12]),
              J.frontage("TownEastSouth", (TX, 430), (TX, MZ - h - 2), 1, 11, rnd, OLD_TOWN_PALETTE, [6, 9]),
              J.frontage("MarketSouth", (TX + h + 14, MZ), (LX - h, MZ), 1, 11, rnd, OLD_TOWN_PALETTE, [9, 12]),
              J.frontage("MarketSouthEast", (LX + h, MZ), (260, MZ), 1, 11, rnd, OLD_TOWN_PALETTE, [9, 12]),
              # The lane's houses stand close: a narrow pavement and then doors.
              J.frontage("LaneWest", (LX, MZ + h), (LX, 630), -1, 6.5, rnd, OLD_TOWN_PALETTE, [9, 12],
                         gap=(0.5, 1.5)),
              J.frontage("LaneEast", (LX, 590), (LX, 640), 1, 6.5, rnd, OLD_TOWN_PALETTE, [9, 12], gap=(0.5, 1.5)),
              J.frontage("RiverSouth", (180, RZ), (320, RZ), 1, 6.5, rnd, OLD_TOWN_PALETTE, [9, 12])]
    parked = [J.placed("ParkedCar", "ParkedCar", (LX - 5.8, z), 180) for z in (560, 585, 604)]
    stop = [J.placed("BusShelter", "BusShelter", (45, MZ - LANE - 6.2), 180)]
    green = [lamps_and_trees("TownTrees", (TX, 430), (TX, 640), 9.4, rnd, skip=[(TX, MZ)]),
             lamps_and_trees("RiverTrees", (170, RZ), (320, RZ), -5.4, rnd, every=12)]
    lights = [J.signal("TownLight", "L6_light0", (TX + LANE, MZ - h - 8), 0, LANE + 1.2, LIGHT_GREEN, LIGHT_RED, 6.0,
                       check_tag=TAG_LIGHT_CHECK),
              J.signal("ChurchLight", "L6_light1", (LX - h - 8, MZ - LANE), 90, LANE + 1.2, LIGHT_GREEN, LIGHT_RED,
                       0.0, check_tag=TAG_LIGHT_CHECK)]
    return obj("OldTown", children=[ground("OldTownGround", -160, 400, 340, 780), obj("Roads", children=roads),
                                    obj("RiverSide", children=river), obj("ChurchSquare", children=square),
                                    obj("Frontages", children=fronts), obj("ParkedCars", children=parked),
                                    obj("BusStop", children=stop), obj("Pavements", children=green)] + lights)


def ring():
    """South of the centre: Stadium Avenue up to Ring Road, the roundabout
    with its obelisk, and South Avenue on to Park Street."""
    rnd = random.Random(71)
    SX, RZ, CX, PZ = -50.0, -330.0, 60.0, -250.0
    h = JUNCTION / 2
    roads = [J.road("StadiumAvenue", (SX, -480), (SX, RZ - h), ROAD_W),
             J.road("StadiumAvenueNorth", (SX, RZ + h), (SX, -190), ROAD_W),
             J.road("RingRoadWest", (-140, RZ), (SX - h, RZ), ROAD_W),
             J.road("RingRoad", (SX + h, RZ), (CX - RING_OUTER + 1, RZ), ROAD_W),
             J.road("RingRoadEast", (CX + RING_OUTER - 1, RZ), (240, RZ), ROAD_W),
             J.road("SouthAvenueSouth", (CX, -420), (CX, RZ - RING_OUTER + 1), ROAD_W),
             J.road("SouthAvenue", (CX, RZ + RING_OUTER - 1), (CX, PZ - h), ROAD_W),
             J.road("SouthAvenueNorth", (CX, PZ + h), (CX, -170), ROAD_W),
             J.road("ParkStreetWest", (-20, PZ), (CX - h, PZ), ROAD_W),
             J.road("ParkStreetEast", (CX + h, PZ), (220, PZ), ROAD_W),
             J.junction("StadiumJunction", SX, RZ), J.junction("ParkJunction", CX, PZ, crossings=(180,)),
             J.roundabout("Roundabout", CX, RZ, RING_OUTER, RING_ISLAND, J.obelisk("Obelisk"))]
    park = [J.placed(rnd.choice(["TreeRound", "TreeDark", "TreeLight"]), "ParkTree",
                     (80 + 11 * (k % 8) + rnd.uniform(-2, 2), -300 + 11 * (k // 8) + rnd.uniform(-2, 2)))
            for k in range(24)]
    park.append(box("Lawn", (118, -0.005, -288), (90, 0.02, 50), "#6b9c55"))
    fronts = [J.frontage("StadiumAvenueEast", (SX, -480), (SX, RZ - h - 2), 1, 11, rnd, DISTRICT_PALETTE, [9, 12, 18]),
              J.frontage("RingNorth", (SX + h + 2, RZ), (CX - RING_OUTER - 4, RZ), -1, 11, rnd, DISTRICT_PALETTE,
                         [12, 18, 24]),
              J.frontage("RingSouth", (SX + h + 10, RZ), (CX - RING_OUTER - 4, RZ), 1, 11, rnd, DISTRICT_PALETTE,
                         [9, 12]),
              J.frontage("SouthAvenueWest", (CX, RZ + RING_OUTER + 4), (CX, PZ - h - 2), -1, 11, rnd,
                         DISTRICT_PALETTE, [15, 24, 30]),
              J.frontage("SouthAvenueNorthWest", (CX, PZ + h + 2), (CX, -170), -1, 11, rnd, DISTRICT_PALETTE,
                         [18, 24, 30]),
              J.frontage("SouthAvenueNorthEast", (CX, PZ + h + 2), (CX, -170), 1, 11, rnd, DISTRICT_PALETTE,
                         [12, 18]),
              J.frontage("ParkStreetSouth", (CX + h + 2, PZ), (220, PZ), 1, 11, rnd, DISTRICT_PALETTE, [9, 12])]
    stop = [J.placed("BusShelter", "BusShelter", (-5, RZ - LANE - 6.2), 180)]
    green = [lamps_and_trees("StadiumTrees", (SX, -480), (SX, -190), 9.4, rnd, skip=[(SX, RZ)]),
             lamps_and_trees("SouthTrees", (CX, RZ + RING_OUTER), (CX, -170), 9.4, rnd, skip=[(CX, PZ)])]
    lights = [J.signal("StadiumLight", "L7_light0", (SX + LANE, RZ - h - 8), 0, LANE + 1.2, LIGHT_GREEN, LIGHT_RED,
                       4.0, check_tag=TAG_LIGHT_CHECK),
              J.signal("ParkLight", "L7_light1", (CX + LANE, PZ - h - 1), 0, LANE + 1.2, LIGHT_GREEN, LIGHT_RED, 0.0,
                       check_tag=TAG_LIGHT_CHECK)]
    return obj("Ring", children=[ground("RingGround", -200, -520, 260, -150), obj("Roads", children=roads),
                                 J.stadium("Stadium", -130, -420), obj("Park", children=park),
                                 obj("Frontages", children=fronts), obj("BusStop", children=stop),
                                 obj("Pavements", children=green)] + lights)


def harbour_traffic():
    return [("Cannery", avenue_loop(560, 162, 234), [(563.5, 180), (556.5, 220), (556.5, 180)]),
            ("HarbourNorth", avenue_loop(450, 162, 224), [(453.5, 200), (446.5, 175)]),
            ("QuayEnd", street_loop(120, 702, 754), [(730, 116.5)])]


def old_town_traffic():
    return [("TownNorth", avenue_loop(0, 562, 636), [(3.5, 580), (-3.5, 620)]),
            ("MarketWest", street_loop(520, -116, -42), [(-90, 516.5), (-60, 523.5)]),
            ("MarketEast", street_loop(520, 162, 256), [(190, 516.5), (230, 523.5)])]


def ring_traffic():
    return [("StadiumNorth", avenue_loop(-50, -288, -196), [(-46.5, -270), (-53.5, -220)]),
            ("RingWest", street_loop(-330, -136, -92), [(-120, -333.5), (-105, -326.5)]),
            ("RingEast", street_loop(-330, 110, 236), [(130, -333.5), (190, -333.5), (160, -326.5)]),
            ("ParkWest", street_loop(-250, -16, 18), [(0, -253.5)]),
            ("ParkEast", street_loop(-250, 102, 216), [(140, -253.5), (180, -246.5)])]


# The outer districts' traffic by level number, as the levels are listed.
DISTRICT_TRAFFIC = {5: harbour_traffic, 6: old_town_traffic, 7: ring_traffic}


def districts(out, starts, finishes):
    """Levels 5 to 7, each in its district, appended to the level lists."""
    # Level 5: the harbour. Right off Harbour Road onto the quay, through
    # the light at Cannery Lane, left up Pier Avenue.
    lv = len(out)
    r = Route((453.5, 10))
    r.to(453.5, 30)
    r.to(453.5, 55, signal="right")
    r.to(453.5, 96)
    r.to(453.5, 102.5, speed=4)
    r.turn(0, 90, 14)
    r.to(480, 116.5, signal="off")
    r.to(530, 116.5)
    r.to(575, 116.5)
    r.to(600, 116.5, signal="left")
    r.to(638, 116.5)
    r.to(645.5, 116.5, speed=6)
    r.turn(90, -90, 18, speed=6)
    r.to(663.5, 150, signal="off")
    r.to(663.5, 190)
    r.to(663.5, 212)
    kids = [harbour(),
            volume(TAG_RIGHT_TURN_ALERT, (453.5, 40), True, lv),
            volume(TAG_RIGHT_INDICATOR_CHECK, (453.5, 97), True, lv),
            volume(TAG_LEVEL3_ALERT, (505, 116.5), False, lv),
            volume(TAG_LEFT_TURN_ALERT, (590, 116.5), False, lv),
            volume(TAG_LEFT_INDICATOR_CHECK, (641, 116.5), False, lv),
            volume(TAG_FINISH, (663.5, 200), True, lv, children=[finish_gate(True)]),
            fail_volume(lv, (450, 150), True),
            fail_volume(lv, (560, 150), True),
            fail_volume(lv, (690, 120), False),
            arrow((453.5, 75), 45),
            arrow((620, 116.5), 45)]
    out.append((r, kids))
    starts.append(((453.5, 10), 0))
    finishes.append(((664.5, 208), 0))

    # Level 6: the old town. Right at the light onto Market Street, the stop
    # across the junction, left at the church's light into the narrow lane,
    # round its bend and along the river.
    lv = len(out)
    r = Route((3.5, 445))
    r.to(3.5, 465)
    r.to(3.5, 478, signal="right")
    r.to(3.5, 496)
    r.to(3.5, 502.5, speed=4)
    r.turn(0, 90, 14)
    r.to(30, 516.5, signal="off")
    r.to(45, 516.5, wait=STOP_WAIT)
    r.to(70, 516.5)
    r.to(80, 516.5, signal="left")
    r.to(98, 516.5)
    r.to(104.25, 516.5, speed=5)
    r.turn(90, -90, 18, speed=5)
    r.to(122.25, 550, signal="off", speed=6)
    r.to(122.25, 600, speed=6)
    for x, z in J.arc_points((160.0, 640.0), 40.0 - NARROW_LANE, 180, 90, BEND_STEP):
        r.to(x, z, speed=6)
    r.to(200, 677.75)
    r.to(240, 677.75)
    r.to(262, 677.75)
    kids = [old_town(),
            volume(TAG_RIGHT_TURN_ALERT, (3.5, 458), True, lv),
            volume(TAG_RIGHT_INDICATOR_CHECK, (3.5, 497), True, lv),
            volume(TAG_LEVEL3_ALERT, (56, 516.5), False, lv),
            volume(TAG_LEFT_TURN_ALERT, (88, 516.5), False, lv),
            volume(TAG_LEFT_INDICATOR_CHECK, (102, 516.5), False, lv),
            volume(TAG_FINISH, (250, 677.75), False, lv, children=[finish_gate(False)]),
            fail_volume(lv, (0, 550), True),
            fail_volume(lv, (-30, 520), False),
            fail_volume(lv, (150, 520), False),
            arrow((3.5, 486), 45),
            arrow((90, 516.5), 45)]
    out.append((r, kids))
    starts.append(((3.5, 445), 0))
    finishes.append(((260, 677.25), 90))

    # Level 7: the ring. Right at the stadium's light, the stop across the
    # junction, round the roundabout to its third exit (a left), the light
    # at Park Street and on to the finish.
    lv = len(out)
    cx, cz = 60.0, -330.0
    r = Route((-46.5, -460))
    r.to(-46.5, -440)
    r.to(-46.5, -420, signal="right")
    r.to(-46.5, -356)
    r.to(-46.5, -347.5, speed=4)
    r.turn(0, 90, 14)
    r.to(-20, -333.5, signal="off")
    r.to(-5, -333.5, wait=STOP_WAIT)
    r.to(12, -333.5, signal="left")
    r.to(30, -333.5, speed=6)
    for x, z in J.arc_points((cx, cz), RING_LANE, 200, 400, 20):
        r.to(x, z, speed=5)
    r.to(68.5, -312, signal="off", speed=5)
    r.to(64.6, -305, speed=6)
    r.to(63.5, -297)
    r.to(63.5, -275)
    r.to(63.5, -230)
    r.to(63.5, -193)
    kids = [ring(),
            volume(TAG_RIGHT_TURN_ALERT, (-46.5, -430), True, lv),
            volume(TAG_RIGHT_INDICATOR_CHECK, (-46.5, -352), True, lv),
            volume(TAG_LEFT_TURN_ALERT, (14, -333.5), False, lv),
            volume(TAG_LEFT_INDICATOR_CHECK, (27, -333.5), False, lv),
            volume(TAG_LEVEL3_ALERT, (63.5, -290), True, lv),
            volume(TAG_FINISH, (63.5, -205), True, lv, children=[finish_gate(True)]),
            fail_volume(lv, (-50, -300), True),
            fail_volume(lv, (-80, -330), False),
            fail_volume(lv, (60, -368), True),
            fail_volume(lv, (98, -330), False),
            fail_volume(lv, (30, -250), False),
            fail_volume(lv, (90, -250), False),
            arrow((-46.5, -380), 45),
            arrow((20, -333.5), 45)]
    out.append((r, kids))
    starts.append(((-46.5, -460), 0))
    finishes.append(((64.5, -197), 0))


# ------------------------------------------------------------------ buses

BUS_IDS = [f"bus{i}" for i in range(len(fleet.MODELS))]

# The chase camera, behind and above the chosen bus, and the indicators that
# show which of its views is on.
CHASE_BEHIND, CHASE_PITCH = (0, 5.5, -15), 12
CAMERA_VIEW_IDS = [f"camView{i}" for i in range(hud.CAMERA_VIEWS)]


def bus(i):
    run, bump = stars.bus_run(f"bus{i}", "mainCamera")
    return obj(f"Bus{i}", (3.5, 0, 20), None, [
        body(12000, 0.01),
        box_collider((2.6, 3.2, 11.2)),
        box_collider((2.8, 3.4, 11.6), center=(0, 1.6, 0), trigger=True),
        # Its indicator lamps are the model's, lit from the controller's lamp state.
        {"type": "VehicleController", "player": True, "engineSound": f"bus{i}Engine"},
        {"type": "Player_M3", "GameM3": "controller"},
        run],
        [obj("FinishView", (-6, 4.5, 14), (12, 157, 0), [camera(20, 55)],
             active=False, id=f"bus{i}FinishView"),
         obj("Shell", None, None, [fleet.body(i)]),
         fleet.sign("Sign", i, fleet.MODE3),
         fleet.closed_door("Door"),
         obj("Engine", None, None, [audio("engineLoop", loop=True, play_on_awake=True, volume=0.6)],
             [exhaust("Exhaust")], id=f"bus{i}Engine"), bump],
        id=f"bus{i}", active=False)


# --------------------------------------------------------------------- UI

INSTRUCTIONS = [
    ("Turn right ahead", "Switch on the RIGHT indicator before the junction, then turn right and drive to the "
                         "finish."),
    ("Turn left ahead", "Switch on the LEFT indicator before the junction, then turn left and drive to the finish."),
    ("Traffic light", "The light ahead turns red. Stop at the line and wait for green before you cross."),
    ("Pedestrians and lights", "Let the people cross at the zebra, pass the markers, and wait at the red light."),
    ("Final test", "Right turn, left turn, pedestrians and a red light: every rule counts. One mistake fails the "
                   "test."),
    ("The harbour", "Indicate RIGHT onto the quay, stop if the light at Cannery Lane is red, then indicate LEFT "
                    "up Pier Avenue."),
    ("The old town", "Right at the light, stop for passengers, left at the church's light into the narrow lane, "
                     "then round the bend by the river."),
    ("The ring", "Right at the stadium's light, stop for passengers, indicate LEFT round the roundabout to its "
                 "third exit, then the light at Park Street."),
]

ALERTS = ["Junction ahead: switch on the RIGHT indicator", "Junction ahead: switch on the LEFT indicator",
          "Traffic light ahead: stop on red", "Pedestrians ahead: slow down and let them cross",
          "Final test: indicate, give way and stop on red",
          # The outer districts' slots: their volumes show the alerts above.
          "The harbour: indicate at both turns", "The old town: mind the narrow lane",
          "The ring: indicate round the roundabout"]

FOLLOWED = ["Right indicator used", "Left indicator used", "Stopped at the red light", "Stopped at the red light",
            "Rule followed", "Rule followed"]
BROKEN = ["No right indicator!", "No left indicator!", "You ran the red light!", "You ran the red light!",
          "Rule broken!", "Rule broken!"]

# The fail panel's reason until the controller names the rule.
FAIL_REASON = "A traffic rule was broken."

SUMMARY = ["Right turn: indicated", "Left turn: indicated", "Red light: stopped", "Crossing: safe",
           "Right turn: no indicator", "Left turn: no indicator", "Red light: ran it", "Crossing: unsafe",
           "-", "Some checks were not reached"]


def ui():
    hud_kids = [
        hud.pause_button("PauseButton", [call(C, "Pause_M3")], id="pauseButton"),
        hud.coins("CoinBox", "Coins", text_id="coinsText"),
        # The level clock on the driving display.
        hud.clock("hud", "LevelClock", {"type": "TIMER", "timeText": "levelClock"}, id="hud", text_id="levelClock"),
        hud.camera_button("CameraButton", [call(C, "Cam_PNG")], id="cameraButton"),
    ]
    for k in range(hud.CAMERA_VIEWS):
        hud_kids.append(hud.camera_view(f"CamView{k + 1}", k, id=f"camView{k}", active=False))
    recover, recover_fade = hud.recover()
    controls = obj("Controls", comps=[anchored(stretched=True),
                                      hud.driving_controls("wheelPanel", "buttonsPanel")],
                   id="controls", children=[
        hud.wheel_panel("WheelPanel", "Wheel", id="wheelPanel"),
        hud.steer_buttons("ButtonsPanel", "SteerLeft", "SteerRight", "controls", id="buttonsPanel", active=None),
        *hud.pedals("Gas", "Brake", "controls"),
        *hud.indicators("IndicatorLeft", "Hazard", "IndicatorRight", "controls"),
        hud.horn_button("HornButton", C),
        recover,
    ])
    hud_kids.append(controls)
    hud_kids.append(guidance.pieces())
    # After the guidance, so that the display's others keep their places.
    hud_kids.append(hud.mode_name("ModeName", "TRAFFIC RULES"))
    display = obj("GameHUD", comps=[anchored(stretched=True)], id="gameHud", active=False, children=hud_kids)

    alerts = [obj(f"Alert{k}", comps=[anchored((0.5, 0), (0, 110), (760, 70), pivot=(0.5, 0)),
                                      {"type": "Image", "color": "#f39c12e6"},
                                      words(ALERTS[k], 28, "#1b1b1b")], id=f"alert{k}", active=False)
              for k in range(len(ALERTS))]

    def light_verdict(oid, name, text, colour):
        return obj(name, comps=[anchored((0.5, 0), (0, 332), (640, 56), pivot=(0.5, 0)),
                                {"type": "Image", "color": colour}, words(text, 30)], id=oid, active=False)

    def verdicts(oid, name, texts, colour):
        return obj(name, comps=[anchored(stretched=True)], id=oid, children=[
            obj(f"Verdict{k}", comps=[anchored((0.5, 0), (0, 270), (640, 56), pivot=(0.5, 0)),
                                      {"type": "Image", "color": colour},
                                      words(t, 30)], active=False) for k, t in enumerate(texts)])

    rules = [verdicts("rulesFollowed", "RulesFollowed", FOLLOWED, "#1e8449e6"),
             verdicts("rulesBroken", "RulesBroken", BROKEN, "#b03a2ee6"),
             obj("FollowedBanner", comps=[anchored((0.5, 0), (0, 196), (420, 66), pivot=(0.5, 0)),
                                          {"type": "Image", "color": "#27ae60"},
                                          words("RULE FOLLOWED", 38)], id="followedBanner", active=False),
             obj("BrokenBanner", comps=[anchored((0.5, 0), (0, 196), (420, 66), pivot=(0.5, 0)),
                                        {"type": "Image", "color": "#e74c3c"},
                                        words("RULE BROKEN", 38)], id="brokenBanner", active=False),
             # A self-switching light's verdict, under the row of the others:
             # at the church it comes as the left turn is judged.
             light_verdict("lightFollowed", "LightFollowed", "Stopped at the red light", "#1e8449e6"),
             light_verdict("lightBroken", "LightBroken", "You ran the red light!", "#b03a2ee6")]

    summary_kids = []
    for k, t in enumerate(SUMMARY):
        # One row per check (a followed and a broken picture share it); the
        # unused 8 and the "not reached" 9 share the last row.
        slot = k % 4 if k < 8 else 4
        colour = "#1e8449e6" if k < 4 else ("#b03a2ee6" if k < 8 else "#566573e6")
        y = -70 + slot * 58
        summary_kids.append(obj(f"Summary{k}", comps=[anchored((0.5, 0.5), (0, y), (560, 50)),
                                                      {"type": "Image", "color": colour}, words(t, 28)],
                                id=f"summary{k}", active=False))
    summary = obj("Summary", comps=[anchored(stretched=True)], children=summary_kids)

    banners = [
        obj("LevelCleared", comps=[anchored((0.5, 0.5), (0, -250), (560, 80)), {"type": "Image", "color": "#2980b9"},
                                   words("Well driven! Level cleared", 36)], id="levelCleared", active=False),
        obj("AllRulesFollowed", comps=[anchored((0.5, 0), (0, 190), (600, 70), pivot=(0.5, 0)),
                                       {"type": "Image", "color": "#27ae60e6"},
                                       words("All traffic rules followed!", 32)], id="allFollowed", active=False),
        obj("RuleBrokenSummary", comps=[anchored((0.5, 0), (0, 190), (600, 70), pivot=(0.5, 0)),
                                        {"type": "Image", "color": "#c0392be6"},
                                        words("You broke a traffic rule", 32)], id="brokenSummary", active=False),
        obj("RuleBrokenNotice", comps=[anchored((0.5, 0.5), (0, 0), (640, 160)), {"type": "Image", "color": "#c0392bf0"},
                                       words("A traffic rule was broken", 40)], id="ruleBrokenNotice",
            active=False),
    ]

    inst = []
    for k, (title, body) in enumerate(INSTRUCTIONS):
        pid = f"instPanel{k}"
        # Child 0 is the close button; the card above it leaves its strip free.
        close = obj("CloseButton", comps=[anchored((0.5, 0.5), (0, 170), (260, 70)), {"type": "Image", "color": "#27ae60"},
                                          {"type": "Button", "onPress": [call(C, "btn_Close_Sound"),
                                                                         call(C, "Inst_PanelStart"),
                                                                         set_active(pid, False)]},
                                          {"type": "Animator", "enabled": False, "parameters": ["pulse"]}],
                    children=[label("Label", "DRIVE", 34, rect=anchored((0.5, 0.5), (0, 0), (260, 70)))])
        inst.append(obj(f"InstructionPanel{k}", id=pid, active=False,
                        comps=[anchored(stretched=True, blocking=True, color="#000000aa"),
                               {"type": "Animator", "parameters": ["popen", "pclose"]}],
                        children=[close,
                                  obj("Card", comps=[anchored((0.5, 0.5), (0, -60), (700, 340)),
                                                     {"type": "Image", "color": "#1f2d3d"}]),
                                  label("Level", f"LEVEL {k + 1}", 30, "#f7c948", rect=anchored((0.5, 0.5), (0, -190), (600, 50))),
                                  label("Title", title, 44, rect=anchored((0.5, 0.5), (0, -130), (640, 60))),
                                  label("Body", body, 28, rect=anchored((0.5, 0.5), (0, -30), (620, 130)))]))
    # The settings are on the pause panel itself; this mode has no volume
    # sliders.
    level_settings = panels.Settings(
        music=panels.on_off("MusicOn", [call(C, "MusicPlay")], "MusicOff", [call(C, "MusicOFF")],
                            on_id="MusicOn", off_id="MusicOff"),
        sound=panels.on_off("SoundOn", [call(C, "Sound_ON")], "SoundOff", [call(C, "Sound_OFF")],
                            on_id="SoundOn", off_id="SoundOff"),
        steering=panels.steering("SteeringMode", [call(C, "Steering")], "TouchMode", [call(C, "Touch")],
                                 "TiltMode", [call(C, "Tilt")], wheel_id="SteeringMode", buttons_id="TouchMode"),
        # Each row's name lights the side that is set: the music as it plays,
        # the sound as the horn is switched (this mode keeps it in the bus and
        # the horn, not in the store), the steering in use, chosen here or in
        # another level.
        shows={"Music": switches.music("MusicOn", "MusicOff"),
               "Sound": switches.source_enabled("SoundOn", "SoundOff", "horn"),
               "Steering": switches.steering("SteeringMode", "TouchMode", "tiltButton")})
    level_panels = [
        panels.completion(
            "CompletePanel", "CompleteCard", "Every traffic rule kept.", id="completePanel",
            next_=panels.Button("NextButton", "NEXT LEVEL", [call(C, "Next")], panels.NEXT, size=30),
            replay=panels.Button("ReplayButton", "REPLAY", [call(C, "Replay_M3")], panels.REPLAY),
            home=panels.Button("HomeButton", "HOME", [call(C, "Home_M3")], panels.HOME)),
        panels.pause(
            "PausePanel", "PauseCard", id="pausePanel",
            resume=panels.Button("ResumeButton", "RESUME", [call(C, "Resume_M3")], panels.RESUME),
            replay=panels.Button("ReplayButton", "REPLAY", [call(C, "Replay_M3")], panels.REPLAY),
            home=panels.Button("HomeButton", "HOME", [call(C, "Home_M3")], panels.HOME),
            settings=level_settings),
        # The reason names the rule that was broken (the controller writes it).
        panels.fail(
            "FailPanel", "FailCard", FAIL_REASON, reason_id="failReason", id="failPanel",
            replay=panels.Button("ReplayButton", "TRY AGAIN", [call(C, "Replay_M3")], panels.RESUME),
            home=panels.Button("HomeButton", "HOME", [call(C, "Home_M3")], panels.HOME),
            extra=panels.Button("VideoButton", "WATCH VIDEO", [call(C, "Reward_Video_Main")], panels.VIDEO, size=22)),
    ]
    loading = obj("Before_Loading", id="beforeLoading", active=False,
                  comps=[anchored(stretched=True, blocking=True, color="#000000e6")],
                  children=[label("Text", "Loading...", 44, rect=anchored((0.5, 0.5), (0, 0), (400, 80)))])
    return obj("Canvas", comps=[anchored(stretched=True)], id="canvas",
               children=[display] + alerts + rules + [summary] + banners + inst + level_panels + [loading, recover_fade])


# ------------------------------------------------------------------ scene

def build():
    level_objs, start_objs, finish_objs = levels()
    # Each level has its alert and its instructions.
    assert len(ALERTS) == len(INSTRUCTIONS) == len(level_objs)
    signal_a = traffic_light("TrafficLightA2", AVENUES["A"][0], "signalA", "signalAGreen")
    signal_d = traffic_light("TrafficLightD2", AVENUES["D"][0], "signalD", "signalDGreen")
    peds = obj("Pedestrians", children=[
        pedestrian("Walker5", "walker5", (-9.5, 0, 59), (9.5, 0, 59), "#e67e22"),
        pedestrian("Walker6", "walker6", (9.5, 0, 61), (-9.5, 0, 61), "#9b59b6"),
        pedestrian("Walker7", "walker7", (-84.5, 0, 164), (-65.5, 0, 164), "#16a085"),
        pedestrian("Walker8", "walker8", (-65.5, 0, 166), (-84.5, 0, 166), "#c0392b")])
    parked = []
    for k, (x, z, yaw, col) in enumerate([(9.0, 150, 0, "#34495e"), (-9.0, 180, 180, "#e74c3c"),
                                          (9.0, 290, 0, "#f1c40f"), (-66.0, 200, 0, "#ecf0f1"),
                                          (-84.0, 290, 180, "#3498db"), (60, 107.5, 270, "#95a5a6"),
                                          (150, 92.5, 90, "#d35400"), (-120, 107.5, 270, "#27ae60")]):
        parked.append(obj(f"ParkedCar{k}", (x, 0, z), (0, yaw, 0), [mesh("box", (1.9, 1.0, 4.4), col,
                                                                         offset=(0, 0.75, 0))],
                          [obj("Cabin", None, None, [mesh("box", (1.7, 0.7, 2.3), "#2c3e50", offset=(0, 1.55, -0.2))])
                           ]))
    traffic = obj("ParkedCars", id="parkedCars", children=parked)
    # The chase camera follows the selected bus; the finish hands over to the
    # bus's own finish view.
    main_cam = obj("MainCamera", (3.5, 6, 5), (12, 0, 0),
                   [camera(10, 60),
                    hud.chase(BUS_IDS, CHASE_BEHIND, CHASE_PITCH),
                    # The camera button steps the view indicator; the views follow it:
                    # behind, far behind, high over the bus, at the windscreen.
                    hud.camera_views("mainCamera", CAMERA_VIEW_IDS, CHASE_BEHIND, CHASE_PITCH, 60),
                    stars.camera_shake()],
                   id="mainCamera")
    sounds = obj("Sounds", children=[
        obj("Horn", comps=[audio("horn", loop=True)], id="horn"),
        obj("ClickSound", comps=[audio("click")], id="click"),
    ])
    controller = obj("GamePlay_M3", id="controller", comps=[{
        "type": "GamePlay_M3",
        "Players_M3": BUS_IDS,
        "Pos_StartM3": [f"start{i}" for i in range(len(level_objs))],
        "Finish_Position": [f"finishPos{i}" for i in range(len(level_objs))],
        "PanelsM3": ["completePanel", "pausePanel", "failPanel", "ruleBrokenNotice"],
        "Inst_Panel": [f"instPanel{i}" for i in range(len(level_objs))],
        "Ins_Triger": [f"alert{i}" for i in range(len(level_objs))],
        "Levels_M3": [f"level{i}" for i in range(len(level_objs))],
        "Others_M3": ["mainCamera", "controls", "levelCleared", "gameHud", "signalA", "walker5", "walker6",
                      "walker7", "walker8", "signalD", "signalAGreen", "parkedCars", "allFollowed",
                      "brokenSummary"],
        "Rules_PNG_M3": ["rulesFollowed", "rulesBroken", "followedBanner", "brokenBanner", "lightFollowed",
                         "lightBroken"],
        "Music_Complet": ["bus0Engine", "bus1Engine", "bus2Engine"],
        "Cam_NUMBR_PNG": CAMERA_VIEW_IDS,
        "L5_Follow_PNG": [f"summary{i}" for i in range(10)],
        "Horn": "horn",
        "btn_Panel_Int_close": "click",
        "totalCoins": "coinsText",
        "Before_Loading": "beforeLoading",
        "TiltButton": "tiltButton",
        "FailReason": "failReason",
    }])
    objects = [controller, city(), signal_a, signal_d, peds, traffic, main_cam, sounds,
               obj("Levels", children=level_objs), obj("StartPoints", children=start_objs),
               obj("FinishBays", children=finish_objs), obj("Buses", children=[bus(i) for i in range(3)]), ui(),
               stars.dust()]
    return {"name": "Mode3", "objects": objects, "templates": J.templates()}


def scenes():
    yield "Mode3", output.indented(output.marked(build(), __file__))


if __name__ == "__main__":
    output.run(scenes, __doc__)
