"""The scene kit: what every scene script builds its scenes from.

    objects  objects and how a file spells them (Layout); common components:
             audio, body, camera, box collider
    output   the files' layouts on disk and the scripts' command line
    parts    meshes, one-mesh parts, look-at and heading maths
    ui       rectangles, text, images, buttons, labels, panels, button actions
    streets  road slabs, kerbs and pavements, buildings, trees, people
    people   people who walk: legs and arms the game swings as they go, and
             a walk of their own (a passenger to the bus's door and in)
    volumes  trigger volumes the level's classes react to by tag
    traffic  traffic lanes and cars, and where a car stands on its lane
    hud      the driving display every mode has: chase camera and its views,
             the driving controls, and the display's controls (pause, clock,
             camera and its view, recover, wheel or steering buttons,
             indicators, horn, pedals), each in one place with one look
    panels   the levels' panels, the same in every mode: pause with the
             settings, completion, fail
    blocks   a district's street network (widths, bends, junctions and their
             cut corners, roundabouts), the way a vehicle drives through it,
             and the buildings and trees that fill the frontage
    city     a town's streets on a grid (straight streets, curves, a
             roundabout, bridges), the lanes driven round its corners and
             roundabout, the checks that keep a traffic loop off a route, and
             the buildings lining its blocks clear of every kerb
    palette  the shared colours

A scene script picks its Layout with objects.use() before building.
"""
