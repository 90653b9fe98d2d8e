#!/usr/bin/env python3
"""Writes content/scenes/Mode2.json: the city levels with their intros, three buses,
checkpoints, the passenger stop, the finish, traffic, the driving display and
the panels of the Mode 2 level controller."""
import math
import random

from kit import buses as fleet
from kit import blocks, guidance, hud, objects, output, panels, people, safe_area, stars, streets, switches, traffic
from kit.objects import audio, body, box_collider, camera, camera_blocker, obj
from kit.parts import FACADE_HOUSES, FACADE_OFFICES, FACADE_SHOPS, FACADE_WAREHOUSES, exhaust, look_at, mesh, vec
from kit.streets import building, slab
from kit.ui import anchored, call, label, stretch
from kit.volumes import volume

objects.use(objects.MODE2)

ROAD_HALF = 6.0      # road is 12 m wide
# The levels played at dusk (0 the first): the old town's narrow S-bend, the harbour's quay.
DUSK_LEVELS = (6, 7)
OFFICE_HEIGHT = 15   # downtown blocks this tall or taller are offices
LANE = 3.0           # right lane centre from the centre line
KERB = 6.1
WALK_IN, WALK_OUT = 6.2, 9.2   # sidewalk strip
TURN_R = 12.0
# The autopilot's route (RoutePath): its pace between points unless a point
# says otherwise, the indicators on this far before a turn and the pace
# there, slowing this far before the stop and the finish to a pace and
# driving into them at another, and standing at the stop (the pickup holds
# the bus 16 s).
DEFAULT_SPEED = 9.0
SIGNAL_AHEAD = 30.0
SIGNAL_SPEED = 7
SLOW_AHEAD = 25.0
SLOW_SPEED = 6
ARRIVE_SPEED = 4
STOP_WAIT = 17.5
VEHICLES = 3
BUS_IDS = [f"bus{v}" for v in range(VEHICLES)]

# The chase camera, behind and above the chosen bus, and the indicators that
# show which of its views is on.
CHASE_BEHIND, CHASE_PITCH = (0, 5.5, -15), 12
CAMERA_VIEW_IDS = [f"camPng{k}" for k in range(hud.CAMERA_VIEWS)]

# What the level's classes react to (PlayerMode2's tags).
TAG_CHECKPOINT, TAG_PASSENGER_STOP, TAG_FINISH = "chek", "pas_UP", "Finish"

rng = random.Random(20240611)


# ---------------------------------------------------------------- geometry

def heading_of(d):
    return math.degrees(math.atan2(d[0], d[1])) % 360


def right_of(d):
    # right of a heading (x, z): yaw about Y, right = (cos, -sin)
    return (d[1], -d[0])


def add(a, b, s=1.0):
    return (a[0] + b[0] * s, a[1] + b[1] * s)


class Route:
    def __init__(self, nodes):
        self.nodes = nodes
        self.segs = []
        s = 0
        for a, b in zip(nodes, nodes[1:]):
            d = (b[0] - a[0], b[1] - a[1])
            L = math.hypot(*d)
            self.segs.append((a, b, (d[0] / L, d[1] / L), L, s))
            s += L
        self.length = s

    def at(self, s):
        for a, b, d, L, s0 in self.segs:
            if s <= s0 + L + 1e-6:
                return add(a, d, s - s0), d
        a, b, d, L, s0 = self.segs[-1]
        return add(a, d, s - s0), d

    def lane(self, s, off=LANE):
        p, d = self.at(s)
        return add(p, right_of(d), off), d

    def pose(self, s, off=LANE):
        p, d = self.lane(s, off)
        return (p[0], 0, p[1]), heading_of(d)

    def corners(self):
        out = []
        for i in range(len(self.segs) - 1):
            a = self.segs[i]
            b = self.segs[i + 1]
            ra = right_of(a[2])
            turn = "right" if (ra[0] * b[2][0] + ra[1] * b[2][1]) > 0 else "left"
            out.append((a[1], a[2], b[2], turn, b[4]))
        return out


def world_of(pose, local):
    """pose ((x,0,z), yaw) applied to a local (x, y, z) point."""
    (px, _, pz), yaw = pose
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    lx, ly, lz = local
    # rotation about Y: x' = x cos + z sin, z' = -x sin + z cos
    return (px + lx * c + lz * s, ly, pz - lx * s + lz * c)


# ---------------------------------------------------------------- colours

ASPHALT = "#3b3d42"
MARK = "#f2f2e6"
KERBC = "#b9b6ad"
WALK = "#9c9a94"
GRASS = "#5f9a4a"
BUILD_COLS = ["#c9b89a", "#a9b8c6", "#d8d2c4", "#b58a6e", "#8fa3ad", "#cfc08f", "#a8927d", "#e0ddd5", "#9aa88f"]
CLOTHES = ["#d9534f", "#5b8dd9", "#f0ad4e", "#5cb85c", "#9b59b6", "#34495e", "#e67e22", "#1abc9c"]
SKIN = ["#f1c27d", "#c68642", "#8d5524", "#e0ac69", "#ffdbac"]
CAR_COLS = ["#c0392b", "#2980b9", "#ecf0f1", "#2c3e50", "#27ae60", "#8e44ad", "#7f8c8d", "#f39c12"]


def person(name, pos, k, rot=0, walk=None):
    """The k-th of the city's people, dressed and coloured in turn; their
    legs and arms swing as they go. One with `walk` (a WalkPath) walks its
    way (onto the bus, off it) once shown."""
    return people.walker(name, pos, CLOTHES[k % len(CLOTHES)], trousers="#2d2d34", skin=SKIN[k % len(SKIN)],
                         yaw=rot, motion=[walk] if walk else ())


# The bus's door, in its own space: the pavement side of the doorway, its
# step inside (on the floor) and the aisle behind it.
DOOR_OUTSIDE = (2.0, 0.0, 3.9)
DOOR_STEP = (0.8, 0.45, 3.9)
AISLE = (0.0, 0.45, 3.2)
# The pickup's and the finish's waits (PlayerMode2): the passengers are
# aboard within the first, out of the door within the second.
BOARDING_SECONDS, ALIGHTING_SECONDS = 6.0, 10.0
# One passenger sets off this long after the one before, at this pace.
NEXT_PASSENGER, PASSENGER_PACE = 0.35, 1.6


def waiting_spot(k):
    """Where the k-th passenger waits at a stop, in the bus's space as it
    stands there: a queue along the kerb from the door backwards."""
    return (4.5, 0.0, 3.9 - 1.0 * k)


def boarding_walk(k):
    way = [waiting_spot(k), DOOR_OUTSIDE, DOOR_STEP, AISLE, (0.0, 0.45, 2.9 - 0.4 * k)]
    assert people.walk_time(way, k * NEXT_PASSENGER, PASSENGER_PACE) < BOARDING_SECONDS
    return people.walk_path(way, k * NEXT_PASSENGER, PASSENGER_PACE)


def alighting_walk(k):
    way = [(0.0, 0.45, 3.2 - 0.6 * k), AISLE, DOOR_STEP, DOOR_OUTSIDE, (4.8, 0.0, 1.0 - 2.2 * k)]
    assert people.walk_time(way, k * NEXT_PASSENGER, PASSENGER_PACE) < ALIGHTING_SECONDS
    return people.walk_path(way, k * NEXT_PASSENGER, PASSENGER_PACE)


def tree(name, x, z, k):
    """Trees of three heights and greens, in turn along the pavement."""
    h = 3.0 + (k % 3) * 0.8
    return streets.tree(name, (x, 0, z), h, h + 1.0, (3.0, 2.8, 3.0), ["#3f7f3a", "#4d8c3f", "#356e32"][k % 3])


# ---------------------------------------------------------------- roads

def box_xz(cx, cz, sx, sz):
    return (cx - sx / 2, cz - sz / 2, cx + sx / 2, cz + sz / 2)


def overlaps(r1, r2):
    return r1[0] < r2[2] and r2[0] < r1[2] and r1[1] < r2[3] and r2[1] < r1[3]


def spans_between(t0, t1, gaps):
    """The stretches of [t0, t1] left when the `gaps` (t, t) are cut out."""
    out, t = [], t0
    for g0, g1 in sorted(gaps):
        if g0 > t:
            out.append((t, min(g0, t1)))
        t = max(t, g1)
    if t < t1:
        out.append((t, t1))
    return out


