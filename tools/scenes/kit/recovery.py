"""The recover control, the same in every mode: a button that puts a bus
stuck off the road back on its route (RouteRecovery, which also does it by
itself once the bus has stood off its route for 8 s), and the full-screen
image it darkens the screen with while it moves the bus.

The button goes among a mode's driving controls, so that it shows only while
the player drives (not in an intro, nor when a stop or a finish takes the
controls away), where the mode's display has room for it: clear of its other
controls and of the adverts, the banner across the top (x 276 to 1004, y 0
to 64) and the rectangle at the bottom left (x 8 to 308, y 462 to 712). Its
name holds "recover": the window's R key and the gamepad's right stick press
the button of that name.

The fade goes last among the canvas's children, so that it is drawn over
everything else; it shows only while a recovery is under way.
"""
from .objects import obj
from .palette import WHITE
from .ui import anchored, call, picture, press, words

BUTTON = "recoverButton"
FADE = "recoverFade"
CAPTION = "RECOVER"
# Black, and clear until a recovery fades it in.
FADE_COLOUR = "#00000000"
# Three canvases wide and high about the canvas's centre: a screen of
# another shape than the canvas shows more of the scene beside it (the
# canvas is fitted inside it), and the fade covers that too.
FADE_SIZE = (3 * 1280, 3 * 720)


def pieces(anchor, pos, size, colour, caption_size=20):
    """The recover button, placed by `anchor`, `pos` and `size` as
    ui.anchored places a rectangle, and the fade it drives: (button, fade)."""
    caption = obj(BUTTON + "Caption", comps=[anchored(stretched=True), words(CAPTION, caption_size, WHITE)])
    button = obj(BUTTON, id=BUTTON, comps=[anchored(anchor, pos, size), picture(colour),
                                           press([call(BUTTON, "Recover")]),
                                           {"type": "RouteRecovery", "fade": FADE}],
                 children=[caption], note="the recover control: the bus back on its route")
    fade = obj(FADE, id=FADE, active=False, comps=[anchored((0.5, 0.5), (0, 0), FADE_SIZE), picture(FADE_COLOUR)],
               note="the recover control's fade, over everything")
    return button, fade
