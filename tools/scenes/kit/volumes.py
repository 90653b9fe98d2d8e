"""Trigger volumes: boxes the bus drives into. Their tags are what the
level's classes react to (named as constants of those classes, such as
Player_M3::kTagFinish); the scene's tags and the code's must agree, and the
content tests hold them to it."""
from .objects import box_collider, obj


def volume(key, tag, pos, size, center=None, rot=None, children=None, comps_after=(), id=None, note=None,
           size_first=False):
    """A trigger box of `size` at `pos` tagged `tag`, standing on the ground
    unless `center` says otherwise; `comps_after` go after the collider (a
    marker painted on the road, the class that reacts)."""
    return obj(key, pos, rot, comps=[box_collider(size, center, trigger=True, size_first=size_first), *comps_after],
               children=children, tag=tag, id=id, note=note)
