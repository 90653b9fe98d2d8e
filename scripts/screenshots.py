#!/usr/bin/env python3
"""Takes the README's screenshots with the windowed game on a virtual display.

Builds the Release game first (scripts/build_release.sh) unless another
game is given with --game. Buttons are pressed with real pointer events at
the centre of their rects, read from the scene files.

  scripts/screenshots.py [--game build-release/busgame] [--out docs/screenshots] [--only NAME]
"""
import argparse
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The game's window, found by its title (shell lines that leave it in $win).
WINDOW_TITLE = "Bus Driver: City Routes"
FIND_WINDOW = ("win=\nfor i in $(seq 100); do win=$(xdotool search --onlyvisible --name "
               f"{shlex.quote(WINDOW_TITLE)} 2>/dev/null | head -n 1); "
               "[ -n \"$win\" ] && break; sleep 0.1; done\n")


def find_rect(o, wanted, parent=(0.0, 0.0, 1280.0, 720.0)):
    """The rect of object `wanted` (its id, else its name: the first of that
    name) in reference pixels (the 1280x720 window's own)."""
    mine = parent
    for c in o.get("components", []):
        if c.get("type") != "UiRect":
            continue
        v = lambda k, i, d: c[k][i] if k in c else d
        px, py, pw, ph = parent
        if c.get("stretch", False):
            mine = (px + v("pos", 0, 0), py + v("pos", 1, 0), pw, ph)
        else:
            ax = px + v("anchor", 0, 0.5) * pw + v("pos", 0, 0)
            ay = py + v("anchor", 1, 0.5) * ph + v("pos", 1, 0)
            w, h = v("size", 0, 100), v("size", 1, 100)
            mine = (ax - v("pivot", 0, 0.5) * w, ay - v("pivot", 1, 0.5) * h, w, h)
    if wanted in (o.get("id"), o.get("name")):
        return mine
    for ch in o.get("children", []):
        r = find_rect(ch, wanted, mine)
        if r:
            return r
    return None


def centre(scene, wanted):
    with open(os.path.join(ROOT, "content", "scenes", scene + ".json")) as f:
        data = json.load(f)
    for o in data["objects"]:
        r = find_rect(o, wanted)
        if r:
            return int(r[0] + r[2] / 2), int(r[1] + r[3] / 2)
    sys.exit(f"no object {wanted} in {scene}")


def session(game, store, shot, args, steps, size=(1280, 720), env=""):
    """One run of the game; `steps` are shell lines run while it is up ($win
    is its window); `env` are settings put before the game's command."""
    q = shlex.quote
    script = (f"SDL_AUDIODRIVER=dummy BUSGAME_MUTE=1 {env} {q(game)} --store {q(store)} --screenshot {q(shot)} {args} &\n"
              "pid=$!\n"
              + FIND_WINDOW + "\n".join(steps) + "\nwait $pid\n")
    with tempfile.NamedTemporaryFile("w", suffix=".sh", delete=False) as f:
        f.write(script)
    try:
        subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {size[0]}x{size[1]}x24", "sh", f.name], check=True)
    finally:
        os.unlink(f.name)
    print("saved", shot)


def saved_pictures(game, store, steps, count, what, log_args=""):
    """Mode 1's first level in a run of the game in a folder of its own, with
    `steps(log, press, hold)` giving the shell lines run while it is up, and
    the pictures its F12 saved (named by frame), in order; there must be
    `count` of them. Yields the pictures' paths while the folder stands."""
    q = shlex.quote
    with tempfile.TemporaryDirectory() as run:
        log = os.path.join(run, "game.log")
        press = "xdotool key --window \"$win\" "
        hold = lambda key, down: f"xdotool {'keydown' if down else 'keyup'} --window \"$win\" {key}"
        script = (f"cd {q(run)}\nSDL_AUDIODRIVER=dummy BUSGAME_MUTE=1 {q(game)} --store {q(store)} "
                  f"--scene Mode1 --ads none {log_args} > {q(log)} 2>&1 &\npid=$!\n" + FIND_WINDOW
                  + "\n".join(steps(log, press, hold)) + "\nkill $pid\nwait $pid || true\n")
        with tempfile.NamedTemporaryFile("w", suffix=".sh", delete=False) as f:
            f.write(script)
        try:
            subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "sh", f.name], check=True)
        finally:
            os.unlink(f.name)
        shots = sorted((f for f in os.listdir(run) if f.startswith("busgame-") and f.endswith(".png")),
                       key=lambda f: int(f[len("busgame-"):-len(".png")]))
        if len(shots) != count:
            sys.exit(f"{what}: {len(shots)} pictures saved, not {count}")
        for name in shots:
            yield os.path.join(run, name)


