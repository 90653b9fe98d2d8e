"""The levels' panels, the same in every mode: the pause panel with the
settings, the completion panel (rewards, stars, next, replay, home) and the
fail panel, which says why the level was failed.

Each is a full-screen backdrop that takes the touches meant for what is
under it and hides it, with a card in the middle: no text of the driving
display, a notice or another panel shows through (a backdrop that only
dimmed would still let bright text through, blended as the screen blends). A
panel that opens over another one (the settings over the pause panel) has
a card the same size in the same place, so that the one beneath is hidden
whole.

The card keeps clear of the adverts that show while a panel is up: the
banner across the top (x 276 to 1004, y 0 to 64) and the rectangle at the
bottom left (x 8 to 308, y 462 to 712): it stands within x 320 to 960 and
y 80 to 640 on the 1280x720 canvas, as tall as its rows need. Every caption fits its button at its
size.

The objects keep the names, ids and notes each mode's controller and tests
know them by; the caller gives them.
"""
from .objects import obj
from .palette import BLUE, GREEN, GREY, PURPLE, RED, WHITE, YELLOW
from .stars import completion_row
from .ui import anchored, picture, press, rect, words

# The backdrop over the level, and the card. The backdrop is three canvases
# wide and high about the canvas's centre, so that on a screen of another
# shape than the canvas it covers the scene beside the canvas as well.
BACKDROP = "#0a1220"
BACKDROP_SIZE = (3 * 1280, 3 * 720)
CARD = "#16304f"
CARD_W, CARD_H = 640, 560
# The pause panel's card when the settings open over it from a button.
SHORT_CARD_H = 300
# The fail panel's card, and the room under a card's last row.
FAIL_CARD_H = 460
CARD_PADDING = 36
CARD_EDGE = "#2a4a72"
REWARD = "#ffe082"
GEMS = "#e1bee7"
FAIL = "#ef5350"
SETTINGS_HEADING = "#90caf9"
SLIDER_TRACK = "#0d1b2a"

# The rows of the card, from its top.
TITLE_Y, TITLE_H = 20, 60
ACTIONS_Y, ACTION_H = 96, 64
SETTINGS_Y = 180
ROW_H, ROW_GAP = 52, 10
LABEL_X, LABEL_W = 40, 190
CONTROLS_X, CONTROLS_W = 240, 360
LABEL_SIZE = 24
# Two choices share a row half each, three a third each, with this between.
CHOICE_GAP = 12
# The steering choices' captions, which fit a third of a row.
STEERING_SIZE = 18


class Button:
    """A button of a panel: its object's key (and id, where the scene needs
    one), its caption, what a tap runs, its colour."""

    def __init__(self, key, caption, on_press, colour=BLUE, id=None, active=None, note=None, size=28):
        self.key, self.caption, self.on_press, self.colour = key, caption, on_press, colour
        self.id, self.active, self.note, self.size = id, active, note, size

    def at(self, x, y, w, h):
        caption = obj(self.key + "Label", comps=[anchored(stretched=True), words(self.caption, self.size, WHITE)])
        return obj(self.key, id=self.id, active=self.active, note=self.note,
                   comps=[rect(x, y, w, h), picture(self.colour), press(self.on_press)], children=[caption])


def text(key, s, y, h, size, colour=WHITE, id=None, x=0, w=CARD_W, align="center"):
    """A line of the card's text, across it (or from `x`, `w` wide)."""
    return obj(key, id=id, comps=[rect(x, y, w, h), words(s, size, colour, align)])


def backdrop(key, card_key, children, id=None, note=None, active=False, extra=(), card_h=CARD_H):
    """A panel: the backdrop and its card holding `children`; `extra` go on
    the backdrop after the card (a panel opened from this one)."""
    assert card_h <= CARD_H, f"{card_key} is {card_h} px tall: it would reach the adverts"
    card = obj(card_key, comps=[anchored((0.5, 0.5), (0, 0), (CARD_W, card_h), color=CARD)], children=children)
    return obj(key, id=id, active=active, note=note,
               comps=[anchored((0.5, 0.5), (0, 0), BACKDROP_SIZE, blocking=True, color=BACKDROP)],
               children=[card, *extra])


