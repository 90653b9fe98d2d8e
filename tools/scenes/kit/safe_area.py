"""Where the adverts' banner slots show on the 1280x720 reference canvas,
which the window fits to its size uniformly (so a rectangle clear of them
here is clear of them on every screen): the top banner, 728x64 centred on
the top edge, and the rectangle, 300x250, 8 pixels in from the bottom-left
corner. The same figures as the engine's ad slots (engine/services/AdSlots.h);
the layout test holds every screen of the game clear of them whenever they
show."""

CANVAS_W, CANVAS_H = 1280, 720

BANNER_TOP_W, BANNER_TOP_H = 728, 64
BANNER_TOP = ((CANVAS_W - BANNER_TOP_W) / 2, 0, BANNER_TOP_W, BANNER_TOP_H)

RECT_W, RECT_H, RECT_MARGIN = 300, 250, 8
RECT_BOTTOM_LEFT = (RECT_MARGIN, CANVAS_H - RECT_MARGIN - RECT_H, RECT_W, RECT_H)

# The first row under the top banner, and the first column right of the
# rectangle, with a gap so that nothing touches an advert's edge.
GAP = 8
BELOW_BANNER = BANNER_TOP_H + GAP
RIGHT_OF_RECT = RECT_MARGIN + RECT_W + GAP
ABOVE_RECT = CANVAS_H - RECT_MARGIN - RECT_H - GAP


def overlaps(a, b):
    """True when the rectangles (x, y, w, h) share any area."""
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]