def pictures_saved(log, n):
    """A shell line that waits until the game has told of `n` pictures saved."""
    return f"until [ $(grep -c 'screenshot saved to' {shlex.quote(log)}) -ge {n} ]; do sleep 0.1; done"


def views_by_a_wall(game, store, out):
    """Each of the chase camera's four views (behind, far behind, high over,
    the driver's seat) with the bus scraping along a building: Mode 1's
    first level, the bus steered off its street into the row of buildings on
    its right and driven on along their wall, then F12 in each view in turn
    (the camera button's key steps the view). The pictures F12 saves are
    named by frame in the game's folder; they are moved to `out` in order."""
    def steps(log, press, hold):
        lines = ["sleep 11",  # the gameplay camera is on 7 s into the level
                 hold("Up", True), hold("Right", True), "sleep 2.5", hold("Right", False), "sleep 2",
                 hold("Up", False), "sleep 1.5"]
        for k in range(4):
            lines += [press + "F12", pictures_saved(log, k + 1), press + "c", "sleep 2.5"]
        return lines
    for k, shot in enumerate(saved_pictures(game, store, steps, 4, "the views by a wall")):
        dest = out(f"camera-view{k + 1}-wall.png")
        shutil.move(shot, dest)
        print("saved", dest)


def recovery(game, store, out):
    """A recovery: Mode 1's first level, the bus steered off its street into
    the buildings on its right and held there against them (F12 saves it
    there), then the RECOVER control's key (R); once the game logs the
    recovery and the screen has faded back in, F12 saves the bus put back
    on its route, facing along it. The pictures are moved to `out`."""
    def steps(log, press, hold):
        return ["sleep 11",  # the gameplay camera is on 7 s into the level
                hold("Up", True), hold("Right", True), "sleep 2.5", hold("Right", False), "sleep 2",
                hold("Up", False), "sleep 1",
                press + "F12", pictures_saved(log, 1),
                press + "r", f"until grep -q 'recovered the bus to route point' {shlex.quote(log)}; do sleep 0.1; done",
                "sleep 1.5",  # the fade back in (0.35 s) and the camera settling behind the bus
                press + "F12", pictures_saved(log, 2)]
    shots = saved_pictures(game, store, steps, 2, "the recovery", log_args="--log")
    for name, shot in zip(("recovery-stuck.png", "recovery.png"), shots):
        dest = out(name)
        shutil.move(shot, dest)
        print("saved", dest)


# A street of each mode by day and at dusk: (picture, mode scene, level (0
# the first), seconds of the autopilot's driving). The dusk levels are the
# ones the mode scripts light so (DUSK_LEVELS in tools/scenes/mode*.py).
STREETS = [
    ("mode1-street-day.png", "Mode1", 0, 16),
    ("mode1-street-dusk.png", "Mode1", 3, 16),
    ("mode2-street-day.png", "Mode2", 4, 20),
    ("mode2-street-dusk.png", "Mode2", 6, 20),
    ("mode3-street-day.png", "Mode3", 0, 16),
    ("mode3-street-dusk.png", "Mode3", 1, 16),
]


def streets(game, store, out):
    """The autopilot driving each of STREETS' levels, the last frame kept."""
    for name, scene, level, seconds in STREETS:
        session(game, store, out(name), f"--scene {scene} --autopilot --ads none --quit-after {seconds}", [],
                env=f"BUSGAME_LEVEL={level}")


