#!/usr/bin/env python3
"""Writes content/scenes/Mode1.json, the passenger-route scene.

    python3 tools/scenes/mode1.py [--out DIR]   # default: content/scenes

The road runs north along +Z (x = 0, our lane at x = +2.5, oncoming at
x = -2.5), with a west street at z = -100 and an east street at z = 480.
Every level passes the one toll plaza at z = 250; each level has its own
start, passenger stop and finish, its own tagged trigger volumes and its own
driving line (RoutePath) inside its route object.
"""
import json
import math
import random
from functools import partial

from kit import guidance, hud, objects, output, recovery, stars, streets, traffic, ui, volumes
from kit.objects import audio, body, box_collider, camera, obj
from kit.parts import look_at, mesh
from kit.streets import Figure, building, slab
from kit.ui import call, rect, set_active, stretch, text

objects.use(objects.MODE1)

rng = random.Random(1)

# The level controller, which the buttons and sliders call.
C = "controller"
# Mode 1's buttons carry their caption as a text object of their own size.
button = partial(ui.button, label_fit=ui.SIZED_LABEL)

# ------------------------------------------------------------------ helpers


# Mode 1's passengers: a body and a head named after them.
PASSENGER = Figure(body_size=(0.5, 1.15, 0.5), body_lift=0.58, head_size=(0.36, 0.36, 0.36), head_height=1.42,
                   head_key=None)


def person(id_, pos, shirt, yaw=0, walk_to=None, speed=0.35):
    """A passenger; one with `walk_to` walks there (onto the bus, off it) as
    its animator starts."""
    walk = []
    if walk_to is not None:
        walk = [{"type": "Animator", "param": "in", "startTrue": ["in"], "walkParam": "in",
                 "movePosition": True, "onPosition": list(walk_to), "speed": speed}]
    return streets.person(id_, pos, shirt, PASSENGER, yaw=yaw, motion=walk)


SHIRTS = ["#e53935", "#43a047", "#1e88e5", "#fdd835", "#8e24aa", "#fb8c00", "#00acc1", "#6d4c41"]

# ------------------------------------------------------------------ the world

ROAD_Z0, ROAD_Z1 = -420.0, 620.0
WEST_Z, EAST_Z = -100.0, 480.0
TOLL_Z = 250.0

world = []
world.append(obj("ground", pos=(0, -0.06, 100), comps=[mesh("box", (900, 0.1, 1300), "#5d8a3c")]))


ASPHALT = "#3a3d42"
KERB, PAVEMENT = "#b7b7b7", "#9e9e9e"


def road_strip(id_, cx, cz, sx, sz):
    return slab(id_, (cx, 0.0, cz), (sx, 0.06, sz), ASPHALT)


roads = [
    road_strip("mainRoad", 0, (ROAD_Z0 + ROAD_Z1) / 2, 10, ROAD_Z1 - ROAD_Z0),
    road_strip("westStreet", -135, WEST_Z, 260, 10),
    road_strip("eastStreet", 135, EAST_Z, 260, 10),
]
# Markings: the centre line and edge lines of the main road, broken at the junctions.
marks = []


def line_segments(prefix, x, z0, z1, gaps, color, width=0.15):
    cuts = sorted(gaps)
    segs, start = [], z0
    for g0, g1 in cuts:
        if g0 > start:
            segs.append((start, g0))
        start = max(start, g1)
    if start < z1:
        segs.append((start, z1))
    out = []
    for i, (a, b) in enumerate(segs):
        out.append(obj(f"{prefix}{i}", pos=(x, 0.065, (a + b) / 2),
                       comps=[mesh("box", (width, 0.01, b - a), color, emissive=True)]))
    return out


junctions = [(WEST_Z - 6, WEST_Z + 6), (EAST_Z - 6, EAST_Z + 6)]
marks += line_segments("centreLineA", -0.12, ROAD_Z0, ROAD_Z1, junctions, "#f2c230")
marks += line_segments("centreLineB", 0.12, ROAD_Z0, ROAD_Z1, junctions, "#f2c230")
marks += line_segments("edgeLineE", 4.6, ROAD_Z0, ROAD_Z1, [junctions[1]], "#e8e8e8")
marks += line_segments("edgeLineW", -4.6, ROAD_Z0, ROAD_Z1, [junctions[0]], "#e8e8e8")
for i, x in enumerate(range(-255, -10, 12)):
    marks.append(obj(f"westDash{i}", pos=(x, 0.065, WEST_Z), comps=[mesh("box", (4, 0.01, 0.15), "#e8e8e8", emissive=True)]))
for i, x in enumerate(range(14, 260, 12)):
    marks.append(obj(f"eastDash{i}", pos=(x, 0.065, EAST_Z), comps=[mesh("box", (4, 0.01, 0.15), "#e8e8e8", emissive=True)]))
# Zebra crossings before the junctions.
for j, z in enumerate((WEST_Z - 10, EAST_Z - 10)):
    for k in range(6):
        marks.append(obj(f"zebra{j}_{k}", pos=(-3.75 + k * 1.5, 0.066, z),
                         comps=[mesh("box", (0.8, 0.01, 3), "#f5f5f5", emissive=True)]))
roads.append(obj("roadMarkings", children=marks))

# Kerbs and pavements, broken where the side streets join.
side = []


def kerb_run(prefix, xk, xp, z0, z1):
    L = z1 - z0
    zc = (z0 + z1) / 2
    return [slab(prefix + "Kerb", (xk, 0, zc), (0.3, 0.18, L), KERB),
            slab(prefix + "Pavement", (xp, 0, zc), (3.6, 0.15, L), PAVEMENT)]


side += kerb_run("eastSouth", 5.15, 7.1, ROAD_Z0, EAST_Z - 5)
side += kerb_run("eastNorth", 5.15, 7.1, EAST_Z + 5, ROAD_Z1)
side += kerb_run("westSouth", -5.15, -7.1, ROAD_Z0, WEST_Z - 5)
side += kerb_run("westNorth", -5.15, -7.1, WEST_Z + 5, ROAD_Z1)


def xkerb(prefix, x0, x1, zk, zp):
    L = x1 - x0
    xc = (x0 + x1) / 2
    return [slab(prefix + "Kerb", (xc, 0, zk), (L, 0.18, 0.3), KERB),
            slab(prefix + "Pavement", (xc, 0, zp), (L, 0.15, 3.6), PAVEMENT)]


side += xkerb("westStreetS", -265, -5, WEST_Z - 5.15, WEST_Z - 7.1)
side += xkerb("westStreetN", -265, -5, WEST_Z + 5.15, WEST_Z + 7.1)
side += xkerb("eastStreetS", 5, 265, EAST_Z - 5.15, EAST_Z - 7.1)
side += xkerb("eastStreetN", 5, 265, EAST_Z + 5.15, EAST_Z + 7.1)
roads.append(obj("kerbs", children=side))
world.append(obj("roads", children=roads))

# Buildings, trees and street lights along both sides, kept clear of the streets.


