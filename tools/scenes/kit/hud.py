"""The pieces of the driving display every mode has: the chase camera and
its views, the view indicators' count, the on-screen driving controls."""
from .objects import layout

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
