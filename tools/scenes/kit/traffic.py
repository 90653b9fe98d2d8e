"""Traffic: the lanes cars drive (closed loops or one-way runs) and the cars
on them. A traffic car drives its lane from the point after where it
stands; the bus holds it still while they touch."""
import math

from .objects import body, box_collider, obj
from .parts import heading

CAR_TAG = "Car"


def lane(key, points, speed, loop=True, id=None, note=None, points_first=False):
    """A TrafficLane: the points (already written as the file writes them),
    the cars' speed on it, and whether it loops. Mode 1 writes the points
    first."""
    c = {"type": "TrafficLane"}
    if points_first:
        c["points"] = points
    c["loop"] = loop
    c["speed"] = speed
    if not points_first:
        c["points"] = points
    return obj(key, comps=[c], id=id, note=note)


def car_mover():
    """How a car speeds up and brakes: the same for every traffic car."""
    return {"type": "CarMover", "maxSpeed": 12, "acceleration": 3, "braking": 9}


def driver(lane_id, start_point, speed=0.0):
    """A TrafficCar on lane `lane_id`, driving for point `start_point` first;
    `speed` other than the lane's when given."""
    d = {"type": "TrafficCar", "lane": lane_id, "startPoint": start_point}
    if speed:
        d["speed"] = speed
    return d


def car(key, pos, yaw, paint, collider_size, lane_id=None, start_point=None, speed=0.0, children=None,
        paint_first=False, collider_size_first=False, id=None, note=None):
    """A car with body, collider and mover; with a lane it is traffic and
    drives it. `paint` is its body's mesh, written first or last as its file
    does."""
    comps = [body(1200, 0.05), box_collider(collider_size, size_first=collider_size_first), car_mover()]
    if lane_id:
        comps.append(driver(lane_id, start_point, speed))
    comps = [paint] + comps if paint_first else comps + [paint]
    return obj(key, pos, (0, yaw, 0), comps, children, id=id, tag=CAR_TAG, note=note)


def nearest_on_lane(points, x, z, loop=True):
    """The spot on the lane through `points` (x, z) nearest (x, z): where it
    is, the lane's heading there and the index of the point a car there
    drives for next. The spot must be on the lane (a car placed by hand)."""
    best = None
    for i in range(len(points) if loop else len(points) - 1):
        (ax, az), (bx, bz) = points[i], points[(i + 1) % len(points)]
        dx, dz = bx - ax, bz - az
        t = max(0.0, min(1.0, ((x - ax) * dx + (z - az) * dz) / max(1e-9, dx * dx + dz * dz)))
        px, pz = ax + dx * t, az + dz * t
        d = math.hypot(px - x, pz - z)
        if best is None or d < best[0]:
            best = (d, (px, pz), heading(dx, dz), (i + 1) % len(points))
    assert best[0] < 0.5, ("not on the lane", x, z, best)
    return best[1], best[2], best[3]


def loop_length(points):
    return sum(math.hypot(points[(k + 1) % len(points)][0] - p[0], points[(k + 1) % len(points)][1] - p[1])
               for k, p in enumerate(points))


def pose_along(points, along):
    """Where a car is `along` metres round the closed lane through `points`:
    its position, heading (0 to 360) and the index of the next point."""
    n = len(points)
    while True:
        for k in range(n):
            p, q = points[k], points[(k + 1) % n]
            L = math.hypot(q[0] - p[0], q[1] - p[1])
            if along <= L:
                t = along / L
                return ((p[0] + (q[0] - p[0]) * t, 0.0, p[1] + (q[1] - p[1]) * t),
                        heading((q[0] - p[0]) / L, (q[1] - p[1]) / L) % 360, (k + 1) % n)
            along -= L