def buses(game, player, tmp, out, level_list=False):
    """The buses: each of the garage's on the turntable, the city bus in its
    street, boarding at its stop and traffic passing it there (with `level_list`, the mode
    choice's level list between them, as the full set takes it)."""
    # Each of the garage's buses on the turntable, a few seconds after it is shown.
    for k, name in enumerate(["city-bus", "double-decker", "coach"]):
        session(game, player, out(f"garage-{name}.png"), f"--scene Main --quit-after {6 + k}",
                [click("Main", "playButton", 2.5)] + [click("Main", "nextVehicle", 0.5) for _ in range(k)])
    if level_list:
        # (No adverts: the mode choice would open with one in front.)
        session(game, player, out("level-list.png"), "--scene Main --ads none --quit-after 6.5",
                [click("Main", "playButton", 2.5), click("Main", "selectButton", 1.0),
                 click("Main", "modeButton1", 1.0)])
        # Mode 1 while driving: the autopilot at the wheel, on its way to the stop.
        session(game, player, out("mode1-driving.png"), "--scene Mode1 --autopilot --quit-after 16", [])
    # The city bus at its first level's start, as the opening's camera shows it in its street.
    session(game, player, out("bus-street.png"), "--scene Mode1 --ads none --quit-after 4", [])
    # The bus at its first stop, a passenger stepping in through the open door.
    session(game, player, out("stop-boarding.png"), "--scene Mode1 --autopilot --ads none --quit-after 24", [])
    # Traffic on (the main menu's switch): the autopilot's bus held at its
    # stop, brake lights lit, as a car of its level passes.
    busy = os.path.join(tmp, "traffic.db")
    shutil.copy(player, busy)
    subprocess.run([game, "--console", "--store", busy], input="setpref int Traffic_OK 6\nquit\n", text=True,
                   check=True, stdout=subprocess.DEVNULL)
    session(game, busy, out("traffic.png"), "--scene Mode1 --autopilot --ads none --quit-after 30", [])


def click(scene, wanted, after):
    x, y = centre(scene, wanted)
    return f"sleep {after}\nxdotool mousemove --window \"$win\" {x} {y}\nsleep 0.2\nxdotool click --window \"$win\" 1"


def returning_player(game, tmp):
    """A store in `tmp` of a returning player: consent given, name saved,
    some coins earned."""
    player = os.path.join(tmp, "player.db")
    setup = os.path.join(tmp, "setup.txt")
    with open(setup, "w") as f:
        f.write("setpref int PPP 5\nsetpref int PF_Panel 10\nsetpref string name \"Alex\"\n"
                "setpref int TotalCash 12500\nsetpref int TotalCash_Purple 300\nsetpref int TotalCash_Diomnd 200\n"
                "quit\n")
    subprocess.run([game, "--headless", "--script", setup, "--store", player], check=True)
    return player


