"""The scene kit: what every scene script builds its scenes from.

    objects  objects, their layout in a file, common components
    output   the files' layouts on disk and the scripts' command line
    parts    meshes, one-mesh parts, look-at and heading maths
    ui       rectangles, text, images, buttons, panels, button actions
    palette  the shared colours
"""
