#!/usr/bin/env python3
"""Writes the front-end scenes: Consent, Splash, Main and the three plain
scenes ModeSelectionBus, MainMenuScene and GamePlayBus.

    python3 tools/scenes/frontend.py [--out DIR]   # default: content/scenes

The screens are laid out on the 1280x720 reference canvas (y down); the 3D
backdrops use metres with Y up.
"""
import json
import os

from kit import buses as fleet
from kit import objects, output, safe_area, stars, switches
from kit.objects import obj
from kit.palette import BAR, BLUE, CARD, COVER, CYAN, DIM, GREEN, GREY, NAVY, PURPLE, RED, WHITE, YELLOW
from kit.parts import ORIGIN, look_at, mesh, part
from kit.ui import button, call, image, panel, rect, set_active, stretch, text

objects.use(objects.FRONT_END)


# ---------------------------------------------------------------- helpers

def dialog(id, x, y, w, h, title, children, color=CARD):
    kids = [text(id + "_title", title, 0, 18, w, 50, size=38, color=YELLOW)]
    kids.extend(children)
    return obj(id, comps=[rect(x, y, w, h, color=color)], children=kids)


def camera(id, eye, target, priority=10):
    return obj(id, comps=[{"type": "Camera", "priority": priority}], pos=list(eye), rot=look_at(eye, target))


def bus(id, v, active=True, pos=(0, 0, 0), rot=None):
    """Garage bus v as the levels drive it (the window builds its model),
    its door shut and its destination display lit."""
    return obj(id, pos, rot, comps=[fleet.body(v)],
               children=[fleet.closed_door(id + "_door"), fleet.sign(id + "_sign", v, fleet.NO_LEVEL)], active=active)


def chip(id, label_id, icon_color, icon, x, y, value="0"):
    """A balance chip: a coloured token and the balance."""
    return obj(id, comps=[rect(x, y, 160, 46, color="#00000066")], children=[
        image(id + "_icon", 6, 6, 34, 34, icon_color, icon=icon),
        text(label_id, value, 46, 0, 108, 46, size=26, align="left"),
    ])


# The menus' top bar keeps clear of the top banner, which shows over the
# middle of the canvas's top edge from the splash on: its first row holds
# only what fits in the corners beside the banner (the back button or the
# profile on the left, the coin balance on the right), its second row, under
# the banner, the screen's title and the gem balances.
BAR_ROW_A, BAR_ROW_B = 8, safe_area.BELOW_BANNER
BAR_ROW_H = 54
BAR_H = BAR_ROW_B + BAR_ROW_H + 8
CHIP_W, CHIP_H, CHIP_GAP = 160, 46, 12
# Where the balances go, in the order coins, purple gems, diamonds: the
# right-hand corner of the first row, then the second row from the right.
CHIP_PLACES = [(1280 - 16 - CHIP_W, BAR_ROW_A + 4), (1280 - 16 - CHIP_W, BAR_ROW_B + 4),
               (1280 - 16 - 2 * CHIP_W - CHIP_GAP, BAR_ROW_B + 4)]
# Both corners beside the banner end a gap short of it.
CORNER_W = safe_area.BANNER_TOP[0] - safe_area.GAP - 16


def top_bar(prefix, title, back=None, coin=None, purple=None, diamond=None):
    kids = [obj(prefix + "_bar", comps=[rect(0, 0, 1280, BAR_H, color=BAR)])]
    if back:
        kids.append(button(prefix + "_back", "< BACK", 16, BAR_ROW_A, 150, BAR_ROW_H, back, color=GREY, size=24))
    if title:
        kids.append(text(prefix + "_titleText", title, 390, BAR_ROW_B, 500, BAR_ROW_H, size=40, color=YELLOW))
    chips = [(lid, col, icon) for lid, col, icon in ((coin, YELLOW, "coin"), (purple, PURPLE, "star"),
                                                     (diamond, CYAN, "ring")) if lid]
    for (lid, col, icon), (x, y) in zip(chips, CHIP_PLACES):
        kids.append(chip(lid + "_chip", lid, col, icon, x, y))
    for k in kids:
        r = k["components"][0]
        assert not safe_area.overlaps((r["pos"][0], r["pos"][1], r["size"][0], r["size"][1]),
                                      safe_area.BANNER_TOP) or k is kids[0], k["id"]
    return kids


# Six avatars: a coloured disc with a simple face.
AVATARS = ["#ef6c57", "#4fc3f7", "#81c784", "#ffb74d", "#ba68c8", "#f06292"]


