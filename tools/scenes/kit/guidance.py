"""The driving display's guidance, the same in every mode: the way arrow
with what comes next along the route and how far ("STOP 120 m"), a map of
the route ahead turning with the bus, and the speedometer. RouteGuide fills
them from the level's route and its volumes.

Where they stand on the 1280x720 canvas, clear of what the modes show:
the arrow's card and the map in a column down the left edge, under the
pause button and the clock (which end by y = 104) and over the steering
wheel and the advert rectangle of the bottom left (from y = 420), and left
of x = 256, where the notices across the top middle (the turn alerts, the
boarding and toll notices) begin; the speedometer over the gas pedal on the
right, under the camera and sound buttons. The advert banner across the
top (x 276 to 1004, y 0 to 64) is far from all of them.
"""
from .objects import obj
from .palette import WHITE, YELLOW
from .ui import anchored, picture, words

# The column on the left: the card with the arrow and the label, the map
# under it.
CARD = ((16, 112), (240, 76))
ARROW = ((4, 4), (68, 68))
LABEL = ((78, 4), (158, 68))
MAP = ((16, 196), (240, 180))
MARKER = (22, 22)
# Over the gas pedal, by the right and bottom edges.
SPEEDOMETER = ((-30, -254), (130, 46))

# Metres of ground across the map: a city block or two each way at the
# levels' pace, so that the next corner shows well before the bus is there.
MAP_METRES = 260

PANEL = "#0b1424b8"
MAP_GROUND = "#1b2a38c8"
ROUTE = "#4dd0e1"
WAY = "#7ee081"
TARGET = "#ff6b6b"


def pieces():
    """The guidance as one object of a driving display, last among its
    children so that the display's others keep their places. The arrow and
    the map's markers start hidden: the guide shows them once it has the
    level's route and bus."""
    card = obj("guideCard", id="guideCard", comps=[anchored((0, 0), *CARD, color=PANEL)], children=[
        obj("guideArrow", id="guideArrow", comps=[anchored((0, 0), *ARROW), picture(WAY, "guide")], active=False),
        obj("guideLabel", id="guideLabel", comps=[anchored((0, 0), *LABEL), words("", 26, WHITE, "left")]),
    ])
    markers = [
        obj("guideMapBus", comps=[anchored((0, 0), (0, 0), MARKER, pivot=(0.5, 0.5)), picture(YELLOW, "marker")],
            active=False),
        obj("guideMapTarget", comps=[anchored((0, 0), (0, 0), MARKER, pivot=(0.5, 0.5)), picture(TARGET, "circle")],
            active=False),
    ]
    road_map = obj("guideMap", id="guideMap",
                   comps=[anchored((0, 0), *MAP, color=MAP_GROUND),
                          {"type": "Minimap", "lineColor": ROUTE, "lineWidth": 6}],
                   children=markers)
    speed = obj("guideSpeed", id="guideSpeed",
                comps=[anchored((1, 1), *SPEEDOMETER, color=PANEL), words("0 km/h", 28, WHITE)])
    guide = {"type": "RouteGuide", "arrow": "guideArrow", "label": "guideLabel", "speedometer": "guideSpeed",
             "map": "guideMap", "mapMetres": MAP_METRES}
    return obj("guidance", id="guidance", comps=[anchored(stretched=True), guide],
               children=[card, road_map, speed],
               note="the route guide: the way and the next target, the map of the route ahead, the speed")
