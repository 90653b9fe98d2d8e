"""The pieces of the driving display every mode has: the chase camera and
its views, the view indicators' count, the on-screen driving controls and
the display's controls, each in its one place and with its one look."""
from . import recovery
from .objects import layout, obj
from .palette import WHITE, YELLOW
from .ui import anchored, call, picture, press, words

# The camera button steps through this many views (CameraViewSwitch's, and
# LevelSteps' count of the indicators that show which one is on).
CAMERA_VIEWS = 4

# The views after the first: far behind, high over the bus, and from the
# driver's seat behind the windscreen, stuck to the bus. The seat is inside
# the bus's body and its collider, which keep walls out of it (the camera is
# not pulled in there, and the window does not draw the bus from inside):
# the near plane's reach (0.64 m at 72 degrees on the widest screen) stays
# within every bus's collider, 1.25 m to each side, 3 m up and 5.5 m ahead.
FAR_BEHIND = ((0, 8.5, -25), 13, 0.1)
HIGH_OVER = ((0, 24, -9), 60, 0.125)
WINDSCREEN = ((-0.55, 2.3, 4.7), 3, 1)
WINDSCREEN_FOV = 72
CHASE_SMOOTHING = 0.125


def chase(targets, behind, pitch):
    """The chase camera's follower: behind the chosen bus (the first
    active of `targets`), `behind` metres back and up, pitched down."""
    write = layout().sizes
    return {"type": "targetfollow", "target": list(targets), "smoothSpeed": CHASE_SMOOTHING,
            "locationOffset": write(behind), "rotationOffset": write((pitch, 0, 0))}


def camera_views(follow, indicators, behind, pitch, fov):
    """The chase camera's four views, picked by the view indicator that is
    on: behind (as the follower starts), far behind, high over and at the
    windscreen. The far view widens the lens by two degrees."""
    write = layout().sizes
    views = [(behind, pitch, CHASE_SMOOTHING), FAR_BEHIND, HIGH_OVER, WINDSCREEN]
    assert len(indicators) == CAMERA_VIEWS
    return {"type": "CameraViewSwitch", "follow": follow, "indicator": list(indicators),
            "locationOffsets": [write(at) for at, _, _ in views],
            "rotationOffsets": [write((p, 0, 0)) for _, p, _ in views],
            "smoothSpeeds": [s for _, _, s in views],
            "fieldOfViews": [fov, fov - 2, fov, WINDSCREEN_FOV]}


def driving_controls(wheel_panel, buttons_panel, horn=None):
    """The DrivingControls component: the wheel's panel and the steering
    buttons' (one shows, as the player chose), and the horn's sound."""
    c = {"type": "DrivingControls"}
    if horn:
        c["horn"] = horn
    c["wheelPanel"] = wheel_panel
    c["buttonsPanel"] = buttons_panel
    return c


# ---------------------------------------------------------------- the controls
#
# Every level's driving display has the same controls in the same places, on
# the 1280x720 canvas, each placed by its corner of the screen: pause and the
# level clock top left; the camera button, the view it shows and the recover
# control top right; the steering wheel (or the steering buttons) bottom
# left; the indicators bottom middle; horn, brake and gas bottom right, under
# the speedometer. None of them is under the advert banner that can show
# across the top while the player drives (x 276 to 1004, y 0 to 64); the
# rectangle at the bottom left (x 8 to 308, y 462 to 712) shows only behind
# the pause and completion panels, which cover the display.
#
# A place is (anchor, pos, size): the rectangle's corner at that corner of
# the canvas (ui.anchored with the pivot at the anchor), moved by pos.

TOP_LEFT, TOP_RIGHT, BOTTOM_LEFT, BOTTOM_RIGHT, BOTTOM = (0, 0), (1, 0), (0, 1), (1, 1), (0.5, 1)