def avatar(id, k, x, y, s, active):
    hair = ["#5d4037", "#212121", "#ffcc80", "#6d4c41", "#37474f", "#8d6e63"][k]
    e = max(4, s // 9)
    return image(id, x, y, s, s, AVATARS[k], icon="circle", active=active, children=[
        image(id + "_hair", s * 0.2, s * 0.08, s * 0.6, s * 0.18, hair),
        image(id + "_eyeL", s * 0.32, s * 0.40, e, e, "#1b1b1b", icon="circle"),
        image(id + "_eyeR", s * 0.62, s * 0.40, e, e, "#1b1b1b", icon="circle"),
        image(id + "_mouth", s * 0.36, s * 0.66, s * 0.28, max(3, s // 16), "#5b1f1f"),
    ])


# Twelve flags of three stripes (v: vertical stripes, h: horizontal).
FLAGS = [
    ("v", "#0055a4", "#ffffff", "#ef4135"), ("v", "#009246", "#ffffff", "#ce2b37"),
    ("h", "#000000", "#dd0000", "#ffce00"), ("v", "#169b62", "#ffffff", "#ff883e"),
    ("h", "#ffffff", "#0039a6", "#d52b1e"), ("h", "#ae1c28", "#ffffff", "#21468b"),
    ("v", "#000000", "#fdda24", "#ef3340"), ("v", "#008751", "#ffffff", "#008751"),
    ("v", "#002b7f", "#fcd116", "#ce1126"), ("h", "#ce2939", "#ffffff", "#477050"),
    ("h", "#0072ce", "#000000", "#ffffff"), ("h", "#ed2939", "#ffffff", "#ed2939"),
]


def flag(id, k, x, y, w, h, active):
    d, *cols = FLAGS[k]
    kids = []
    for i, c in enumerate(cols):
        if d == "v":
            kids.append(image(f"{id}_s{i}", w * i / 3, 0, w / 3, h, c))
        else:
            kids.append(image(f"{id}_s{i}", 0, h * i / 3, w, h / 3, c))
    return image(id, x, y, w, h, "#202020", children=kids, active=active)


# ---------------------------------------------------------------- Consent

def consent():
    policy_lines = [
        "We save your progress, coins and settings on this device.",
        "The game shows adverts from our advertising partner,",
        "which may use an advertising identifier to choose them.",
        "Please read our privacy policy and accept it to play.",
    ]
    body = [text(f"policy_line{i}", s, 40, 90 + i * 40, 680, 36, size=24, color="#dbe4ee")
            for i, s in enumerate(policy_lines)]
    panel_kids = [dialog("policyDialog", 260, 120, 760, 480, "Privacy Policy", body + [
        button("policyLink", "Read the privacy policy", 180, 270, 400, 56,
               [call("consentController", "Open_Link", "https://studio.example/busdriver/privacy-policy")],
               color="#00000000", size=26, label_color=CYAN),
        button("acceptButton", "ACCEPT", 255, 360, 250, 80, [call("consentController", "Accept")], color=GREEN, size=36),
    ])]
    return {"objects": [
        camera("consentCamera", (-7, 3, -9), (0, 1.6, 0)),
        part("consentGround", "plane", [60, 1, 60], "#3c4a3c", ORIGIN),
        part("consentRoad", "box", [8, 0.05, 60], "#2b2d30", (0, 0.02, 0)),
        bus("consentBus", 0, rot=(0, 20, 0)),
        obj("SoundManager", comps=[{"type": "SoundManager"}, {"type": "AudioSource", "clip": "menuSound", "loop": True}],
            children=[obj("SoundEffects", comps=[{"type": "AudioSource"}])]),
        obj("consentController", comps=[{"type": "PP", "PP_Panel": "policyPanel"}], name="Consent"),
        obj("consentCanvas", comps=[stretch()], children=[
            panel("consentBackdrop", [
                text("consentTitle", "BUS DRIVER", 0, 40, 1280, 90, size=72, color=YELLOW),
                text("consentSubtitle", "City Routes", 0, 120, 1280, 50, size=34),
                text("consentHint", "Starting...", 0, 650, 1280, 40, size=24, color="#b0bec5"),
            ], color="#0f1b2d99"),
            panel("policyPanel", panel_kids, color=DIM, blocking=True, active=False),
        ]),
    ]}


# ---------------------------------------------------------------- Splash

def splash():
    buildings = []
    for i, (x, z, w, h, c) in enumerate([(-9, 10, 6, 14, "#8d9aa6"), (-9, 22, 6, 20, "#a1887f"), (9, 14, 7, 11, "#90a4ae"),
                                         (9, 28, 7, 24, "#7986cb"), (-9, 34, 6, 9, "#bcaaa4"), (10, 42, 8, 16, "#78909c")]):
        buildings.append(part(f"splashBuilding{i}", "box", [w, h, w], c, (x, h / 2, z)))
    marks = [part(f"splashMark{i}", "box", [0.2, 0.02, 2.5], "#f5f5f5", (0, 0.06, -10 + i * 6), emissive=True)
             for i in range(10)]
    return {"objects": [
        camera("splashCamera", (-4.5, 2.8, -7), (0, 1.8, 4)),
        part("splashGround", "plane", [80, 1, 120], "#4b6b3a", ORIGIN),
        part("splashRoad", "box", [10, 0.05, 120], "#2b2d30", (0, 0.03, 20)),
        part("splashKerbL", "box", [0.4, 0.2, 120], "#c9c9c9", (-5.2, 0.1, 20)),
        part("splashKerbR", "box", [0.4, 0.2, 120], "#c9c9c9", (5.2, 0.1, 20)),
        *marks, *buildings,
        bus("splashBus", 0, pos=(1.8, 0, 4), rot=(0, 165, 0)),
        obj("splashController", comps=[{"type": "Slpashbus"}], name="Splash"),
        obj("splashCanvas", comps=[stretch()], children=[
            text("splashTitle", "BUS DRIVER", 0, 60, 1280, 110, size=96, color=YELLOW),
            text("splashSubtitle", "City Routes", 0, 165, 1280, 60, size=42),
            obj("splashBarBack", comps=[rect(440, 640, 400, 14, color="#00000080")], children=[
                image("splashBarFill", 0, 0, 400, 14, YELLOW, fillMethod="horizontal", fill=0.6)]),
            text("splashLoading", "Loading...", 0, 600, 1280, 36, size=24, color="#e0e0e0"),
        ]),
    ]}


# ---------------------------------------------------------------- Main

MODES = [
    # name, colour, description, its scene's level controller and list of levels, loading class, list class,
    # overlay field, scene
    ("Passenger Route", "#f9a825", ["Pick up passengers at the stop,", "pass the toll plaza, reach the end."],
     ("GamePlayeBusss", "LevelsBus"), "LoadingMode1", "LevelSelectionBusSimu", "Before_Loading", "Mode1"),
    ("Route Challenge", "#43a047", ["Watch the intro, clear the", "checkpoints and collect riders."],
     ("GamePlayeBusssMOde2", "LevelsM2"), "LoadingBus2", "LevelSelectionBSM2", "Before_loadin", "Mode2"),
    ("Traffic Rules", "#1e88e5", ["Indicate at every turn and stop", "at red lights to pass the test."],
     ("GamePlay_M3", "Levels_M3"), "LoadingMode3", "LevelSelectionBusSimu_M3", "Before_Loaidng", "Mode3"),
]
SCENE = 7  # where a mode's scene is in MODES


def levels_of(m):
    """How many levels mode m's scene holds (the modes are written first):
    a level list offers each of them."""
    (controller, levels) = MODES[m][3]
    return len(output.component_of(output.written_scene(MODES[m][SCENE]), controller)[levels])


# The mode choice's cards, under the top bar and above the bottom-left advert.
MODE_CARD_Y = BAR_H + 16
MODE_CARD_H = safe_area.ABOVE_RECT - MODE_CARD_Y
assert MODE_CARD_H >= 290

# The level lists' mode tabs, under the top bar.
TAB_Y, TAB_H = BAR_H + 8, 48
# The level buttons: one row up to a row's worth, else two rows. Both rows
# end above the bottom-left advert's rectangle, which the level panel may
# show, and under the mode tabs.
LEVELS_IN_ONE_ROW = 5
LEVEL_GRID_TOP = TAB_Y + TAB_H + 14
LEVEL_BUTTON_W, LEVEL_BUTTON_H, LEVEL_BUTTON_GAP = 180, 118, 36
LEVEL_ROW_GAP = 12
assert LEVEL_GRID_TOP + 2 * LEVEL_BUTTON_H + LEVEL_ROW_GAP <= safe_area.ABOVE_RECT
LEVEL_HINT_GAP = 20  # from the grid's last row to the hint under it


def level_button_places(count):
    """Where each of `count` level buttons goes in its grid, left to right and
    row by row, each row centred: (x, y) in the grid's rect."""
    per_row = count if count <= LEVELS_IN_ONE_ROW else (count + 1) // 2
    places = []
    for lv in range(count):
        row, col = divmod(lv, per_row)
        in_row = min(per_row, count - row * per_row)
        x0 = (1280 - (in_row * LEVEL_BUTTON_W + (in_row - 1) * LEVEL_BUTTON_GAP)) / 2
        places.append((x0 + col * (LEVEL_BUTTON_W + LEVEL_BUTTON_GAP), row * (LEVEL_BUTTON_H + LEVEL_ROW_GAP)))
    return places


# The garage's buses (kit/buses.py has their models): id and price in coins.
VEHICLES = [("bus0", 0), ("bus1", 2000), ("bus2", 5000)]
assert len(VEHICLES) == len(fleet.MODELS)

TIPS = ["Tip: stop fully at the bus stop so everyone can board.",
        "Tip: checkpoints keep your route on track.",
        "Tip: indicate before you turn and wait for green."]


def level_list(m):
    name, colour, _, _, loading, cls, overlay, scene = MODES[m]
    n = m + 1
    count = levels_of(m)
    w, h = LEVEL_BUTTON_W, LEVEL_BUTTON_H
    buttons = []
    for lv, (x, y) in enumerate(level_button_places(count)):
        kids = [text(f"lvl{n}_{lv}_num", str(lv + 1), 0, 30, w, 64, size=56)]
        if lv > 0:
            # Dimmed, with the padlock beside the number (never over it).
            kids.append(obj(f"lock{n}_{lv}", comps=[stretch(color="#000000b0")], children=[
                image(f"lock{n}_{lv}_icon", w - 50, 42, 40, 40, "#cfd8dc", icon="lock"),
                text(f"lock{n}_{lv}_text", "LOCKED", 0, 92, w, 22, size=17, color="#cfd8dc"),
            ]))
        # Last, under the number: the level's best stars once it is completed.
        kids.append(stars.level_button_stars(f"lvl{n}_{lv}_stars"))
        buttons.append(button(f"lvl{n}_{lv}", None, x, y, w, h, [call(f"levelList{n}", "LevelSelect", lv)],
                              color=colour, interactable=(lv == 0),
                              children=[text(f"lvl{n}_{lv}_caption", "LEVEL", 0, 6, w, 30, size=22)] + kids))
    rows = 1 if count <= LEVELS_IN_ONE_ROW else 2
    grid = obj(f"levelGrid{n}", comps=[rect(0, LEVEL_GRID_TOP, 1280, rows * h + (rows - 1) * LEVEL_ROW_GAP)],
               children=buttons)
    # The hint is no wider than it needs: it stays clear of the advert's column.
    hint_y = LEVEL_GRID_TOP + rows * h + (rows - 1) * LEVEL_ROW_GAP + LEVEL_HINT_GAP
    hint = text(f"levelHint{n}", "Complete a level to unlock the next one.", 320, hint_y, 640, 40, size=24,
                color="#b0bec5")
    waiting = panel(f"waiting{n}", [
        text(f"waiting{n}_text", "Please wait...", 0, 320, 1280, 60, size=40),
        image(f"waiting{n}_spinner", 608, 400, 64, 64, YELLOW, icon="spinner"),
    ], color="#000000c8", blocking=True, active=False)
    load = panel(f"loading{n}", [
        text(f"loading{n}_title", "LOADING", 0, 170, 1280, 90, size=72, color=YELLOW),
        text(f"loading{n}_mode", f"Mode {n}: {name}", 0, 260, 1280, 50, size=34),
        text(f"loading{n}_tip", TIPS[m], 0, 420, 1280, 40, size=24, color="#b0bec5"),
        obj(f"loading{n}_barBack", comps=[rect(340, 500, 600, 36, color="#24364d")], children=[
            image(f"loading{n}_bar", 0, 0, 600, 36, YELLOW, fillMethod="horizontal", fill=0)]),
        text(f"loading{n}_percent", "0 %", 340, 548, 600, 44, size=32),
    ], color=NAVY, blocking=True, active=False, comps=[{
        "type": loading, "SceneName": scene, "delay": 1.0,
        "loadingImg": f"loading{n}_bar", "precentage_lbl": f"loading{n}_percent"}])
    comp = {"type": cls, "UnLockbtn": [f"lvl{n}_{lv}" for lv in range(1, count)],
            "Lockbtn": [f"lock{n}_{lv}" for lv in range(1, count)], "LevelPanel": f"levelGrid{n}",
            overlay: f"waiting{n}", "LoadingPanel": f"loading{n}"}
    shown = stars.level_list_stars(n, [f"lvl{n}_{lv}_stars" for lv in range(count)])
    return panel(f"levelList{n}", [grid, hint, waiting, load], active=False, comps=[comp, shown])


def main_menu():
    C = "menu"  # the MianBus object
    P = "profileBadge"  # the prifiler_zz object

    # --- panel 0: main
    # The profile is wider than the corner beside the banner: it heads the
    # bar's second row.
    badge = obj(P, comps=[rect(16, BAR_ROW_B, 360, BAR_ROW_H, color="#1b3556"),
                    {"type": "Button", "onPress": [call(C, "AVTR_Panel")]},
                    {"type": "prifiler_zz", "inputtext": "nameInput", "loadname": "badgeName",
                     "Btn_Save_Main": "nameSave"}],
                children=[avatar(f"avtrMain{k}", k, 4, 4, 48, k == 0) for k in range(6)] +
                [flag(f"flagMain{k}", k, 60, 13, 42, 28, k == 0) for k in range(12)] +
                [text("badgeName", "Player Name", 112, 0, 240, BAR_ROW_H, size=26, align="left")])
    cards = []
    card_fill = ["fill_m2", "fill_m1", "fill_m3"]  # Mode 1's fill is "fillM2", Mode 2's "fillM1"
    for m, (name, colour, desc, *_rest) in enumerate(MODES):
        x = 110 + m * 370
        cards.append(obj(f"modeCard{m + 1}", comps=[rect(x, 254, 320, 180, color=CARD)], children=[
            image(f"modeCard{m + 1}_band", 0, 0, 320, 8, colour),
            text(f"modeCard{m + 1}_mode", f"MODE {m + 1}", 20, 20, 280, 34, size=24, color="#b0bec5", align="left"),
            text(f"modeCard{m + 1}_name", name, 20, 52, 280, 40, size=32, align="left"),
            # The progress figure: ten for each level completed, up to 100.
            text(f"modeCard{m + 1}_caption", "Progress", 20, 96, 140, 30, size=22, color="#b0bec5", align="left"),
            text(f"compl{m + 1}", "0", 160, 96, 84, 30, size=26, color=YELLOW, align="right"),
            text(f"modeCard{m + 1}_outOf", "/ 100", 248, 96, 56, 30, size=20, color="#b0bec5", align="left"),
            obj(f"modeCard{m + 1}_barBack", comps=[rect(20, 130, 280, 16, color="#0b1424")], children=[
                image(card_fill[m], 0, 0, 280, 16, colour, fillMethod="horizontal", fill=0)]),
            text(f"modeCard{m + 1}_explained", "+10 per level completed", 20, 150, 280, 24, size=18,
                 color="#b0bec5", align="left"),
        ]))
    bottom = [("SETTINGS", [call(C, "Settingpanel")], GREY), ("PROFILE", [call(C, "AVTR_Panel")], GREY),
              ("RATE US", [call(C, "RateUs")], GREY),
              ("MORE GAMES", [call(C, "Open_Link", "https://studio.example/games")], GREY),
              ("EXIT", [call(C, "Exitpanel")], RED)]
    bottom_buttons = [button(f"mainBtn{i}", label, 130 + i * 210, 610, 180, 64, acts, color=col, size=24)
                      for i, (label, acts, col) in enumerate(bottom)]
    p0 = panel("mainPanel", top_bar("main", None, coin="coinsMain", purple="purple0", diamond="diamond0") + [
        badge,
        text("mainTitle", "BUS DRIVER", 0, BAR_H + 4, 1280, 72, size=64, color=YELLOW),
        text("mainSubtitle", "City Routes", 0, BAR_H + 74, 1280, 40, size=30),
        *cards,
        button("playButton", "PLAY", 490, 452, 300, 96, [call(C, "Play")], color=GREEN, size=52),
        *bottom_buttons,
    ], color="#102a43b0")

    # --- panel 1: exit
    p1 = panel("exitPanel", [dialog("exitDialog", 360, 200, 560, 320, "Exit", [
        text("exitText", "Do you really want to leave?", 0, 100, 560, 50, size=28),
        button("exitYes", "YES", 70, 200, 190, 70, [call(C, "Exit_Yes")], color=RED, size=32),
        button("exitNo", "NO", 300, 200, 190, 70, [call(C, "Back_Pnale")], color=GREEN, size=32),
    ])], color=DIM, blocking=True, active=False)

    # --- panel 2: settings
    rows = []
    # Each row's switch lights the side that is set (on its label's object).
    shows = [lambda on, off: switches.source_volume(on, off, "clickSound"), switches.music, switches.all_sounds,
             switches.traffic]
    for i, (label, on, off) in enumerate([("Sound", "Sound_On", "Sound_OFF"), ("Music", "Music_ON", "Music_Off"),
                                          ("All sounds", "AllSoundsON", "AllSoundsOff"),
                                          ("Traffic", "Traffic_ON", "Traffic_OFF")]):
        y = 90 + i * 80
        rows += [switches.showing(text(f"setting{i}_label", label, 50, y, 240, 60, size=30, align="left"),
                                  shows[i](f"setting{i}_on", f"setting{i}_off")),
                 button(f"setting{i}_on", "ON", 400, y, 130, 60, [call(C, on)], color=GREEN, size=28),
                 button(f"setting{i}_off", "OFF", 550, y, 130, 60, [call(C, off)], color=RED, size=28)]
    rows += [text("trafficOn", "on", 250, 330, 130, 60, size=26, color=GREEN, active=False),
             text("trafficOff", "off", 250, 330, 130, 60, size=26, color="#b0bec5"),
             button("settingsClose", "CLOSE", 260, 420, 200, 64, [call(C, "Back_Pnale")], color=GREY, size=28)]
    # The settings show the bottom-left advert: the dialog stands right of it.
    p2 = panel("settingsPanel", [dialog("settingsDialog", safe_area.RIGHT_OF_RECT, 90, 720, 520, "SETTINGS", rows)],
               color=DIM, blocking=True, active=False)

    # --- panel 3: garage
    G = "garagePanel"
    garage_kids = top_bar("garage", "GARAGE", back=[call(C, "Garage_Back")], coin="coinsGarage", purple="purple1",
                          diamond="diamond1")
    garage_kids += [
        button("prevVehicle", None, 40, 290, 90, 120, [call(G, "Prevoius")], color="#000000a0",
               children=[image("prevVehicle_icon", 13, 28, 64, 64, WHITE, icon="arrowLeft")]),
        button("nextVehicle", None, 1150, 290, 90, 120, [call(G, "Next")], color="#000000a0",
               children=[image("nextVehicle_icon", 13, 28, 64, 64, WHITE, icon="arrowRight")]),
        obj("garageBottom", comps=[rect(0, 560, 1280, 160, color=BAR)]),
        text("garagePriceCaption", "Price", 440, 568, 400, 30, size=22, color="#b0bec5"),
        text("garagePrice", "Owned", 440, 594, 400, 44, size=38, color=YELLOW),
        button("buyButton", "BUY", 540, 644, 200, 64, [call(G, "Buy")], color=GREEN, size=32, active=False),
        button("selectButton", "SELECT", 540, 644, 200, 64, [call(C, "Mode_Panel")], color=BLUE, size=32),
        obj("garageSound", comps=[{"type": "AudioSource", "clip": "click"}]),
        panel("noCoins", [dialog("noCoinsDialog", 390, 220, 500, 280, "Not enough coins", [
            text("noCoinsText", "Complete levels to earn more coins.", 0, 100, 500, 40, size=24),
            button("noCoinsOk", "OK", 150, 180, 200, 64, [call(G, "Ok")], color=BLUE, size=30)])],
              color=DIM, blocking=True, active=False),
        panel("purchased", [dialog("purchasedDialog", 390, 220, 500, 280, "Purchase complete", [
            text("purchasedText", "The bus is yours. Enjoy the ride!", 0, 100, 500, 40, size=24),
            button("purchasedOk", "OK", 150, 180, 200, 64, [call(G, "Ok")], color=GREEN, size=30)])],
              color=DIM, blocking=True, active=False),
    ]
    p3 = panel(G, garage_kids, active=False, comps=[{
        "type": "Garage", "Vehicle": [v[0] for v in VEHICLES], "VehiclePrice": [v[1] for v in VEHICLES],
        "Panel": ["noCoins", "purchased"], "buyButton": "buyButton", "selectButton": "selectButton",
        "totalCoins": "coinsGarage", "price": "garagePrice", "SoundClip": "garageSound"}])

    # --- panel 4: mode choice (it, the level lists and the bonus routes open
    # over the main panel and take the touches meant for it)
    # The mode cards end above the bottom-left advert, which the mode choice
    # may show.
    mode_cards = []
    for m, (name, colour, desc, *_rest) in enumerate(MODES):
        x = 70 + m * 400
        mode_cards.append(button(f"modeButton{m + 1}", None, x, MODE_CARD_Y, 340, MODE_CARD_H,
                                 [call(C, f"Mode{m + 1}")], color=CARD, children=[
            image(f"modeButton{m + 1}_art", 20, 16, 300, 104, colour, children=[
                image(f"modeButton{m + 1}_bus", 60, 17, 180, 70, "#fafafa", children=[
                    image(f"modeButton{m + 1}_win", 14, 10, 152, 24, "#263238"),
                    image(f"modeButton{m + 1}_w1", 24, 56, 28, 28, "#15181c", icon="circle"),
                    image(f"modeButton{m + 1}_w2", 128, 56, 28, 28, "#15181c", icon="circle")])]),
            text(f"modeButton{m + 1}_mode", f"MODE {m + 1}", 0, 126, 340, 30, size=22, color="#b0bec5"),
            text(f"modeButton{m + 1}_name", name, 0, 154, 340, 40, size=32, color=YELLOW),
            text(f"modeButton{m + 1}_d0", desc[0], 0, 198, 340, 26, size=20),
            text(f"modeButton{m + 1}_d1", desc[1], 0, 224, 340, 26, size=20),
            text(f"modeButton{m + 1}_levels", f"{levels_of(m)} LEVELS", 0, 256, 340, 30, size=22, color=colour),
        ]))
    p4 = panel("modePanel", top_bar("mode", "SELECT MODE", back=[call(C, "Mode_Back")], purple="purple2",
                                    diamond="diamond2") + mode_cards + [
        button("bonusRoutes", "BONUS ROUTES", 490, 600, 300, 64, [call(C, "LevelM2_panel")], color=GREY, size=26)],
        color="#102a43e6", blocking=True, active=False)

    # --- panel 5: level lists with mode tabs
    tabs = []
    for m in range(3):
        x = 290 + m * 240
        tabs.append(button(f"tabOff{m + 1}", f"MODE {m + 1}", x, TAB_Y, 220, TAB_H,
                           [call(C, "Hide_ALL"), call(C, f"Mode{m + 1}")], color=GREY, size=26, active=False))
        tabs.append(image(f"tabOn{m + 1}", x, TAB_Y, 220, TAB_H, YELLOW, active=False, children=[
            text(f"tabOn{m + 1}_label", f"MODE {m + 1}", 0, 0, 220, TAB_H, size=26, color=NAVY)]))
    p5 = panel("levelPanel", top_bar("level", "SELECT LEVEL", back=[call(C, "Level_Back")], purple="purple3",
                                     diamond="diamond3") + tabs + [level_list(m) for m in range(3)],
               color="#102a43e6", blocking=True, active=False)

    # --- panel 6: second level panel
    p6 = panel("levelPanel2", top_bar("level2", "BONUS ROUTES", back=[call(C, "LevelM2_Back")]) + [
        text("level2Text", "New routes are on their way.", 0, 300, 1280, 60, size=36),
        text("level2Hint", "Finish the three modes while you wait!", 0, 370, 1280, 40, size=26, color="#b0bec5"),
    ], color="#102a43f2", blocking=True, active=False)

    # --- panel 7: profile (avatar panel)
    p7 = panel("profilePanel", [dialog("profileDialog", 290, 110, 700, 500, "PROFILE", [
        *[avatar(f"avtrProfile{k}", k, 70, 100, 150, k == 0) for k in range(6)],
        *[flag(f"flagProfile{k}", k, 260, 135, 120, 80, k == 0) for k in range(12)],
        button("changeAvatar", "CHANGE AVATAR", 420, 100, 240, 60, [call(C, "Avtr_panel_tru"), call(C, "Select_Box_Tru")],
               color=BLUE, size=24),
        button("changeFlag", "CHANGE FLAG", 420, 180, 240, 60,
               [call(C, "Flag_panel_tru"), call(C, "Select_Box_Tru_Falgs")], color=BLUE, size=24),
        button("editName", "EDIT NAME", 420, 260, 240, 60, [set_active("namePanel", True)], color=BLUE, size=24),
        button("profileClose", "CLOSE", 250, 400, 200, 64, [set_active("profilePanel", False)], color=GREY, size=28),
    ])], color=DIM, blocking=True, active=False)

    # --- panel 8: name entry (shown on a first run)
    p8 = panel("namePanel", [dialog("nameDialog", 340, 170, 600, 360, "WHAT'S YOUR NAME?", [
        obj("nameInput", comps=[rect(80, 110, 440, 64, color="#0b1424"),
                          {"type": "InputField", "placeholder": "Type your name", "characterLimit": 16}]),
        text("nameHint", "You can change it later in your profile.", 0, 190, 600, 36, size=22, color="#b0bec5"),
        button("nameSave", "SAVE", 200, 250, 200, 70, [call(P, "setname"), set_active("namePanel", False)],
               color=GREEN, size=32, interactable=False),
    ])], color=COVER, blocking=True)

    # --- panels 9 and 10: avatar and flag choosers
    av = []
    for k in range(6):
        x = 50 + k * 110
        av.append(image(f"avtrBox{k}", x - 6, 94, 112, 112, YELLOW, active=(k == 0)))
        av.append(button(f"avtrPick{k}", None, x, 100, 100, 100, [call(C, f"avtr{k + 1}"), call(C, "Select_Box_Tru")],
                         color="#00000000", children=[avatar(f"avtrPick{k}_face", k, 0, 0, 100, True)]))
    # The choosers open over the profile: their cards cover its card whole.
    p9 = panel("avatarChooser", [dialog("avatarDialog", 260, 100, 760, 520, "CHOOSE AVATAR", av + [
        button("avatarDone", "DONE", 280, 300, 200, 64, [call(C, "Avtr_panel_Fal")], color=GREEN, size=30)])],
        color=COVER, blocking=True, active=False)
    flag_ops = ["flag1", "flag2", "flag3", "flag4", "flag5", "flag6", "falgr7", "flag8", "falg9", "flag10", "flag11",
                "flag12"]
    fl = []
    for k in range(12):
        x = 55 + (k % 6) * 110
        y = 90 + (k // 6) * 96
        fl.append(image(f"flagBox{k}", x - 6, y - 6, 102, 78, YELLOW, active=(k == 0)))
        fl.append(button(f"flagPick{k}", None, x, y, 90, 66, [call(C, flag_ops[k]), call(C, "Select_Box_Tru_Falgs")],
                         color="#00000000", children=[flag(f"flagPick{k}_art", k, 0, 0, 90, 66, True)]))
    p10 = panel("flagChooser", [dialog("flagDialog", 260, 100, 760, 520, "CHOOSE FLAG", fl + [
        button("flagDone", "DONE", 280, 320, 200, 64, [call(C, "Falg_panel_Fal")], color=GREEN, size=30)])],
        color=COVER, blocking=True, active=False)

    panels = [p0, p1, p2, p3, p4, p5, p6, p7, p8, p9, p10]

    # What the shared gameplay components place in the menu (the coin reward
    # ladder and its button, advert placements on some panels).
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "main_menu_extras.json")) as f:
        extras = json.load(f)
    p0["children"].extend(extras["mainPanel"])
    for p in panels:
        p["components"].extend(extras["components"].get(p["id"], []))
    extra_panels = extras["panels"]

    # --- the showroom and the garage's buses
    showroom = obj("showroom", comps=[], children=[
        part("showroomFloor", "plane", [60, 1, 60], "#37474f", ORIGIN),
        part("showroomRing", "cylinder", [15.6, 0.12, 15.6], YELLOW, (0, 0.05, 0), emissive=True),
        part("showroomWall", "box", [60, 14, 0.5], "#263238", (0, 7, 14)),
        part("showroomWallL", "box", [0.5, 14, 60], "#2e3c43", (14, 7, 0)),
        *[part(f"showroomLamp{i}", "box", [6, 0.2, 0.6], "#fffde7", (-12 + i * 8, 12, 6), emissive=True)
          for i in range(4)],
    ])
    # The turntable turns the shown bus slowly, and round as the player drags
    # across the screen (TouchCameraRotation); its spokes show it turning.
    turntable = [part("showroomTurntable", "cylinder", [15, 0.2, 15], "#546e7a", (0, 0.1, 0))] + [
        part(f"showroomSpoke{k}", "box", [0.25, 0.02, 14.6], "#607d8b", (0, 0.205, 0), rot=(0, k * 30, 0))
        for k in range(6)]
    buses = obj("Buses", comps=[{"type": "TouchCameraRotation"}], children=turntable + [
        bus(vid, v, active=(v == 0), pos=(0, 0.2, 0), rot=(0, 172, 0)) for v, (vid, _price) in enumerate(VEHICLES)],
        active=False)

    menu = {"type": "MianBus",
            "Panels": [p["id"] for p in panels],
            "Level_panelnew": ["levelList1", "levelList2", "levelList3"],
            "Mode_btn_true": ["tabOn1", "tabOn2", "tabOn3"],
            "Mode_btn_false": ["tabOff1", "tabOff2", "tabOff3"],
            "Buses": "Buses",
            "totalCoins": "coinsMain",
            "coins2": ["purple0", "purple1", "purple2", "purple3"],
            "coins3": ["diamond0", "diamond1", "diamond2", "diamond3"],
            "Txt_mode_compl1": "compl1", "Txt_mode_compl2": "compl2", "Txt_mode_compl3": "compl3",
            "Fill_M1": "fill_m1", "Fill_M2": "fill_m2", "Fill_M3": "fill_m3",
            "Click": "clickSound",
            "Traffic_on_look": "trafficOn", "Traffic_off_look": "trafficOff",
            "Img_Avtar": [f"avtrMain{k}" for k in range(6)],
            "Img_Avtar_profiler": [f"avtrProfile{k}" for k in range(6)],
            "Avtr_select_Box": [f"avtrBox{k}" for k in range(6)],
            "Img_Flag_main": [f"flagMain{k}" for k in range(12)],
            "img_Flags_Profiler": [f"flagProfile{k}" for k in range(12)],
            "Flag_select_Box": [f"flagBox{k}" for k in range(12)]}
    return {"objects": [
        camera("menuCamera", (-7, 3.2, -8.5), (0, 1.7, 0)),
        showroom,
        buses,
        obj("clickSound", comps=[{"type": "AudioSource", "clip": "click"}]),
        obj(C, comps=[menu], name="MainMenu"),
        obj("menuCanvas", comps=[stretch()], children=panels + extra_panels),
    ]}


# ---------------------------------------------------------------- plain scenes

def plain(name, title, line):
    return {"objects": [
        obj("link", comps=[{"type": "SceneLink", "scene": "Main"}], name="ToMainMenu"),
        obj("canvas", comps=[stretch(color=NAVY)], children=[
            text("title", title, 0, 200, 1280, 90, size=64, color=YELLOW),
            text("line", line, 0, 300, 1280, 50, size=30),
            button("continue", "CONTINUE", 490, 420, 300, 90, [call("link", "Load")], color=GREEN, size=40),
        ]),
    ]}


def scenes():
    yield "Consent", output.object_a_line(output.marked({"name": "Consent", **consent()}, __file__))
    yield "Splash", output.object_a_line(output.marked({"name": "Splash", **splash()}, __file__))
    yield "Main", output.object_a_line(output.marked({"name": "Main", **main_menu()}, __file__))
    for name, title, line in (("ModeSelectionBus", "CHOOSE YOUR ROUTE", "Pick a mode in the main menu."),
                              ("MainMenuScene", "BUS DRIVER", "Your buses are waiting in the main menu."),
                              ("GamePlayBus", "READY TO DRIVE", "Choose a level in the main menu.")):
        yield name, output.object_a_line(output.marked({"name": name, **plain(name, title, line)}, __file__))


if __name__ == "__main__":
    output.run(scenes, __doc__)