def row(buttons, y, h=ACTION_H, x=40, w=CARD_W - 80, gap=20):
    """`buttons` side by side across the card at `y`."""
    each = (w - gap * (len(buttons) - 1)) / len(buttons)
    return [b.at(round(x + k * (each + gap)), y, round(each), h) for k, b in enumerate(buttons)]


# ---------------------------------------------------------------- settings

class Settings:
    """What the settings rows press: each a pair of Buttons (on, off) or
    None for a row the mode has not; the volume sliders as (key, id,
    operation call, the slider's other components) or None; the steering
    choice as three Buttons (wheel, buttons, and tilt, which the controller
    shows only where the device has a motion sensor)."""

    def __init__(self, music, sound, steering, music_volume=None, sound_volume=None, shows=None):
        self.music, self.sound, self.steering = music, sound, steering
        self.music_volume, self.sound_volume = music_volume, sound_volume
        # Components a row's name carries, by row ("Music", "Sound",
        # "MusicVolume", "SoundVolume", "Steering"): what shows the row's
        # setting while it is on screen.
        self.shows = shows or {}


def settings_rows(prefix, s, top=SETTINGS_Y):
    """The settings' rows from `top` down: music, sound, the two volumes (a
    mode without sliders leaves them out), steering."""
    kids = [text(prefix + "Heading", "SETTINGS", top, 28, 24, SETTINGS_HEADING)]
    y = top + 36

    def name(key, caption, row):
        o = text(prefix + key, caption, y, ROW_H, LABEL_SIZE, WHITE, x=LABEL_X, w=LABEL_W, align="left")
        if row in s.shows:
            o["components"].append(s.shows[row])
        return o

    for key, caption, pair in (("Music", "Music", s.music), ("Sound", "Sound", s.sound)):
        if pair:
            kids.append(name(key + "Name", caption, key))
            kids += row(list(pair), y, ROW_H, CONTROLS_X, CONTROLS_W, CHOICE_GAP)
            y += ROW_H + ROW_GAP
    for key, caption, slider in (("MusicVolume", "Music volume", s.music_volume),
                                 ("SoundVolume", "Sound volume", s.sound_volume)):
        if slider:
            skey, sid, on_change, *carries = slider
            kids.append(name(key + "Name", caption, key))
            kids.append(obj(skey, id=sid, comps=[rect(CONTROLS_X, y + 10, CONTROLS_W, 32, color=SLIDER_TRACK),
                                                 {"type": "Slider", "value": 1, "onChange": on_change}, *carries]))
            y += ROW_H + ROW_GAP
    kids.append(name("SteeringName", "Steering", "Steering"))
    kids += row(list(s.steering), y, ROW_H, CONTROLS_X, CONTROLS_W, CHOICE_GAP)
    return kids, y + ROW_H


def on_off(on_key, on_press, off_key, off_press, on_id=None, off_id=None):
    """A switch's pair: ON and OFF."""
    return (Button(on_key, "ON", on_press, GREEN, id=on_id, size=24),
            Button(off_key, "OFF", off_press, RED, id=off_id, size=24))


def steering(wheel_key, wheel_press, buttons_key, buttons_press, tilt_key, tilt_press, tilt_id="tiltButton",
             wheel_id=None, buttons_id=None):
    """The steering choice: WHEEL, BUTTONS and TILT (hidden until the
    controller finds a motion sensor)."""
    return (Button(wheel_key, "WHEEL", wheel_press, BLUE, id=wheel_id, size=STEERING_SIZE),
            Button(buttons_key, "BUTTONS", buttons_press, BLUE, id=buttons_id, size=STEERING_SIZE),
            Button(tilt_key, "TILT", tilt_press, BLUE, id=tilt_id, active=False, size=STEERING_SIZE,
                   note="TiltButton: shown by the controller only where the device has a motion sensor"))