PAUSE = (TOP_LEFT, (24, 16), (72, 72))
CLOCK = (TOP_LEFT, (108, 16), (156, 56))
# The mode's name under the clock, over the guidance card (from y = 112).
MODE_NAME = (TOP_LEFT, (108, 76), (156, 28))
CAMERA = (TOP_RIGHT, (-24, 16), (80, 72))
# Left of the camera button: which of the views is on.
CAMERA_VIEW = (TOP_RIGHT, (-114, 22), (60, 60))
RECOVER = (TOP_RIGHT, (-24, 100), (136, 52))
# Under the recover control: the level's coins, where a mode shows them.
COINS = (TOP_RIGHT, (-24, 164), (200, 52))
WHEEL = (BOTTOM_LEFT, (40, -30), (240, 240))
STEER_BUTTONS = (BOTTOM_LEFT, (40, -36), (330, 140))
STEER_BUTTON = (140, 140)
INDICATOR_LEFT = (BOTTOM, (-116, -24), (96, 64))
HAZARD = (BOTTOM, (0, -24), (96, 64))
INDICATOR_RIGHT = (BOTTOM, (116, -24), (96, 64))
GAS = (BOTTOM_RIGHT, (-40, -36), (120, 200))
BRAKE = (BOTTOM_RIGHT, (-176, -36), (124, 130))
# Over the brake, beside the speedometer (guidance.SPEEDOMETER, over the gas).
HORN = (BOTTOM_RIGHT, (-176, -178), (124, 80))

# The controls' look: a dark glass face, a white icon tinted by what it does,
# and a short caption along the bottom where the icon alone could be taken
# for something else.
FACE = "#0b1424b8"
ICON = "#ffffff"
GAS_ICON = "#7ee081"
BRAKE_ICON = "#ff8a80"
INDICATOR_ICON = "#ffb74d"
HAZARD_ICON = "#ff5252"
HORN_ICON = "#ffd54f"
VIEW_FACE = "#ffc21ae0"
VIEW_WORDS = "#0b1424"
CAPTION_SIZE = 16
CAPTION_H = 22
CLOCK_SIZE = 32


def place(where, pos=None):
    """The rectangle of a place (one of the constants above); `pos` moves it
    elsewhere when a piece sits inside another (the steering buttons)."""
    anchor, at, size = where
    return anchored(anchor, at if pos is None else pos, size, pivot=anchor)


def _face(key, where, icon, icon_colour, caption, press_, id=None, active=None, note=None, children=(), face=FACE):
    _, _, (w, h) = where
    side = min(w, h - (CAPTION_H if caption else 0)) * 0.7
    kids = [obj(key + "Icon", comps=[anchored((0.5, 0), (0, (h - side - (CAPTION_H if caption else 0)) / 2),
                                              (side, side), pivot=(0.5, 0)), picture(icon_colour, icon)])]
    if caption:
        kids.append(obj(key + "Caption", comps=[anchored((0.5, 1), (0, -4), (w - 8, CAPTION_H - 2), pivot=(0.5, 1)),
                                                words(caption, CAPTION_SIZE, WHITE)]))
    kids.extend(children)
    return obj(key, id=id, active=active, note=note, comps=[place(where), picture_face(face), press_], children=kids)


def picture_face(colour):
    """The face every control is drawn on (an Image, so that a press shades it)."""
    return {"type": "Image", "color": colour}


def pause_button(key, on_press, id=None):
    return _face(key, PAUSE, "pause", ICON, None, press(on_press), id=id)


def camera_button(key, on_press, id=None):
    return _face(key, CAMERA, "camera", ICON, "VIEW", press(on_press), id=id)


def camera_view(key, view, id=None, active=None, note=None):
    """The indicator of view `view` (0 on): "1/4" and so on, left of the
    camera button; the controller shows the one that is on."""
    return obj(key, id=id, active=active, note=note, comps=[place(CAMERA_VIEW), picture_face(VIEW_FACE)],
               children=[obj(key + "Words", comps=[anchored(stretched=True),
                                                   words(f"{view + 1}/{CAMERA_VIEWS}", 24, VIEW_WORDS)])])


