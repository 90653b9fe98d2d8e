#!/usr/bin/env python3
"""Writes content/scenes/Mode1.json, the passenger-route scene.

    python3 tools/scenes/mode1.py [--out DIR]   # default: content/scenes

A river town (the streets, bridges, blocks and landmarks below; its maths
in kit/city.py) with eight levels, each its own route through it: from its
start to its passenger stop, round the Fountain Circus and north through the
one toll plaza over the Toll Bridge, to its finish. Each level has its own
start, stop and finish, its own tagged trigger volumes, its own driving line
(RoutePath) inside its route object and its own traffic loop; the levels
get longer, turn more, go through narrower streets and meet more traffic as
they go.
"""
import math
import random
from functools import partial

from kit import buses as fleet
from kit import city, guidance, hud, objects, output, panels, people, stars, streets, switches, traffic, ui, volumes
from kit.objects import audio, body, box_collider, camera, camera_blocker, obj
from kit.parts import FACADE_HOUSES, FACADE_OFFICES, FACADE_SHOPS, FACADE_WAREHOUSES, exhaust, look_at, mesh
from kit.streets import slab
from kit.ui import call, rect, set_active, stretch, text

objects.use(objects.MODE1)

# The level controller, which the buttons and sliders call.
C = "controller"
# Mode 1's buttons carry their caption as a text object of their own size.
button = partial(ui.button, label_fit=ui.SIZED_LABEL)

# ------------------------------------------------------------------ helpers


def person(id_, pos, shirt, yaw=0, walk=None):
    """A passenger, whose legs and arms swing as they go; one with `walk`
    (a WalkPath) walks its way (onto the bus, off it) once shown."""
    return people.walker(id_, pos, shirt, yaw=yaw, motion=[walk] if walk else ())


# The bus's door, in its own space: the pavement side of the doorway, its
# step inside (on the floor) and the aisle behind it.
DOOR_OUTSIDE = (2.0, 0.0, 3.95)
DOOR_STEP = (0.8, 0.45, 3.95)
AISLE = (0.0, 0.45, 3.2)
# The stop's timings (PlayerBusSim, GamePlayeBusss): the passengers board
# in the time before the door closes; at the finish they are shown a second
# after the door opens and the arrival notice comes up this long after.
BOARDING_SECONDS, ALIGHTING_SECONDS = 9.0, 7.0
# One passenger sets off this long after the one before.
NEXT_PASSENGER = 1.0


def boarding_walk(k):
    """The k-th passenger's way from the pavement to the door, up its step
    and down the aisle, with the last of them aboard before the door closes."""
    way = [(2.4 + k * 0.9, 0.0, 3.9 - k * 0.5), DOOR_OUTSIDE, DOOR_STEP, AISLE, (0.0, 0.45, 2.6 - 0.7 * k)]
    assert people.walk_time(way, k * NEXT_PASSENGER) < BOARDING_SECONDS
    return people.walk_path(way, k * NEXT_PASSENGER)


def alighting_walk(k):
    """The k-th passenger's way from the aisle out of the door onto the
    pavement, out before the arrival notice."""
    way = [(0.0, 0.45, 3.2 - 0.6 * k), AISLE, DOOR_STEP, DOOR_OUTSIDE, (3.4 + 0.4 * k, 0.0, 3.4 - 1.0 * k)]
    assert people.walk_time(way[:4], k * NEXT_PASSENGER) < ALIGHTING_SECONDS
    return people.walk_path(way, k * NEXT_PASSENGER)


SHIRTS = ["#e53935", "#43a047", "#1e88e5", "#fdd835", "#8e24aa", "#fb8c00", "#00acc1", "#6d4c41"]

# ------------------------------------------------------------------ the city
#
# A river town, x east and z north, driven on the right. South of the river
# the streets make a grid 100 m apart round King's Avenue (x = 0), which
# crosses Mill Road and Station Road at the Fountain Circus and runs north
# through the toll plaza onto the Toll Bridge. Two more bridges cross the
# river free of charge: the narrow Old Bridge (Church Street, x = -200) and
# the Iron Bridge (Foundry Street, x = 200). North of the river: Quay Road
# along the water, Tower Street and Crescent Road, which bends round into
# Foundry Street's north end; the stadium stands beyond it.
#
# Every level passes the one toll plaza (its barrier is one object of the
# controller's), coming to it from its own street round the circus; the
# levels differ in where they start, stop and finish and the way between.

GRASS = "#5d8a3c"
CHURCH_X, PARK_WEST_X, AVENUE_X, MARKET_RD_X, FOUNDRY_X = -200.0, -100.0, 0.0, 100.0, 200.0
SOUTH_RD_Z, MARKET_Z, PARK_LANE_Z, MILL_Z = -200.0, -100.0, 0.0, 120.0
CIRCUS_AT = (AVENUE_X, MILL_Z)
RIVER_S, RIVER_N = 275.0, 315.0
BRIDGE_S, BRIDGE_N = RIVER_S - 3, RIVER_N + 3  # the bridges' decks, over the embankment walls
TOLL_Z = 250.0
QUAY_Z, TOWER_Z, CRESCENT_Z = 340.0, 450.0, 560.0
# Crescent Road bends south into Foundry Street round this centre.
CRESCENT_CENTRE, CRESCENT_R = (150.0, 510.0), 50.0
# The town's edge: a wall beyond the last blocks (nothing drives off the map).
EDGE_W, EDGE_E, EDGE_S, EDGE_N = -290.0, 290.0, -290.0, 740.0
# Market Street, kerb to kerb, and its lanes: a bus keeps 0.3 m off the
# kerb, so that it passes an oncoming car with room. The Old Bridge is a
# little wider between its parapets, which are solid.
NARROW, NARROW_LANE = 7.5, 2.2
OLD_BRIDGE, OLD_BRIDGE_LANE = 8.5, 2.4

net = city.Network()


def ns(x, zs, **kw):
    net.road([(x, z) for z in zs], **kw)


def ew(z, xs, **kw):
    net.road([(x, z) for x in xs], **kw)


ns(AVENUE_X, [SOUTH_RD_Z, MARKET_Z, PARK_LANE_Z, MILL_Z], name="kingsAvenue")
ns(AVENUE_X, [MILL_Z, BRIDGE_S], name="kingsAvenue")
net.street((AVENUE_X, BRIDGE_S), (AVENUE_X, BRIDGE_N), bridge=True, name="tollBridge")
ns(AVENUE_X, [BRIDGE_N, QUAY_Z, TOWER_Z, CRESCENT_Z], name="kingsAvenue")
ns(CHURCH_X, [SOUTH_RD_Z, MARKET_Z, PARK_LANE_Z, MILL_Z, BRIDGE_S], name="churchStreet")
net.street((CHURCH_X, BRIDGE_S), (CHURCH_X, BRIDGE_N), width=OLD_BRIDGE, lane=OLD_BRIDGE_LANE, bridge=True,
           name="oldBridge")
ns(CHURCH_X, [BRIDGE_N, QUAY_Z, TOWER_Z, CRESCENT_Z], name="churchStreet")
ns(PARK_WEST_X, [SOUTH_RD_Z, MARKET_Z, PARK_LANE_Z, MILL_Z], name="parkWestRoad")
ns(PARK_WEST_X, [QUAY_Z, TOWER_Z, CRESCENT_Z], name="bankStreet")
ns(MARKET_RD_X, [SOUTH_RD_Z, MARKET_Z, PARK_LANE_Z, MILL_Z], name="marketRoad")
ns(MARKET_RD_X, [QUAY_Z, TOWER_Z, CRESCENT_Z], name="museumStreet")
ns(FOUNDRY_X, [SOUTH_RD_Z, MARKET_Z, PARK_LANE_Z, MILL_Z, BRIDGE_S], name="foundryStreet")
net.street((FOUNDRY_X, BRIDGE_S), (FOUNDRY_X, BRIDGE_N), bridge=True, name="ironBridge")
CRESCENT_BEND = [city.at_bearing(CRESCENT_CENTRE, CRESCENT_R, b) for b in range(90, -1, -10)]
ns(FOUNDRY_X, [BRIDGE_N, QUAY_Z, TOWER_Z, CRESCENT_BEND[0][1]], name="foundryStreet")
net.road(CRESCENT_BEND, name="crescent")
ew(SOUTH_RD_Z, [CHURCH_X, PARK_WEST_X, AVENUE_X, MARKET_RD_X, FOUNDRY_X], name="southRoad")
ew(MARKET_Z, [CHURCH_X, PARK_WEST_X, AVENUE_X], name="parkSouthRoad")
ew(MARKET_Z, [AVENUE_X, MARKET_RD_X, FOUNDRY_X], width=NARROW, lane=NARROW_LANE, name="marketStreet")
ew(PARK_LANE_Z, [CHURCH_X, PARK_WEST_X, AVENUE_X, MARKET_RD_X, FOUNDRY_X], name="parkLane")
ew(MILL_Z, [CHURCH_X, PARK_WEST_X, AVENUE_X], name="millRoad")
ew(MILL_Z, [AVENUE_X, MARKET_RD_X, FOUNDRY_X], name="stationRoad")
ew(QUAY_Z, [CHURCH_X, PARK_WEST_X, AVENUE_X, MARKET_RD_X, FOUNDRY_X], name="quayRoad")
ew(TOWER_Z, [CHURCH_X, PARK_WEST_X, AVENUE_X, MARKET_RD_X, FOUNDRY_X], name="towerStreet")
ew(CRESCENT_Z, [CRESCENT_BEND[-1][0], MARKET_RD_X, AVENUE_X, PARK_WEST_X, CHURCH_X], name="crescentRoad")
circus = net.circus(CIRCUS_AT, name="fountainCircus")
road_samples = net.samples()

