"""The colours the scenes share: the studio's yellow, the menus' navy and
cards, the buttons' greens and reds, the people's skin. A scene's own
colours stay in its script."""

# The menus and panels.
NAVY = "#0f1b2d"
BAR = "#0b1424e6"
CARD = "#16304ff2"
DIM = "#000000b4"
# Behind a panel that opens over another one: opaque, so that no text of
# the panel under it shows through.
COVER = "#0a1220"
YELLOW = "#ffc21a"
GREEN = "#2fb344"
RED = "#d63939"
BLUE = "#1e88e5"
GREY = "#5c6b7a"
WHITE = "#ffffff"
PURPLE = "#9b59d0"
CYAN = "#4dd0e1"

# People.
SKIN = "#e0ac69"
