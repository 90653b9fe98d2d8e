"""The toast every scene has: a short message over everything, a few seconds
long (a page opened in the browser, a video that gave nothing, a save that
cannot be written). Its canvas is the scene's last object, so it is drawn
over every panel; it sits under the top advert banner, which is 64 px tall
across the middle of the screen, and above the bottom-left advert."""
from .palette import WHITE

TOAST_TOP = 76        # under the top banner
TOAST_W, TOAST_H = 760, 84
TOAST_COLOR = "#0b1424f0"


def toast_canvas():
    """The toast's canvas, written the same in every scene whatever the
    scene's own layout of objects."""
    box = {"id": "toastBox", "name": "toastBox", "active": False, "components": [
        {"type": "UiRect", "anchor": [0.5, 0, 0], "pivot": [0.5, 0, 0], "pos": [0, TOAST_TOP, 0],
         "size": [TOAST_W, TOAST_H, 0], "color": TOAST_COLOR},
        {"type": "Image", "color": TOAST_COLOR}],
        "children": [{"id": "toastWords", "name": "toastWords", "components": [
            {"type": "UiRect", "stretch": True},
            {"type": "Text", "text": "", "fontSize": 26, "color": WHITE, "align": "center"}]}]}
    return {"id": "toast", "name": "toast", "components": [
        {"type": "UiRect", "stretch": True},
        {"type": "Toast", "box": "toastBox", "words": "toastWords"}], "children": [box]}