world = []
# The land either side of the river, the river a metre and a half below it.
world.append(obj("groundSouth", pos=(0, -0.81, (RIVER_S - 2000) / 2),
                 comps=[mesh("box", (4000, 1.6, RIVER_S + 2000), GRASS)]))
world.append(obj("groundNorth", pos=(0, -0.81, (RIVER_N + 2500) / 2),
                 comps=[mesh("box", (4000, 1.6, 2500 - RIVER_N), GRASS)]))
world.append(obj("river", pos=(0, -1.0, (RIVER_S + RIVER_N) / 2),
                 comps=[mesh("box", (4000, 0.2, RIVER_N - RIVER_S), "#3f7fb0")]))

# Plaza paving under the circus and the avenue's two bridges' ends.
plazas = [slab("circusPaving", (CIRCUS_AT[0], 0, CIRCUS_AT[1]), (56, 0.03, 56), "#a59c8c")]
world.append(obj("streets", children=net.objects("") + plazas))

# The embankments: stone walls along both banks, open where the bridges
# cross (solid: nothing drives into the river), and the bridges' stone
# spans under their decks.
BANK_STONE = "#9e8f7e"
openings = sorted((s.a[0], s.width / 2 + city.PARAPET_WIDTH) for s in net.streets if s.bridge)
bank = []
for side, z in (("S", RIVER_S - 0.4), ("N", RIVER_N + 0.4)):
    x = -2000.0
    for k, (bx, half) in enumerate(openings + [(2000.0 + 1.0, 0.0)]):
        x1 = bx - half
        if x1 - x > 1:
            L = x1 - x
            bank.append(obj(f"bank{side}{k}", pos=(round((x + x1) / 2, 2), 0, z), comps=[
                mesh("box", (round(L, 2), 1.4, 0.8), BANK_STONE, offset=(0, -0.2, 0)),
                box_collider((round(L, 2), 1.2, 0.8), center=(0, 0.3, 0))]))
        x = bx + half
for s in net.streets:
    if s.bridge:
        w = s.width + 2 * city.PARAPET_WIDTH
        x = s.a[0]
        bank.append(obj(f"{s.name}Span", pos=(x, 0, (s.a[1] + s.b[1]) / 2), comps=[
            mesh("box", (w, 0.9, s.length), BANK_STONE, offset=(0, -0.45, 0)),
            mesh("box", (w + 0.6, 0.7, 3.0), BANK_STONE, offset=(0, -0.65, 0)),
            *[mesh("box", (2.2, 1.2, 2.2), "#8d7f70", offset=(side * (w / 2 - 1.1), -0.8, 0)) for side in (-1, 1)]]))
world.append(obj("embankments", children=bank))

# Boats on the river.
boats = []
for k, (x, z, yaw, col) in enumerate([(-320, 290, 90, "#c62828"), (-90, 303, -90, "#1565c0"),
                                       (120, 288, 90, "#f9a825"), (330, 298, -90, "#2e7d32")]):
    boats.append(obj(f"boat{k}", pos=(x, -0.9, z), rot=(0, yaw, 0), comps=[
        mesh("box", (4.2, 1.2, 14), "#fafafa", offset=(0, 0.3, 0)),
        mesh("box", (4.3, 0.3, 14.1), col, offset=(0, 0.85, 0)),
        mesh("box", (3.0, 1.8, 5.0), "#eceff1", offset=(0, 1.9, -2)),
        mesh("box", (3.05, 0.5, 5.05), "#263238", offset=(0, 2.2, -2))]))
world.append(obj("boats", children=boats))

# ------------------------------------------------------------------ landmarks

landmarks = []
keep_out = []


def reserve(x0, z0, x1, z1):
    keep_out.append((x0, z0, x1, z1))


# The City Park, in the block south-west of the avenue and Park Lane: lawns,
# paths, a pond, a bandstand and trees, behind a low hedge.
PARK = (PARK_WEST_X + 8.9, MARKET_Z + 8.9, AVENUE_X - 8.9, PARK_LANE_Z - 8.9)
reserve(*PARK)
px0, pz0, px1, pz1 = PARK
pcx, pcz = (px0 + px1) / 2, (pz0 + pz1) / 2
park = [slab("parkLawn", (pcx, 0, pcz), (px1 - px0, 0.04, pz1 - pz0), "#6fa34a"),
        slab("parkPathNS", (pcx, 0, pcz), (4, 0.05, pz1 - pz0), "#d7c9a7"),
        slab("parkPathEW", (pcx, 0, pcz), (px1 - px0, 0.05, 4), "#d7c9a7"),
        obj("parkPond", pos=(pcx - 20, 0, pcz + 18), comps=[
            mesh("cylinder", (24, 0.06, 16), "#5fa8d3", offset=(0, 0.05, 0)),
            mesh("cylinder", (25, 0.04, 17), "#c8bfa8", offset=(0, 0.03, 0))]),
        obj("bandstand", pos=(pcx + 18, 0, pcz - 18), comps=[
            mesh("cylinder", (9, 0.5, 9), "#eeeeee", offset=(0, 0.25, 0)),
            *[mesh("cylinder", (0.3, 3.2, 0.3), "#fafafa", offset=(round(3.8 * math.sin(a), 2), 2.1, round(3.8 * math.cos(a), 2)))
              for a in (math.radians(d) for d in range(0, 360, 60))],
            mesh("cylinder", (10, 0.4, 10), "#2e7d32", offset=(0, 3.9, 0)),
            mesh("sphere", (6, 2.4, 6), "#388e3c", offset=(0, 4.2, 0)),
            box_collider((6.4, 4, 6.4))])]
for side, (x0, z0, x1, z1) in enumerate([(px0, pz0, px1, pz0 + 0.8), (px0, pz1 - 0.8, px1, pz1),
                                          (px0, pz0, px0 + 0.8, pz1), (px1 - 0.8, pz0, px1, pz1)]):
    # The hedge breaks for the paths in the middle of each side.
    if z1 - z0 < 1:
        for k, (a, b) in enumerate(((x0, pcx - 3), (pcx + 3, x1))):
            park.append(slab(f"parkHedge{side}_{k}", ((a + b) / 2, 0, (z0 + z1) / 2), (b - a, 1.1, 0.8), "#2e6b30"))
    else:
        for k, (a, b) in enumerate(((z0, pcz - 3), (pcz + 3, z1))):
            park.append(slab(f"parkHedge{side}_{k}", ((x0 + x1) / 2, 0, (a + b) / 2), (0.8, 1.1, b - a), "#2e6b30"))
prng = random.Random(7)
for k in range(34):
    while True:
        x, z = prng.uniform(px0 + 4, px1 - 4), prng.uniform(pz0 + 4, pz1 - 4)
        if abs(x - pcx) > 4 and abs(z - pcz) > 4 and math.hypot(x - (pcx - 20), z - (pcz + 18)) > 14 \
                and math.hypot(x - (pcx + 18), z - (pcz - 18)) > 8:
            break
    park.append(city.tree(f"parkTree{k}", (x, z), prng.uniform(4.5, 7.5), prng.choice(["#2e7d32", "#388e3c", "#43a047"]),
                          width=prng.uniform(3.0, 4.4)))
landmarks.append(obj("cityPark", children=park))

# St Mary's church, facing Church Street across a small square.
reserve(CHURCH_X - 70, PARK_LANE_Z - 88, CHURCH_X - 8.9, PARK_LANE_Z - 12)
cx_, cz_ = CHURCH_X - 36, (PARK_LANE_Z + MARKET_Z) / 2
landmarks.append(obj("church", pos=(cx_, 0, cz_), comps=[
    mesh("box", (40, 0.05, 60), "#cdbfa6", offset=(9, 0.03, 0)),
    mesh("box", (14, 12, 36), "#d7ccc8", offset=(-6, 6, 0)),
    mesh("box", (15, 1.2, 37), "#6d4c41", offset=(-6, 12.6, 0)),
    mesh("box", (8, 22, 8), "#d7ccc8", offset=(6, 11, 0)),
    mesh("cylinder", (5, 8, 5), "#8d6e63", offset=(6, 26, 0)),
    mesh("sphere", (1.6, 1.6, 1.6), "#ffd54f", offset=(6, 30.6, 0), emissive=True),
    mesh("cylinder", (3.2, 3.2, 0.3), "#fafafa", offset=(10.1, 17, 0)),
    mesh("box", (0.06, 5, 3), "#4e342e", offset=(10.03, 2.5, 0)),
    box_collider((14, 12, 36), center=(-6, 6, 0)),
    box_collider((8, 22, 8), center=(6, 11, 0))]))