def road_pieces(route, lvl, openings=None):
    """Road, markings, kerbs and sidewalks of the route. `openings` maps a
    segment to the stretches (route distances) where a side street leaves on
    the left: the left kerb and sidewalk stop there."""
    openings = openings or {}
    out = []
    segs = route.segs
    corners = {i: c for i, c in enumerate(route.corners())}
    for i, (a, b, d, L, s0) in enumerate(segs):
        ext0 = ROAD_HALF if i > 0 else 4.0
        ext1 = ROAD_HALF if i < len(segs) - 1 else 8.0
        mid = add(a, d, (L + ext1 - ext0) / 2)
        length = L + ext0 + ext1
        yaw = heading_of(d)
        out.append(slab(f"Road{i}", (mid[0], 0.0, mid[1]), (2 * ROAD_HALF, 0.04, length), ASPHALT, rot=(0, yaw, 0)))
        # centre dashes and edge lines
        n = int((L - 14) // 10)
        for k in range(n):
            p = add(a, d, 7 + 10 * k + 5)
            out.append(obj(f"Dash{i}_{k}", pos=(p[0], 0.045, p[1]), rot=(0, yaw, 0),
                           comps=[mesh("box", (0.18, 0.01, 3.5), MARK, emissive=True)]))
        # kerbs and sidewalks, both sides, clear of the corner squares
        r = right_of(d)
        for side in (1, -1):
            # inner side of a corner is cut back for the chamfer
            cut0 = ROAD_HALF if i > 0 else -4.0
            cut1 = ROAD_HALF if i < len(segs) - 1 else -8.0
            if i > 0 and side == (1 if corners[i - 1][3] == "right" else -1):
                cut0 += 6
            if i < len(segs) - 1 and side == (1 if corners[i][3] == "right" else -1):
                cut1 += 6
            if i > 0 and side != (1 if corners[i - 1][3] == "right" else -1):
                cut0 = -WALK_OUT
            if i < len(segs) - 1 and side != (1 if corners[i][3] == "right" else -1):
                cut1 = -WALK_OUT
            gaps = [(g0 - s0, g1 - s0) for g0, g1 in openings.get(i, [])] if side < 0 else []
            for k, (t0, t1) in enumerate(spans_between(cut0, L - cut1, gaps)):
                seg_len = t1 - t0
                part = f"_{k}" if k else ""
                mid = add(add(a, d, t0 + seg_len / 2), r, side * KERB)
                out.append(slab(f"Kerb{i}{'R' if side > 0 else 'L'}{part}", (mid[0], 0, mid[1]), (0.25, 0.18, seg_len), KERBC, rot=(0, yaw, 0)))
                wmid = add(add(a, d, t0 + seg_len / 2), r, side * (WALK_IN + WALK_OUT) / 2)
                out.append(slab(f"Walk{i}{'R' if side > 0 else 'L'}{part}", (wmid[0], 0, wmid[1]), (WALK_OUT - WALK_IN, 0.14, seg_len), WALK, rot=(0, yaw, 0)))
    # corner squares' outer sidewalk and the chamfer on the inner side
    for i, (node, da, db, turn, s) in enumerate(route.corners()):
        inner_a = right_of(da) if turn == "right" else (-right_of(da)[0], -right_of(da)[1])
        inner_b = (-da[0], -da[1])  # from the corner back along the incoming road is the inner side of b
        # inner corner point of the road edges
        ib = right_of(db) if turn == "right" else (-right_of(db)[0], -right_of(db)[1])
        I = add(add(node, inner_a, ROAD_HALF), ib, ROAD_HALF)
        yaw = heading_of((inner_a[0] + ib[0], inner_a[1] + ib[1]))
        out.append(slab(f"Chamfer{i}", (I[0], 0, I[1]), (8.49, 0.04, 8.49), ASPHALT, rot=(0, yaw + 45, 0)))
        km = add(I, (inner_a[0] + ib[0], inner_a[1] + ib[1]), 3.0)
        out.append(slab(f"ChamferKerb{i}", (km[0], 0, km[1]), (0.25, 0.18, 8.49), KERBC, rot=(0, yaw + 90, 0)))
        # outer corner: sidewalk across the far edge and the far side
        outer_a = (-inner_a[0], -inner_a[1])
        ob = (-ib[0], -ib[1])
        for k, (dirv, across) in enumerate(((da, db), (ob, da))):
            c = add(node, dirv, (WALK_IN + WALK_OUT) / 2)
            kc = add(node, dirv, KERB)
            yaw2 = heading_of(across)
            span = 2 * WALK_OUT
            out.append(slab(f"CornerWalk{i}_{k}", (c[0], 0, c[1]), (WALK_OUT - WALK_IN, 0.14, span), WALK, rot=(0, yaw2, 0)))
            out.append(slab(f"CornerKerb{i}_{k}", (kc[0], 0, kc[1]), (0.25, 0.18, 2 * KERB), KERBC, rot=(0, yaw2, 0)))
    # dead ends
    a, b, d, L, s0 = segs[0]
    e = add(a, d, -4.0 - 0.2)
    out.append(slab("EndKerbStart", (e[0], 0, e[1]), (0.25, 0.18, 2 * WALK_OUT), KERBC, rot=(0, heading_of(d) + 90, 0)))
    a, b, d, L, s0 = segs[-1]
    e = add(b, d, 8.0 + 0.2)
    out.append(slab("EndKerbFinish", (e[0], 0, e[1]), (0.25, 0.18, 2 * WALK_OUT), KERBC, rot=(0, heading_of(d) + 90, 0)))
    return out


def corridors(route, grow):
    rects = []
    for a, b, d, L, s0 in route.segs:
        xs = (a[0], b[0])
        zs = (a[1], b[1])
        rects.append((min(xs) - grow, min(zs) - grow, max(xs) + grow, max(zs) + grow))
    return rects


def city(route, lvl, keepout, streets=()):
    """Buildings and trees along both sides of every segment. A building or
    tree standing where a traffic street runs (`streets`) moves out of its
    way, keeping its name: along the road, or behind the back street."""
    out = []
    roads = corridors(route, WALK_OUT + 0.8)
    inner_roads = corridors(route, ROAD_HALF + 1.0)
    placed = []
    spots = []   # what stands where: obj, rect and how it was laid out
    bi = 0
    ti = 0
    for i, (a, b, d, L, s0) in enumerate(route.segs):
        r = right_of(d)
        yaw = heading_of(d)
        for side in (1, -1):
            t = -8.0
            while t < L + 8:
                w = rng.uniform(11, 18)
                dep = rng.uniform(10, 16)
                h = rng.choice([7, 9, 12, 15, 18, 24, 30])
                gap = rng.uniform(3, 7)
                along = t + w / 2
                setback = WALK_OUT + 1.5 + dep / 2
                c = add(add(a, d, along), r, side * setback)
                if abs(d[0]) > 0.5:
                    rect = box_xz(c[0], c[1], w, dep)
                else:
                    rect = box_xz(c[0], c[1], dep, w)
                ok = not any(overlaps(rect, q) for q in roads) and not any(overlaps(rect, q) for q in placed) \
                    and not any(overlaps(rect, q) for q in keepout)
                if ok:
                    placed.append(rect)
                    col = BUILD_COLS[rng.randrange(len(BUILD_COLS))]
                    # local z runs along the road, local x across it; offices
                    # rise over the shops of the lower blocks
                    roof = (dep + 0.4, 0.4, w + 0.4)
                    kids = [obj("Roof", pos=(0, h, 0), comps=[mesh("box", roof, "#6d6a66"), camera_blocker(roof)])]
                    o = building(f"Building{bi}", (c[0], 0, c[1]), (dep, h, w), col, rot=(0, yaw, 0), children=kids,
                                 pattern=FACADE_OFFICES if h >= OFFICE_HEIGHT else FACADE_SHOPS)
                    out.append(o)
                    spots.append(dict(obj=o, rect=rect, a=a, d=d, r=r, side=side, along=along, setback=setback,
                                      w=w, dep=dep, tree=False))
                    bi += 1
                t += w + gap
            # trees on the sidewalk's outer edge
            t = 12.0
            while t < L - 10:
                pt = add(add(a, d, t), r, side * (WALK_OUT - 0.9))
                spot = box_xz(pt[0], pt[1], 1.2, 1.2)
                if not any(overlaps(spot, q) for q in inner_roads) and not any(overlaps(spot, q) for q in keepout):
                    o = tree(f"Tree{ti}", pt[0], pt[1], ti)
                    out.append(o)
                    spots.append(dict(obj=o, rect=spot, a=a, d=d, r=r, side=side, along=t, setback=WALK_OUT - 0.9,
                                      w=1.2, dep=1.2, tree=True))
                    ti += 1
                t += 19.0
    # out of the traffic streets' way
    if streets:
        for sp in spots:
            if not any(overlaps(sp["rect"], q) for q in streets):
                continue
            setbacks = [sp["setback"]]
            if not sp["tree"]:
                setbacks += [BLOCK_D + STREET_W / 2 + 1.5 + sp["dep"] / 2 + k * 6.0 for k in range(4)]
            shifts = [0.0] + [k * 1.5 * sgn for k in range(1, 31) for sgn in (1, -1)]
            moved = None
            for sb in setbacks:
                for dt in shifts:
                    c = add(add(sp["a"], sp["d"], sp["along"] + dt), sp["r"], sp["side"] * sb)
                    if abs(sp["d"][0]) > 0.5:
                        rect = box_xz(c[0], c[1], sp["w"], sp["dep"])
                    else:
                        rect = box_xz(c[0], c[1], sp["dep"], sp["w"])
                    clear = inner_roads if sp["tree"] else roads
                    if any(overlaps(rect, q) for q in list(streets) + list(clear) + list(keepout)):
                        continue
                    if any(o is not sp and overlaps(rect, o["rect"]) for o in spots):
                        continue
                    moved = (c, rect)
                    break
                if moved:
                    break
            assert moved, (lvl, sp["obj"]["name"])
            (cx, cz), sp["rect"] = moved
            sp["obj"]["pos"] = vec(cx, 0, cz)
    return out


# ---------------------------------------------------------------- vehicles

def bus(v, levels, stop_poses, finish_poses):
    # The model is the whole bus; its destination display shows the level's route.
    model = [fleet.sign("Sign", v, fleet.MODE2), exhaust("Exhaust")]
    door_local = (1.27, 1.45, 3.9)
    # 0: finish view
    finish_view = obj("FinishView", active=False, children=[
        obj("FinishCam", pos=FINISH_CAM, rot=look_at(FINISH_CAM, (1.0, 1.2, 0.0), digits=None),
            comps=[camera(8, 55)]),
        obj("Confetti", pos=(0, 4.2, 0), children=[
            obj(f"Flake{k}", pos=((k % 4 - 1.5) * 0.8, (k // 4) * 0.5, (k % 5 - 2) * 2.0),
                comps=[mesh("box", (0.18, 0.18, 0.18), CLOTHES[k % len(CLOTHES)], emissive=True)])
            for k in range(12)]),
    ])
    # 1: passengers getting off, per level
    # They walk out of the door and away along the pavement.
    alight = []
    for lv in range(levels):
        off = [person(f"Alighting{k}", (0.0, 0.45, 3.2 - 0.6 * k), k + 3 * lv, walk=alighting_walk(k))
               for k in range(3)]
        alight.append(obj(f"AlightingL{lv}", active=False, children=off))
    # 3: seated passengers
    seated = obj("Seated", active=False, children=[
        obj(f"Passenger{k}", pos=((-0.75 if k % 2 else 0.75), 2.05, 3.0 - 1.4 * (k // 2)),
            comps=[mesh("sphere", (0.34, 0.34, 0.34), SKIN[k % len(SKIN)])]) for k in range(8)])
    # 4: boarding, per level: the passengers waiting at the stop walk to the
    # door and in, one behind another.
    board = []
    for lv in range(levels):
        on = [person(f"Boarding{k}", waiting_spot(k), k + 4 * lv, rot=-90, walk=boarding_walk(k)) for k in range(4)]
        cam_pos = (5.6, 2.8, 11.0)
        cam = obj("BoardingCam", pos=cam_pos, rot=look_at(cam_pos, (2.0, 1.2, 2.0), digits=None),
                  comps=[camera(3, 55)])
        board.append(obj(f"BoardingL{lv}", active=False, children=[cam] + on))
    door = obj("Door", pos=door_local,
               comps=[fleet.door_mesh((0.06, 2.3, 1.2)),
                      {"type": "Animator", "parameters": ["open", "doorclose"], "param": "open",
                       "movePosition": True, "onPosition": vec(1.40, 1.45, 2.7), "speed": 2.0}])
    children = [
        finish_view,                                       # 0
        obj("FinishPassengers", active=False, children=alight),  # 1
        obj("Model", children=model),                      # 2
        seated,                                            # 3
        obj("BoardingPassengers", active=False, children=board),  # 4
        door,                                              # 5
    ]
    run, bump = stars.bus_run(f"bus{v}", "levelCamera")
    children.append(bump)                                  # 6
    return obj(f"Bus{v}", id=f"bus{v}", tag="Player", active=False, pos=(0, 0, -400 - 20 * v),
               comps=[fleet.body(v),
                      body(12000, 0.01),
                      box_collider((2.5, 3.0, 11.0)),
                      box_collider((2.7, 3.2, 11.3), center=(0, 1.5, 0), trigger=True),
                      audio("engineLoop", loop=True, play_on_awake=True, volume=0.8),
                      {"type": "VehicleController", "player": True, "engineSound": f"bus{v}"},
                      {"type": "PlayerMode2", "GamePlaysM2": "controller"},
                      run],
               children=children)


def car(name, pose, k, lane=None, start_point=-1):
    """A car; with a lane it is traffic: it drives the lane's loop (TrafficCar
    through its CarMover) from `start_point` on. The bus holds it kinematic
    while they touch."""
    (x, _, z), yaw = pose
    col = CAR_COLS[k % len(CAR_COLS)]
    return traffic.car(name, (x, 0, z), yaw, fleet.car_body(k, col), (1.9, 1.5, 4.4), lane, start_point,
                       paint_first=True)


# ---------------------------------------------------------------- levels

# blocks: the traffic loops of a level, each round a block on the bus's left
# of one route segment, as (segment, first side street, second side street)
# in route distances (see the traffic streets below). at: where the level's
# part of the city lies, its nodes drawn from there (the first level's in the
# middle, the others a district's width east, north and west of it).
DISTRICT_SPACING = 450.0
# The ground the districts stand on (metres across), and how far out from the
# middle of the city the hills and the clouds are.
GROUND = 2200.0
HILLS_AT = 1150.0
CLOUDS_AT = 650.0
LEVELS = [
    dict(nodes=[(0, -140), (0, 0), (140, 0), (140, 130)], checks=[70, 200], stop=330, finish=395,
         blocks=[(0, 30, 110), (1, 170, 235), (2, 310, 378)], intro=9.5, title="Level 1 - First day on the route",
         at=(0, 0)),
    dict(nodes=[(130, 140), (130, 20), (-20, 20), (-20, -140)], checks=[60, 210], stop=350, finish=415,
         blocks=[(0, 30, 90), (1, 150, 235), (2, 315, 390)], intro=13.5, at=(DISTRICT_SPACING, 0)),
    # the first street is left to the intro's cruising cars
    dict(nodes=[(-140, -130), (110, -130), (110, 130)], checks=[80, 170, 320], stop=400, finish=495,
         blocks=[(1, 280, 465)], intro=40.5, at=(0, DISTRICT_SPACING)),
    dict(nodes=[(-130, 140), (-130, 40), (60, 40), (60, -60), (-60, -60)], checks=[60, 190, 330], stop=440,
         finish=495, blocks=[(0, 30, 70), (1, 150, 260), (2, 320, 360), (3, 420, 470)], intro=4.5,
         at=(-DISTRICT_SPACING, 0)),
]

for L in LEVELS:
    L["route"] = Route([(x + L["at"][0], z + L["at"][1]) for x, z in L["nodes"]])

STOP_POSES = [L["route"].pose(L["stop"]) for L in LEVELS]
FINISH_POSES = [L["route"].pose(L["finish"]) for L in LEVELS]


# ---------------------------------------------------------------- traffic streets
#
# Traffic never shares the bus's lane. Each loop runs round a city block on
# the bus's left: down the oncoming lane, right into a one-way side street,
# along a back street behind the block and right again out of the second side
# street into the oncoming lane. Every turn is a right turn, so no car crosses
# the bus's lane, and no loop reaches a corner of the route. Coming out of the
# second side street a car gives way to the bus passing in front of it.

BLOCK_D = 34.0     # the back street's centre line from the route's centre line
STREET_W = 8.0     # width of the one-way side and back streets
FILLET = 8.0       # radius of the cars' turns
CAR_SPACING = 55.0  # metres of loop per car


def seg_xz(R, i, s, l):
    """The point at route distance s on segment i, l to the right of the centre line."""
    a, b, d, L, s0 = R.segs[i]
    return add(add(a, d, s - s0), right_of(d), l)


def seg_rect(R, i, s0, s1, l0, l1):
    """The axis-aligned rectangle covering distances s0..s1 and offsets l0..l1 of segment i."""
    pts = [seg_xz(R, i, s, l) for s in (s0, s1) for l in (l0, l1)]
    return (min(p[0] for p in pts), min(p[1] for p in pts), max(p[0] for p in pts), max(p[1] for p in pts))


def fillet_loop(corners, r, step=15.0):
    """A closed path through `corners` (right angles) with each corner rounded to radius r."""
    out = []
    n = len(corners)
    for k in range(n):
        prev, v, nxt = corners[k - 1], corners[k], corners[(k + 1) % n]
        u = ((v[0] - prev[0]) / math.hypot(v[0] - prev[0], v[1] - prev[1]),
             (v[1] - prev[1]) / math.hypot(v[0] - prev[0], v[1] - prev[1]))
        w = ((nxt[0] - v[0]) / math.hypot(nxt[0] - v[0], nxt[1] - v[1]),
             (nxt[1] - v[1]) / math.hypot(nxt[0] - v[0], nxt[1] - v[1]))
        c = add(add(v, u, -r), w, r)
        m = int(round(90 / step))
        for j in range(m + 1):
            f = math.radians(90 * j / m)
            out.append((round(c[0] - w[0] * r * math.cos(f) + u[0] * r * math.sin(f), 2),
                        round(c[1] - w[1] * r * math.cos(f) + u[1] * r * math.sin(f), 2)))
    return out


def block_loops(lv):
    """Each traffic loop of the level: its lane points, the streets it needs
    (rectangles: side street, back street, side street) and the stretches of
    the route's left kerb it opens."""
    L = LEVELS[lv]
    R = L["route"]
    out = []
    h = STREET_W / 2
    for i, sa, sb in L["blocks"]:
        a, b, d, Ln, s0 = R.segs[i]
        assert s0 + 25 <= sa - h and sb + h <= s0 + Ln - 25, (lv, i, sa, sb)
        # oncoming lane from sb down to sa, out to the back street, up and back in
        corners = [seg_xz(R, i, s, l) for s, l in ((sb, -LANE), (sa, -LANE), (sa, -BLOCK_D), (sb, -BLOCK_D))]
        streets = [seg_rect(R, i, sa - h, sa + h, -ROAD_HALF, -BLOCK_D - h),
                   seg_rect(R, i, sa - h, sb + h, -BLOCK_D + h, -BLOCK_D - h),
                   seg_rect(R, i, sb - h, sb + h, -ROAD_HALF, -BLOCK_D - h)]
        out.append(dict(seg=i, sa=sa, sb=sb, points=fillet_loop(corners, FILLET), streets=streets,
                        openings=[(sa - h, sa + h), (sb - h, sb + h)]))
    # the loops keep clear of one another, of the other route segments and of
    # the stop, finish and depot
    for j, A in enumerate(out):
        box = seg_rect(R, A["seg"], A["sa"] - h, A["sb"] + h, -WALK_OUT - 2, -BLOCK_D - h)
        grown = (box[0] - 2, box[1] - 2, box[2] + 2, box[3] + 2)
        for B in out[j + 1:]:
            other = seg_rect(R, B["seg"], B["sa"] - h, B["sb"] + h, -WALK_OUT - 2, -BLOCK_D - h)
            assert not overlaps(grown, other), (lv, A["seg"], B["seg"])
        for k, q in enumerate(corridors(R, WALK_OUT + 1.0)):
            assert k == A["seg"] or not overlaps(box, q), (lv, A["seg"], k)
    return out


def street_pieces(R, lv, loops):
    """Asphalt, kerbs and markings of the level's side and back streets."""
    out = []
    h = STREET_W / 2

    def piece(name, i, s0, s1, l0, l1, height, color, y=0.0, emissive=False):
        a, b, d, Ln, sr = R.segs[i]
        c = seg_xz(R, i, (s0 + s1) / 2, (l0 + l1) / 2)
        out.append(slab(name, (c[0], y, c[1]), (abs(l1 - l0), height, abs(s1 - s0)), color, rot=(0, heading_of(d), 0),
                        emissive=emissive))

    for n, lp in enumerate(loops):
        i, sa, sb = lp["seg"], lp["sa"], lp["sb"]
        p = f"Block{n}"
        for tag, s in (("A", sa), ("B", sb)):
            piece(f"{p}_Side{tag}", i, s - h, s + h, -ROAD_HALF, -BLOCK_D - h, 0.04, ASPHALT)
            outer = s - h - 0.1 if tag == "A" else s + h + 0.1
            inner = s + h + 0.1 if tag == "A" else s - h - 0.1
            piece(f"{p}_Side{tag}KerbOut", i, outer - 0.12, outer + 0.12, -KERB, -BLOCK_D - h - 0.1, 0.18, KERBC)
            piece(f"{p}_Side{tag}KerbIn", i, inner - 0.12, inner + 0.12, -KERB, -BLOCK_D + h + 0.1, 0.18, KERBC)
        piece(f"{p}_Back", i, sa - h, sb + h, -BLOCK_D + h, -BLOCK_D - h, 0.04, ASPHALT)
        piece(f"{p}_BackKerbOut", i, sa - h - 0.1, sb + h + 0.1, -BLOCK_D - h - 0.22, -BLOCK_D - h + 0.02, 0.18, KERBC)
        piece(f"{p}_BackKerbIn", i, sa + h + 0.1, sb - h - 0.1, -BLOCK_D + h - 0.02, -BLOCK_D + h + 0.22, 0.18, KERBC)
        # give way where the second side street meets the route
        piece(f"{p}_GiveWay", i, sb - h + 0.4, sb + h - 0.4, -ROAD_HALF - 0.6, -ROAD_HALF - 1.0, 0.01, MARK,
              y=0.04, emissive=True)
        # one-way dashes down the middle of the back street
        k, s = 0, sa + h + 4
        while s + 3 < sb - h - 2:
            piece(f"{p}_Dash{k}", i, s, s + 3, -BLOCK_D - 0.09, -BLOCK_D + 0.09, 0.01, MARK, y=0.04, emissive=True)
            k += 1
            s += 9
    return out


def route_points(lv):
    L = LEVELS[lv]
    R = L["route"]
    pts, sigs, waits, speeds = [], [], [], []

    def put(p, sig="", wait=0.0, speed=0.0):
        pts.append(vec(p[0], 0, p[1]))
        sigs.append(sig)
        waits.append(wait)
        speeds.append(speed)

    corners = R.corners()
    marks = []  # (s, kind)
    s = 12.0
    marks.append((s, "start"))
    for c in corners:
        marks.append((c[4] - TURN_R - SIGNAL_AHEAD, "signal_" + c[3]))
        marks.append((c[4], "corner"))
    for s_chk in L["checks"]:
        marks.append((s_chk, "check"))
    marks.append((L["stop"] - SLOW_AHEAD, "slow"))
    marks.append((L["stop"], "stop"))
    marks.append((L["finish"] - SLOW_AHEAD, "slow"))
    marks.append((L["finish"], "finish"))
    # regular points on straights
    t = 12.0 + 30
    while t < L["finish"] - 10:
        marks.append((t, "way"))
        t += 30
    marks.sort()
    corner_s = [c[4] for c in corners]
    done_corner = set()
    for s, kind in marks:
        near = [cs for cs in corner_s if abs(s - cs) < TURN_R + 3]
        if kind != "corner" and near:
            continue
        if kind == "start":
            p, _ = R.lane(s)
            put(p, "off", L["intro"], 0)
        elif kind.startswith("signal_"):
            p, _ = R.lane(s)
            put(p, kind[7:], 0, SIGNAL_SPEED)
        elif kind == "corner":
            c = [x for x in corners if x[4] == s][0]
            node, da, db, turn, _ = c
            C = add(add(node, right_of(da), LANE), right_of(db), LANE)
            T1 = add(C, da, -TURN_R)
            side = right_of(da) if turn == "right" else (-right_of(da)[0], -right_of(da)[1])
            O = add(T1, side, TURN_R)
            # arc from T1 to T2 around O
            a0 = math.atan2(T1[1] - O[1], T1[0] - O[0])
            T2 = add(C, db, TURN_R)
            a1 = math.atan2(T2[1] - O[1], T2[0] - O[0])
            da_ = (a1 - a0 + math.pi) % (2 * math.pi) - math.pi
            for k in range(5):
                ang = a0 + da_ * k / 4
                put((O[0] + TURN_R * math.cos(ang), O[1] + TURN_R * math.sin(ang)),
                    "off" if k == 4 else "", 0, 5)
        elif kind == "check" or kind == "way":
            p, _ = R.lane(s)
            put(p, "", 0, 0)
        elif kind == "slow":
            p, _ = R.lane(s)
            put(p, "", 0, SLOW_SPEED)
        elif kind == "stop":
            p, _ = R.lane(s)
            put(p, "", STOP_WAIT, ARRIVE_SPEED)
        elif kind == "finish":
            p, _ = R.lane(s)
            put(p, "", 0, ARRIVE_SPEED)
    return pts, sigs, waits, speeds


def shelter(name, pose):
    parts = [
        obj("Roof", pos=(0, 2.7, 0), comps=[mesh("box", (2.0, 0.12, 4.5), "#4a6b8a")]),
        obj("Back", pos=(0.95, 1.35, 0), comps=[mesh("box", (0.08, 2.6, 4.3), "#9fc4d8")]),
        obj("Bench", pos=(0.6, 0.45, 0), comps=[mesh("box", (0.5, 0.1, 3.0), "#7a5a3a")]),
        obj("SignPole", pos=(-0.8, 1.5, 2.6), comps=[mesh("cylinder", (0.1, 3.0, 0.1), "#777777")]),
        obj("SignPlate", pos=(-0.8, 2.8, 2.6), comps=[mesh("box", (0.05, 0.6, 0.6), "#1f6fd0", emissive=True)]),
        obj("Furniture", children=streets.shelter_dressing(back_x=0.95, roof_y=2.7, length=4.5, bench_x=0.6)),
    ]
    p = world_of(pose, (6.0, 0, 0))
    return obj(name, pos=p, rot=(0, pose[1], 0), children=parts)


# The camera the finish cuts to, in the bus's frame as it stands at the
# finish, and the room kept round it: no tree or building grows into it.
FINISH_CAM = (5.6, 3.6, 13.0)
FINISH_CAM_ROOM = 6.0

# A checkpoint's beam: over the tallest bus with room, and under where the
# chase camera passes through the gate, clear of its near plane's reach (at
# 60 degrees on the widest screen). At the camera's own height the passed
# beam, lit green, filled the screen as the camera went through it.
GATE_BEAM = 4.3
GATE_BEAM_DEPTH = 0.5
TALLEST_BUS = 3.1
CHASE_NEAR_REACH = 0.54
assert GATE_BEAM + GATE_BEAM_DEPTH / 2 < CHASE_BEHIND[1] - CHASE_NEAR_REACH
assert GATE_BEAM - GATE_BEAM_DEPTH / 2 > TALLEST_BUS


def checkpoint(k, p, d, width=2 * ROAD_HALF):
    """The k-th checkpoint, across a road `width` wide at p (its direction d):
    the gate the bus drives through (PlayerMode2's child 0) and what shows
    once it is passed (child 1, with the checkpoint's sound)."""
    yaw = heading_of(d)
    half = width / 2
    posts = GATE_BEAM + GATE_BEAM_DEPTH
    marker = obj("Gate", comps=[mesh("box", (width + 0.4, GATE_BEAM_DEPTH, 0.4), "#1e90ff", offset=(0, GATE_BEAM, 0), emissive=True)],
                 children=[obj("PostL", pos=(-half - 0.3, 0, 0), comps=[mesh("cylinder", (0.3, posts, 0.3), "#dddddd", offset=(0, posts / 2, 0))]),
                           obj("PostR", pos=(half + 0.3, 0, 0), comps=[mesh("cylinder", (0.3, posts, 0.3), "#dddddd", offset=(0, posts / 2, 0))]),
                           obj("Line", pos=(0, 0.05, 0), comps=[mesh("box", (width - 0.2, 0.01, 0.6), "#1e90ff", emissive=True)])])
    passed = obj("Passed", active=False,
                 comps=[mesh("box", (width + 0.4, GATE_BEAM_DEPTH, 0.4), "#2ecc40", offset=(0, GATE_BEAM, 0), emissive=True),
                        audio("checkpoint", play_on_awake=True, volume=0.9)])
    return volume(f"Checkpoint{k}", TAG_CHECKPOINT, (p[0], 0, p[1]), (width, 4.0, 3.0), rot=(0, yaw, 0),
                  children=[marker, passed])


def stop_and_finish(lv, start):
    """The level's stop (its volume, shelter, waiting passengers and the spot
    they walk to), its finish and depot, and where the bus starts, stops and
    finishes (`start`: the start's pose)."""
    kids = []
    sp = STOP_POSES[lv]
    fp = FINISH_POSES[lv]
    # the stop
    p_stop = world_of(sp, (0.5, 0, 5.65))
    kids.append(volume("PassengerStop", TAG_PASSENGER_STOP, p_stop, (7.0, 4.0, 6.0), rot=(0, sp[1], 0), id=f"stop{lv}",
                       children=[obj("StopMarker", pos=(0, 0, -5.65),
                                  comps=[mesh("box", (3.4, 0.012, 13.0), "#ffd21f", offset=(0, 0.05, 0), emissive=True)],
                                  children=[obj("Text", pos=(0, 0.06, 0),
                                                comps=[mesh("box", (2.2, 0.012, 1.2), "#ffffff", emissive=True)])])]))
    kids.append(shelter("Shelter", sp))
    waiting = [person(f"Waiting{k}", world_of(sp, waiting_spot(k)), k + 4 * lv, rot=sp[1] - 90) for k in range(4)]
    kids.append(obj("WaitingPassengers", id=f"waiting{lv}", children=waiting))
    tp = world_of(sp, (3.9, 0, 3.9))
    kids.append(obj("BoardingPoint", id=f"boardpoint{lv}", active=False, pos=tp, rot=(0, sp[1], 0),
                    comps=[mesh("box", (2.4, 0.02, 1.6), "#2ecc40", offset=(0, 0.16, 0), emissive=True)],
                    children=[obj("Arrow", pos=(0, 2.6, 0), comps=[mesh("sphere", (0.5, 0.5, 0.5), "#2ecc40", emissive=True)])]))
    # the finish
    p_fin = world_of(fp, (-LANE, 0, 4.65))
    arch = obj("FinishArch", pos=(0, 0, 0),
               comps=[mesh("box", (12.6, 1.2, 0.3), "#ffffff", offset=(0, 5.6, 0), emissive=True)],
               children=[obj("Checks", pos=(0, 5.6, -0.02), comps=[mesh("box", (12.0, 0.5, 0.3), "#111111")]),
                         obj("PostL", pos=(-6.4, 0, 0), comps=[mesh("cylinder", (0.35, 6.2, 0.35), "#e74c3c", offset=(0, 3.1, 0))]),
                         obj("PostR", pos=(6.4, 0, 0), comps=[mesh("cylinder", (0.35, 6.2, 0.35), "#e74c3c", offset=(0, 3.1, 0))]),
                         obj("Line", pos=(0, 0.05, 0), comps=[mesh("box", (11.8, 0.01, 0.8), "#ffffff", emissive=True)])])
    kids.append(volume("Finish", TAG_FINISH, p_fin, (12.0, 5.0, 4.0), rot=(0, fp[1], 0), id=f"finish{lv}",
                       children=[arch]))
    depot_c = world_of(fp, (-LANE, 0, 30))
    kids.append(obj("Depot", pos=depot_c, rot=(0, fp[1], 0),
                    comps=[mesh("box", (26, 8, 12), "#8e9aa6", offset=(0, 4, 0)),
                           box_collider((26, 8, 12), center=(0, 4, 0))],
                    children=[obj("DepotSign", pos=(0, 6.2, -6.05), comps=[mesh("box", (10, 1.4, 0.1), "#f2c230", emissive=True)]),
                              obj("Gate", pos=(0, 2.5, -6.05), comps=[mesh("box", (8, 5, 0.1), "#3b3d42")])]))
    # positions
    kids.append(obj("PosStart", id=f"posStart{lv}", pos=start[0], rot=(0, start[1], 0)))
    kids.append(obj("PosPassUp", id=f"posPass{lv}", pos=sp[0], rot=(0, sp[1], 0)))
    kids.append(obj("PosFinish", id=f"posFinish{lv}", pos=fp[0], rot=(0, fp[1], 0)))
    return kids


def traffic_groups(lv, loops, spacing=CAR_SPACING):
    """The level's traffic lanes and its traffic group: cars spread round the
    loops, one every `spacing` metres (two at least), driving from where they
    stand."""
    lanes, cars = [], []
    for n, lp in enumerate(loops):
        lane_id = f"lane{lv}_{n}"
        lanes.append(traffic.lane(f"Lane{n}", [vec(x, 0, z) for x, z in lp["points"]], 8.0, id=lane_id))
        length = traffic.loop_length(lp["points"])
        count = max(2, int(round(length / spacing)))
        for j in range(count):
            pos, yaw, nxt = traffic.pose_along(lp["points"], (j + 0.3 * n) * length / count)
            cars.append(car(f"Car{len(cars)}", (pos, yaw), len(cars) + lv, lane=lane_id, start_point=nxt))
    return [obj("TrafficLanes", note="the loops the traffic cars drive (TrafficLane)", children=lanes),
            obj("Traffic", id=f"traffic{lv}", active=False, children=cars,
                note="Traffic: shown at the start when \"Traffic_OK\" is 6; the cars drive their loops")]


def route_path(lv, pts, sigs, waits, speeds):
    """The level's route for the autopilot (and the driving display's guide)."""
    return obj("Route", id=f"route{lv}", comps=[{"type": "RoutePath", "points": pts, "signals": sigs,
                                                 "waits": waits, "speeds": speeds, "defaultSpeed": DEFAULT_SPEED}])


def level(lv):
    L = LEVELS[lv]
    R = L["route"]
    kids = []
    keepout = []
    sp = STOP_POSES[lv]
    fp = FINISH_POSES[lv]
    for pose in (sp, fp):
        c = world_of(pose, (9.0, 0, 0))
        keepout.append(box_xz(c[0], c[2], 14, 14))
    dc = world_of(fp, (-LANE, 0, 30))
    keepout.append(box_xz(dc[0], dc[2], 30, 30))
    fc = world_of(fp, FINISH_CAM)
    keepout.append(box_xz(fc[0], fc[2], FINISH_CAM_ROOM, FINISH_CAM_ROOM))
    corner_s = [c[4] for c in R.corners()]
    features = L["checks"] + [L["stop"], L["finish"]]
    for f in features:
        assert all(abs(f - cs) > TURN_R + 5 for cs in corner_s), (lv, f)
    assert L["finish"] + 9.5 < R.length + 8, lv
    loops = block_loops(lv)
    for lp in loops:
        for q in lp["streets"]:
            assert not any(overlaps(q, k) for k in keepout), (lv, lp["seg"])
    openings = {}
    for lp in loops:
        openings.setdefault(lp["seg"], []).extend(lp["openings"])
    streets = [(q[0] - 1.5, q[1] - 1.5, q[2] + 1.5, q[3] + 1.5) for lp in loops for q in lp["streets"]]
    kids.append(obj("Roads", children=road_pieces(R, lv, openings)))
    kids.append(obj("City", children=city(R, lv, keepout, streets)))
    kids.append(obj("TrafficStreets", note="one-way side and back streets round the blocks the traffic loops",
                    children=street_pieces(R, lv, loops)))
    kids += [checkpoint(k, *R.at(s)) for k, s in enumerate(L["checks"])]
    kids += stop_and_finish(lv, R.pose(12.0))
    kids += traffic_groups(lv, loops)
    kids.append(route_path(lv, *route_points(lv)))
    return kids


# ---------------------------------------------------------------- the districts
#
# From the fifth level on, each level takes the bus through a district of the
# city of its own (kit.blocks builds its streets, corners, roundabouts and
# buildings). These levels have no intro: the controller plays intros for the
# first three only. Their routes turn both ways, round a curve or a
# roundabout, through a narrow street and over a junction to the stop, and
# grow longer, tighter and busier level by level.

NARROW = 8.0              # an old lane: one lane of 4 m each way
NARROW_LANE = 2.0         # the bus's line down an old lane
NARROW_WALK = 2.0         # the pavements of old lanes and of the traffic's side and back streets
NARROW_SPEED = 6.0        # the autopilot's pace down an old lane
OLD_LANE = dict(width=NARROW, pavement=NARROW_WALK, centre_line=False)   # how an old lane is laid
JUNCTION_TURN = 12.0      # the bus's turns at junctions of the main streets, in its lane
NARROW_TURN = 9.0         # ... and into or out of an old lane
CHAMFER = 6.0             # the inner corner of a turn the bus makes, cut back
NARROW_CHAMFER = 7.0      # ... more where an old lane leaves the bus little room
RING_ENTRY = 10.0         # the curves onto and off a roundabout's ring
START_WAIT = 4.5          # the autopilot waits out the loading panel (Start_mode2's 4 s)
TURN_SPEED = 5            # ... round a junction's turn and a roundabout's ring
TURN_POINTS = 4           # a turn's arc in this many steps of the route
RING_STEP = 6.0           # metres between the route's points round a ring
BEND_STEP = 10.0          # ... and along a street's bend
RIGHT_BEFORE_EXIT = 8.0   # the right indicator on this far before the ring is left
BLOCK_END_ROOM = 25.0     # a traffic block's side streets keep this far from the ends of its leg
BLOCK_LENGTH_MIN = 40.0   # ... and this far apart
LOOP_CLEARANCE = 4.5      # the traffic's lanes keep this far from the bus's lane (the oncoming one runs 6 m off)
RIVER = (16, 50)          # the river from this far right of the Riverside Drive's middle to this far
BASIN = (22, 90)          # the harbour basin from Canal Road's middle, past the cranes' quay
WAYPOINT_EVERY = 30.0     # the route's points along a straight
CLEAR_OF_JOINS = 10.0     # checkpoints, the stop and the finish keep off the turns by this much
FINISH_TO_END = 40.0      # the finish this far before the end of its street (the depot stands between)
BEND_GRIP = 2.0           # m/s^2 the autopilot takes a street's bend with
TREES_EVERY = 30.0        # metres between the trees along a main street's pavements
DISTRICT_SEED = 20250101  # each district's buildings from a generator of its own
WATER = "#3f7fa8"
QUAY = "#8d8a82"


def lane_speed(way, s):
    """How fast the route asks for along a leg: slower down an old lane."""
    return NARROW_SPEED if way.lanes[way.leg_at(s)] < LANE else 0.0


def road_width(way, s):
    """The width of the street the way is on at s."""
    return NARROW if way.lanes[way.leg_at(s)] < LANE else 2 * ROAD_HALF


def cut_corners(net, way, turns):
    """The chamfers of the way's turns: (k, street left, street entered, size)
    for its k-th point."""
    for k, s_in, s_out, size in turns:
        d_in = blocks.unit(blocks.sub(way.points[k], way.points[k - 1]))
        d_out = blocks.unit(blocks.sub(way.points[k + 1], way.points[k]))
        net.chamfer(blocks.turn_chamfer(s_in, d_in, s_out, d_out, way.points[k], size))


def left_block(net, way, leg, sa, sb, name):
    """A traffic loop round the block on the left of a leg of the way: down
    the oncoming lane, right into a side street at `sa` metres along the leg,
    along a back street behind the block and right again out of a side street
    at `sb` into the oncoming lane. Every turn is a right turn, so no car
    crosses the bus's lane. The side and back streets join the network."""
    a, b = way.points[leg], way.points[leg + 1]
    d = blocks.unit(blocks.sub(b, a))
    r = blocks.right_of(d)
    Ln = blocks.length(blocks.sub(b, a))
    h = STREET_W / 2
    assert BLOCK_END_ROOM <= sa - h and sb + h <= Ln - BLOCK_END_ROOM and sb - sa >= BLOCK_LENGTH_MIN, \
        (name, leg, sa, sb)

    def at(s, l):
        return blocks.add(blocks.add(a, d, s), r, l)

    far = -BLOCK_D - h
    kw = dict(pavement=NARROW_WALK, centre_line=False, pavement_ends=NARROW_WALK)
    streets = [net.street(f"{name}_SideA", [at(sa, 0), at(sa, far)], STREET_W, **kw),
               net.street(f"{name}_Back", [at(sa - h, -BLOCK_D), at(sb + h, -BLOCK_D)], STREET_W, **kw),
               net.street(f"{name}_SideB", [at(sb, far), at(sb, 0)], STREET_W, **kw)]
    lane = way.lanes[leg]
    corners = [at(sb, -lane), at(sa, -lane), at(sa, -BLOCK_D), at(sb, -BLOCK_D)]
    edge = 1.0 - ROAD_HALF   # a metre onto the street the loop leaves
    return dict(points=fillet_loop(corners, FILLET), streets=streets,
                block=[at(sa - h - NARROW_WALK, edge), at(sb + h + NARROW_WALK, edge),
                       at(sb + h + NARROW_WALK, far - NARROW_WALK), at(sa - h - NARROW_WALK, far - NARROW_WALK)])


def check_loops(D):
    """The traffic keeps to its own streets: no loop comes near the bus's lane
    but down its oncoming lane, no block runs into a street but the one it
    leaves, and the blocks keep apart."""
    way, net, loops = D["way"], D["net"], D["loops"]
    for i, lp in enumerate(loops):
        for p in lp["points"]:
            _, off = way.line.project(p)
            assert off > LOOP_CLEARANCE, (D["name"], i, p, off)
        own = set(id(s) for s in lp["streets"])
        onto = [st.key for st in net.streets if id(st) not in own and st.overlaps(lp["block"])]
        assert len(onto) == 1, (D["name"], i, onto)
        assert not any(r.covers(p, 2.0) for r in net.rounds for p in lp["block"]), (D["name"], i)
        for lq in loops[i + 1:]:
            assert not blocks.polygons_overlap(lp["block"], lq["block"], 2.0), (D["name"], i)


def check_features(D):
    """Checkpoints, stop and finish on straight road, in driving order, the
    finish with its depot before the end of the street."""
    way = D["way"]
    for s in D["checks"] + [D["stop"], D["finish"]]:
        assert way.in_join(s, CLEAR_OF_JOINS) is None, (D["name"], s)
    assert D["finish"] + FINISH_TO_END <= way.length + 1, D["name"]
    assert sorted(D["checks"]) == D["checks"] and D["checks"][-1] < D["finish"], D["name"]
    assert road_width(way, D["stop"]) == road_width(way, D["finish"]) == 2 * ROAD_HALF, D["name"]


def way_points(D):
    """The autopilot's route through a district: a point every 30 m, the
    indicators on before each turn and off after it, the turns, bends and the
    ring driven point by point at their pace, the stop's wait and the finish."""
    way = D["way"]
    pts, sigs, waits, speeds = [], [], [], []

    def put(s, sig="", wait=0.0, speed=0.0):
        p, _ = way.lane(s)
        pts.append(vec(p[0], 0, p[1]))
        sigs.append(sig)
        waits.append(wait)
        speeds.append(speed)

    marks = [(12.0, "start", None)]
    for n, j in enumerate(way.joins):
        if j.kind == "turn" or j.kind == "round" and j.side != "straight":
            # on in good time, but after the turn before
            s = j.s_in - SIGNAL_AHEAD
            if n > 0:
                s = max(s, way.joins[n - 1].s_out + 4)
            marks.append((min(s, j.s_in - 3), "signal", j))
        marks.append((j.s_in, "join", j))
    marks += [(s, "way", None) for s in D["checks"]]
    marks += [(D["stop"] - SLOW_AHEAD, "slow", None), (D["stop"], "stop", None),
              (D["finish"] - SLOW_AHEAD, "slow", None), (D["finish"], "finish", None)]
    t = 12.0 + WAYPOINT_EVERY
    while t < D["finish"] - 10:
        marks.append((t, "way", None))
        t += WAYPOINT_EVERY
    marks.sort(key=lambda m: m[0])
    for s, kind, j in marks:
        if kind not in ("join", "signal") and way.in_join(s, 3.0) is not None:
            continue
        if kind == "start":
            put(s, "off", START_WAIT, 0)
        elif kind == "signal":
            put(s, j.side, 0, SIGNAL_SPEED)
        elif kind == "join" and j.kind == "bend":
            speed = max(TURN_SPEED, min(DEFAULT_SPEED, math.sqrt(BEND_GRIP * j.radius)))
            n = max(2, int(math.ceil((j.s_out - j.s_in) / BEND_STEP)))
            for k in range(n + 1):
                put(j.s_in + (j.s_out - j.s_in) * k / n, "", 0, speed)
        elif kind == "join" and j.kind == "turn":
            for k in range(TURN_POINTS + 1):
                put(j.s_in + (j.s_out - j.s_in) * k / TURN_POINTS, "off" if k == TURN_POINTS else "", 0, TURN_SPEED)
        elif kind == "join":
            # round the ring: the right indicator on as the exit nears
            n = max(TURN_POINTS, int(math.ceil((j.s_out - j.s_in) / RING_STEP)))
            on = j.side == "right"
            for k in range(n + 1):
                s_k = j.s_in + (j.s_out - j.s_in) * k / n
                sig = ""
                if not on and s_k >= j.s_exit - RIGHT_BEFORE_EXIT:
                    sig, on = "right", True
                put(s_k, "off" if k == n else sig, 0, TURN_SPEED)
        elif kind == "way":
            put(s, "", 0, lane_speed(way, s))
        elif kind == "slow":
            put(s, "", 0, SLOW_SPEED)
        elif kind == "stop":
            put(s, "", STOP_WAIT, ARRIVE_SPEED)
        elif kind == "finish":
            put(s, "", 0, ARRIVE_SPEED)
    return pts, sigs, waits, speeds


# ---------------------------------------------------------------- the districts' furniture

def use(template, key, pos, yaw=0.0):
    """An object made from one of the scene's templates (district_templates())."""
    o = {"name": key, "use": template, "pos": vec(pos[0], 0, pos[1])}
    if yaw:
        o["rot"] = vec(0, yaw, 0)
    return o


def district_templates():
    """What the districts place again and again: lamps, market stalls,
    containers, boats. One definition each in the file."""
    lamp = obj("StreetLamp", comps=[mesh("cylinder", (0.16, 5.0, 0.16), "#3d4247", offset=(0, 2.5, 0))],
               children=[obj("Arm", pos=(0, 4.9, 0.5), comps=[mesh("box", (0.12, 0.12, 1.1), "#3d4247")]),
                         obj("Light", pos=(0, 4.75, 1.0), comps=[mesh("box", (0.4, 0.18, 0.6), "#fff3c4", emissive=True)])])
    stalls = {}
    for name, colour in (("StallRed", "#c0392b"), ("StallGreen", "#2e8b57"), ("StallBlue", "#2f6db3")):
        stalls[name] = obj(name, comps=[mesh("box", (3.0, 0.9, 2.0), "#8b6b4a", offset=(0, 0.45, 0))], children=[
            obj("Canopy", pos=(0, 2.5, 0), comps=[mesh("box", (3.4, 0.12, 2.6), colour)]),
            obj("Stripe", pos=(0, 2.58, 0), comps=[mesh("box", (3.42, 0.06, 0.8), "#f4f1e8")]),
            obj("Goods", pos=(0, 1.05, 0), comps=[mesh("box", (2.6, 0.3, 1.5), "#e7a33e")]),
            obj("PostL", pos=(-1.55, 1.25, 1.1), comps=[mesh("box", (0.1, 2.5, 0.1), "#5a4632")]),
            obj("PostR", pos=(1.55, 1.25, 1.1), comps=[mesh("box", (0.1, 2.5, 0.1), "#5a4632")])])
    boxes = {}
    for name, colour in (("ContainerRed", "#b5402f"), ("ContainerBlue", "#2f5f9e"), ("ContainerGreen", "#3f7f4f"),
                         ("ContainerGrey", "#8a9096")):
        boxes[name] = obj(name, comps=[mesh("box", (2.5, 2.6, 6.1), colour, offset=(0, 1.3, 0))],
                          children=[obj("Ribs", comps=[mesh("box", (2.56, 2.2, 5.6), colour, offset=(0, 1.3, 0))])])
    boat = obj("Boat", comps=[mesh("box", (3.2, 1.2, 11.0), "#f2f2ee", offset=(0, 0.3, 0))], children=[
        obj("Cabin", pos=(0, 1.2, -1.0), comps=[mesh("box", (2.4, 1.2, 4.0), "#2f5f9e")]),
        obj("Deck", pos=(0, 0.92, 2.5), comps=[mesh("box", (2.8, 0.06, 4.0), "#a0784c")])])
    return {"StreetLamp": lamp, **stalls, **boxes, "Boat": boat}


# What the districts' buildings and trees of one size and kind share.
SHARED = blocks.Shared()


def district_tree(key, x, z, k):
    """The k-th tree of a district's streets, one of the city's three kinds."""
    kind = SHARED.get(f"Tree{k % 3}", lambda name: tree(name, 0, 0, k % 3))
    return SHARED.use(obj(key, pos=(x, 0, z)), kind)


def water_along(line, near, far, name):
    """Water between `near` and `far` metres right of a line, with a quay
    wall along its near bank: the pieces, and the water's footprints (kept
    free of buildings)."""
    inner, outer = line.offset(near), line.offset(far)
    kids, keep = [], []
    for i, (a, b, c, e) in enumerate(zip(inner.pts, inner.pts[1:], outer.pts, outer.pts[1:])):
        m = ((a[0] + b[0] + c[0] + e[0]) / 4, (a[1] + b[1] + c[1] + e[1]) / 4)
        L = max(blocks.length(blocks.sub(b, a)), blocks.length(blocks.sub(e, c)))
        yaw = heading_of(blocks.sub(b, a))
        kids.append(slab(f"Water{i}", (m[0], 0, m[1]), (far - near, 0.02, L + 0.6), WATER, rot=(0, yaw, 0)))
        edge = blocks.length(blocks.sub(b, a)) + 0.3
        w = blocks.add(blocks.add(a, blocks.sub(b, a), 0.5), blocks.right_of(blocks.unit(blocks.sub(b, a))), -0.3)
        kids.append(obj(f"QuayWall{i}", pos=(w[0], 0, w[1]), rot=(0, yaw, 0),
                        comps=[mesh("box", (0.6, 0.9, edge), QUAY, offset=(0, 0.45, 0)), box_collider((0.6, 0.9, edge))]))
        keep.append([a, b, e, c])
    return obj(name, children=kids), keep


def lamps_along(line, off, every, name, start=10.0):
    """Street lamps `off` metres right of a line, facing across it."""
    out, t, k = [], start, 0
    while t < line.length - 5:
        p, d = line.at(t)
        q = blocks.add(p, blocks.right_of(d), off)
        out.append(use("StreetLamp", f"{name}{k}", q, heading_of(d) - 90 if off > 0 else heading_of(d) + 90))
        t += every
        k += 1
    return out


def clock_tower():
    stone, face = "#d9cfb8", "#f4f0e2"
    kids = [obj("Base", comps=[mesh("box", (3.4, 1.0, 3.4), "#9c927c", offset=(0, 0.5, 0))]),
            obj("Roof", pos=(0, 13.2, 0), comps=[mesh("box", (3.8, 0.5, 3.8), "#4f5a63")]),
            obj("Spire", pos=(0, 15.0, 0), comps=[mesh("box", (1.0, 3.2, 1.0), "#4f5a63")]),
            obj("Ball", pos=(0, 16.9, 0), comps=[mesh("sphere", (0.6, 0.6, 0.6), "#e0b040", emissive=True)])]
    for k, (x, z, yaw) in enumerate(((0, 1.42, 0), (1.42, 0, 90), (0, -1.42, 180), (-1.42, 0, 270))):
        kids.append(obj(f"Face{k}", pos=(x, 11.2, z), rot=(0, yaw, 0),
                        comps=[mesh("cylinder", (1.9, 1.9, 0.08), face, emissive=True)]))
    return obj("ClockTower", comps=[mesh("box", (2.8, 13.0, 2.8), stone, offset=(0, 6.5, 0))], children=kids)


def fountain():
    return obj("Fountain", comps=[mesh("cylinder", (6.0, 0.7, 6.0), "#b8b1a2", offset=(0, 0.35, 0))], children=[
        obj("Pool", comps=[mesh("cylinder", (5.3, 0.74, 5.3), WATER, offset=(0, 0.37, 0))]),
        obj("Column", comps=[mesh("cylinder", (0.7, 2.6, 0.7), "#b8b1a2", offset=(0, 1.3, 0))]),
        obj("Bowl", pos=(0, 2.6, 0), comps=[mesh("cylinder", (2.2, 0.3, 2.2), "#b8b1a2")]),
        obj("Jet", pos=(0, 3.3, 0), comps=[mesh("sphere", (0.9, 1.4, 0.9), "#cfe8f5", emissive=True)])])


def church(front, key, centre, yaw):
    """A church: the nave along `yaw`, its tower and spire at the front."""
    kids = [obj("Roof", pos=(0, 12, 0), comps=[mesh("box", (15, 1.2, 31), "#6b3f33")]),
            obj("Tower", pos=(0, 0, -19), comps=[mesh("box", (7, 26, 7), "#c9bca2", offset=(0, 13, 0)),
                                                 box_collider((7, 26, 7))],
                children=[obj("Spire", pos=(0, 30, 0), comps=[mesh("box", (3.0, 8.0, 3.0), "#5b6670")]),
                          obj("Cross", pos=(0, 35, 0), comps=[mesh("box", (0.3, 2.0, 0.3), "#e0b040", emissive=True)]),
                          obj("Clock", pos=(0, 20, -3.55), comps=[mesh("cylinder", (2.2, 2.2, 0.08), "#f4f0e2", emissive=True)])]),
            obj("Windows", pos=(0, 6, 0), comps=[mesh("box", (14.2, 4.0, 24), "#54708a")])]
    return front.landmark(key, centre, yaw, (14, 12, 38), comps=[mesh("box", (14, 12, 30), "#c9bca2", offset=(0, 6, 4))],
                          children=kids)


def market_hall(front, key, centre, yaw):
    kids = [obj("Roof", pos=(0, 9, 0), comps=[mesh("box", (21, 1.4, 39), "#8a3b2e")]),
            obj("Lantern", pos=(0, 10.5, 0), comps=[mesh("box", (6, 2.0, 30), "#cfd8dc")]),
            obj("Arches", pos=(0, 2.4, 0), comps=[mesh("box", (20.2, 3.2, 36), "#3b2f2a")]),
            obj("Sign", pos=(-10.15, 6.5, 0), comps=[mesh("box", (0.1, 1.4, 12), "#f2c230", emissive=True)])]
    return front.landmark(key, centre, yaw, (20, 9, 38), comps=[mesh("box", (20, 9, 38), "#b5654a", offset=(0, 4.5, 0))],
                          children=kids)


def lighthouse(front, key, centre):
    kids = [obj(f"Band{k}", pos=(0, 4 + 6 * k, 0), comps=[mesh("cylinder", (4.1, 2.0, 4.1), "#c0392b")]) for k in range(3)]
    kids += [obj("Gallery", pos=(0, 22.5, 0), comps=[mesh("cylinder", (5.0, 0.4, 5.0), "#3d4247")]),
             obj("Lamp", pos=(0, 24, 0), comps=[mesh("cylinder", (2.4, 2.6, 2.4), "#fff3c4", emissive=True)]),
             obj("Cap", pos=(0, 25.8, 0), comps=[mesh("sphere", (2.8, 1.6, 2.8), "#c0392b")])]
    return front.landmark(key, centre, 0, (5, 22, 5), comps=[mesh("cylinder", (4.0, 22, 4.0), "#f4f4f0", offset=(0, 11, 0))],
                          children=kids)


def crane(key, pos, yaw):
    """A harbour crane on the quay, its boom out over the water (on its right)."""
    steel = "#e2a02a"
    kids = [obj(f"Leg{k}", pos=(x, 0, z), comps=[mesh("box", (0.8, 14, 0.8), steel, offset=(0, 7, 0)),
                                                 camera_blocker((0.8, 14, 0.8), (0, 7, 0))])
            for k, (x, z) in enumerate(((-3.5, -4), (3.5, -4), (-3.5, 4), (3.5, 4)))]
    kids += [obj("Deck", pos=(0, 14.5, 0), comps=[mesh("box", (8.5, 1.2, 9.5), steel)]),
             obj("Cab", pos=(0, 16.2, 2), comps=[mesh("box", (3, 2.2, 3), "#3d4247")]),
             obj("Boom", pos=(10, 17.5, 0), comps=[mesh("box", (30, 1.0, 1.6), steel)]),
             obj("Back", pos=(-7, 17.5, 0), comps=[mesh("box", (6, 1.4, 2.2), "#3d4247")])]
    return obj(key, pos=(pos[0], 0, pos[1]), rot=(0, yaw, 0), children=kids)


# ---------------------------------------------------------------- the districts' looks

RIVERSIDE = blocks.Style("Riverside", widths=(12, 20), depths=(12, 16), heights=[12, 15, 18, 24, 30, 36], max_bands=5, gaps=(1, 4),
                         colours=["#b9c4cc", "#9fb2c0", "#d7d9d6", "#8e9ea8", "#c8beb0", "#a7b7b0"],
                         windows="#3a5a78", roof="#5d6166", pattern=FACADE_OFFICES)
MARKET = blocks.Style("Market", widths=(9, 15), depths=(10, 14), heights=[9, 9, 12, 12, 15, 18], max_bands=3, gaps=(0.5, 2.5),
                      colours=["#e0b67a", "#d98c6a", "#c9a0c8", "#9cc3a0", "#e6d6a8", "#c7b299", "#f0c8a0"],
                      windows="#4a5d6e", roof="#7a4a3a", roof_lip=0.8, roof_height=0.8, pattern=FACADE_SHOPS)
OLD_TOWN = blocks.Style("OldTown", widths=(7, 11), depths=(9, 12), heights=[7, 9, 9, 10, 12], max_bands=2, gaps=(0.3, 1.5),
                        colours=["#efe3c8", "#e8cfa0", "#d7b08a", "#f2ead8", "#cdb79e", "#e2c6b0"],
                        windows="#5a4632", roof="#9a4a34", roof_lip=1.0, roof_height=1.2, setback=0.8, yard=3.0,
                        pattern=FACADE_HOUSES)
HARBOUR = blocks.Style("Harbour", widths=(20, 34), depths=(14, 22), heights=[8, 9, 10, 12, 14], max_bands=2, gaps=(3, 8),
                       colours=["#8a9aa8", "#a0a6a0", "#7d8f9c", "#b0a89a", "#6f8190", "#a88f7a"],
                       windows="#37474f", roof="#55606a", floor=4.5, pattern=FACADE_WAREHOUSES)


# ---------------------------------------------------------------- the districts

def riverside(centre):
    """The fifth level, by the river: down Market Hill, left onto the
    Riverside Drive and round its long bend with the river on the right, over
    the junction with Station Street to the stop, left by the bridge into
    Tower Street and right up Chapel Row to the depot."""
    cx, cz = centre

    def P(x, z):
        return (cx + x, cz + z)

    net = blocks.Network()
    hill = net.street("MarketHill", [P(-60, 79), P(-60, -100)], 12, end_kerbs=(True, False))
    drive = net.street("RiversideDrive", [P(-170, -100), P(110, -100), P(110, 140)], 12, bends=90,
                       end_kerbs=(True, False))
    tower = net.street("TowerStreet", [P(230, 140), P(-30, 140)], 12, end_kerbs=(True, True))
    chapel = net.street("ChapelRow", [P(40, 140), P(40, 278)], 12, end_kerbs=(False, True))
    net.street("CrownStreet", [P(20, 140), P(20, -100)], 12)
    net.street("GardenStreet", [P(-60, -20), P(-200, -20)], 12, end_kerbs=(False, True))
    way = blocks.Way([P(-60, 75), P(-60, -100), P(110, -100), P(110, 140), P(40, 140), P(40, 270)], [LANE] * 5,
                     [("turn", JUNCTION_TURN), ("bend", 90), ("turn", JUNCTION_TURN), ("turn", JUNCTION_TURN)])
    cut_corners(net, way, [(1, hill, drive, CHAMFER), (3, drive, tower, CHAMFER), (4, tower, chapel, CHAMFER)])
    loops = [left_block(net, way, 0, 40, 130, "HillBlock"), left_block(net, way, 2, 120, 190, "StationBlock"),
             left_block(net, way, 4, 30, 75, "ChapelBlock")]
    river = blocks.Polyline(blocks.rounded([P(-175, -100), P(110, -100), P(110, 330)], 90))
    near, far = RIVER

    def landmarks(front):
        glass = blocks.Style("Glass", widths=(20, 20), depths=(20, 20), heights=[48], colours=["#7fa6c4"], windows="#cfe6f5",
                             roof="#4a5560", max_bands=14, pattern=FACADE_OFFICES)
        tower_block = blocks.block_building("GlassTower", P(75, 170), 0, 22, 22, 48, "#7fa6c4", glass)
        front.place(blocks.box_corners(P(75, 170), 0, 22, 22))
        # the bridge's parapets, along Tower Street's edges over the water
        parapets = [slab(f"Parapet{k}", (cx + 110 + (near + far) / 2, 0, cz + 140 + side * (ROAD_HALF + 0.6)),
                         (0.5, 1.1, far - near + 4), QUAY, rot=(0, 90, 0)) for k, side in enumerate((1, -1))]
        boats = [use("Boat", f"Boat{k}", P(x, z), yaw) for k, (x, z, yaw) in
                 enumerate(((-120, -133, 90), (60, -125, 75), (140, 60, 0), (133, 230, 180)))]
        lamps = lamps_along(drive.line, 12.5, 24, "Lamp")
        return [tower_block, obj("Bridge", children=parapets), obj("Boats", children=boats),
                obj("Promenade", children=lamps)]

    return dict(name="Riverside", net=net, way=way, loops=loops, spacing=40.0,
                checks=[way.s_of(P(-30, -103)), way.s_of(P(113, 10)), way.s_of(P(78, 143)), way.s_of(P(43, 190))],
                stop=way.s_of(P(113, 62)), finish=way.length - FINISH_TO_END, style=RIVERSIDE,
                water=[(river, near, far, "River")], one_sided={"RiversideDrive": -1}, landmarks=landmarks)


def market(centre):
    """The sixth level, round the market: up South Road to the clock tower's
    roundabout and off it at the third exit, along Cloth Street and right into
    Old Lane, right again into Market Street, over the crossing with North
    Road to the stop by the market hall, and left up Depot Road."""
    cx, cz = centre

    def P(x, z):
        return (cx + x, cz + z)

    net = blocks.Network()
    ring = net.roundabout("ClockRoundabout", P(0, -60), 20, 9, landmark=clock_tower())
    south = net.street("SouthRoad", [P(0, -204), P(0, -79)], 12, end_kerbs=(True, False))
    cloth = net.street("ClothStreet", [P(-19, -60), P(-240, -60)], 12, end_kerbs=(False, True))
    net.street("EastRoad", [P(19, -60), P(200, -60)], 12, end_kerbs=(False, True))
    net.street("NorthRoad", [P(0, -41), P(0, 230)], 12, end_kerbs=(False, True))
    lane = net.street("OldLane", [P(-150, -60), P(-150, 80)], **OLD_LANE)
    mstreet = net.street("MarketStreet", [P(-240, 80), P(180, 80)], 12, end_kerbs=(True, True))
    depot = net.street("DepotRoad", [P(110, 80), P(110, 198)], 12, end_kerbs=(False, True))
    net.street("BakersRow", [P(-150, 20), P(-240, 20)], **OLD_LANE, end_kerbs=(False, True))
    way = blocks.Way([P(0, -200), P(0, -60), P(-150, -60), P(-150, 80), P(110, 80), P(110, 190)],
                     [LANE, LANE, NARROW_LANE, LANE, LANE],
                     [("round", ring, RING_ENTRY), ("turn", NARROW_TURN), ("turn", NARROW_TURN), ("turn", JUNCTION_TURN)])
    cut_corners(net, way, [(2, cloth, lane, NARROW_CHAMFER), (3, lane, mstreet, NARROW_CHAMFER),
                           (4, mstreet, depot, CHAMFER)])
    loops = [left_block(net, way, 0, 40, 100, "SouthBlock"), left_block(net, way, 1, 50, 110, "ClothBlock"),
             left_block(net, way, 3, 40, 120, "GuildBlock"), left_block(net, way, 3, 172, 222, "BankBlock")]
    square = [P(-136, -40), P(-14, -40), P(-14, 66), P(-136, 66)]

    def landmarks(front):
        hall = market_hall(front, "MarketHall", P(-40, 30), 0)
        front.keep_free(square)
        paving = slab("MarketSquare", (cx - 75, 0, cz + 13), (120, 0.1, 104), "#b9ab94")
        kinds = ["StallRed", "StallGreen", "StallBlue"]
        stalls = [use(kinds[(row + col) % 3], f"Stall{row * 5 + col}", P(-125 + 15 * col, -25 + 14 * row))
                  for row in range(4) for col in range(5)]
        return [paving, hall, obj("Stalls", children=stalls)]

    return dict(name="Market", net=net, way=way, loops=loops, spacing=38.0,
                checks=[way.s_of(P(3, -130)), way.s_of(P(-80, -57)), way.s_of(P(-148, -15)), way.s_of(P(-60, 77)),
                        way.s_of(P(113, 130))],
                stop=way.s_of(P(45, 77)), finish=way.length - FINISH_TO_END, style=MARKET, landmarks=landmarks)


def old_town(centre):
    """The seventh level, in the old town: along Castle Road and left up
    narrow Weavers Lane, right into Church Lane and through its S-bend past
    the church to the fountain's roundabout, straight over it into Mill
    Road, past Tanner Street to the stop, and right down Gate Street."""
    cx, cz = centre

    def P(x, z):
        return (cx + x, cz + z)

    net = blocks.Network()
    ring = net.roundabout("FountainRoundabout", P(100, 40), 16, 6, landmark=fountain())
    castle = net.street("CastleRoad", [P(-224, -120), P(-80, -120)], 12, end_kerbs=(True, False))
    net.street("MoatStreet", [P(-80, -230), P(-80, -120)], 12, end_kerbs=(True, False))
    weavers = net.street("WeaversLane", [P(-80, -120), P(-80, 0)], **OLD_LANE)
    church_lane = net.street("ChurchLane", [P(-80, 0), P(-30, 0), P(10, 40), P(85, 40)], bends=30, **OLD_LANE)
    net.street("ChapelLane", [P(-80, 0), P(-200, 0)], **OLD_LANE, end_kerbs=(False, True))
    net.street("CobblerStreet", [P(-80, -60), P(100, -60)], **OLD_LANE)
    net.street("GuildStreet", [P(100, -30), P(250, -30)], **OLD_LANE)
    net.street("BellStreet", [P(100, 55), P(100, 200)], 12, end_kerbs=(False, True))
    net.street("TowerWalk", [P(100, 25), P(100, -80)], 12, end_kerbs=(False, True))
    mill = net.street("MillRoad", [P(115, 40), P(290, 40)], 12, end_kerbs=(False, True))
    gate = net.street("GateStreet", [P(250, 40), P(250, -208)], 12, end_kerbs=(False, True))
    way = blocks.Way([P(-220, -120), P(-80, -120), P(-80, 0), P(-30, 0), P(10, 40), P(100, 40), P(250, 40),
                      P(250, -200)],
                     [LANE, NARROW_LANE, NARROW_LANE, NARROW_LANE, NARROW_LANE, LANE, LANE],
                     [("turn", NARROW_TURN), ("turn", NARROW_TURN), ("bend", 30), ("bend", 30),
                      ("round", ring, RING_ENTRY), ("turn", JUNCTION_TURN)])
    cut_corners(net, way, [(1, castle, weavers, NARROW_CHAMFER), (2, weavers, church_lane, NARROW_CHAMFER),
                           (6, mill, gate, CHAMFER)])
    loops = [left_block(net, way, 0, 40, 100, "CastleBlock"), left_block(net, way, 5, 50, 110, "TannerBlock"),
             left_block(net, way, 6, 40, 100, "GateBlock"), left_block(net, way, 6, 125, 175, "WallBlock")]

    def landmarks(front):
        return [church(front, "Church", P(35, 63), 90), obj("Lamps", children=lamps_along(church_lane.line, 3.2, 20, "Lamp"))]

    return dict(name="OldTown", net=net, way=way, loops=loops, spacing=35.0,
                checks=[way.s_of(P(-150, -123)), way.s_of(P(-78, -30)), way.s_of(P(-58, -2)), way.s_of(P(50, 38)),
                        way.s_of(P(140, 37)), way.s_of(P(247, -60))],
                stop=way.s_of(P(185, 37)), finish=way.length - FINISH_TO_END, style=OLD_TOWN, landmarks=landmarks)


def harbour(centre):
    """The eighth level, the harbour: up Dock Road, right along Wharf Street
    to the anchor roundabout and off at its third exit up Crane Avenue, right
    into narrow Net Makers Lane, right again down Canal Road and round its
    bend onto the quay, past Quay Lane to the stop by the cranes, and left up
    Lighthouse Road to the depot."""
    cx, cz = centre

    def P(x, z):
        return (cx + x, cz + z)

    net = blocks.Network()
    ring = net.roundabout("AnchorRoundabout", P(-60, -40), 22, 10, landmark=obj("Anchor", children=[
        obj("Shank", comps=[mesh("box", (0.8, 7, 0.8), "#2d3a45", offset=(0, 3.7, 0))]),
        obj("Stock", pos=(0, 6.5, 0), comps=[mesh("box", (4, 0.6, 0.6), "#2d3a45")]),
        obj("Arms", pos=(0, 0.9, 0), comps=[mesh("box", (5, 0.7, 0.7), "#2d3a45")])]))
    dock = net.street("DockRoad", [P(-220, -204), P(-220, -40)], 12, end_kerbs=(True, False))
    wharf = net.street("WharfStreet", [P(-300, -40), P(-83, -40)], 12, end_kerbs=(True, False))
    crane_av = net.street("CraneAvenue", [P(-60, -19), P(-60, 140)], 12)
    net.street("RopeWalk", [P(-37, -40), P(0, -40), P(0, -150)], 12, bends=20, end_kerbs=(False, True))
    net.street("FishMarket", [P(-60, -61), P(-60, -200)], 12, end_kerbs=(False, True))
    nets = net.street("NetMakersLane", [P(-130, 140), P(60, 140)], **OLD_LANE,
                      end_kerbs=(True, False))
    canal = net.street("CanalRoad", [P(60, 215), P(60, -40), P(300, -40)], 12, bends=60, end_kerbs=(True, True))
    light = net.street("LighthouseRoad", [P(260, -40), P(260, 118)], 12, end_kerbs=(False, True))
    way = blocks.Way([P(-220, -200), P(-220, -40), P(-60, -40), P(-60, 140), P(60, 140), P(60, -40), P(260, -40),
                      P(260, 110)],
                     [LANE, LANE, LANE, NARROW_LANE, LANE, LANE, LANE],
                     [("turn", JUNCTION_TURN), ("round", ring, RING_ENTRY), ("turn", NARROW_TURN),
                      ("turn", NARROW_TURN), ("bend", 60), ("turn", JUNCTION_TURN)])
    cut_corners(net, way, [(1, dock, wharf, CHAMFER), (3, crane_av, nets, NARROW_CHAMFER),
                           (4, nets, canal, NARROW_CHAMFER), (6, canal, light, CHAMFER)])
    loops = [left_block(net, way, 0, 40, 110, "DockBlock"), left_block(net, way, 1, 45, 120, "WharfBlock"),
             left_block(net, way, 2, 60, 135, "CraneBlock"), left_block(net, way, 5, 110, 165, "QuayBlock")]
    net.street("CustomsStreet", [P(60, 40), P(260, 40)], 12)
    basin = blocks.Polyline([P(25, -40), P(320, -40)])

    def landmarks(front):
        kids = [lighthouse(front, "Lighthouse", P(300, 60))]
        cranes = [crane(f"Crane{k}", P(x, -56), 90) for k, x in enumerate((110, 150, 205, 240))]
        stacks, k = [], 0
        kinds = ["ContainerRed", "ContainerBlue", "ContainerGreen", "ContainerGrey"]
        for x in (95, 125, 185, 225):
            for row in range(2):
                stacks.append(use(kinds[k % 4], f"Container{k}", P(x + 7 * row, -56), 90))
                k += 1
        boats = [use("Boat", f"Boat{k}", P(x, z), yaw) for k, (x, z, yaw) in
                 enumerate(((80, -95, 90), (130, -110, 80), (280, -100, 95)))]
        return kids + [obj("Cranes", children=cranes), obj("Containers", children=stacks),
                       obj("Boats", children=boats), obj("QuayLamps", children=lamps_along(canal.line, 10.5, 25, "Lamp"))]

    return dict(name="Harbour", net=net, way=way, loops=loops, spacing=30.0,
                checks=[way.s_of(P(-217, -120)), way.s_of(P(-120, -37)), way.s_of(P(-63, 60)), way.s_of(P(0, 142)),
                        way.s_of(P(57, 80)), way.s_of(P(140, -43)), way.s_of(P(263, 5))],
                stop=way.s_of(P(210, -43)), finish=way.length - FINISH_TO_END, style=HARBOUR,
                water=[(basin, *BASIN, "Basin")], one_sided={"CanalRoad": -1}, landmarks=landmarks)


DISTRICTS = [riverside((DISTRICT_SPACING, DISTRICT_SPACING)), market((-DISTRICT_SPACING, DISTRICT_SPACING)),
             old_town((-DISTRICT_SPACING, -DISTRICT_SPACING)), harbour((DISTRICT_SPACING, -DISTRICT_SPACING))]
LEVEL_COUNT = len(LEVELS) + len(DISTRICTS)
STOP_POSES += [D["way"].pose(D["stop"]) for D in DISTRICTS]
FINISH_POSES += [D["way"].pose(D["finish"]) for D in DISTRICTS]


def district_level(lv):
    """A district's level: its streets, water, landmarks and buildings, its
    checkpoints, stop and finish, traffic and route."""
    D = DISTRICTS[lv - len(LEVELS)]
    way, net = D["way"], D["net"]
    check_features(D)
    check_loops(D)
    sp, fp = STOP_POSES[lv], FINISH_POSES[lv]
    # room for the shelter and its people, the finish and the depot
    keepout = []
    for pose in (sp, fp):
        c = world_of(pose, (9.0, 0, 0))
        keepout.append(blocks.box_corners((c[0], c[2]), pose[1], 14, 14))
    dc = world_of(fp, (-LANE, 0, 30))
    keepout.append(blocks.box_corners((dc[0], dc[2]), fp[1], 30, 30))
    fc = world_of(fp, FINISH_CAM)
    keepout.append(blocks.box_corners((fc[0], fc[2]), fp[1], FINISH_CAM_ROOM, FINISH_CAM_ROOM))
    kids = [obj("Streets", children=net.pieces())]
    for line, near, far, key in D.get("water", []):
        water, keep = water_along(line, near, far, key)
        kids.append(water)
        keepout += keep
    front = blocks.Frontage(net, random.Random(DISTRICT_SEED + lv), keepout, shared=SHARED)
    kids += D["landmarks"](front)
    houses, trees = [], []
    main = [st for st in net.streets if st.half >= ROAD_HALF]
    for st in net.streets:
        side = D.get("one_sided", {}).get(st.key)
        houses += front.along(st, D["style"], sides=(side,) if side else (1, -1), rows=2 if st in main else 1)
    for st in main:
        trees += front.trees_along(st, district_tree, every=TREES_EVERY)
    kids.append(obj("City", children=houses + trees))
    kids += [checkpoint(k, *way.at(s), width=road_width(way, s)) for k, s in enumerate(D["checks"])]
    kids += stop_and_finish(lv, way.pose(12.0))
    kids += traffic_groups(lv, D["loops"], D["spacing"])
    kids.append(route_path(lv, *way_points(D)))
    return kids


def intro_l0():
    R = LEVELS[0]["route"]
    st, _ = R.lane(12)
    stop, _ = R.lane(LEVELS[0]["stop"])
    fin, _ = R.lane(LEVELS[0]["finish"])
    # high over the finish, along the route back to the start, down behind the bus
    path = [vec(fin[0], 60, fin[1] - 30), vec(stop[0] - 4, 48, stop[1] - 70), vec(60, 42, -6), vec(3, 34, -70),
            vec(st[0], 12, st[1] - 28), vec(st[0], 4.5, st[1] - 15)]
    look = [vec(stop[0], 0, stop[1]), vec(140, 0, 0), vec(0, 0, -40), vec(st[0], 0, st[1]),
            vec(st[0], 1.5, st[1]), vec(st[0], 1.5, st[1] + 10)]
    walkers = [person(f"Stroller{k}", (-7.6, 0, -120 + 6 * k), k, rot=0) for k in range(2)]
    return obj("IntroL1", id="introL1", note="Cut_Scne 0: the first level's intro, 9 s",
               comps=[{"type": "CutscenePlayer", "duration": 9.0, "camera": "introL1/0", "cameraPath": path,
                       "cameraLook": look, "movers": ["introL1/1", "introL1/2"],
                       "moverTo": [vec(-7.6, 0, -95), vec(-7.6, 0, -88)]}],
               children=[obj("IntroCam", comps=[camera(10, 55, enabled=False)])] + walkers)


def intro_l1():
    R = LEVELS[1]["route"]
    st, _ = R.lane(12)
    # a turn high over the first street, then down behind the bus
    path = []
    look = []
    for k in range(6):
        ang = math.radians(160 - 45 * k)
        rad = 55 - 5 * k
        path.append(vec(st[0] + rad * math.cos(ang), 55 - 4 * k, st[1] - 40 + rad * math.sin(ang)))
        look.append(vec(st[0], 1.0, st[1] - 40))
    path.append(vec(st[0], 14, st[1] + 30))
    look.append(vec(st[0], 1.5, st[1]))
    path.append(vec(st[0], 4.5, st[1] + 15))
    look.append(vec(st[0], 1.5, st[1] - 10))
    # two joggers on the pavement left of the first street, running its way
    x0, z0 = R.nodes[0]
    walkers = [person(f"Jogger{k}", (x0 + 7.6, 0, z0 - 20 - 5 * k), k + 2, rot=180) for k in range(2)]
    return obj("IntroL2", id="introL2", note="Cut_Scne 1: the second level's intro, 13 s",
               comps=[{"type": "CutscenePlayer", "duration": 13.0, "camera": "introL2/0", "cameraPath": path,
                       "cameraLook": look, "movers": ["introL2/1", "introL2/2"],
                       "moverTo": [vec(x0 + 7.6, 0, z0 - 60), vec(x0 + 7.6, 0, z0 - 66)]}],
               children=[obj("IntroCam", comps=[camera(10, 55, enabled=False)])] + walkers)


def intro_l2():
    """DataM2 4 to 7 for the third level's intro."""
    L = LEVELS[2]
    R = L["route"]
    path, look = [], []
    # along the whole route from the finish back to the start, above the roofs
    for k in range(9):
        s = R.length - k * (R.length - 12) / 8
        p, d = R.at(s)
        path.append(vec(p[0], 46 - 2.5 * k, p[1]))
        q, _ = R.at(max(12, s - 40))
        look.append(vec(q[0], 0, q[1]))
    st, _ = R.lane(12)
    path.append(vec(st[0] - 15, 4.5, st[1]))
    look.append(vec(st[0] + 10, 1.5, st[1]))
    cam = obj("IntroCamL3", id="introCamL3", note="DataM2 5: the third level's intro camera, 40 s",
              comps=[{"type": "CutscenePlayer", "duration": 40.0, "camera": "introCamL3/0", "cameraPath": path,
                      "cameraLook": look}],
              children=[obj("Camera", comps=[camera(10, 55, enabled=False)])])
    # cars cruising in the far lane while the camera flies over
    cruisers, to = [], []
    for k in range(3):
        s0 = 60 + 60 * k
        pose = R.pose(s0, off=-LANE)
        c = car(f"Cruiser{k}", (pose[0], (pose[1] + 180) % 360), k + 5)
        # decorative only: no body, no collider, no driver, no tag
        c["components"] = [c["components"][0]]
        del c["tag"]
        cruisers.append(c)
        end = R.pose(max(5, s0 - 55), off=-LANE)
        to.append(vec(*end[0]))
    actors = obj("IntroTrafficL3", id="introTrafficL3", note="DataM2 6: cars of the third level's intro",
                 comps=[{"type": "CutscenePlayer", "duration": 40.0, "movers": [f"introTrafficL3/{k}" for k in range(3)],
                         "moverTo": to, "cameraPath": [], "cameraLook": []}],
                 children=cruisers)
    sp = STOP_POSES[2]
    crowd_people, crowd_to = [], []
    for k in range(4):
        start = world_of(sp, (4.8, 0, -30 - 2.5 * k))
        crowd_people.append(person(f"Commuter{k}", start, k + 1, rot=sp[1]))
        crowd_to.append(vec(*world_of(sp, (4.8, 0, -4 - 1.5 * k))))
    crowd = obj("IntroCrowdL3", id="introCrowdL3", active=False, note="DataM2 4: commuters walking to the stop, from 10 s",
                comps=[{"type": "CutscenePlayer", "duration": 30.0,
                        "movers": [f"introCrowdL3/{k}" for k in range(4)], "moverTo": crowd_to,
                        "cameraPath": [], "cameraLook": []}],
                children=crowd_people)
    ui = obj("IntroUI_L3", id="introUiL3", note="DataM2 7: the third level's intro bars and skip", comps=[stretch()], children=[
        obj("TopBar", comps=[{"type": "UiRect", "anchor": vec(0.5, 0, 0), "pivot": vec(0.5, 0, 0), "size": vec(1280, 70, 0)},
                             {"type": "Image", "color": "#000000"}]),
        obj("BottomBar", comps=[{"type": "UiRect", "anchor": vec(0.5, 1, 0), "pivot": vec(0.5, 1, 0), "size": vec(1280, 70, 0)},
                                {"type": "Image", "color": "#000000"}]),
        # The title under the top bar, clear of the top banner.
        obj("Title", comps=[{"type": "UiRect", "anchor": vec(0.5, 0, 0), "pivot": vec(0.5, 0, 0),
                             "pos": vec(0, safe_area.BELOW_BANNER, 0), "size": vec(800, 44, 0)},
                            {"type": "Text", "text": "Level 3 - Rush hour downtown", "fontSize": 32}]),
        obj("SkipButton", id="skipL3", comps=[
            {"type": "UiRect", "anchor": vec(1, 1, 0), "pivot": vec(1, 1, 0), "pos": vec(-24, -12, 0), "size": vec(170, 46, 0)},
            {"type": "Image", "color": "#ffffffd0"},
            {"type": "Button", "onPress": [{"on": "controller", "call": "L3_AnimSkip"}]}],
            children=[obj("Label", comps=[stretch(),
                                          {"type": "Text", "text": "SKIP >>", "fontSize": 26, "color": "#111111"}])]),
    ])
    return crowd, cam, actors, ui


def title_l0():
    return obj("IntroTitleL1", id="introTitleL1", note="DataM2 8: the first level's title", comps=[stretch()], children=[
        obj("TopBar", comps=[{"type": "UiRect", "anchor": vec(0.5, 0, 0), "pivot": vec(0.5, 0, 0), "size": vec(1280, 70, 0)},
                             {"type": "Image", "color": "#000000"}]),
        obj("BottomBar", comps=[{"type": "UiRect", "anchor": vec(0.5, 1, 0), "pivot": vec(0.5, 1, 0), "size": vec(1280, 70, 0)},
                                {"type": "Image", "color": "#000000"}]),
        obj("Title", comps=[{"type": "UiRect", "anchor": vec(0.5, 1, 0), "pivot": vec(0.5, 1, 0), "pos": vec(0, -14, 0),
                             "size": vec(900, 44, 0)},
                            {"type": "Text", "text": "Level 1 - First day on the route", "fontSize": 32}]),
    ])


# ---------------------------------------------------------------- UI

def panel(name, id, title, color, children, blocking=True, active=False, note=None):
    return obj(name, id=id, active=active, note=note,
               comps=[{"type": "UiRect", "stretch": True, "blocking": blocking, "color": color}],
               children=([obj("Title", comps=[anchored((0.5, 0), (0, 90), (900, 60)),
                                              {"type": "Text", "text": title, "fontSize": 44}])] if title else [])
               + children)


def ui():
    C = "controller"
    cam_imgs = [hud.camera_view(f"CamView{k + 1}", k, id=f"camPng{k}", active=(k == 0),
                                note=f"Cam_NUMBR_PNG {k}: camera view {k + 1}") for k in range(hud.CAMERA_VIEWS)]
    recover, recover_fade = hud.recover()
    drive_buttons = obj("DrivingButtons", id="drivingButtons", note="DataM2 1: hidden while the bus is held",
                        comps=[stretch()], children=[
        hud.wheel_panel("WheelPanel", "Wheel", id="wheelPanel"),
        hud.steer_buttons("ButtonsPanel", "Left", "Right", "controls", id="buttonsPanel"),
        *hud.pedals("Gas", "Brake", "controls"),
        *hud.indicators("IndicatorLeft", "Hazard", "IndicatorRight", "controls"),
        hud.horn_button("HornButton", C),
        recover,
    ])
    driving = obj("DrivingUI", id="drivingUi", note="DataM2 3: the driving display, hidden during the intros",
                  comps=[stretch()], children=[
        hud.clock("hud", "TimerText", {"type": "TIMER", "timeText": "hud/0"}, id="hud", note="the level clock"),
        hud.pause_button("PauseButton", [call(C, "GamePaused")], id="pauseButton"),
        hud.camera_button("CameraButton", [call(C, "Cam_PNG")], id="cameraButton"),
        obj("CameraViews", comps=[stretch()], children=cam_imgs),
        obj("Controls", id="controls", comps=[stretch(),
                                              hud.driving_controls("wheelPanel", "buttonsPanel", horn="horn")],
            children=[drive_buttons]),
        guidance.pieces(),
        # After the guidance, so that the display's others keep their places.
        hud.mode_name("ModeName", "CITY ROUTE"),
    ])
    well_done = obj("WellDone", id="wellDone", active=False, note="DataM2 0: shown 10 s into the finish",
                    comps=[anchored((0.5, 0), (0, 100), (700, 90), color="#000000a0")],
                    children=[label("Label", "Destination reached!", 44, "#ffd21f")])
    boarded = obj("PassengersBoarded", id="panelBoarded", active=False, note="PanelsM2 2: after the passengers boarded",
                  comps=[anchored((0.5, 0), (0, 100), (760, 90), color="#000000a0")],
                  children=[label("Label", "Passengers on board - drive to the finish!", 34, "#2ecc40")])
    level_settings = panels.Settings(
        music=panels.on_off("MusicOn", [call(C, "MusicPlay")], "MusicOff", [call(C, "MusicOFF")],
                            on_id="musicOnButton", off_id="musicOffButton"),
        sound=panels.on_off("SoundOn", [call(C, "Sound_ON")], "SoundOff", [call(C, "Sound_OFF")],
                            on_id="soundOnButton", off_id="soundOffButton"),
        music_volume=("MusicSlider", "musicSlider", [call(C, "MusicControl")],
                      switches.stored_volume(switches.MUSIC_VOLUME_KEY)),
        sound_volume=("EngineSlider", "soundSlider", [call(C, "Sound_Game")],
                      switches.stored_volume(switches.SOUND_VOLUME_KEY)),
        steering=panels.steering("SteeringWheel", [call(C, "Steering")], "TouchButtons", [call(C, "Touch")],
                                 "Tilt", [call(C, "Tilt")], wheel_id="steeringButton", buttons_id="touchButton"),
        # Each row's name lights the side that is set.
        shows={"Music": switches.music("musicOnButton", "musicOffButton"),
               "Sound": switches.game_sounds("soundOnButton", "soundOffButton"),
               "Steering": switches.steering("steeringButton", "touchButton", "tiltButton")})
    # The settings are on the pause panel itself.
    pause = panels.pause(
        "PausePanel", "PauseCard", id="panelPause", note="PanelsM2 1",
        resume=panels.Button("Resume", "RESUME", [call(C, "Game_ResumeM2")], panels.RESUME),
        replay=panels.Button("Replay", "REPLAY", [call(C, "ReplayBSM2")], panels.REPLAY),
        home=panels.Button("Home", "HOME", [call(C, "HOMEBS_M2")], panels.HOME),
        settings=level_settings)
    complete = panels.completion(
        "LevelCompletePanel", "CompleteCard", "Checkpoints passed, passengers delivered.",
        id="panelComplete", note="PanelsM2 0",
        next_=panels.Button("NextLevel", "NEXT LEVEL", [call(C, "Next")], panels.NEXT, id="nextButton", size=30),
        replay=panels.Button("Replay", "REPLAY", [call(C, "ReplayBSM2")], panels.REPLAY),
        home=panels.Button("Home", "HOME", [call(C, "HOMEBS_M2")], panels.HOME),
        extra=panels.Button("BonusVideo", "BONUS VIDEO", [call(C, "Reward_Video_Main")], panels.VIDEO, size=22))
    interim = panel("InterimPanel", "panelInterim", "", "#000000f0", note="PanelsM2 3: after each ad break", children=[
        obj("Text", comps=[anchored((0.5, 0.5), (0, 0), (600, 60)), {"type": "Text", "text": "Please wait...", "fontSize": 40}])])
    before = panel("Before_Loading", "beforeLoading", "", "#000000c0", note="the ad-break overlay", children=[
        obj("Text", comps=[anchored((0.5, 0.5), (0, 0), (600, 60)), {"type": "Text", "text": "Loading...", "fontSize": 40}])])
    loading = panel("LoadingPanel", "loadingPanel", "", "#14202cff", note="Start_mode2's loading panel", children=[
        obj("Text", comps=[anchored((0.5, 0.5), (0, -20), (800, 60)), {"type": "Text", "text": "City Bus - Mode 2", "fontSize": 48}]),
        obj("Hint", comps=[anchored((0.5, 0.5), (0, 50), (900, 40)),
                           {"type": "Text", "text": "Pass every checkpoint, pick up the passengers, reach the depot", "fontSize": 24}])])
    return obj("GameUI", comps=[stretch()],
               children=[driving, well_done, boarded, pause, complete, interim, before, loading, recover_fade])


# ---------------------------------------------------------------- scene

def scene():
    levels = []
    for lv in range(LEVEL_COUNT):
        kids = level(lv) if lv < len(LEVELS) else district_level(lv)
        if lv == 0:
            kids.append(intro_l0())
            kids.append(title_l0())
        if lv == 1:
            kids.append(intro_l1())
        if lv == 2:
            crowd, cam, actors, ui_ = intro_l2()
            kids += [crowd, cam, actors, ui_]
        if lv in DUSK_LEVELS:
            kids.append(obj("Dusk", comps=[objects.daylight(objects.DUSK)]))
        levels.append(obj(f"Level{lv + 1}", id=f"level{lv}", active=False, children=kids))
    buses = obj("Buses", children=[bus(v, LEVEL_COUNT, STOP_POSES, FINISH_POSES) for v in range(VEHICLES)])
    cam_pos = (10, 170, -250)
    level_cam = obj("LevelCamera", id="levelCamera", pos=cam_pos, rot=look_at(cam_pos, (10, 0, 0), digits=None),
                    note="DataM2 2: the level camera, chasing the chosen bus; the camera button's view indicator "
                         "puts it behind, far behind, high over or at the windscreen of the bus",
                    comps=[camera(5, 60, far=1500),
                           hud.chase(BUS_IDS, CHASE_BEHIND, CHASE_PITCH),
                           hud.camera_views("levelCamera", CAMERA_VIEW_IDS, CHASE_BEHIND, CHASE_PITCH, 60),
                           stars.camera_shake()])
    controller = obj("GamePlayeBusssMOde2", id="controller", comps=[{
        "type": "GamePlayeBusssMOde2",
        "PanelsM2": ["panelComplete", "panelPause", "panelBoarded", "panelInterim"],
        "PlayerM2": BUS_IDS,
        "LevelsM2": [f"level{k}" for k in range(LEVEL_COUNT)],
        "PosStartM2": [f"posStart{k}" for k in range(LEVEL_COUNT)],
        "PosPlayerPassUP": [f"posPass{k}" for k in range(LEVEL_COUNT)],
        "Pos_playerFinish": [f"posFinish{k}" for k in range(LEVEL_COUNT)],
        "DataM2": ["wellDone", "drivingButtons", "levelCamera", "drivingUi", "introCrowdL3", "introCamL3",
                   "introTrafficL3", "introUiL3", "introTitleL1"],
        "PassergerIDel": [f"waiting{k}" for k in range(LEVEL_COUNT)],
        "Door_BusM2": [f"bus{v}/5" for v in range(VEHICLES)],
        "Trigger_Point2": [f"boardpoint{k}" for k in range(LEVEL_COUNT)],
        "Indicators_Me": [],
        "HeadLights_Me": [],
        "Cam_NUMBR_PNG": CAMERA_VIEW_IDS,
        "Traffic": [f"traffic{k}" for k in range(LEVEL_COUNT)],
        "Horn": "horn",
        "MusciSlider": ["musicSlider", "soundSlider"],
        "Cut_Scne": ["introL1", "introL2"],
        "Before_Loading": "beforeLoading",
        "TiltButton": "tiltButton",
    }])
    horn = obj("Horn", id="horn", comps=[audio("horn", volume=1.0)])
    start = obj("StartMode2", comps=[{"type": "Start_mode2", "myPrefab": "Scenery", "LoadingPanel": "loadingPanel"}])
    # The ground under every district, the hills round the city and the clouds over it.
    scenery = obj("Scenery", comps=[mesh("box", (GROUND, 0.1, GROUND), GRASS, offset=(0, -0.06, 0))], children=[
        obj(f"Hill{k}", pos=(HILLS_AT * math.cos(k * 0.9), -40, HILLS_AT * math.sin(k * 0.9)),
            comps=[mesh("sphere", (280 + 40 * (k % 3), 180 + 25 * (k % 4), 280), ["#6f9a57", "#7aa35f", "#5d8a4b"][k % 3])])
        for k in range(7)] + [
        obj(f"Cloud{k}", pos=(CLOUDS_AT * math.cos(k * 1.3 + 0.4), 130 + 10 * (k % 3), CLOUDS_AT * math.sin(k * 1.3 + 0.4)),
            comps=[mesh("sphere", (70, 16, 36), "#f4f7fb", emissive=True)]) for k in range(10)])
    return {
        "name": "Mode2",
        "objects": levels + [buses, level_cam, controller, horn, start, ui(), stars.dust()],
        "templates": {"Scenery": scenery, **district_templates(), **SHARED.templates},
    }


def scenes():
    yield "Mode2", output.object_a_line_compact(output.marked(scene(), __file__))


if __name__ == "__main__":
    output.run(scenes, __doc__)
