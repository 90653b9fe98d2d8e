"""Settings that show what is set: a switch's sides (its ON and OFF buttons,
or WHEEL, BUTTONS and TILT) are lit on the side set and dimmed on the other,
read every frame the switch is on screen; a volume slider shows the stored
volume whenever it comes on screen. The game's SettingSwitch and
StoredVolume do it; these write their components."""

# The store keys and values the switches read (state/Keys.h names them).
TRAFFIC_KEY, TRAFFIC_ON, TRAFFIC_OFF = "Traffic_OK", 6, 0
GAME_SOUNDS_KEY, GAME_SOUNDS_ON, GAME_SOUNDS_OFF = "All_Sounds", 3, 4
MUSIC_VOLUME_KEY = "MY_music"
SOUND_VOLUME_KEY = "MY_Sound"

ON_SIDE, OFF_SIDE = 0, 1


def _switch(reads, sides, **fields):
    c = {"type": "SettingSwitch", "sides": list(sides), "reads": reads}
    c.update(fields)
    return c


def traffic(on, off):
    """The traffic setting, kept in the store: off until turned on."""
    return _switch("store", [on, off], key=TRAFFIC_KEY, values=[TRAFFIC_ON, TRAFFIC_OFF], unsetSide=OFF_SIDE)


def game_sounds(on, off):
    """The levels' game sounds, kept in the store; never set reads on, as
    the levels start with their sounds on."""
    return _switch("store", [on, off], key=GAME_SOUNDS_KEY, values=[GAME_SOUNDS_ON, GAME_SOUNDS_OFF],
                   unsetSide=ON_SIDE)


def music(on, off, swap=False):
    """The music: on while the sound manager's music plays."""
    return _switch("music", [on, off], swap=swap)


def all_sounds(on, off):
    """Every sound of the game: on while the listener is not silent."""
    return _switch("listener", [on, off])


def source_volume(on, off, source):
    """A sound of its own (the menu's clicks): on while its volume is up."""
    return _switch("volume", [on, off], source=source)


def source_enabled(on, off, source, swap=False):
    """A sound switched by enabling its source (Mode 3's horn and engine)."""
    return _switch("enabled", [on, off], source=source, swap=swap)


def steering(wheel, buttons, tilt=None, swap=False):
    """The steering in use: the wheel, the buttons or, where offered, tilt
    (without a tilt side, a switch that shows one side at a time shows the
    wheel's while tilt steers)."""
    return _switch("steering", [wheel, buttons] + ([tilt] if tilt else []), swap=swap)


def stored_volume(key):
    """On a slider: shows the volume under `key` each time it appears."""
    return {"type": "StoredVolume", "key": key}


def showing(o, switch):
    """`o` (a row's label, on screen with its switch's sides) carrying the
    switch."""
    o.setdefault("components", []).append(switch)
    return o