def clock(key, text_key, timer, id=None, text_id=None, note=None):
    """The level clock: a dark box with the time in it; `timer` is the TIMER
    component (its timeText names `text_key`'s object or a path to it)."""
    return obj(key, id=id, note=note, comps=[place(CLOCK), picture_face(FACE), timer], children=[
        obj(text_key, id=text_id, comps=[anchored(stretched=True), words("00:00", CLOCK_SIZE, WHITE)])])


def mode_name(key, s, id=None):
    """The mode's name under the clock."""
    return obj(key, id=id, comps=[place(MODE_NAME), words(s, 18, YELLOW, "left")])


def coins(key, text_key, text_id=None):
    """The coins a mode's level shows as they are earned: a coin and the count."""
    return obj(key, comps=[place(COINS), picture_face(FACE)], children=[
        obj(key + "Icon", comps=[anchored((0, 0.5), (12, 0), (36, 36), pivot=(0, 0.5)), picture(YELLOW, "coin")]),
        obj(text_key, id=text_id, comps=[anchored((0, 0.5), (56, 0), (132, 44), pivot=(0, 0.5)),
                                         words("0", 30, WHITE, "left")])])


def recover(colour=FACE):
    """The recover control in its place, and its fade (recovery.pieces)."""
    anchor, at, size = RECOVER
    return recovery.pieces(anchor, at, size, colour, 20)


def wheel_panel(key, wheel_key, id=None, wheel_id=None, active=None):
    """The steering wheel's panel and the wheel on it (an image of the wheel
    icon: the window turns it as the player drags)."""
    return obj(key, id=id, active=active, comps=[place(WHEEL)], children=[
        obj(wheel_key, id=wheel_id, comps=[anchored(stretched=True), {"type": "Image", "color": "#f4f4f4f0",
                                                                      "icon": "wheel"}])])


def steer_buttons(key, left, right, controls, id=None, active=False):
    """The steering buttons' panel: held left and right, pressing
    `controls`' (the DrivingControls' object) LeftDown/LeftUp and
    RightDown/RightUp."""
    (_, _, (w, h)), (bw, bh) = STEER_BUTTONS, STEER_BUTTON
    left_at = (BOTTOM_LEFT, (0, 0), (bw, bh))
    right_at = (BOTTOM_RIGHT, (0, 0), (bw, bh))
    return obj(key, id=id, active=active, comps=[place(STEER_BUTTONS)], children=[
        _face(left, left_at, "arrowLeft", ICON, None,
              press(on_down=[call(controls, "LeftDown")], on_release=[call(controls, "LeftUp")])),
        _face(right, right_at, "arrowRight", ICON, None,
              press(on_down=[call(controls, "RightDown")], on_release=[call(controls, "RightUp")]))])


def indicators(left, hazard, right, controls):
    """The indicator buttons, left, hazard and right, tapped on and off."""
    return [_face(left, INDICATOR_LEFT, "indicatorLeft", INDICATOR_ICON, "LEFT",
                  press([call(controls, "IndicatorLeft")])),
            _face(hazard, HAZARD, "hazard", HAZARD_ICON, "HAZARD", press([call(controls, "Hazard")])),
            _face(right, INDICATOR_RIGHT, "indicatorRight", INDICATOR_ICON, "RIGHT",
                  press([call(controls, "IndicatorRight")]))]


def pedals(gas, brake, controls):
    """The gas and brake pedals, held down."""
    return [_face(gas, GAS, "gas", GAS_ICON, "GAS",
                  press(on_down=[call(controls, "GasDown")], on_release=[call(controls, "GasUp")])),
            _face(brake, BRAKE, "brake", BRAKE_ICON, "BRAKE",
                  press(on_down=[call(controls, "BrakeDown")], on_release=[call(controls, "BrakeUp")]))]


def horn_button(key, controller):
    """The horn, sounding while held: the level controller's HornPlay and
    HornPlayStop."""
    return _face(key, HORN, "horn", HORN_ICON, "HORN",
                 press(on_down=[call(controller, "HornPlay")], on_release=[call(controller, "HornPlayStop")]))