# ---------------------------------------------------------------- the panels

def pause(key, card_key, resume, replay, home, settings=None, opens=None, id=None, note=None):
    """The pause panel: PAUSED, then RESUME, REPLAY and HOME across, then
    the settings on the card itself (`settings`, Settings), or a SETTINGS
    button under the three (`opens`: the Button and the settings panel it
    opens over this one, made with settings_panel)."""
    kids = [text(card_key + "Title", "PAUSED", TITLE_Y, TITLE_H, 48, YELLOW)]
    kids += row([resume, replay, home], ACTIONS_Y)
    extra, card_h = (), CARD_H
    if settings:
        rows, bottom = settings_rows(card_key, settings)
        kids += rows
        card_h = bottom + CARD_PADDING
    if opens:
        button, panel = opens
        kids.append(button.at(170, ACTIONS_Y + ACTION_H + 40, CARD_W - 340, ACTION_H))
        extra, card_h = (panel,), SHORT_CARD_H
    return backdrop(key, card_key, kids, id=id, note=note, extra=extra, card_h=card_h)


def settings_panel(key, card_key, settings, close, id=None, note=None):
    """The settings opened over the pause panel: a card of the same size in
    the same place, so that the pause panel's card is hidden whole; CLOSE
    under the rows."""
    kids = [text(card_key + "Title", "SETTINGS", TITLE_Y, TITLE_H, 44, YELLOW)]
    rows, bottom = settings_rows(card_key, settings, top=ACTIONS_Y - 8)
    kids += rows[1:]  # the card's title says it
    kids.append(close.at(220, max(bottom + 24, CARD_H - 96), CARD_W - 440, ACTION_H))
    return backdrop(key, card_key, kids, id=id, note=note)


def completion(key, card_key, line, next_, replay, home, stars_key="completeStars", extra=None, id=None, note=None,
               names=("completeTitle", "completeLine", "rewardCoins", "rewardGems")):
    """The completion panel: LEVEL COMPLETE!, a line on the level, the
    rewards, the run's stars, hits and time, NEXT LEVEL, then REPLAY and
    HOME, and `extra` (a Button: a bonus video) under them."""
    title, line_key, coins, gems = names
    kids = [text(title, "LEVEL COMPLETE!", TITLE_Y, TITLE_H, 48, YELLOW),
            text(line_key, line, 88, 36, 24),
            text(coins, "+500 coins", 132, 44, 34, REWARD),
            text(gems, "+100 diamonds   +100 gems", 178, 36, 24, GEMS),
            completion_row(stars_key, (0.5, 0), (0, 230), (460, 40)),
            next_.at(170, 296, CARD_W - 340, 72)]
    kids += row([replay, home], 386, 60, 120, CARD_W - 240)
    bottom = 446
    if extra:
        kids.append(extra.at(190, 462, CARD_W - 380, 56))
        bottom = 518
    return backdrop(key, card_key, kids, id=id, note=note, card_h=bottom + CARD_PADDING)


def fail(key, card_key, reason, replay, home, extra=None, reason_id=None, id=None, note=None, title="LEVEL FAILED"):
    """The fail panel: LEVEL FAILED, why (`reason`, a text the controller
    may change to the rule that was broken; its object `reason_id`), TRY
    AGAIN, then HOME (and `extra`, a Button: a video) across."""
    kids = [text(card_key + "Title", title, TITLE_Y + 20, TITLE_H, 48, FAIL),
            text(card_key + "Reason", reason, 120, 100, 30, WHITE, id=reason_id, x=40, w=CARD_W - 80),
            replay.at(170, 260, CARD_W - 340, 72)]
    kids += row([b for b in (extra, home) if b], 360, 60, 100, CARD_W - 200)
    return backdrop(key, card_key, kids, id=id, note=note, card_h=FAIL_CARD_H)


# The usual colours of the panels' buttons.
RESUME, REPLAY, HOME, SETTINGS, NEXT, VIDEO = GREEN, BLUE, GREY, PURPLE, GREEN, "#d35400"
