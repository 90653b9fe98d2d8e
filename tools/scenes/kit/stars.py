"""The star rating's pieces, the same in every mode: what a bus needs for
its run to be felt and rated, the dust a hit throws and the gameplay
camera's shake; the completion panel's row of stars with the run's hits and
time; and the stars on a level list's buttons.

A bus's RunRecord plays its bump, shakes the camera and lets the dust out
where it struck, counts the hits and clocks the run; at completion the
panel's LevelStars shows the run's stars (the lit star over each of three
dim ones), and a level list's LevelListStars shows each level's best.
"""
from .objects import audio, obj
from .palette import WHITE
from .ui import anchored, picture, words

DUST = "hitDust"
STAR_ICON = "star"
STAR_LIT = "#ffc21a"
STAR_DIM = "#ffffff40"
STARS = 3

# The dust off a scrape: a few grey-brown puffs that fly off the wall,
# settle, spread and thin out within a second. The pool takes the dust of
# a few hits in a row.
DUST_EMITTER = {"type": "ParticleEmitter", "capacity": 48, "lifetime": 0.9, "speed": 3.0, "spread": 0.7,
                "rise": -1.2, "drag": 2.5, "startSize": 0.4, "endSize": 1.6, "color": "#9e8f7ab4"}


def bus_run(bus, camera):
    """What a bus `bus` needs for its run: (its RunRecord, its bump sound).
    The bump goes last among the bus's children (the others keep their
    places); `camera` is the gameplay camera, which shakes."""
    bump = bus + "Bump"
    return ({"type": "RunRecord", "bump": bump, "shake": camera, "dust": DUST},
            obj(bump, id=bump, comps=[audio("bump")]))


def camera_shake():
    """The gameplay camera's shake, for its components."""
    return {"type": "CameraShake"}


def dust():
    """The scene's dust, one for all its buses."""
    return obj(DUST, id=DUST, comps=[DUST_EMITTER], note="the dust a hit throws, let out where the bus struck")


def completion_row(key, anchor=(0.5, 0.5), pos=(0, 0), size=(460, 40), colour=WHITE):
    """The completion panel's row: three stars, HITS and the count, TIME
    and the run's time, and the LevelStars that fills them; placed as
    ui.anchored places a rectangle."""
    w, h = size
    star = h
    kids = []
    lit = []
    for k in range(STARS):
        x = k * (star + 6)
        kids.append(obj(f"{key}Dim{k}", comps=[anchored((0, 0.5), (x, 0), (star, star), pivot=(0, 0.5)),
                                                 picture(STAR_DIM, STAR_ICON)]))
        lit.append(f"{key}Star{k}")
        kids.append(obj(lit[-1], id=lit[-1], active=False,
                        comps=[anchored((0, 0.5), (x, 0), (star, star), pivot=(0, 0.5)), picture(STAR_LIT, STAR_ICON)]))
    left = STARS * (star + 6) + 14
    rest = w - left
    hits, time = f"{key}Hits", f"{key}Time"
    fields = [("HITS", hits, "0", 0.4), ("TIME", time, "00:00", 0.6)]
    x = left
    for caption, value_key, value, share in fields:
        part = round(rest * share)
        half = part // 2
        kids.append(obj(value_key + "Caption", comps=[anchored((0, 0.5), (x, 0), (half - 6, h), pivot=(0, 0.5)),
                                                       words(caption, int(h * 0.5), colour, "right")]))
        kids.append(obj(value_key, id=value_key, comps=[anchored((0, 0.5), (x + half, 0), (part - half, h), pivot=(0, 0.5)),
                                                         words(value, int(h * 0.7), colour, "left")]))
        x += part
    return obj(key, id=key, comps=[anchored(anchor, pos, size),
                                   {"type": "LevelStars", "starImages": lit, "hitsText": hits, "timeText": time}],
               children=kids, note="the run's stars, hits and time, shown at completion")


def level_button_stars(key, size=(84, 24)):
    """A level button's stars, along its bottom edge: three lit stars, all
    hidden until the level list shows the level's best."""
    w, h = size
    return obj(key, id=key, comps=[anchored((0.5, 1), (0, -4), size, pivot=(0.5, 1))], children=[
        obj(f"{key}_{k}", active=False, comps=[anchored((0, 0.5), (k * (w // STARS), 0), (h, h), pivot=(0, 0.5)),
                                               picture(STAR_LIT, STAR_ICON)])
        for k in range(STARS)])


def level_list_stars(mode, rows):
    """The component of a level list that shows the best stars of each of
    mode `mode`'s levels in `rows` (level_button_stars' keys, level 0 on)."""
    return {"type": "LevelListStars", "mode": mode, "rows": list(rows)}