def tree(id_, pos, trunk_height, crown_height, crown_color, trunk_lift):
    """Mode 1's trees: trunk and crown are children named after the tree."""
    return streets.tree(id_, pos, trunk_height, crown_height, (2.6, 2.8, 2.6), crown_color, trunk_color="#6d4c41",
                        trunk_lift=trunk_lift, trunk_key=id_ + "_trunk", crown_key=id_ + "_crown")


BUILD_COLORS = ["#b0765a", "#c9b79c", "#8d9aa6", "#d7ccc8", "#90a4ae", "#a1887f", "#cfd8dc", "#bcaaa4"]
town = []


def clear_of_streets(x, z, half):
    if abs(z - WEST_Z) < 12 + half and x < 0:
        return False
    if abs(z - EAST_Z) < 12 + half and x > 0:
        return False
    if abs(z - TOLL_Z) < 25 + half:
        return False
    return True


bi = 0
for sgn in (1, -1):
    z = ROAD_Z0 + 10
    while z < ROAD_Z1 - 10:
        w = rng.uniform(12, 22)
        d = rng.uniform(10, 16)
        h = rng.choice([8, 10, 12, 15, 18, 24, 30])
        x = sgn * (14 + d / 2)
        if clear_of_streets(x, z, w / 2):
            col = rng.choice(BUILD_COLORS)
            kids = []
            floors = max(1, int(h // 3.2) - 1)
            kids.append(obj(f"building{bi}_windows", pos=(-sgn * (d / 2 + 0.02), 1.2 + floors * 1.6, 0),
                            comps=[mesh("box", (0.05, floors * 3.2 - 1.0, w * 0.8), "#35506b")]))
            kids.append(obj(f"building{bi}_roof", pos=(0, h + 0.15, 0), comps=[mesh("box", (d + 0.4, 0.3, w + 0.4), "#5d4037")]))
            town.append(building(f"building{bi}", (x, 0, z), (d, h, w), col, children=kids, size_first=True))
            bi += 1
        z += w + rng.uniform(4, 10)
ti = 0
for sgn in (1, -1):
    for z in range(int(ROAD_Z0) + 6, int(ROAD_Z1) - 6, 24):
        x = sgn * 10.2
        if not clear_of_streets(x, z, 1) or (abs(z - 40) < 6 or abs(z + 200) < 6 or abs(z - 120) < 6 or abs(z - 150) < 6):
            continue
        hgt = rng.uniform(3.5, 5.5)
        town.append(tree(f"tree{ti}", (x, 0, z), hgt * 0.45, hgt * 0.62, rng.choice(["#2e7d32", "#388e3c", "#43a047"]),
                         trunk_lift=hgt * 0.22))
        ti += 1
li = 0
for sgn in (1, -1):
    for z in range(int(ROAD_Z0) + 15, int(ROAD_Z1), 40):
        if not clear_of_streets(sgn * 6, z, 1):
            continue
        town.append(obj(f"streetLight{li}", pos=(sgn * 5.8, 0, z), children=[
            obj(f"streetLight{li}_pole", comps=[mesh("cylinder", (0.15, 6, 0.15), "#616161", offset=(0, 3, 0))]),
            obj(f"streetLight{li}_lamp", pos=(-sgn * 0.9, 6, 0), comps=[mesh("box", (1.8, 0.15, 0.4), "#fff8e1", emissive=True)]),
        ]))
        li += 1
# Trees along the side streets.
for k, x in enumerate(range(-250, -20, 20)):
    for s, dz in enumerate((-10.2, 10.2)):
        town.append(tree(f"westTree{k}_{s}", (x, 0, WEST_Z + dz), 2, 2.8, "#388e3c", trunk_lift=1))
for k, x in enumerate(range(20, 250, 20)):
    for s, dz in enumerate((-10.2, 10.2)):
        town.append(tree(f"eastTree{k}_{s}", (x, 0, EAST_Z + dz), 2, 2.8, "#2e7d32", trunk_lift=1))
world.append(obj("town", children=town))

# The toll plaza: canopy, booths, islands and the barrier over our lane.
toll = [
    obj("tollCanopy", pos=(0, 6.2, TOLL_Z), comps=[mesh("box", (24, 0.7, 12), "#eceff1")], children=[
        obj("tollCanopySign", pos=(0, 0.1, -6.05), comps=[mesh("box", (14, 1.1, 0.1), "#1565c0", emissive=True)]),
        obj("tollCanopyStripe", pos=(0, -0.4, 0), comps=[mesh("box", (24.1, 0.15, 12.1), "#ffc21a", emissive=True)])]),
    obj("tollIslandEast", pos=(6.6, 0, TOLL_Z), comps=[mesh("box", (2.6, 0.25, 14), "#ffca28", offset=(0, 0.125, 0))]),
    obj("tollIslandWest", pos=(-6.6, 0, TOLL_Z), comps=[mesh("box", (2.6, 0.25, 14), "#ffca28", offset=(0, 0.125, 0))]),
    obj("tollBoothEast", pos=(6.8, 0.25, TOLL_Z), comps=[mesh("box", (2.0, 2.6, 3.0), "#f5f5f5", offset=(0, 1.3, 0))], children=[
        obj("tollBoothEast_window", pos=(-1.02, 1.6, 0), comps=[mesh("box", (0.05, 1.0, 2.2), "#4fc3f7")]),
        obj("tollBoothEast_roof", pos=(0, 2.7, 0), comps=[mesh("box", (2.3, 0.2, 3.3), "#c62828")]),
        obj("tollBoothEast_worker", pos=(0.2, 0, 0.3), children=[person("tollWorker", (0, 0, 0), "#1565c0", yaw=-90)])]),
    obj("tollBoothWest", pos=(-6.8, 0.25, TOLL_Z), comps=[mesh("box", (2.0, 2.6, 3.0), "#f5f5f5", offset=(0, 1.3, 0))], children=[
        obj("tollBoothWest_window", pos=(1.02, 1.6, 0), comps=[mesh("box", (0.05, 1.0, 2.2), "#4fc3f7")]),
        obj("tollBoothWest_roof", pos=(0, 2.7, 0), comps=[mesh("box", (2.3, 0.2, 3.3), "#c62828")])]),
    obj("tollPillarE", pos=(11.5, 0, TOLL_Z), comps=[mesh("box", (0.8, 6.2, 0.8), "#b0bec5", offset=(0, 3.1, 0))]),
    obj("tollPillarW", pos=(-11.5, 0, TOLL_Z), comps=[mesh("box", (0.8, 6.2, 0.8), "#b0bec5", offset=(0, 3.1, 0))]),
    obj("tollBarrierPost", pos=(5.45, 0, TOLL_Z + 0.5), comps=[mesh("box", (0.4, 1.2, 0.4), "#37474f", offset=(0, 0.6, 0))]),
    # AssetsBus 5: the barrier arm, lifted by its animator once enabled.
    obj("tollBarrier", pos=(5.45, 1.1, TOLL_Z + 0.5), comps=[
        mesh("box", (5.3, 0.16, 0.16), "#e53935", offset=(-2.65, 0, 0)),
        {"type": "Animator", "enabled": False, "param": "up", "startTrue": ["up"], "onRotation": [0, 0, -80], "speed": 0.9}],
        children=[obj(f"tollBarrierBand{k}", pos=(-0.6 - k * 1.2, 0, 0), comps=[mesh("box", (0.5, 0.17, 0.17), "#fafafa")])
                  for k in range(4)]),
]
world.append(obj("tollPlaza", children=toll))

# ------------------------------------------------------------------ traffic lanes
#
# Traffic drives loops that keep off the bus's way where that matters: it
# never comes into our lane ahead of the bus before the toll plaza (the
# barrier is down until the bus pays), it enters our lane only from a
# turning circle or a side street behind the bus, and no loop turns across
# the bus's own line. The loops turn round on circles at the dead ends of the
# main road and the west street.

SOUTH_TURN = (0.0, ROAD_Z0 - 8)
NORTH_TURN = (0.0, ROAD_Z1 + 8)
WEST_TURN = (-272.0, WEST_Z)
TURN_R = 6.0


def arc_points(cx, cz, r, a0, a1, step=30.0):
    """Points on the circle round (cx, cz) from angle a0 to a1 (degrees from +Z towards +X), ends included."""
    k = max(1, int(round(abs(a1 - a0) / step)))
    out = []
    for i in range(k + 1):
        a = math.radians(a0 + (a1 - a0) * i / k)
        out.append((round(cx + r * math.sin(a), 2), round(cz + r * math.cos(a), 2)))
    return out


def south_uturn():   # southbound lane round to our lane
    return arc_points(*SOUTH_TURN, TURN_R, -60, -300)


def north_uturn():   # our lane round to the southbound lane
    return arc_points(*NORTH_TURN, TURN_R, 120, -120)


def west_uturn():    # the west street's westbound lane round to its eastbound lane
    return arc_points(*WEST_TURN, TURN_R, 30, -210)


def chain(*parts):
    out = []
    for part in parts:
        for p in part:
            if not out or math.hypot(p[0] - out[-1][0], p[1] - out[-1][1]) > 0.5:
                out.append(p)
    return out


N_END, S_END = ROAD_Z1 - 8, ROAD_Z0 + 8
WEST_IN, WEST_OUT = WEST_Z + 2.5, WEST_Z - 2.5   # the west street's westbound and eastbound lanes
LANES = {
    # Up and down the whole main road.
    "laneMain": (9.0, chain([(-2.5, N_END), (-2.5, S_END)], south_uturn(), [(2.5, S_END), (2.5, N_END)],
                            north_uturn())),
    # North in our lane from the south end, left into the west street, round
    # its end and back, right into the southbound lane.
    "laneSouthWest": (8.0, chain([(2.5, S_END), (2.5, WEST_Z - 5)], arc_points(-5.0, WEST_Z - 5, 7.5, 90, 0),
                                 [(-258.0, WEST_IN)], west_uturn(), [(-258.0, WEST_OUT), (-10.0, WEST_OUT)],
                                 arc_points(-10.0, WEST_Z - 10, 7.5, 0, 90), [(-2.5, S_END)], south_uturn())),
    # South from the north end, right into the west street, round its end and
    # back, left into our lane behind the bus, north to the north end.
    "laneWest": (8.5, chain([(-2.5, N_END), (-2.5, WEST_Z + 8.5)], arc_points(-8.5, WEST_Z + 8.5, 6.0, 90, 180),
                            [(-258.0, WEST_IN)], west_uturn(), [(-258.0, WEST_OUT), (-8.0, WEST_OUT)],
                            arc_points(-8.0, WEST_Z + 8, 10.5, 180, 90), [(2.5, N_END)], north_uturn())),
}

world.append(obj("trafficLanes", note="loops the traffic cars drive (TrafficLane)", children=[
    traffic.lane(lid, [[x, 0.0, z] for x, z in pts], speed, points_first=True)
    for lid, (speed, pts) in LANES.items()]))
world.append(obj("turningCircles", children=[
    obj(cid, pos=(cx, 0.0, cz), comps=[mesh("cylinder", (19, 0.06, 19), "#3a3d42", offset=(0, 0.03, 0))], children=[
        obj(cid + "_island", comps=[mesh("cylinder", (3.2, 0.2, 3.2), "#9e9e9e", offset=(0, 0.1, 0))]),
        obj(cid + "_shrub", pos=(0, 0.2, 0), comps=[mesh("sphere", (2.2, 1.2, 2.2), "#388e3c", offset=(0, 0.4, 0))])])
    for cid, (cx, cz) in (("turnSouth", SOUTH_TURN), ("turnNorth", NORTH_TURN), ("turnWest", WEST_TURN))]))


def traffic_car(cid, col, lane, x, z):
    (px, pz), yaw, nxt = traffic.nearest_on_lane(LANES[lane][1], x, z)
    return traffic.car(cid, (px, 0, pz), yaw, mesh("box", (1.8, 0.8, 4.2), col, offset=(0, 0.65, 0)), (1.8, 1.5, 4.2),
                       lane, nxt, collider_size_first=True,
                       note="traffic car: drives its lane (TrafficCar, CarMover); held kinematic while it touches the bus",
                       children=[
        obj(cid + "_cabin", pos=(0, 1.35, -0.2), comps=[mesh("box", (1.6, 0.6, 2.2), "#263238")]),
        obj(cid + "_lights", pos=(0, 0.7, 2.11), comps=[mesh("box", (1.5, 0.15, 0.04), "#fff6c8", emissive=True)]),
    ] + [obj(f"{cid}_wheel{w}", pos=(wx, 0.33, wz), rot=(0, 0, 90), comps=[mesh("cylinder", (0.66, 0.25, 0.66), "#15181c")])
         for w, (wx, wz) in enumerate([(-0.85, 1.3), (0.85, 1.3), (-0.85, -1.3), (0.85, -1.3)])] + [
        obj(cid + "_tail", pos=(0, 0.75, -2.11), comps=[mesh("box", (1.5, 0.15, 0.04), "#d32f2f", emissive=True)])])


# Each level's cars: (lane, x, z) where they stand when the set is shown, 7 s
# into the level. Southbound cars meet the bus; cars in our lane start behind
# the bus or past the toll plaza, except one that drives ahead of the bus and
# turns off into the west street before the stop and the toll.
S, O = -2.5, 2.5
LEVEL_TRAFFIC = [
    [("laneMain", S, 380), ("laneMain", S, 200), ("laneMain", S, 60), ("laneMain", S, -150),
     ("laneMain", O, -150), ("laneMain", O, 320), ("laneMain", O, 500), ("laneMain", S, 560)],
    [("laneMain", S, 520), ("laneMain", S, 340), ("laneMain", S, 150), ("laneMain", S, -40),
     ("laneMain", S, -260), ("laneMain", O, 330), ("laneMain", O, 470), ("laneSouthWest", O, -300)],
    [("laneMain", S, 540), ("laneMain", S, 380), ("laneMain", S, 180), ("laneMain", S, 0),
     ("laneMain", S, -180), ("laneMain", O, 300), ("laneMain", O, 440), ("laneSouthWest", O, -170)],
    [("laneWest", S, 480), ("laneWest", S, 300), ("laneWest", S, 120), ("laneWest", S, -40),
     ("laneWest", -60, WEST_IN), ("laneWest", -150, WEST_IN), ("laneWest", O, 310), ("laneWest", O, 470)],
]
CAR_COLORS = ["#e53935", "#43a047", "#1e88e5", "#fdd835", "#8e24aa", "#fb8c00", "#00acc1", "#eceff1", "#546e7a"]

# ------------------------------------------------------------------ levels

LEVELS = [
    # start pose, stop z, finish (centre, size), how the route runs
    {"start": (2.5, 0, -60), "yaw": 0, "stop": 40.0, "finish": (2.5, 420.0), "kind": "north"},
    {"start": (2.5, 0, -380), "yaw": 0, "stop": -200.0, "finish": (2.5, 560.0), "kind": "north"},
    {"start": (2.5, 0, -240), "yaw": 0, "stop": 120.0, "finish": (160.0, EAST_Z - 2.5), "kind": "east"},
    {"start": (-200, 0, WEST_Z - 2.5), "yaw": 90, "stop": 150.0, "finish": (2.5, 380.0), "kind": "west"},
]
# What PlayerBusSim reacts to, by the names its class gives the tags (kTag...),
# and what the bus carries for Chakpoint to let it through.
TAG_PASSENGER_STOP = "pas_UP"
TAG_TOLL_PLAZA_AHEAD = "toolplazaahead"
TAG_TOLL_PLAZA = "toolplaza"
TAG_FINISH = "Finish"
TAG_PLAYER = "Player"
LANE_X = 2.5
AHEAD_Z = 190.0
TOLL_TRIGGER_Z = 244.5

STOP_X, HOLD_X = 7.8, 3.4


def checkpoint(id_, pos):
    """A checkpoint gate over the lane: its frame and light strip go on contact, the green marker and chime stay."""
    def part(pid, p, shape, size, color, offset=None, emissive=False):
        return {"id": pid, "pos": list(p), "components": [mesh(shape, size, color, offset=offset, emissive=emissive)]}
    return {"id": id_, "pos": list(pos),
            "note": "checkpoint: Chakpoint sits on the trigger; the frame and its light strip go on contact, "
                    "the green marker and its chime stay",
            "children": [
                {"id": id_ + "_outer", "children": [
                    part(id_ + "_postL", (-2.8, 0.0, 0.0), "box", (0.3, 4.4, 0.3), "#ff9800", offset=(0, 2.2, 0)),
                    part(id_ + "_postR", (2.8, 0.0, 0.0), "box", (0.3, 4.4, 0.3), "#ff9800", offset=(0, 2.2, 0)),
                    part(id_ + "_bar", (0.0, 4.4, 0.0), "box", (5.9, 0.35, 0.35), "#ff9800")]},
                {"id": id_ + "_inner", "children": [
                    part(id_ + "_strip", (0.0, 3.95, 0.0), "box", (5.3, 0.45, 0.12), "#4dd0e1", emissive=True),
                    part(id_ + "_line", (0.0, 0.045, 0.0), "box", (5.0, 0.02, 0.8), "#4dd0e1", emissive=True)]},
                {"id": id_ + "_effect", "active": False,
                 "components": [audio("checkpoint", play_on_awake=True)],
                 "children": [
                     part(id_ + "_glow", (0.0, 0.05, 0.0), "box", (5.0, 0.02, 1.6), "#2fb344", emissive=True),
                     part(id_ + "_spark0", (-1.8, 2.4, 0.0), "sphere", (0.4, 0.4, 0.4), "#ffeb3b", emissive=True),
                     part(id_ + "_spark1", (0.0, 3.1, 0.0), "sphere", (0.5, 0.5, 0.5), "#ffeb3b", emissive=True),
                     part(id_ + "_spark2", (1.8, 2.4, 0.0), "sphere", (0.4, 0.4, 0.4), "#ffeb3b", emissive=True)]},
                {"id": id_ + "_trigger", "components": [
                    box_collider((5, 4, 2), center=(0, 2, 0), trigger=True),
                    {"type": "Chakpoint", "outer": id_ + "_outer", "inner": id_ + "_inner",
                     "ectiveeffect": id_ + "_effect", "triger": id_ + "_trigger"}]}]}


def volume(id_, tag, pos, size, note=None, marker=None):
    """A level's trigger volume; a `marker` colour paints its floor on the road."""
    paint = [mesh("box", (size[0], 0.02, size[2]), marker, offset=(0, 0.075, 0), emissive=True)] if marker else []
    return volumes.volume(id_, tag, pos, size, comps_after=paint, note=note, size_first=True)


level_objs, pos_start, pos_stop, pos_hold, traffic_groups = [], [], [], [], []
for n, L in enumerate(LEVELS):
    sz = L["stop"]
    fx, fz = L["finish"]
    east_finish = L["kind"] == "east"
    # Driving line: points, waits where the bus is held, speeds on the approach.
    pts, waits, speeds = [], [], []

    def add(p, wait=0.0, speed=0.0):
        pts.append([round(p[0], 2), 0.0, round(p[1], 2)])
        waits.append(wait)
        speeds.append(speed)

    sx, _, sz0 = L["start"]
    if L["kind"] == "west":
        add((sx + 30, sz0))
        add((-40, sz0))
        add((-16, sz0), speed=6)
        add((-6, WEST_Z - 1.0), speed=5)
        add((0.5, WEST_Z + 6), speed=5)
        add((LANE_X, WEST_Z + 18), speed=6)
    else:
        add((LANE_X, sz0 + 20))
    add((LANE_X, sz - 30))
    add((LANE_X, sz - 12), speed=5)
    add((HOLD_X, sz - 3.5), wait=13.0, speed=3)      # the passenger stop: held 12 s
    add((LANE_X, sz + 20), speed=6)
    add((LANE_X, AHEAD_Z - 10))
    add((LANE_X, TOLL_TRIGGER_Z - 25), speed=6)
    add((LANE_X, TOLL_TRIGGER_Z - 5.0), wait=3.0, speed=3)   # the toll plaza: held 2.3 s
    add((LANE_X, TOLL_Z + 14), speed=6)
    if east_finish:
        add((LANE_X, EAST_Z - 28))
        add((LANE_X, EAST_Z - 14), speed=5)
        add((4.0, EAST_Z - 7), speed=5)
        add((10.0, EAST_Z - 3.5), speed=5)
        add((20.0, EAST_Z - 2.5), speed=6)
        add((fx - 30, fz))
        add((fx - 5.0, fz), wait=16.0, speed=5)        # the finish: 15 s to the level-complete panel
    else:
        add((LANE_X, fz - 30))
        add((LANE_X, fz - 5.0), wait=16.0, speed=5)

    vols = [
        volume(f"L{n}_passengerStop", TAG_PASSENGER_STOP, (LANE_X, 0, sz + 1.5), (5, 4, 3), marker="#ffc21a55"),
        volume(f"L{n}_tollAhead", TAG_TOLL_PLAZA_AHEAD, (LANE_X, 0, AHEAD_Z), (5, 4, 4)),
        volume(f"L{n}_tollPlaza", TAG_TOLL_PLAZA, (LANE_X, 0, TOLL_TRIGGER_Z), (5, 4, 4)),
    ]
    if east_finish:
        vols.append(volume(f"L{n}_finish", TAG_FINISH, (fx, 0, fz), (6, 4, 5), marker="#43a04788"))
    else:
        vols.append(volume(f"L{n}_finish", TAG_FINISH, (fx, 0, fz), (5, 4, 6), marker="#43a04788"))

    # Child 0: road arrows shown once the passengers are aboard.
    arrows = []
    for k, z in enumerate(range(int(sz) + 25, int(AHEAD_Z) - 5, 30)):
        arrows.append(obj(f"L{n}_arrow{k}", pos=(LANE_X, 0.07, z), comps=[mesh("box", (0.6, 0.01, 3.0), "#ffc21a", emissive=True)],
                          children=[obj(f"L{n}_arrow{k}_l", pos=(-0.55, 0, 1.1), rot=(0, 40, 0), comps=[mesh("box", (0.45, 0.01, 1.6), "#ffc21a", emissive=True)]),
                                    obj(f"L{n}_arrow{k}_r", pos=(0.55, 0, 1.1), rot=(0, -40, 0), comps=[mesh("box", (0.45, 0.01, 1.6), "#ffc21a", emissive=True)])]))
    after_stop = obj(f"L{n}_afterStop", active=False, children=arrows or None,
                     note="shown when the bus leaves the passenger stop")

    # The terminal at the finish: a gate over the road and a shelter on the kerb side.
    def terminal_parts(prefix):
        return [obj(prefix + "Roof", pos=(0, 3, 0), comps=[mesh("box", (2.6, 0.2, 8), "#1565c0")]),
                obj(prefix + "Back", pos=(1.2, 1.5, 0), comps=[mesh("box", (0.1, 3, 8), "#90caf9")]),
                obj(prefix + "Sign", pos=(0, 3.5, -3.5), comps=[mesh("box", (0.1, 0.8, 1.2), "#ffc21a", emissive=True)])]

    gate_parts = [
        obj(f"L{n}_gatePoleL", pos=(-5.45, 0, 0), comps=[mesh("box", (0.3, 5.2, 0.3), "#eeeeee", offset=(0, 2.6, 0))]),
        obj(f"L{n}_gatePoleR", pos=(5.45, 0, 0), comps=[mesh("box", (0.3, 5.2, 0.3), "#eeeeee", offset=(0, 2.6, 0))]),
        obj(f"L{n}_gateBanner", pos=(0, 4.8, 0), comps=[mesh("box", (11.2, 0.9, 0.15), "#43a047", emissive=True)]),
        obj(f"L{n}_gateChequer", pos=(0, 4.2, 0), comps=[mesh("box", (11.2, 0.25, 0.16), "#fafafa", emissive=True)])]
    if east_finish:
        gate = obj(f"L{n}_finishGate", pos=(fx, 0, EAST_Z), rot=(0, 90, 0), children=gate_parts)
        terminal = obj(f"L{n}_terminal", pos=(fx - 2, 0.15, EAST_Z - 8.2), rot=(0, 90, 0), children=terminal_parts(f"L{n}_terminal"))
    else:
        gate = obj(f"L{n}_finishGate", pos=(0, 0, fz), children=gate_parts)
        terminal = obj(f"L{n}_terminal", pos=(8.2, 0.15, fz + 2), children=terminal_parts(f"L{n}_terminal"))

    route = obj(f"L{n}_route", comps=[{"type": "RoutePath", "points": pts, "waits": waits, "speeds": speeds,
                                       "defaultSpeed": 10}],
                note="driving line from the start through the stop and the toll plaza to the finish")
    cps = [[LANE_X, 0, round(sz + 60, 1)], [LANE_X, 0, TOLL_Z + 40]]
    level_objs.append(obj(f"Level{n + 1}", active=False,
                          note=("route objects of level %d; checkpoint spots for Chakpoint markers: %s" % (n + 1, json.dumps(cps))),
                          children=[after_stop, obj(f"L{n}_volumes", children=vols), gate, terminal, route] +
                          [checkpoint(f"L{n}_cp{k}", cp) for k, cp in enumerate(cps)]))

    pos_start.append(obj(f"L{n}_start", pos=L["start"], rot=(0, L["yaw"], 0)))
    pos_stop.append(obj(f"L{n}_stopPoint", pos=(STOP_X, 0.15, sz)))
    pos_hold.append(obj(f"L{n}_busAtStop", pos=(HOLD_X, 0, sz - 4)))

    # The level's traffic, moving (shown when the traffic setting is on).
    cars = [traffic_car(f"L{n}_car{k}", CAR_COLORS[(n * 3 + k) % len(CAR_COLORS)], lane, x, z)
            for k, (lane, x, z) in enumerate(LEVEL_TRAFFIC[n])]
    traffic_groups.append(obj(f"traffic{n + 1}", active=False, children=cars,
                              note="traffic[%d]: shown at the end of the intro when \"Traffic_OK\" is 6" % n))

world += level_objs
world.append(obj("levelPoints", children=[obj("startPoints", children=pos_start),
                                         obj("stopPoints", children=pos_stop),
                                         obj("busAtStopPoints", children=pos_hold)]))
world += traffic_groups

# The passenger stop (AssetsBus 0): moved to the level's stop. Child 0 the
# shelter, child 1 the boarding camera, child 2 the waiting passengers.
stop = obj("busStop", pos=(STOP_X, 0.15, 0), children=[
    obj("busStop_shelter", children=[
        obj("busStop_roof", pos=(0.3, 2.8, 0), comps=[mesh("box", (2.2, 0.15, 5), "#1565c0")]),
        obj("busStop_back", pos=(1.3, 1.4, 0), comps=[mesh("box", (0.08, 2.8, 5), "#90caf9")]),
        obj("busStop_bench", pos=(0.9, 0.45, 0), comps=[mesh("box", (0.5, 0.1, 3), "#8d6e63")]),
        obj("busStop_sign", pos=(-0.9, 0, -3), children=[
            obj("busStop_signPole", comps=[mesh("cylinder", (0.1, 3, 0.1), "#9e9e9e", offset=(0, 1.5, 0))]),
            obj("busStop_signPlate", pos=(0, 3.0, 0), comps=[mesh("box", (0.08, 0.7, 0.7), "#ffc21a", emissive=True)])])]),
    obj("busStop_boardingCam", active=False, pos=(3.5, 3.2, -13), rot=look_at((3.5, 3.2, -13), (-4.0, 1.2, -2)),
        comps=[camera(6)], note="shown while the passengers board"),
    obj("busStop_waiting", active=False, children=[
        person(f"waiting{k}", (0.1 - (k % 2) * 0.6, 0, -1.8 + k * 0.8), SHIRTS[k], yaw=-90) for k in range(5)]),
])

# ------------------------------------------------------------------ buses

BUS_COLORS = [("#ffc21a", "#1e88e5"), ("#e53935", "#fafafa"), ("#1e88e5", "#ffc21a")]
BUS_IDS = [f"bus{v}" for v in range(len(BUS_COLORS))]
buses = []
for v, (body_col, stripe_col) in enumerate(BUS_COLORS):
    b = f"bus{v}"
    detail = [
        obj(f"{b}_windowsL", pos=(-1.26, 2.35, -0.6), comps=[mesh("box", (0.04, 0.95, 8.8), "#1d2b3acc")]),
        obj(f"{b}_windowsR", pos=(1.26, 2.35, -1.1), comps=[mesh("box", (0.04, 0.95, 7.4), "#1d2b3acc")]),
        obj(f"{b}_windscreen", pos=(0, 2.1, 5.51), comps=[mesh("box", (2.2, 1.3, 0.05), "#2a3d52cc")]),
        obj(f"{b}_rearWindow", pos=(0, 2.35, -5.51), comps=[mesh("box", (2.0, 0.8, 0.05), "#2a3d52")]),
        obj(f"{b}_stripe", pos=(0, 1.2, 0), comps=[mesh("box", (2.54, 0.25, 10.9), stripe_col)]),
        obj(f"{b}_roof", pos=(0, 3.12, -0.5), comps=[mesh("box", (2.1, 0.2, 6), "#d8dde3")]),
        obj(f"{b}_headlightL", pos=(-0.85, 0.85, 5.52), comps=[mesh("box", (0.4, 0.22, 0.05), "#fff6c8", emissive=True)]),
        obj(f"{b}_headlightR", pos=(0.85, 0.85, 5.52), comps=[mesh("box", (0.4, 0.22, 0.05), "#fff6c8", emissive=True)]),
        obj(f"{b}_tailL", pos=(-0.95, 0.9, -5.52), comps=[mesh("box", (0.3, 0.3, 0.05), "#c62828", emissive=True)]),
        obj(f"{b}_tailR", pos=(0.95, 0.9, -5.52), comps=[mesh("box", (0.3, 0.3, 0.05), "#c62828", emissive=True)]),
        obj(f"{b}_bumper", pos=(0, 0.5, 5.55), comps=[mesh("box", (2.5, 0.25, 0.12), "#424242")]),
    ] + [obj(f"{b}_wheel{w}", pos=(wx, 0.5, wz), rot=(0, 0, 90), comps=[mesh("cylinder", (1.0, 0.35, 1.0), "#15181c")])
         for w, (wx, wz) in enumerate([(-1.12, 3.6), (1.12, 3.6), (-1.12, -3.4), (1.12, -3.4)])]
    finish_cam_pos = (8.5, 3.2, 8.0)
    intro_cam_pos = (-7.0, 3.5, 12.0)
    children = [
        # 0: the arrival camera, on from the finish.
        obj(f"{b}_arrivalCam", active=False, pos=finish_cam_pos, rot=look_at(finish_cam_pos, (0, 1.5, 1.5)),
            comps=[camera(6)]),
        # 1: passengers stepping off at the finish.
        obj(f"{b}_passengersOff", active=False, children=[
            person(f"{b}_off{k}", (1.9, 0, 4.0 - k * 0.2), SHIRTS[(k + 3) % 8], yaw=90,
                   walk_to=(4.6 + k * 0.5, 0, 3.0 - k * 1.4), speed=0.3) for k in range(3)]),
        # 2: the intro camera of the opening.
        obj(f"{b}_introCam", active=False, pos=intro_cam_pos, rot=look_at(intro_cam_pos, (0, 1.5, 0)),
            comps=[camera(5)]),
        # 3: the lit destination sign, switched off at the finish.
        obj(f"{b}_destinationSign", pos=(0, 2.95, 5.53), comps=[mesh("box", (1.8, 0.3, 0.04), "#ff9800", emissive=True)]),
        # 4: hazard lamps, lit once the passengers are off.
        obj(f"{b}_hazards", active=False, children=[
            obj(f"{b}_hazard{k}", pos=(hx, 0.9, hz), comps=[mesh("box", (0.25, 0.2, 0.08), "#ffab00", emissive=True)])
            for k, (hx, hz) in enumerate([(-1.2, 5.5), (1.2, 5.5), (-1.2, -5.5), (1.2, -5.5)])]),
        obj(f"{b}_detail", children=detail),
        # 6: the door (Door_Bus), hinged at its front edge; child 0 its closing lamp.
        obj(f"{b}_door", pos=(1.28, 0.3, 4.5), comps=[
            mesh("box", (0.06, 2.2, 1.1), "#27384a", offset=(0, 1.1, -0.55)),
            {"type": "Animator", "parameters": ["open", "doorclose"], "param": "open", "onRotation": [0, -75, 0], "speed": 2.5}],
            children=[obj(f"{b}_doorLamp", active=False, pos=(0.05, 2.35, -0.55),
                          comps=[mesh("box", (0.06, 0.12, 0.6), "#76ff03", emissive=True)])]),
        # 7: passengers walking in (PassengerUp).
        obj(f"{b}_boarding", active=False, children=[
            person(f"{b}_in{k}", (2.4 + k * 0.9, 0, 3.9 - k * 0.5), SHIRTS[k % 8], yaw=-90,
                   walk_to=(0.3, 0.3, 3.0 - k * 1.2), speed=0.28 - k * 0.04) for k in range(3)]),
        # 8: passengers in their seats (Char_Sit).
        obj(f"{b}_seated", active=False, children=[
            obj(f"{b}_seat{k}", pos=(sx_, 2.15, sz_), comps=[mesh("sphere", (0.36, 0.36, 0.36), "#e0ac69")])
            for k, (sx_, sz_) in enumerate([(-0.7, 2.0), (0.7, 0.5), (-0.7, -1.0), (0.7, -2.5), (-0.7, -3.8)])]),
    ]
    # 9: its bump, heard when it hits something.
    run, bump = stars.bus_run(b, "gameplayCamera")
    children.append(bump)
    buses.append(obj(b, tag=TAG_PLAYER, active=False, pos=LEVELS[0]["start"], comps=[
        mesh("box", (2.5, 2.6, 11), body_col, offset=(0, 1.75, 0)),
        body(12000, 0.01),
        box_collider((2.5, 3.0, 11), size_first=True),
        box_collider((2.7, 3.2, 11.4), trigger=True, size_first=True),
        audio("engineLoop", loop=True, play_on_awake=True),
        {"type": "VehicleController", "engineSound": b, "maxEngineVolume": 1},
        {"type": "PlayerBusSim", "GamePlays": "controller"},
        run,
    ], children=children))

# ------------------------------------------------------------------ cameras, controller


# The chase camera, behind and above the chosen bus, and the indicators that
# show which of its views is on.
CHASE_BEHIND, CHASE_PITCH = (0, 5.2, -14.5), 11
CAMERA_VIEW_IDS = [f"camView{k}" for k in range(hud.CAMERA_VIEWS)]

cameras = [
    obj("overviewCamera", pos=(-30, 40, -120), rot=look_at((-30, 40, -120), (0, 0, 0)), comps=[camera(0)],
        note="the view under the loading panel, before any other camera is on"),
    obj("gameplayCamera", pos=(2.5, 6, -80), rot=(12, 0, 0), comps=[
        camera(10, 62, enabled=False, enabled_first=True),
        hud.chase(BUS_IDS, CHASE_BEHIND, CHASE_PITCH),
        hud.camera_views("gameplayCamera", CAMERA_VIEW_IDS, CHASE_BEHIND, CHASE_PITCH, 62),
        stars.camera_shake()],
        note="AssetsBus 8: the chase camera behind the chosen bus; the camera button's view indicator "
             "puts it behind, far behind, high over or at the windscreen of the bus"),
]

# ------------------------------------------------------------------ UI

PANEL = "#16304ff2"
YELLOW = "#ffc21a"

display = obj("hud", comps=[stretch()],
          note="heads-up display; the level clock (TIMER) shows on hudTimer", children=[
    button("pauseButton", "II", 1188, 16, 76, 76, on_press=[call(C, "GamePuased_BUSS")], color="#16304fcc", size=34),
    button("cameraButton", "CAM", 1188, 104, 76, 60, on_press=[call(C, "Cam_PNG")], color="#16304fcc", size=22),
    obj("camViews", children=[
        obj(f"camView{k}", active=(k == 0), comps=[rect(1104, 112, 76, 44), {"type": "Image", "color": "#ffc21add"}],
            children=[text(f"camView{k}_label", f"VIEW {k + 1}", 0, 0, 76, 44, size=18, color="#16304f")])
        for k in range(hud.CAMERA_VIEWS)]),
    obj("hudTimer", comps=[rect(16, 16, 160, 48), {"type": "Text", "text": "00:00", "fontSize": 34, "color": "#ffffff",
                                                   "align": "left"}, {"type": "TIMER", "timeText": "hudTimer"}]),
    text("hudLevel", "PASSENGER ROUTE", 16, 64, 360, 32, size=22, color=YELLOW, align="left"),
    guidance.pieces(),
])

drive_guide = obj("driveGuide", comps=[rect(440, 84, 400, 40, color="#16304fb0")],
                  note="AssetsBus 6: shown while the bus is free to drive on",
                  children=[text("driveGuide_label", "Drive on - follow the road", 0, 0, 400, 40, size=24)])

recover_button, recover_fade = recovery.pieces((0, 0), (1152, 176), (112, 56), "#16304fcc")

controls = obj("drivingControls", active=False, comps=[
    stretch(),
    hud.driving_controls("wheelPanel", "steerButtons")],
    note="AssetsBus 9: the on-screen driving controls, shown from the end of the intro", children=[
    obj("wheelPanel", comps=[rect(40, 420, 260, 260)], children=[
        obj("steeringWheel", comps=[rect(0, 0, 260, 260), {"type": "Image", "color": "#263238dd", "icon": "wheel"}])]),
    obj("steerButtons", active=False, comps=[rect(30, 520, 320, 160)], children=[
        button("steerLeft", "<", 0, 20, 140, 140, on_down=[call("drivingControls", "LeftDown")],
               on_release=[call("drivingControls", "LeftUp")], color="#263238cc", size=60),
        button("steerRight", ">", 170, 20, 140, 140, on_down=[call("drivingControls", "RightDown")],
               on_release=[call("drivingControls", "RightUp")], color="#263238cc", size=60)]),
    button("gasPedal", "GAS", 1130, 470, 120, 210, on_down=[call("drivingControls", "GasDown")],
           on_release=[call("drivingControls", "GasUp")], color="#2e7d32dd", size=30),
    button("brakePedal", "BRAKE", 980, 560, 130, 120, on_down=[call("drivingControls", "BrakeDown")],
           on_release=[call("drivingControls", "BrakeUp")], color="#c62828dd", size=26),
    button("indicatorLeft", "<<", 470, 630, 96, 64, on_press=[call("drivingControls", "IndicatorLeft")], color="#ff8f00cc", size=28),
    button("hazardButton", "/!\\", 592, 630, 96, 64, on_press=[call("drivingControls", "Hazard")], color="#d84315cc", size=26),
    button("indicatorRight", ">>", 714, 630, 96, 64, on_press=[call("drivingControls", "IndicatorRight")], color="#ff8f00cc", size=28),
    button("hornButton", "HORN", 840, 610, 110, 80, on_down=[call(C, "HornPlay")], on_release=[call(C, "HornPlayStop")],
           color="#5d4037dd", size=24),
    # Under the camera button, over the speedometer.
    recover_button,
])

board_button = button("boardButton", "BOARD PASSENGERS", 900, 330, 300, 84,
                      on_press=[call(C, "passerngersUP"), set_active("boardButton", False)], color="#43a047", size=28,
                      active=False, note="AssetsBus 1: shown when the bus is halted at the stop")
toll_ahead = obj("tollAheadNotice", active=False, comps=[rect(390, 140, 500, 60, color="#e65100e6")],
                 note="AssetsBus 3", children=[text("tollAheadNotice_label", "TOLL PLAZA AHEAD - SLOW DOWN", 0, 0, 500, 60, size=26)])
toll_paid = obj("tollPaidNotice", active=False, comps=[rect(440, 210, 400, 60, color="#2e7d32e6")],
                note="AssetsBus 4", children=[text("tollPaidNotice_label", "TOLL PAID  -  $5", 0, 0, 400, 60, size=28)])
arrived = obj("arrivedNotice", active=False, comps=[rect(340, 150, 600, 80, color="#16304fe6")],
              note="AssetsBus 7", children=[text("arrivedNotice_label", "PASSENGERS DELIVERED!", 0, 0, 600, 80, size=40, color=YELLOW)])
spare = obj("stopHint", active=False, comps=[rect(440, 140, 400, 50, color="#16304fb0")],
            note="AssetsBus 2 (not switched in this mode)",
            children=[text("stopHint_label", "Stop at the bus stop", 0, 0, 400, 50, size=24)])

settings = obj("settingsPanel", active=False, comps=[stretch(color="#000000a0", blocking=True)], children=[
    obj("settingsDialog", comps=[rect(290, 90, 700, 540, color=PANEL)], children=[
        text("settingsTitle", "SETTINGS", 0, 16, 700, 56, size=40, color=YELLOW),
        text("musicLabel", "Music", 40, 96, 160, 44, size=28, align="left"),
        button("musicOnButton", "ON", 220, 96, 100, 44, on_press=[call(C, "MusicPlay")], color="#2e7d32", size=24),
        button("musicOffButton", "OFF", 330, 96, 100, 44, on_press=[call(C, "MusicOFF")], color="#c62828", size=24),
        text("soundLabel", "Sound", 40, 156, 160, 44, size=28, align="left"),
        button("soundOnButton", "ON", 220, 156, 100, 44, on_press=[call(C, "Sound_ON")], color="#2e7d32", size=24),
        button("soundOffButton", "OFF", 330, 156, 100, 44, on_press=[call(C, "Sound_OFF")], color="#c62828", size=24),
        text("musicVolumeLabel", "Music volume", 40, 226, 220, 40, size=24, align="left"),
        obj("musicSlider", comps=[rect(270, 230, 380, 32, color="#0d1b2a"),
                                  {"type": "Slider", "value": 1, "onChange": [call(C, "MusicControl")]}]),
        text("soundVolumeLabel", "Sound volume", 40, 286, 220, 40, size=24, align="left"),
        obj("soundSlider", comps=[rect(270, 290, 380, 32, color="#0d1b2a"),
                                  {"type": "Slider", "value": 1, "onChange": [call(C, "Sound_Game")]}]),
        text("controlsLabel", "Steering", 40, 356, 160, 44, size=28, align="left"),
        button("steeringButton", "WHEEL", 220, 356, 160, 50, on_press=[call(C, "Steering")], color="#1e88e5", size=24),
        button("touchButton", "BUTTONS", 400, 356, 160, 50, on_press=[call(C, "Touch")], color="#1e88e5", size=24),
        button("settingsClose", "CLOSE", 250, 450, 200, 60,
               on_press=[call(C, "VolumeBool_False"), set_active("settingsPanel", False)], color="#546e7a", size=28),
        button("tiltButton", "TILT", 580, 356, 100, 50, on_press=[call(C, "Tilt")], color="#1e88e5", size=24, active=False,
               note="TiltButton: shown by the controller only where the device has a motion sensor")])])

pause_panel = obj("pausePanel", active=False, comps=[stretch(color="#000000a0", blocking=True)],
                  note="Panels 0", children=[
    obj("pauseDialog", comps=[rect(390, 110, 500, 500, color=PANEL)], children=[
        text("pauseTitle", "PAUSED", 0, 20, 500, 60, size=48, color=YELLOW),
        button("resumeButton", "RESUME", 100, 110, 300, 70, on_press=[call(C, "RESUMEBSS")], color="#2e7d32", size=30),
        button("replayButtonP", "REPLAY", 100, 200, 300, 70, on_press=[call(C, "ReplayBS")], color="#1e88e5", size=30),
        button("homeButtonP", "HOME", 100, 290, 300, 70, on_press=[call(C, "HOMEBS")], color="#546e7a", size=30),
        button("settingsButton", "SETTINGS", 100, 380, 300, 70,
               on_press=[set_active("settingsPanel", True), call(C, "VolumeBool_True")], color="#8e24aa", size=30)]),
    settings])

complete_panel = obj("completePanel", active=False, comps=[stretch(color="#000000a0", blocking=True)],
                     note="Panels 1", children=[
    obj("completeDialog", comps=[rect(340, 90, 600, 540, color=PANEL)], children=[
        text("completeTitle", "LEVEL COMPLETE!", 0, 24, 600, 70, size=50, color=YELLOW),
        text("completeLine", "All passengers reached their stop.", 0, 100, 600, 40, size=26),
        text("rewardCoins", "+500 coins", 0, 160, 600, 44, size=34, color="#ffe082"),
        text("rewardGems", "+100 diamonds   +100 purple gems", 0, 210, 600, 40, size=26, color="#e1bee7"),
        # Between the rewards and the buttons.
        stars.completion_row("completeStars", (0.5, 0), (0, 252), (460, 34)),
        button("nextButton", "NEXT LEVEL", 150, 290, 300, 70, on_press=[call(C, "Next")], color="#2e7d32", size=30),
        button("replayButtonC", "REPLAY", 150, 375, 300, 60, on_press=[call(C, "ReplayBS")], color="#1e88e5", size=28),
        button("homeButtonC", "HOME", 150, 450, 300, 60, on_press=[call(C, "HOMEBS")], color="#546e7a", size=28)])])

spare_panel = obj("failPanel", active=False, comps=[stretch(color="#000000a0", blocking=True)],
                  note="Panels 2 (not used in this mode)", children=[
    obj("failDialog", comps=[rect(390, 200, 500, 300, color=PANEL)], children=[
        text("failTitle", "LEVEL FAILED", 0, 30, 500, 60, size=44, color="#ef5350"),
        button("failReplay", "REPLAY", 100, 140, 300, 70, on_press=[call(C, "ReplayBS")], color="#1e88e5", size=30)])])

loading_panel = obj("loadingPanel", active=False, comps=[stretch(color="#0f1b2d", blocking=True)],
                    note="Panels 3", children=[
    text("loadingTitle", "BUS DRIVER", 0, 220, 1280, 90, size=72, color=YELLOW),
    text("loadingLabel", "Loading...", 0, 330, 1280, 50, size=34),
    obj("loadingBarBack", comps=[rect(390, 420, 500, 20, color="#263238")]),
    obj("loadingBar", comps=[rect(390, 420, 500, 20), {"type": "Image", "color": YELLOW, "fillMethod": "horizontal"}]),
    text("loadingTip", "Tip: wait at the stop until every passenger is aboard.", 0, 600, 1280, 40, size=24, color="#b0bec5")])

overlay = obj("beforeLoading", active=False, comps=[stretch(color="#000000c8", blocking=True)],
              note="Before_Loading: the ad-break overlay", children=[
    text("beforeLoadingLabel", "Please wait...", 0, 330, 1280, 60, size=40)])

horn = obj("hornSound", comps=[{"type": "AudioSource", "clip": "horn"}])

controller = obj("controller", name="GamePlay", comps=[{
    "type": "GamePlayeBusss",
    "Panels": ["pausePanel", "completePanel", "failPanel", "loadingPanel"],
    "Playerbus": BUS_IDS,
    "LevelsBus": [f"Level{n + 1}" for n in range(len(LEVELS))],
    "Pos_Start": [f"L{n}_start" for n in range(len(LEVELS))],
    "Pos_point_PassngrUp": [f"L{n}_stopPoint" for n in range(len(LEVELS))],
    "Pos_Bus_Pasngr_UP": [f"L{n}_busAtStop" for n in range(len(LEVELS))],
    "AssetsBus": ["busStop", "boardButton", "stopHint", "tollAheadNotice", "tollPaidNotice", "tollBarrier",
                  "driveGuide", "arrivedNotice", "gameplayCamera", "drivingControls"],
    "Door_Bus": ["bus0_door", "bus1_door", "bus2_door"],
    "PassengerUp": ["bus0_boarding", "bus1_boarding", "bus2_boarding"],
    "Passn_UP_Dummy": ["busStop_waiting"],
    "traffic": [f"traffic{n + 1}" for n in range(len(LEVELS))],
    "Char_Sit": ["bus0_seated", "bus1_seated", "bus2_seated"],
    "Cam_NUMBR_PNG": CAMERA_VIEW_IDS,
    "Pssnger_Donw": ["bus0_passengersOff", "bus1_passengersOff", "bus2_passengersOff"],
    "Passmgr_d_dummy": [],
    "Horn": "hornSound",
    "MusciSlider": ["musicSlider", "soundSlider"],
    "Before_Loading": "beforeLoading",
    "TiltButton": "tiltButton",
}])

scene_objects = world + [stop] + buses + cameras + [horn, controller, stars.dust()] + [
    obj("ui", comps=[stretch()], children=[
        display, drive_guide, controls, board_button, toll_ahead, toll_paid, arrived, spare,
        pause_panel, complete_panel, spare_panel, loading_panel, overlay, recover_fade])]


def scenes():
    yield "Mode1", output.key_a_line(output.marked({"name": "Mode1", "objects": scene_objects}, __file__))


if __name__ == "__main__":
    output.run(scenes, __doc__)
