"""The garage's three buses and the traffic's cars as the scenes give them:
which model the window builds for each (a mesh shape of its own), in which
livery, and where a bus's door leaf and destination display sit on it.

The models themselves are built by the window at start (the client's
VehicleModels): the sizes here are theirs, so a bus's mesh box, door and
sign line up with what is drawn. Every bus is 2.5 m by 11 m, the footprint
of the levels' colliders; they differ in height and look. Garage position
v is the same model in every scene, so the bus a level drives is the one
shown in the garage."""
from .objects import obj
from .parts import mesh

# Garage order: the city bus the player starts with, the double-decker, the coach.
MODELS = ["city_bus", "double_decker", "coach"]
NAMES = ["City Bus", "Double-Decker", "Coach"]
LIVERIES = ["#ffc21a", "#d32f2f", "#1f5fae"]
HEIGHTS = [3.15, 4.15, 3.45]  # metres, roof included
BOTTOM = 0.3                  # the skirt's clearance over the road
WIDTH, LENGTH = 2.5, 11.0

# The door leaf over the front doorway on the right (closed), and its frame's colour.
DOOR_POS = (1.28, 1.45, 3.925)
DOOR_SIZE = (0.06, 2.3, 1.15)
DOOR_FRAME = "#2b3138"

# The destination display in its housing over the windscreen (between the
# decks on the double-decker), per model: middle and size.
SIGN_AT = [((0, 2.89, 5.53), (1.74, 0.24, 0.03)),
           ((0, 2.76, 5.55), (1.74, 0.22, 0.03)),
           ((0, 2.90, 5.53), (1.84, 0.22, 0.03))]
SIGN_BACK = "#1a1308"

# Which level selection a sign reads its route from (DestinationSign.mode).
NO_LEVEL, MODE1, MODE2, MODE3 = 0, 1, 2, 3

# Each level's route, as the buses' displays show it.
ROUTES = {
    MODE1: ["1 HARBOUR QUAY", "2 WAREHOUSES", "3 MUSEUM", "4 OLD BRIDGE", "5 MARKET ST", "6 ST MARY'S",
            "7 STADIUM", "8 HARBOUR"],
    MODE2: ["21 DOWNTOWN", "22 EAST END", "23 NORTH GATE", "24 WEST PARK", "25 CHAPEL ROW", "26 DEPOT ROAD",
            "27 GATE STREET", "28 LIGHTHOUSE"],
    MODE3: ["31 HIGH STREET", "32 PARK ROAD", "33 STATION", "34 RIVERSIDE", "35 UNIVERSITY", "36 HOSPITAL",
            "37 AIRPORT", "38 CITY CENTRE"],
}
# What each bus shows where no level is played.
GARAGE_ROUTES = ["1 CITY CENTRE", "24 SIGHTSEEING", "X1 EXPRESS"]

# The traffic's cars: three shapes, their mesh boxes (the models' sizes).
CARS = [("saloon", (1.8, 1.2, 4.3), 0.22), ("hatchback", (1.75, 1.25, 3.9), 0.22), ("van", (1.9, 1.75, 4.6), 0.25)]


def body(v, color=None):
    """Bus v's body mesh: its model in its livery (or `color`), the box from
    the skirt to the roof."""
    h = HEIGHTS[v] - BOTTOM
    return mesh(MODELS[v], (WIDTH, round(h, 2), LENGTH), color or LIVERIES[v], offset=(0, round(BOTTOM + h / 2, 3), 0))


def door_mesh(size=DOOR_SIZE, offset=None):
    """The door leaf's mesh: glass in a frame."""
    return mesh("bus_door", size, DOOR_FRAME, offset=offset)


def closed_door(key):
    """A door leaf that stays shut, for a bus whose door the scene does not open."""
    return obj(key, pos=DOOR_POS, comps=[door_mesh()])


def sign(key, v, mode, id=None, routes=None):
    """Bus v's destination display: the route of the level `mode` plays
    (one per level), or `routes` where no level is played."""
    at, size = SIGN_AT[v]
    names = routes if routes is not None else (ROUTES[mode] if mode != NO_LEVEL else [GARAGE_ROUTES[v]])
    return obj(key, pos=at, id=id, comps=[
        mesh("box", size, SIGN_BACK),
        {"type": "LedSign"},
        {"type": "DestinationSign", "routes": names, "mode": mode}])


def car_body(k, color):
    """Traffic car k's body: its shape (by k) in `color`, the box from its
    clearance to its roof."""
    shape, size, bottom = CARS[k % len(CARS)]
    return mesh(shape, size, color, offset=(0, round(bottom + size[1] / 2, 3), 0))
