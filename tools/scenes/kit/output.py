"""How the scene files are laid out on disk, and the command line every
scene script shares.

The files are meant to be read and diffed: one object a line (the front end,
Mode 2), one key a line (Mode 1) or the standard indented JSON (Mode 3).
"""
import argparse
import json
import os

from .toast import toast_canvas

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
SCENES = os.path.join(ROOT, "content", "scenes")

# The scene's key that says which script wrote the file (the game reads a
# scene's name, objects and templates, and nothing else of its top level).
GENERATOR_KEY = "generator"

SPACED = (", ", ": ")
COMPACT = (",", ":")


def _object_lines(o, depth, indent, separators):
    """One object a line, its children below it, one indent deeper."""
    pad = indent * depth
    head = json.dumps({k: v for k, v in o.items() if k != "children"}, separators=separators)
    if not o.get("children"):
        return [pad + head]
    lines = [pad + head[:-1] + separators[0] + json.dumps("children") + separators[1] + "["]
    kids = o["children"]
    for i, k in enumerate(kids):
        sub = _object_lines(k, depth + 1, indent, separators)
        if i < len(kids) - 1:
            sub[-1] += ","
        lines += sub
    lines.append(pad + "]}")
    return lines


def object_a_line(scene):
    """The front end's screens: the scene's keys on the first line, then one
    object a line, two spaces a level."""
    objects = ",\n".join("\n".join(_object_lines(o, 1, "  ", SPACED)) for o in scene["objects"])
    head = '{"name": ' + json.dumps(scene["name"])
    if GENERATOR_KEY in scene:
        head += ', ' + json.dumps(GENERATOR_KEY) + ': ' + json.dumps(scene[GENERATOR_KEY])
    return head + ', "objects": [\n' + objects + "\n]}\n"


def object_a_line_compact(scene):
    """Mode 2's city: one object a line without spaces, one space a level,
    the templates after the objects."""
    def c(v):
        return json.dumps(v, separators=COMPACT)

    out = ['{"name":' + c(scene["name"]) + ',']
    if GENERATOR_KEY in scene:
        out.append(c(GENERATOR_KEY) + ':' + c(scene[GENERATOR_KEY]) + ',')
    out.append('"objects":[')
    objects = scene["objects"]
    for i, x in enumerate(objects):
        sub = _object_lines(x, 1, " ", COMPACT)
        if i < len(objects) - 1:
            sub[-1] += ","
        out += sub
    out.append('],')
    out.append('"templates":{')
    items = list(scene["templates"].items())
    for i, (name, t) in enumerate(items):
        sub = _object_lines(t, 1, " ", COMPACT)
        sub[0] = " " + c(name) + ":" + sub[0].lstrip()
        if i < len(items) - 1:
            sub[-1] += ","
        out += sub
    out.append("}}")
    return "\n".join(out) + "\n"


def _key_a_line(v, ind=0):
    pad = " " * ind
    if isinstance(v, dict):
        if all(not isinstance(x, (dict, list)) or (isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x))
               for x in v.values()) and len(json.dumps(v)) < 160:
            return json.dumps(v)
        items = [f'{pad} {json.dumps(k)}: {_key_a_line(x, ind + 1).lstrip()}' for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(v, list):
        if all(not isinstance(x, (dict, list)) for x in v):
            return json.dumps(v)
        return "[\n" + ",\n".join(pad + " " + _key_a_line(x, ind + 1).lstrip() for x in v) + "\n" + pad + "]"
    return json.dumps(v)


def key_a_line(scene):
    """Mode 1's route: one component or object key a line, short values
    (a small component, a vector) inline."""
    return _key_a_line(scene) + "\n"


def indented(scene):
    """Mode 3's city: JSON indented by one space."""
    return json.dumps(scene, indent=1) + "\n"


def generator_of(script):
    """What a scene file says of the script that wrote it."""
    return os.path.relpath(os.path.abspath(script), ROOT) + ": edit it and run tools/scenes/make_all.py"


def marked(scene, script):
    """The scene as every script writes it: the generator key after its
    name, and after its own objects what every scene has (the toast, drawn
    over everything)."""
    out = {"name": scene["name"], GENERATOR_KEY: generator_of(script)}
    out.update((k, v) for k, v in scene.items() if k != "name")
    out["objects"] = list(out["objects"]) + [toast_canvas()]
    return out


# Where this run writes its scenes (run() sets it).
_written_to = SCENES


def written_scene(name):
    """The scene `name` as this run wrote it, or as content/scenes has it
    when this run does not write it."""
    path = os.path.join(_written_to, name + ".json")
    if not os.path.exists(path):
        path = os.path.join(SCENES, name + ".json")
    with open(path) as f:
        return json.load(f)


def component_of(scene, cls):
    """The first component of class `cls` in the scene."""
    def search(objects):
        for o in objects:
            for c in o.get("components", []):
                if c.get("type") == cls:
                    return c
            found = search(o.get("children", []))
            if found:
                return found
        return None
    found = search(scene["objects"])
    assert found, f"no {cls} in the scene {scene.get('name')}"
    return found


def run(scenes, description):
    """The command line of a scene script: writes what `scenes()` gives
    (pairs of scene name and file text) into content/scenes, or --out DIR."""
    global _written_to
    ap = argparse.ArgumentParser(description=description)
    ap.add_argument("--out", default=SCENES, help="the folder to write into (default: content/scenes)")
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    _written_to = args.out
    for name, text in scenes():
        path = os.path.join(args.out, name + ".json")
        with open(path, "w") as f:
            f.write(text)
        inside = os.path.commonpath([ROOT, os.path.abspath(path)]) == ROOT
        print("wrote", os.path.relpath(path, ROOT) if inside else path)