# The old mill at the west end of Mill Road, its wheel turning in the leat.
reserve(CHURCH_X - 90, MILL_Z - 25, CHURCH_X - 8.9, MILL_Z + 30)
landmarks.append(obj("oldMill", pos=(CHURCH_X - 34, 0, MILL_Z), comps=[
    mesh("box", (22, 10, 18), "#a1887f", offset=(-4, 5, 0)),
    mesh("box", (23, 1, 19), "#5d4037", offset=(-4, 10.5, 0)),
    mesh("box", (0.06, 6, 12), "#3e2723", offset=(7.03, 4, 0)),
    mesh("box", (6, 0.3, 26), "#5fa8d3", offset=(12, 0.05, 0)),
    mesh("wheel", (1.2, 9, 9), "#6d4c41", offset=(11, 4.5, -6)),
    mesh("wheel", (1.4, 2, 2), "#3e2723", offset=(11, 4.5, -6)),
    box_collider((22, 10, 18), center=(-4, 5, 0)),
    box_collider((2, 9, 9), center=(11, 4.5, -6))]))

# The railway station at the east end of Station Road: the hall with its
# clock tower facing the street, the platform canopy and the tracks beyond.
reserve(FOUNDRY_X + 8.9, MILL_Z - 45, EDGE_E, MILL_Z + 45)
sx_ = FOUNDRY_X + 30
landmarks.append(obj("station", pos=(sx_, 0, MILL_Z), comps=[
    mesh("box", (24, 0.05, 70), "#cdbfa6", offset=(-8, 0.03, 0)),
    mesh("box", (18, 11, 60), "#bcaaa4", offset=(8, 5.5, 0)),
    mesh("box", (19, 1, 61), "#4e342e", offset=(8, 11.5, 0)),
    mesh("box", (0.06, 7, 44), "#35506b", offset=(-1.03, 4.5, 0)),
    mesh("box", (8, 22, 8), "#a1887f", offset=(0, 11, 0)),
    mesh("cylinder", (4, 4, 0.3), "#fafafa", offset=(-4.1, 17, 0), emissive=True),
    mesh("box", (14, 0.4, 70), "#37474f", offset=(28, 5, 0)),
    *[mesh("box", (0.4, 5, 0.4), "#546e7a", offset=(24, 2.5, z)) for z in (-30, -10, 10, 30)],
    *[mesh("box", (0.2, 0.2, 90), "#8d8d8d", offset=(x, 0.1, 0)) for x in (27, 28.5, 31, 32.5)],
    box_collider((18, 11, 60), center=(8, 5.5, 0)),
    box_collider((8, 22, 8), center=(0, 11, 0))]))

# The harbour east of the Iron Bridge: cranes over the quay, containers.
reserve(FOUNDRY_X + 8.9, QUAY_Z - 30, EDGE_E, TOWER_Z - 8.9)
harbour = []
for k, x in enumerate((225, 260)):
    harbour.append(obj(f"crane{k}", pos=(x, 0, RIVER_N + 6), comps=[
        *[mesh("box", (0.8, 24, 0.8), "#f9a825", offset=(dx, 12, dz)) for dx in (-3, 3) for dz in (-2, 2)],
        mesh("box", (7, 2, 5), "#f57f17", offset=(0, 24, 0)),
        mesh("box", (2, 1.2, 30), "#f9a825", offset=(0, 25.5, -8)),
        box_collider((7, 24, 5), center=(0, 12, 0))]))