def hud_and_panels(game, store, out):
    """The shared driving display and panels, as a player reaches them: each
    mode's display with the advert banner showing across the top (it comes
    back after the ad break of a pause and stays while the player drives on),
    the pause panel with the settings (Mode 2), the settings opened over the
    pause panel (Mode 1), the completion panel (Mode 3), and the fail panel naming what failed the level
    (Mode 3's first level driven straight on, past the right turn and into
    the closed road)."""
    # Mode 1: the controls show about 8 s into the level; a pause is up
    # 7.2 s after the press (its ad break, then the loading panel), and a
    # resume gives the level back 7 s after its press.
    pause1 = [click("Mode1", "pauseButton", 11)]
    session(game, store, out("hud-mode1-banner.png"), "--scene Mode1 --quit-after 30",
            pause1 + [click("Mode1", "resumeButton", 9.5)])
    session(game, store, out("panel-settings.png"), "--scene Mode1 --quit-after 23",
            pause1 + [click("Mode1", "settingsButton", 9.5)])
    # Mode 2's first level opens with its intro, about 9 s.
    pause2 = [click("Mode2", "pauseButton", 12)]
    session(game, store, out("panel-pause.png"), "--scene Mode2 --quit-after 23", pause2)
    session(game, store, out("hud-mode2-banner.png"), "--scene Mode2 --quit-after 32",
            pause2 + [click("Mode2", "Resume", 9.5)])
    # Mode 3 opens with the level's instructions; DRIVE shows the display.
    # Its pause panel is up 2 s after the press, and resume is at once.
    drive = [click("Mode3", "CloseButton", 3)]
    session(game, store, out("hud-mode3-banner.png"), "--scene Mode3 --quit-after 22",
            drive + [click("Mode3", "pauseButton", 3), click("Mode3", "ResumeButton", 7)])
    # The autopilot drives Mode 3's first level to its end; the completion
    # panel is up about 60 s in.
    session(game, store, out("panel-complete.png"), "--scene Mode3 --autopilot --ads none --quit-after 75", [])
    hold = lambda key, down: f"xdotool {'keydown' if down else 'keyup'} --window \"$win\" {key}"
    session(game, store, out("panel-fail.png"), "--scene Mode3 --quit-after 34",
            drive + ["sleep 1", hold("Up", True), "sleep 20", hold("Up", False)])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--game", default=None)
    p.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots"))
    p.add_argument("--only", choices=["hud", "recovery", "streets", "buses"],
                   help="take those pictures alone (hud: the driving display and the panels)")
    a = p.parse_args()
    if a.game is None:
        subprocess.run([os.path.join(ROOT, "scripts", "deps.sh")], check=True)
        subprocess.run([os.path.join(ROOT, "scripts", "build_release.sh")], check=True, env=dict(os.environ, BUILD_DIR="build-release"))
        a.game = os.path.join(ROOT, "build-release", "busgame")
    # The views' runs start the game from a folder of their own.
    a.game = os.path.abspath(a.game)
    os.makedirs(a.out, exist_ok=True)
    out = lambda name: os.path.join(a.out, name)
    with tempfile.TemporaryDirectory() as tmp:
        if a.only == "recovery":
            recovery(a.game, returning_player(a.game, tmp), out)
            return
        if a.only == "hud":
            hud_and_panels(a.game, returning_player(a.game, tmp), out)
            return
        if a.only == "streets":
            streets(a.game, os.path.join(tmp, "streets.db"), out)
            return
        if a.only == "buses":
            buses(a.game, returning_player(a.game, tmp), tmp, out)
            return
        fresh = os.path.join(tmp, "fresh.db")
        session(a.game, fresh, out("consent.png"), "--quit-after 2", [])

        player = returning_player(a.game, tmp)
        session(a.game, player, out("main-menu.png"), "--scene Main --quit-after 3", [])
        session(a.game, player, out("garage.png"), "--scene Main --quit-after 4.5", [click("Main", "playButton", 2.5)])
        buses(a.game, player, tmp, out, level_list=True)
        session(a.game, player, out("mode2.png"), "--scene Mode2 --quit-after 6", [])
        session(a.game, player, out("mode3.png"), "--scene Mode3 --quit-after 5", [])
        # Mode 2's first street with its corner ahead: the autopilot signalling
        # right, the guide's arrow pointing right and its map turning with the road.
        session(a.game, player, out("mode2-guide-turn.png"), "--scene Mode2 --autopilot --ads none --quit-after 24", [])
        # The main menu with the top banner showing, on a short window and on
        # a phone held sideways: the game started from the splash, which asks
        # for the banner.
        for size in ((1280, 590), (2400, 1080)):
            name = f"{size[0]}x{size[1]}"
            session(a.game, player, out(f"main-menu-banner-{name}.png"), f"--size {name} --quit-after 8", [], size)
        # A street of each mode, by day and at dusk.
        streets(a.game, player, out)
        # The shared driving display with a banner up, and the shared panels.
        hud_and_panels(a.game, player, out)
        # The four camera views with the bus along a building's wall: no view goes into it.
        views_by_a_wall(a.game, player, out)
        # The bus put back on its route by the RECOVER control.
        recovery(a.game, player, out)
        # The settings with what is set lit and the rest dimmed: the menu's with
        # the music turned off and the traffic on (last: the traffic stays on
        # in this store).
        session(a.game, player, out("settings-menu.png"), "--scene Main --ads none --quit-after 6",
                [click("Main", "mainBtn0", 2.5), click("Main", "setting1_off", 0.8),
                 click("Main", "setting3_on", 0.5)])


if __name__ == "__main__":
    main()