crng = random.Random(11)
for k in range(12):
    x = 215 + (k % 4) * 16
    z = QUAY_Z + 30 + (k // 4) * 18
    h = crng.choice([1, 2, 2, 3])
    harbour.append(obj(f"containers{k}", pos=(x, 0, z), comps=[
        mesh("box", (12, 2.6, 2.5), crng.choice(["#c62828", "#1565c0", "#2e7d32", "#f57c00", "#6a1b9a", "#00838f"]),
             offset=(0, 1.3 + 2.6 * j, 0)) for j in range(h)] + [box_collider((12, 2.6 * h, 2.5))]))
landmarks.append(obj("harbour", children=harbour))

# The stadium north of Crescent Road.
STADIUM_AT = (AVENUE_X, CRESCENT_Z + 88)
reserve(STADIUM_AT[0] - 75, CRESCENT_Z + 9, STADIUM_AT[0] + 75, EDGE_N)
STADIUM_R, STADIUM_STANDS = 60.0, 14.0
stadium = [mesh("cylinder", (140, 0.05, 140), "#cdbfa6", offset=(0, 0.03, 0)),
           mesh("cylinder", (2 * STADIUM_R, STADIUM_STANDS, 2 * STADIUM_R), "#eceff1", offset=(0, STADIUM_STANDS / 2, 0)),
           mesh("cylinder", (2 * STADIUM_R - 24, 0.2, 2 * STADIUM_R - 24), "#43a047",
                offset=(0, STADIUM_STANDS + 0.1, 0)),
           box_collider((85, STADIUM_STANDS, 85), center=(0, STADIUM_STANDS / 2, 0))]
# The roof over the stands: a ring of panels round the rim (each turned to
# face the pitch), floodlights at the four corners.
roof = []
for a in range(0, 360, 20):
    r = math.radians(a)
    roof.append(obj(f"stadiumRoof{a // 20}", pos=(round((STADIUM_R - 6) * math.sin(r), 2), STADIUM_STANDS + 2.5,
                                                  round((STADIUM_R - 6) * math.cos(r), 2)), rot=(0, a, 0),
                    comps=[mesh("box", (21.5, 1.0, 12.0), "#1565c0")]))
for a in (45, 135, 225, 315):
    r = math.radians(a)
    x, z = round((STADIUM_R - 2) * math.sin(r), 1), round((STADIUM_R - 2) * math.cos(r), 1)
    stadium += [mesh("box", (1, 34, 1), "#9e9e9e", offset=(x, 17, z)),
                mesh("box", (5, 3, 1), "#fffde7", offset=(x, 35, z), emissive=True)]
landmarks.append(obj("stadium", pos=(STADIUM_AT[0], 0, STADIUM_AT[1]), comps=stadium, children=roof))

# The museum on Tower Street, columns along its front.
reserve(MARKET_RD_X + 8.9, TOWER_Z - 62, FOUNDRY_X - 8.9, TOWER_Z - 8.9)
landmarks.append(obj("museum", pos=((MARKET_RD_X + FOUNDRY_X) / 2, 0, TOWER_Z - 36), comps=[
    mesh("box", (70, 1, 44), "#e0d8c8", offset=(0, 0.5, 0)),
    mesh("box", (60, 12, 30), "#efe8da", offset=(0, 7, -4)),
    mesh("box", (64, 1.5, 36), "#bcaaa4", offset=(0, 13.75, -2)),
    *[mesh("cylinder", (1.2, 12, 1.2), "#fafafa", offset=(x, 7, 13)) for x in range(-27, 28, 6)],
    box_collider((60, 12, 30), center=(0, 7, -4))]))

# The hospital on Crescent Road, a red cross on its face.
reserve(CHURCH_X + 8.9, CRESCENT_Z + 8.9, PARK_WEST_X - 8.9, CRESCENT_Z + 80)
landmarks.append(obj("hospital", pos=((CHURCH_X + PARK_WEST_X) / 2, 0, CRESCENT_Z + 40), comps=[
    mesh("box", (70, 18, 40), "#fafafa", offset=(0, 9, 5)),
    mesh("box", (60, 12, 0.06), "#35506b", offset=(0, 8, -15.03)),
    mesh("box", (6, 2, 0.1), "#e53935", offset=(0, 15.5, -15.1), emissive=True),
    mesh("box", (2, 6, 0.1), "#e53935", offset=(0, 15.5, -15.1), emissive=True),
    mesh("box", (71, 0.6, 41), "#b0bec5", offset=(0, 18.3, 5)),
    box_collider((70, 18, 40), center=(0, 9, 5))]))

# Market Street's stalls under their awnings, on both pavements.
srng = random.Random(5)
stalls = []
market = net.street_for((AVENUE_X, MARKET_Z), (MARKET_RD_X, MARKET_Z))
for k, (spot, inward) in enumerate(city.along_street(net, market, 9.0, 5.6) + [
        (p, d) for p, d in city.along_street(net, market, 9.0, -5.6, start=4.5)] +
        city.along_street(net, net.street_for((MARKET_RD_X, MARKET_Z), (FOUNDRY_X, MARKET_Z)), 9.0, 5.6) +
        city.along_street(net, net.street_for((MARKET_RD_X, MARKET_Z), (FOUNDRY_X, MARKET_Z)), 9.0, -5.6, start=4.5)):
    col = srng.choice(["#e53935", "#fb8c00", "#fdd835", "#43a047", "#1e88e5", "#8e24aa"])
    stalls.append(obj(f"stall{k}", pos=(round(spot[0], 2), 0.15, round(spot[1], 2)), comps=[
        mesh("box", (4.2, 0.9, 2.0), "#8d6e63", offset=(0, 0.45, 0)),
        mesh("box", (4.0, 0.3, 1.8), srng.choice(["#ffb74d", "#aed581", "#e57373", "#fff176"]), offset=(0, 1.05, 0)),
        *[mesh("box", (0.1, 2.4, 0.1), "#5d4037", offset=(x, 1.2, 0.9 * (1 if inward[1] < 0 else -1)))
          for x in (-2, 2)],
        mesh("box", (4.6, 0.12, 2.8), col, offset=(0, 2.45, 0))]))
landmarks.append(obj("marketStalls", children=stalls))
world.append(obj("landmarks", children=landmarks))

# The toll plaza: canopy, booths, islands and the barrier over our lane.
toll = [
    # The canopy, its sign and its stripe keep the cameras out (nothing else
    # stops at them): the chase camera comes in under it, over the bus.
    obj("tollCanopy", pos=(0, 6.2, TOLL_Z), comps=[mesh("box", (24, 0.7, 12), "#eceff1"),
                                                   camera_blocker((24.2, 1.15, 12.2), (0, 0.075, 0))], children=[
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
reserve(-14, TOLL_Z - 22, 14, RIVER_S)
world.append(obj("tollPlaza", children=toll))

# ------------------------------------------------------------------ the blocks
#
# Every block is lined with buildings on the sides that face a street, each
# kept clear of every kerb; each district builds in its own way.

# The levels played at dusk, the town's windows and lamps lit (0 the first).
DUSK_LEVELS = (3, 7)

BRICK = ["#b0765a", "#a1664a", "#c28466", "#8d5a44", "#b98a6e"]
PLASTER = ["#d7ccc8", "#cfd8dc", "#c9b79c", "#e6d5b8", "#bcaaa4", "#d9c7a7"]
GLASS_TOWER = ["#8d9aa6", "#90a4ae", "#78909c", "#b0bec5"]
WORKS = ["#8d8d8d", "#a1887f", "#9e9e9e", "#8d6e63"]
STYLES = {
    "old": city.Style([7, 8, 9, 10, 11], BRICK + PLASTER[:2], min_width=7, max_width=13, min_depth=9, max_depth=13,
                      min_gap=0.0, gap=1.5, roof="#6d3b2a", pattern=FACADE_HOUSES),
    "town": city.Style([9, 12, 15, 18, 21], PLASTER + BRICK[:2], pattern=FACADE_SHOPS),
    "works": city.Style([7, 9, 11], WORKS, min_width=16, max_width=30, min_depth=12, max_depth=20, gap=7, roof="#546e7a",
                        pattern=FACADE_WAREHOUSES),
    "towers": city.Style([28, 36, 44, 52, 60], GLASS_TOWER, min_width=16, max_width=24, min_depth=14, max_depth=20,
                         gap=8, roof="#455a64", pattern=FACADE_OFFICES),
    "quay": city.Style([10, 12, 14], ["#8d5a44", "#a1664a", "#795548"], min_width=14, max_width=24, min_depth=12,
                       max_depth=16, min_gap=0.0, gap=2.0, roof="#4e342e", pattern=FACADE_WAREHOUSES),
}
X_EDGES = [EDGE_W, CHURCH_X, PARK_WEST_X, AVENUE_X, MARKET_RD_X, FOUNDRY_X, EDGE_E]
SOUTH_BANDS = [EDGE_S, SOUTH_RD_Z, MARKET_Z, PARK_LANE_Z, MILL_Z, RIVER_S]
NORTH_BANDS = [RIVER_N, QUAY_Z, TOWER_Z, CRESCENT_Z, EDGE_N]


def district(x, z):
    if z > RIVER_N:
        if x < PARK_WEST_X:
            return "towers" if z > QUAY_Z + 20 else "quay"
        if z < TOWER_Z and x < FOUNDRY_X:
            return "quay"
        return "town"
    if x < PARK_WEST_X:
        return "old"
    if x > MARKET_RD_X and z < MILL_Z:
        return "works"
    return "town"


def street_half_along(a, b):
    """The half width of the street that runs along the block side a-b, or None."""
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    for s in net.streets:
        if city.seg_distance(s.a, s.b, mid) < 0.5 and abs(city.cross(s.dir, city.unit(b[0] - a[0], b[1] - a[1]))) < 0.1:
            return s.half
    return None


brng = random.Random(3)
blocks = []
for bands in (SOUTH_BANDS, NORTH_BANDS):
    for i in range(len(X_EDGES) - 1):
        for j in range(len(bands) - 1):
            x0, x1, z0, z1 = X_EDGES[i], X_EDGES[i + 1], bands[j], bands[j + 1]
            style = STYLES[district((x0 + x1) / 2, (z0 + z1) / 2)]
            # Inside the pavements of the streets round it; the river and the
            # town's edge bound it without a street.
            sides = {"w": street_half_along((x0, z0), (x0, z1)), "e": street_half_along((x1, z0), (x1, z1)),
                     "s": street_half_along((x0, z0), (x1, z0)), "n": street_half_along((x0, z1), (x1, z1))}
            if all(v is None for v in sides.values()):
                continue
            inset = {k: (v + city.KERB_WIDTH + city.PAVEMENT_WIDTH + 0.6 if v is not None else 2.0) for k, v in sides.items()}
            blocks += city.fill_block(f"block{len(blocks)}", x0 + inset["w"], z0 + inset["s"], x1 - inset["e"],
                                      z1 - inset["n"], net, brng, style, samples=road_samples, keep_out=keep_out,
                                      sides="".join(k for k, v in sides.items() if v is not None))
world.append(obj("buildings", children=blocks))

# The town's edge: a wall beyond the last blocks.
edge = []
for k, (x0, z0, x1, z1) in enumerate([(EDGE_W, EDGE_S, EDGE_E, EDGE_S + 1), (EDGE_W, EDGE_N - 1, EDGE_E, EDGE_N),
                                       (EDGE_W, EDGE_S, EDGE_W + 1, RIVER_S), (EDGE_E - 1, EDGE_S, EDGE_E, RIVER_S),
                                       (EDGE_W, RIVER_N, EDGE_W + 1, EDGE_N), (EDGE_E - 1, RIVER_N, EDGE_E, EDGE_N)]):
    edge.append(city.building(f"townWall{k}", x0, z0, x1, z1, 3.0, "#9e8f7e", "n", roof="#8d7f70", windows="#9e8f7e"))
world.append(obj("townEdge", children=edge))

# ------------------------------------------------------------------ levels
#
# Each level: the streets its route follows (centre-line corners, the
# circus where it goes round it), where on them it starts, stops for its
# passengers and finishes, and the loop its traffic drives. The route
# always comes to the circus from the south side of the river and leaves it
# north up the avenue, through the toll plaza, over the Toll Bridge.
#
# Traffic drives a loop that runs the level's route the other way in the
# other lane (the cars meet the bus) and comes back round an end of the
# route by streets the bus does not use, so that no car ever crosses the
# bus's way: at every corner the two turn round one centre, the bus's arc
# inside the car's or outside it; round the circus the two go the same way
# on different parts of the ring. A car in front of the bus in its lane
# would pass the toll plaza with the barrier down, so none drives there.

C_ = CIRCUS_AT
LEVELS = [
    {"where": "Station Road to the harbour quay: once round the circus, right onto Quay Road",
     "route": [(170, MILL_Z), C_, (AVENUE_X, QUAY_Z), (FOUNDRY_X, QUAY_Z)],
     "start": (170, MILL_Z), "stop": (55, MILL_Z), "finish": (120, QUAY_Z)},
    {"where": "the old town to the warehouses: right into Mill Road, three quarters round the circus, "
              "left onto Quay Road",
     "route": [(CHURCH_X, 30), (CHURCH_X, MILL_Z), C_, (AVENUE_X, QUAY_Z), (CHURCH_X, QUAY_Z)],
     "start": (CHURCH_X, 30), "stop": (-70, MILL_Z), "finish": (-120, QUAY_Z)},
    {"where": "round the City Park to the museum: left, right, right and left round the park, up the avenue "
              "across Quay Road, right into Tower Street",
     "route": [(AVENUE_X, -185), (AVENUE_X, MARKET_Z), (PARK_WEST_X, MARKET_Z), (PARK_WEST_X, PARK_LANE_Z),
               (AVENUE_X, PARK_LANE_Z), C_, (AVENUE_X, TOWER_Z), (FOUNDRY_X, TOWER_Z)],
     "start": (AVENUE_X, -185), "stop": (-50, MARKET_Z), "finish": (110, TOWER_Z)},
    {"where": "from the office towers over the narrow Old Bridge: south through the old town, left into "
              "Mill Road, three quarters round the circus, back north and left into Tower Street",
     "route": [(PARK_WEST_X, 420), (PARK_WEST_X, QUAY_Z), (CHURCH_X, QUAY_Z), (CHURCH_X, MILL_Z), C_,
               (AVENUE_X, TOWER_Z), (CHURCH_X, TOWER_Z)],
     "start": (PARK_WEST_X, 420), "stop": (CHURCH_X, 195), "finish": (-60, TOWER_Z)},
    {"where": "through the narrow market: South Road, up the avenue, right into Market Street among the "
              "stalls, left up Market Road, left onto Station Road, round the circus, north to Crescent Road "
              "and left to the hospital",
     "route": [(-60, SOUTH_RD_Z), (AVENUE_X, SOUTH_RD_Z), (AVENUE_X, MARKET_Z), (MARKET_RD_X, MARKET_Z),
               (MARKET_RD_X, MILL_Z), C_, (AVENUE_X, CRESCENT_Z), (CHURCH_X, CRESCENT_Z)],
     "start": (-60, SOUTH_RD_Z), "stop": (MARKET_RD_X, 20), "finish": (-140, CRESCENT_Z)},
    {"where": "from Market Road back to St Mary's: west through the market, up the avenue, half round the "
              "circus, left along the quay and south over the Old Bridge to the church",
     "route": [(MARKET_RD_X, -170), (MARKET_RD_X, MARKET_Z), (AVENUE_X, MARKET_Z), C_, (AVENUE_X, QUAY_Z),
               (CHURCH_X, QUAY_Z), (CHURCH_X, MARKET_Z)],
     "start": (MARKET_RD_X, -170), "stop": (AVENUE_X, -45), "finish": (CHURCH_X, -50)},
    {"where": "from the foundries to the stadium: left onto Park Lane, right up Market Road, left onto "
              "Station Road, round the circus, right along the quay, left up Foundry Street and round the "
              "Crescent",
     "route": [(FOUNDRY_X, -170), (FOUNDRY_X, PARK_LANE_Z), (MARKET_RD_X, PARK_LANE_Z), (MARKET_RD_X, MILL_Z), C_,
               (AVENUE_X, QUAY_Z), (FOUNDRY_X, QUAY_Z), *CRESCENT_BEND, (AVENUE_X, CRESCENT_Z)],
     "start": (FOUNDRY_X, -170), "stop": (150, PARK_LANE_Z), "finish": (60, CRESCENT_Z)},
    {"where": "from the harbour across the town and back: south over the Iron Bridge, right into the narrow "
              "market, right up past the park, right into Mill Road, three quarters round the circus, left "
              "along the quay and right to the towers",
     "route": [(FOUNDRY_X, 380), (FOUNDRY_X, MARKET_Z), (PARK_WEST_X, MARKET_Z), (PARK_WEST_X, MILL_Z), C_,
               (AVENUE_X, QUAY_Z), (PARK_WEST_X, QUAY_Z), (PARK_WEST_X, TOWER_Z)],
     "start": (FOUNDRY_X, 380), "stop": (PARK_WEST_X, -50), "finish": (PARK_WEST_X, 400)},
]

# Each level's traffic: the loop its cars drive (as the routes, by the
# streets' corners), how many cars and how fast. More cars as the levels
# get harder.
LEVEL_TRAFFIC = [
    {"loop": [(FOUNDRY_X, QUAY_Z), (AVENUE_X, QUAY_Z), C_, (FOUNDRY_X, MILL_Z)], "cars": 6, "speed": 8.5},
    {"loop": [(CHURCH_X, QUAY_Z), (AVENUE_X, QUAY_Z), C_, (CHURCH_X, MILL_Z)], "cars": 6, "speed": 8.5},
    {"loop": [(FOUNDRY_X, TOWER_Z), (AVENUE_X, TOWER_Z), C_, (AVENUE_X, PARK_LANE_Z), (PARK_WEST_X, PARK_LANE_Z),
              (PARK_WEST_X, MARKET_Z), (AVENUE_X, MARKET_Z), (AVENUE_X, SOUTH_RD_Z), (FOUNDRY_X, SOUTH_RD_Z)],
     "cars": 7, "speed": 9.0},
    {"loop": [(PARK_WEST_X, TOWER_Z), (AVENUE_X, TOWER_Z), C_, (CHURCH_X, MILL_Z), (CHURCH_X, QUAY_Z),
              (PARK_WEST_X, QUAY_Z)], "cars": 7, "speed": 8.5},
    {"loop": [(CHURCH_X, CRESCENT_Z), (AVENUE_X, CRESCENT_Z), C_, (MARKET_RD_X, MILL_Z), (MARKET_RD_X, MARKET_Z),
              (AVENUE_X, MARKET_Z), (AVENUE_X, SOUTH_RD_Z), (CHURCH_X, SOUTH_RD_Z)], "cars": 8, "speed": 9.0},
    {"loop": [(CHURCH_X, MARKET_Z), (CHURCH_X, QUAY_Z), (AVENUE_X, QUAY_Z), C_, (AVENUE_X, MARKET_Z),
              (MARKET_RD_X, MARKET_Z), (MARKET_RD_X, SOUTH_RD_Z), (CHURCH_X, SOUTH_RD_Z)], "cars": 8, "speed": 9.0},
    {"loop": [(AVENUE_X, CRESCENT_Z), *reversed(CRESCENT_BEND), (FOUNDRY_X, QUAY_Z), (AVENUE_X, QUAY_Z), C_,
              (MARKET_RD_X, MILL_Z), (MARKET_RD_X, PARK_LANE_Z), (FOUNDRY_X, PARK_LANE_Z), (FOUNDRY_X, SOUTH_RD_Z),
              (CHURCH_X, SOUTH_RD_Z), (CHURCH_X, CRESCENT_Z)], "cars": 9, "speed": 9.0},
    {"loop": [(PARK_WEST_X, TOWER_Z), (PARK_WEST_X, QUAY_Z), (AVENUE_X, QUAY_Z), C_, (PARK_WEST_X, MILL_Z),
              (PARK_WEST_X, MARKET_Z), (FOUNDRY_X, MARKET_Z), (FOUNDRY_X, TOWER_Z)], "cars": 10, "speed": 9.0},
]
assert len(LEVEL_TRAFFIC) == len(LEVELS)

# Street lights along every street (each side in turn, LIGHT_EVERY apart on
# either), trees along the boulevards and the quay; none within CLEAR_ROUND
# metres of a level's stop or finish, where the cameras of the boarding and
# the arrival stand over the pavement.
LIGHT_EVERY, BOULEVARD_TREE_EVERY = 50.0, 25.0
CLEAR_ROUND = 20.0
clear_spots = [L[k] for L in LEVELS for k in ("stop", "finish")]


def clear_spot(p):
    return all(city.dist(p, q) > CLEAR_ROUND for q in clear_spots)


furniture = []
BOULEVARDS = ("kingsAvenue", "parkLane", "towerStreet", "quayRoad", "crescentRoad")
for s in net.streets:
    if not s.pavements:
        continue
    off = s.half + city.KERB_WIDTH + 0.5
    for side in (1, -1):
        for p, inward in city.along_street(net, s, LIGHT_EVERY, side * off, start=0 if side > 0 else LIGHT_EVERY / 2):
            if clear_spot(p):
                furniture.append(city.street_light(f"streetLight{len(furniture)}", p, inward))
    if s.name in BOULEVARDS:
        toff = s.half + city.KERB_WIDTH + city.PAVEMENT_WIDTH - 0.9
        for side in (1, -1):
            for p, _ in city.along_street(net, s, BOULEVARD_TREE_EVERY, side * toff, start=BOULEVARD_TREE_EVERY / 2):
                if any(x0 - 2 < p[0] < x1 + 2 and z0 - 2 < p[1] < z1 + 2 for x0, z0, x1, z1 in keep_out) \
                        or not clear_spot(p):
                    continue
                furniture.append(city.tree(f"streetTree{len(furniture)}", p, brng.uniform(4.0, 5.5),
                                           brng.choice(["#2e7d32", "#388e3c", "#43a047"])))
for k, x in enumerate(range(int(EDGE_W) + 10, int(EDGE_E) - 5, 24)):
    if x < FOUNDRY_X + 5 and all(abs(x - s.a[0]) > 9 for s in net.streets if s.bridge) and clear_spot((x, RIVER_N + 8)):
        furniture.append(city.tree(f"quayTree{k}", (x, RIVER_N + 8), brng.uniform(4.5, 6.0), "#388e3c"))
world.append(obj("streetFurniture", children=furniture))


# What PlayerBusSim reacts to, by the names its class gives the tags (kTag...),
# and what the bus carries for Chakpoint to let it through.
TAG_PASSENGER_STOP = "pas_UP"
TAG_TOLL_PLAZA_AHEAD = "toolplazaahead"
TAG_TOLL_PLAZA = "toolplaza"
TAG_FINISH = "Finish"
TAG_PLAYER = "Player"
# Where the toll plaza's volumes stand: the approach notice, then the plaza
# itself before the barrier.
AHEAD_Z = 190.0
TOLL_TRIGGER_Z = 244.5
# How the route meets its points: speeds on a corner's arc and round the
# circus, and on the way into and out of a hold.
CORNER_SPEED = {"": 0.0, "right": 5.0, "left": 6.0, "ring": 6.0}
# Streets narrower than this are driven at NARROW_SPEED, from NARROW_LEAD
# metres before them.
NARROW_BELOW, NARROW_SPEED, NARROW_LEAD = 9.0, 4.0, 15.0
# The passenger stop: the shelter this far right of the lane, the bus held
# this far right of it; the bus stands HOLD_BACK short of the shelter.
STOP_SIDE, HOLD_SIDE, HOLD_BACK = 5.3, 0.9, 4.0
# The cameras the boarding and the finish cut to, in the stop's frame and
# the bus's: over the kerb behind the stop (where the pavement is narrow
# the buildings stand less than two metres beyond the stop's middle), and
# over its own lane ahead of it, clear of the trees and the buildings along
# the pavements.
BOARDING_CAM = (-0.5, 3.2, -13)
ARRIVAL_CAM = (1.2, 3.6, 12.0)
# A checkpoint stands this far along a straight.
CHECKPOINT_RUN_IN = 35.0
# The terminal at the finish stands this far right of the lane.
TERMINAL_SIDE = 5.7
STOP_X = AVENUE_X + 2.5 + STOP_SIDE  # where the stop stands before the level places it


def checkpoint(id_, pos, yaw):
    """A checkpoint gate over the lane: its frame and light strip go on contact, the green marker and chime stay."""
    def part(pid, p, shape, size, color, offset=None, emissive=False):
        return {"id": pid, "pos": list(p), "components": [mesh(shape, size, color, offset=offset, emissive=emissive)]}
    return {"id": id_, "pos": list(pos), "rot": [0.0, yaw, 0.0],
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
                     # Over the roof, clear of the driver's seat's view as the bus goes through.
                     part(id_ + "_spark0", (-1.8, 3.3, 0.0), "sphere", (0.4, 0.4, 0.4), "#ffeb3b", emissive=True),
                     part(id_ + "_spark1", (0.0, 3.6, 0.0), "sphere", (0.5, 0.5, 0.5), "#ffeb3b", emissive=True),
                     part(id_ + "_spark2", (1.8, 3.3, 0.0), "sphere", (0.4, 0.4, 0.4), "#ffeb3b", emissive=True)]},
                {"id": id_ + "_trigger", "components": [
                    box_collider((5, 4, 2), center=(0, 2, 0), trigger=True),
                    {"type": "Chakpoint", "outer": id_ + "_outer", "inner": id_ + "_inner",
                     "ectiveeffect": id_ + "_effect", "triger": id_ + "_trigger"}]}]}


def volume(id_, tag, pos, size, note=None, marker=None):
    """A level's trigger volume; a `marker` colour paints its floor on the road."""
    paint = [mesh("box", (size[0], 0.02, size[2]), marker, offset=(0, 0.075, 0), emissive=True)] if marker else []
    return volumes.volume(id_, tag, pos, size, comps_after=paint, note=note, size_first=True)


def world_size(d, across, height, along):
    """A box's size in the world for one lying across and along heading d
    (the levels' volumes stand square to the streets, unturned)."""
    return (across, height, along) if abs(d[1]) > abs(d[0]) else (along, height, across)


def yaw_of(d):
    return round(city.bearing(d), 2)


def xyz(p, y=0.0):
    return (round(p[0], 2), y, round(p[1], 2))


def traffic_car(cid, k, col, lane_id, points, along):
    """Traffic car k (its shape) `along` metres round its loop; the window
    draws its model, wheels and lights."""
    pos, yaw, nxt = traffic.pose_along(points, along)
    return traffic.car(cid, (round(pos[0], 2), 0, round(pos[2], 2)), round(yaw, 2),
                       fleet.car_body(k, col), (1.8, 1.5, 4.2), lane_id, nxt,
                       collider_size_first=True,
                       note="traffic car: drives its lane (TrafficCar, CarMover); held kinematic while it touches the bus")


# How close the traffic's loop may come to the bus's way other than side by side.
TRAFFIC_CLEARANCE = 4.2
CAR_COLORS = ["#e53935", "#43a047", "#1e88e5", "#fdd835", "#8e24aa", "#fb8c00", "#00acc1", "#eceff1", "#546e7a"]

level_objs, pos_start, pos_stop, pos_hold, traffic_groups, lanes = [], [], [], [], [], []
for n, L in enumerate(LEVELS):
    dl = city.drive_line(net, net.refine(L["route"]))
    line = city.Line([(x, z) for x, z, _ in dl])
    s_start = line.project(L["start"])
    s_stop = line.project(L["stop"])
    s_fin = line.project(L["finish"])
    s_ahead = line.project((AVENUE_X + 2.5, AHEAD_Z))
    s_toll = line.project((AVENUE_X + 2.5, TOLL_TRIGGER_Z))
    assert s_start + 40 < s_stop < s_ahead - 40 < s_toll - 40 < s_fin - 80, (n, s_start, s_stop, s_ahead, s_toll, s_fin)
    for what, a, b in (("start", s_start, s_start + 21), ("stop", s_stop - 31, s_stop + 21),
                       ("toll plaza", s_ahead - 11, s_toll + 20.5), ("finish", s_fin - 31, s_fin + 3)):
        assert line.straight_between(a, b), f"level {n}: its {what} is not on a straight"

    # Driving line: points, waits where the bus is held, speeds on the approach.
    marks = [(s_start + 20, None, 0.0, 0.0),
             (s_stop - 30, None, 0.0, 0.0),
             (s_stop - 12, None, 0.0, 5.0),
             (s_stop - 3.5, HOLD_SIDE, 13.0, 3.0),       # the passenger stop: held 12 s
             (s_stop + 20, None, 0.0, 6.0),
             (s_ahead - 10, None, 0.0, 0.0),
             (s_toll - 25, None, 0.0, 6.0),
             (s_toll - 5, None, 3.0, 3.0),              # the toll plaza: held 2.3 s
             (s_toll + 19.5, None, 0.0, 6.0),
             (s_fin - 30, None, 0.0, 0.0),
             (s_fin - 5, None, 16.0, 5.0)]              # the finish: 15 s to the level-complete panel
    windows = [(s_start - 1e9, s_start + 21), (s_stop - 31, s_stop + 21), (s_ahead - 11, s_toll + 20.5),
               (s_fin - 31, 1e9)]
    # A point's speed is the one to drive towards it at; the driver plans
    # its braking for the next, so a corner's first point is driven to at
    # the speed of the road before it.
    rows = [(line.along[i], None, (x, z), 0.0, CORNER_SPEED[k] if i > 0 and dl[i - 1][2] == k else 0.0)
            for i, (x, z, k) in enumerate(dl) if not any(a <= line.along[i] <= b for a, b in windows)]
    for s, side, wait, speed in marks:
        p = line.point_at(s)
        if side:
            p = city.add(p, city.right_of(line.heading_at(s)), side)
        rows.append((s, side, p, wait, speed))
    # Through a narrow street or over the Old Bridge the bus goes slowly
    # (between parapets and stalls there is little room either side), and
    # it is down to that pace NARROW_LEAD metres before it, out of the
    # corner before it straight.
    for st in net.streets:
        mid = city.add(st.a, st.dir, st.length / 2)
        if st.width >= NARROW_BELOW or city.dist(line.point_at(line.project(mid)), mid) > st.half:
            continue
        s_in, s_out = sorted((line.project(st.a), line.project(st.b)))
        if s_out - s_in < st.length / 2:
            continue  # it only crosses the route
        rows = [(r[0], r[1], r[2], r[3], NARROW_SPEED if s_in - NARROW_LEAD < r[0] <= s_out and r[3] == 0 else r[4])
                for r in rows]
        for s in (s_in - NARROW_LEAD, s_in, s_out):
            if not any(a <= s <= b for a, b in windows) and not any(abs(r[0] - s) < 1 for r in rows):
                rows.append((s, None, line.point_at(s), 0.0, NARROW_SPEED if s >= s_in else 0.0))
    rows.sort(key=lambda r: r[0])
    pts = [[round(p[0], 2), 0.0, round(p[1], 2)] for _, _, p, _, _ in rows]
    waits = [w for _, _, _, w, _ in rows]
    speeds = [v for _, _, _, _, v in rows]

    def lane(s):
        return line.point_at(s), line.heading_at(s)

    stop_p, stop_d = lane(s_stop)
    fin_p, fin_d = lane(s_fin)
    vols = [
        volume(f"L{n}_passengerStop", TAG_PASSENGER_STOP, xyz(lane(s_stop + 1.5)[0]), world_size(stop_d, 5, 4, 3),
               marker="#ffc21a55"),
        volume(f"L{n}_tollAhead", TAG_TOLL_PLAZA_AHEAD, (AVENUE_X + 2.5, 0, AHEAD_Z), (5, 4, 4)),
        volume(f"L{n}_tollPlaza", TAG_TOLL_PLAZA, (AVENUE_X + 2.5, 0, TOLL_TRIGGER_Z), (5, 4, 4)),
        volume(f"L{n}_finish", TAG_FINISH, xyz(fin_p), world_size(fin_d, 5, 4, 6), marker="#43a04788"),
    ]

    # Child 0: road arrows shown once the passengers are aboard, along the
    # way from the stop towards the toll plaza.
    arrows = []
    s = s_stop + 25
    while s < s_ahead - 5:
        if line.straight_between(s - 3, s + 3):
            p, d = lane(s)
            k = len(arrows)
            arrows.append(obj(f"L{n}_arrow{k}", pos=xyz(p, 0.07), rot=(0, yaw_of(d), 0),
                              comps=[mesh("box", (0.6, 0.01, 3.0), "#ffc21a", emissive=True)],
                              children=[obj(f"L{n}_arrow{k}_l", pos=(-0.55, 0, 1.1), rot=(0, 40, 0),
                                            comps=[mesh("box", (0.45, 0.01, 1.6), "#ffc21a", emissive=True)]),
                                        obj(f"L{n}_arrow{k}_r", pos=(0.55, 0, 1.1), rot=(0, -40, 0),
                                            comps=[mesh("box", (0.45, 0.01, 1.6), "#ffc21a", emissive=True)])]))
            s += 30
        else:
            s += 5
    after_stop = obj(f"L{n}_afterStop", active=False, children=arrows or None,
                     note="shown when the bus leaves the passenger stop")

    # The terminal at the finish: a gate over the road and a shelter on the kerb side.
    def terminal_parts(prefix):
        return [obj(prefix + "Roof", pos=(0, 3, 0), comps=[mesh("box", (2.6, 0.2, 8), "#1565c0")]),
                obj(prefix + "Back", pos=(1.2, 1.5, 0), comps=[mesh("box", (0.1, 3, 8), "#90caf9")]),
                obj(prefix + "Sign", pos=(0, 3.5, -3.5), comps=[mesh("box", (0.1, 0.8, 1.2), "#ffc21a", emissive=True)])]

    fin_centre = city.add(fin_p, city.right_of(fin_d), -2.5)
    fin_street = net.street_for(city.add(fin_centre, fin_d, -3), city.add(fin_centre, fin_d, 3))
    half = fin_street.half + 0.45
    gate_parts = [
        obj(f"L{n}_gatePoleL", pos=(-half, 0, 0), comps=[mesh("box", (0.3, 5.2, 0.3), "#eeeeee", offset=(0, 2.6, 0))]),
        obj(f"L{n}_gatePoleR", pos=(half, 0, 0), comps=[mesh("box", (0.3, 5.2, 0.3), "#eeeeee", offset=(0, 2.6, 0))]),
        obj(f"L{n}_gateBanner", pos=(0, 4.8, 0), comps=[mesh("box", (2 * half + 0.3, 0.9, 0.15), "#43a047", emissive=True)]),
        obj(f"L{n}_gateChequer", pos=(0, 4.2, 0), comps=[mesh("box", (2 * half + 0.3, 0.25, 0.16), "#fafafa", emissive=True)])]
    gate = obj(f"L{n}_finishGate", pos=xyz(fin_centre), rot=(0, yaw_of(fin_d), 0), children=gate_parts)
    term_at = city.add(lane(s_fin + 2)[0], city.right_of(fin_d), TERMINAL_SIDE)
    terminal = obj(f"L{n}_terminal", pos=xyz(term_at, 0.15), rot=(0, yaw_of(fin_d), 0),
                   children=terminal_parts(f"L{n}_terminal"))

    route = obj(f"L{n}_route", comps=[{"type": "RoutePath", "points": pts, "waits": waits, "speeds": speeds,
                                       "defaultSpeed": 10}],
                note="driving line from the start through the stop and the toll plaza to the finish: " + L["where"])

    # Two checkpoints: on the way from the stop, and past the bridge. Each
    # stands where the bus has come CHECKPOINT_RUN_IN metres straight, so
    # that it goes through the gate's middle, straightened out of the corner.
    def quiet_spot(s):
        """The first spot from s on where the line runs straight, clear of junctions and bridges."""
        ends = [e for st in net.streets for e in (st.a, st.b)]
        while True:
            p, d = lane(s)
            on_bridge = any(st.bridge and city.seg_distance(st.a, st.b, p) < st.half + 1 for st in net.streets)
            if line.straight_between(s - CHECKPOINT_RUN_IN, s + 12) and not on_bridge \
                    and all(city.dist(p, e) > 18 for e in ends) \
                    and not (s_toll - 30 < s < s_toll + 25):
                return p, d
            s += 5

    cps = [quiet_spot(s_stop + 60), quiet_spot(s_toll + 85)]
    dusk = [obj(f"L{n}_dusk", comps=[objects.daylight(objects.DUSK)])] if n in DUSK_LEVELS else []
    level_objs.append(obj(f"Level{n + 1}", active=False,
                          note=f"route objects of level {n + 1}: {L['where']}",
                          children=[after_stop, obj(f"L{n}_volumes", children=vols), gate, terminal, route] +
                          [checkpoint(f"L{n}_cp{k}", xyz(p), yaw_of(d)) for k, (p, d) in enumerate(cps)] + dusk))

    start_p, start_d = lane(s_start)
    pos_start.append(obj(f"L{n}_start", pos=xyz(start_p), rot=(0, yaw_of(start_d), 0)))
    pos_stop.append(obj(f"L{n}_stopPoint", pos=xyz(city.add(stop_p, city.right_of(stop_d), STOP_SIDE), 0.15),
                        rot=(0, yaw_of(stop_d), 0)))
    hold_p, hold_d = lane(s_stop - HOLD_BACK)
    pos_hold.append(obj(f"L{n}_busAtStop", pos=xyz(city.add(hold_p, city.right_of(hold_d), HOLD_SIDE)),
                        rot=(0, yaw_of(hold_d), 0)))

    # The level's traffic, moving (shown when the traffic setting is on): its
    # cars spread evenly round the loop. The loop never comes near the
    # bus's way but side by side with it.
    T = LEVEL_TRAFFIC[n]
    loop = [(x, z) for x, z, _ in city.drive_line(net, net.refine(T["loop"], closed=True), closed=True)]
    driven = [(x, z) for (x, z), s in zip(line.points, line.along) if s_start - 12 <= s <= s_fin + 6]
    clash = city.conflicts(driven, loop, TRAFFIC_CLEARANCE, closed_b=True)
    assert not clash, f"level {n}: its traffic crosses the bus's way at {clash[:4]}"
    lane_id = f"L{n}_trafficLoop"
    lanes.append(traffic.lane(lane_id, [[x, 0.0, z] for x, z in loop], T["speed"], points_first=True))
    spacing = traffic.loop_length(loop) / T["cars"]
    cars = [traffic_car(f"L{n}_car{k}", n + k, CAR_COLORS[(n * 3 + k) % len(CAR_COLORS)], lane_id, loop,
                        spacing * (k + 0.5))
            for k in range(T["cars"])]
    traffic_groups.append(obj(f"traffic{n + 1}", active=False, children=cars,
                              note="traffic[%d]: shown at the end of the intro when \"Traffic_OK\" is 6" % n))

world.append(obj("trafficLanes", note="the loops the levels' traffic cars drive (TrafficLane)", children=lanes))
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
            obj("busStop_signPlate", pos=(0, 3.0, 0), comps=[mesh("box", (0.08, 0.7, 0.7), "#ffc21a", emissive=True)])]),
        obj("busStop_furniture", children=streets.shelter_dressing(back_x=1.3, roof_y=2.8, length=5, bench_x=0.9))]),
    # Looking up the bus's side at its door.
    obj("busStop_boardingCam", active=False, pos=BOARDING_CAM, rot=look_at(BOARDING_CAM, (-4.0, 1.2, -2)),
        comps=[camera(6)], note="shown while the passengers board"),
    obj("busStop_waiting", active=False, children=[
        person(f"waiting{k}", (0.1 - (k % 2) * 0.6, 0, -1.8 + k * 0.8), SHIRTS[k], yaw=-90) for k in range(5)]),
])

# ------------------------------------------------------------------ buses

BUS_IDS = [f"bus{v}" for v in range(len(fleet.MODELS))]
buses = []
for v in range(len(fleet.MODELS)):
    b = f"bus{v}"
    intro_cam_pos = (-7.0, 3.5, 12.0)
    children = [
        # 0: the arrival camera, on from the finish.
        obj(f"{b}_arrivalCam", active=False, pos=ARRIVAL_CAM, rot=look_at(ARRIVAL_CAM, (0, 1.5, 1.5)),
            comps=[camera(6)]),
        # 1: passengers stepping off at the finish.
        obj(f"{b}_passengersOff", active=False, children=[
            person(f"{b}_off{k}", (0.0, 0.45, 3.2 - 0.6 * k), SHIRTS[(k + 3) % 8], walk=alighting_walk(k))
            for k in range(3)]),
        # 2: the intro camera of the opening.
        obj(f"{b}_introCam", active=False, pos=intro_cam_pos, rot=look_at(intro_cam_pos, (0, 1.5, 0)),
            comps=[camera(5)]),
        # 3: the destination display with the level's route, switched off at the finish.
        fleet.sign(f"{b}_destinationSign", v, fleet.MODE1),
        # 4: hazard lamps, lit once the passengers are off.
        obj(f"{b}_hazards", active=False, children=[
            obj(f"{b}_hazard{k}", pos=(hx, 0.9, hz), comps=[mesh("box", (0.25, 0.2, 0.08), "#ffab00", emissive=True)])
            for k, (hx, hz) in enumerate([(-1.2, 5.5), (1.2, 5.5), (-1.2, -5.5), (1.2, -5.5)])]),
        # 5: what the body's model does not draw: the exhaust's smoke.
        obj(f"{b}_detail", children=[exhaust(f"{b}_exhaust")]),
        # 6: the door (Door_Bus), hinged at its front edge; child 0 its closing lamp.
        obj(f"{b}_door", pos=(1.28, 0.3, 4.5), comps=[
            fleet.door_mesh((0.06, 2.2, 1.1), offset=(0, 1.1, -0.55)),
            {"type": "Animator", "parameters": ["open", "doorclose"], "param": "open", "onRotation": [0, -75, 0], "speed": 2.5}],
            children=[obj(f"{b}_doorLamp", active=False, pos=(0.05, 2.35, -0.55),
                          comps=[mesh("box", (0.06, 0.12, 0.6), "#76ff03", emissive=True)])]),
        # 7: passengers walking in (PassengerUp).
        obj(f"{b}_boarding", active=False, children=[
            person(f"{b}_in{k}", (2.4 + k * 0.9, 0, 3.9 - k * 0.5), SHIRTS[k % 8], yaw=-90, walk=boarding_walk(k))
            for k in range(3)]),
        # 8: passengers in their seats (Char_Sit).
        obj(f"{b}_seated", active=False, children=[
            obj(f"{b}_seat{k}", pos=(sx_, 2.15, sz_), comps=[mesh("sphere", (0.36, 0.36, 0.36), "#e0ac69")])
            for k, (sx_, sz_) in enumerate([(-0.7, 2.0), (0.7, 0.5), (-0.7, -1.0), (0.7, -2.5), (-0.7, -3.8)])]),
    ]
    # 9: its bump, heard when it hits something.
    run, bump = stars.bus_run(b, "gameplayCamera")
    children.append(bump)
    buses.append(obj(b, tag=TAG_PLAYER, active=False, pos=pos_start[0]["pos"], comps=[
        fleet.body(v),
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
    hud.pause_button("pauseButton", [call(C, "GamePuased_BUSS")]),
    hud.camera_button("cameraButton", [call(C, "Cam_PNG")]),
    obj("camViews", children=[hud.camera_view(f"camView{k}", k, active=(k == 0)) for k in range(hud.CAMERA_VIEWS)]),
    hud.clock("hudTimer", "hudTimerText", {"type": "TIMER", "timeText": "hudTimerText"}),
    hud.mode_name("hudLevel", "PASSENGER ROUTE"),
    guidance.pieces(),
])

drive_guide = obj("driveGuide", comps=[rect(440, 84, 400, 40, color="#16304fb0")],
                  note="AssetsBus 6: shown while the bus is free to drive on",
                  children=[text("driveGuide_label", "Drive on - follow the road", 0, 0, 400, 40, size=24)])

recover_button, recover_fade = hud.recover()

controls = obj("drivingControls", active=False, comps=[
    stretch(),
    hud.driving_controls("wheelPanel", "steerButtons")],
    note="AssetsBus 9: the on-screen driving controls, shown from the end of the intro", children=[
    hud.wheel_panel("wheelPanel", "steeringWheel"),
    hud.steer_buttons("steerButtons", "steerLeft", "steerRight", "drivingControls"),
    *hud.pedals("gasPedal", "brakePedal", "drivingControls"),
    *hud.indicators("indicatorLeft", "hazardButton", "indicatorRight", "drivingControls"),
    hud.horn_button("hornButton", C),
    recover_button,
])

board_button = button("boardButton", "BOARD PASSENGERS", 900, 330, 300, 84,
                      on_press=[call(C, "passerngersUP"), set_active("boardButton", False)], color="#43a047", size=28,
                      active=False, note="AssetsBus 1: shown when the bus is halted at the stop")
toll_ahead = obj("tollAheadNotice", active=False, comps=[rect(390, 140, 500, 60, color="#e65100e6")],
                 note="AssetsBus 3", children=[text("tollAheadNotice_label", "TOLL PLAZA AHEAD - SLOW DOWN", 0, 0, 500, 60, size=26)])
toll_paid = obj("tollPaidNotice", active=False, comps=[rect(440, 210, 400, 60, color="#2e7d32e6")],
                note="AssetsBus 4", children=[text("tollPaidNotice_label", "TOLL PAID", 0, 0, 400, 60, size=28)])
arrived = obj("arrivedNotice", active=False, comps=[rect(340, 150, 600, 80, color="#16304fe6")],
              note="AssetsBus 7", children=[text("arrivedNotice_label", "PASSENGERS DELIVERED!", 0, 0, 600, 80, size=40, color=YELLOW)])
spare = obj("stopHint", active=False, comps=[rect(440, 140, 400, 50, color="#16304fb0")],
            note="AssetsBus 2 (not switched in this mode)",
            children=[text("stopHint_label", "Stop at the bus stop", 0, 0, 400, 50, size=24)])

# The settings open over the pause panel, behind its SETTINGS button: the
# controller applies the volume sliders only while they are open
# (VolumeBool_True on opening, VolumeBool_False on closing).
level_settings = panels.Settings(
    music=panels.on_off("musicOnButton", [call(C, "MusicPlay")], "musicOffButton", [call(C, "MusicOFF")]),
    sound=panels.on_off("soundOnButton", [call(C, "Sound_ON")], "soundOffButton", [call(C, "Sound_OFF")]),
    music_volume=("musicSlider", None, [call(C, "MusicControl")], switches.stored_volume(switches.MUSIC_VOLUME_KEY)),
    sound_volume=("soundSlider", None, [call(C, "Sound_Game")], switches.stored_volume(switches.SOUND_VOLUME_KEY)),
    steering=panels.steering("steeringButton", [call(C, "Steering")], "touchButton", [call(C, "Touch")],
                             "tiltButton", [call(C, "Tilt")], tilt_id=None),
    # Each row's name lights the side that is set.
    shows={"Music": switches.music("musicOnButton", "musicOffButton"),
           "Sound": switches.game_sounds("soundOnButton", "soundOffButton"),
           "Steering": switches.steering("steeringButton", "touchButton", "tiltButton")})
settings = panels.settings_panel(
    "settingsPanel", "settingsDialog", level_settings,
    panels.Button("settingsClose", "CLOSE", [call(C, "VolumeBool_False"), set_active("settingsPanel", False)],
                  panels.HOME))

pause_panel = panels.pause(
    "pausePanel", "pauseDialog", note="Panels 0",
    resume=panels.Button("resumeButton", "RESUME", [call(C, "RESUMEBSS")], panels.RESUME),
    replay=panels.Button("replayButtonP", "REPLAY", [call(C, "ReplayBS")], panels.REPLAY),
    home=panels.Button("homeButtonP", "HOME", [call(C, "HOMEBS")], panels.HOME),
    opens=(panels.Button("settingsButton", "SETTINGS",
                         [set_active("settingsPanel", True), call(C, "VolumeBool_True")], panels.SETTINGS), settings))

complete_panel = panels.completion(
    "completePanel", "completeDialog", "All passengers reached their stop.", note="Panels 1",
    next_=panels.Button("nextButton", "NEXT LEVEL", [call(C, "Next")], panels.NEXT, size=30),
    replay=panels.Button("replayButtonC", "REPLAY", [call(C, "ReplayBS")], panels.REPLAY),
    home=panels.Button("homeButtonC", "HOME", [call(C, "HOMEBS")], panels.HOME))

spare_panel = panels.fail(
    "failPanel", "failDialog", "The passengers did not reach their stop.", note="Panels 2 (not used in this mode)",
    replay=panels.Button("failReplay", "TRY AGAIN", [call(C, "ReplayBS")], panels.RESUME),
    home=panels.Button("failHome", "HOME", [call(C, "HOMEBS")], panels.HOME))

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
