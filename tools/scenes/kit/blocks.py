"""City blocks: a district's streets and what stands between them.

A street is a centre line (x, z points) of some width whose bends are
rounded to a radius; where streets meet, each one's kerbs and pavements stop
at the other's carriageway, so a T-junction or a crossing needs nothing of
its own. The inner corner of a junction a bus turns at is cut back (a
chamfer), or the bus's rear wheels would ride over the kerb. A roundabout is
a ring round an island; the streets that reach it run into its ring. The
buildings fill the frontage of every street, kept clear of every carriageway
and pavement, of one another and of what the district keeps free (a stop's
shelter, a square, water); trees line the pavements.

Metres, Y up, on the ground plane as (x, z); a heading of 0 faces +Z and 90
faces +X, and right of a heading is (z, -x), as kit.parts has it.
"""
import math

from .objects import box_collider, camera_blocker, obj
from .parts import crossing, heading, mesh, roof_detail
from .streets import building, slab

# ---------------------------------------------------------------- plane maths


def add(a, b, s=1.0):
    return (a[0] + b[0] * s, a[1] + b[1] * s)


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def length(a):
    return math.hypot(a[0], a[1])


def unit(a):
    n = length(a)
    return (a[0] / n, a[1] / n)


def right_of(d):
    return (d[1], -d[0])


def turns_right(d_in, d_out):
    return dot(right_of(d_in), d_out) > 0


def seg_dist(p, a, b):
    """How far p is from the segment a-b, and where along it (0..1) the nearest point is."""
    ab = sub(b, a)
    L2 = max(1e-12, dot(ab, ab))
    t = max(0.0, min(1.0, dot(sub(p, a), ab) / L2))
    return length(sub(p, add(a, ab, t))), t


def line_cross(p, d, q, e):
    """Where the lines p + t d and q + u e cross."""
    den = d[0] * e[1] - d[1] * e[0]
    t = ((q[0] - p[0]) * e[1] - (q[1] - p[1]) * e[0]) / den
    return add(p, d, t)


def in_polygon(p, poly):
    inside = False
    n = len(poly)
    for i in range(n):
        a, b = poly[i], poly[(i + 1) % n]
        if (a[1] > p[1]) != (b[1] > p[1]):
            x = a[0] + (p[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1])
            if x > p[0]:
                inside = not inside
    return inside


def _segments_cross(a, b, c, d):
    def side(p, q, r):
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0])
    d1, d2, d3, d4 = side(c, d, a), side(c, d, b), side(a, b, c), side(a, b, d)
    return (d1 > 0) != (d2 > 0) and (d3 > 0) != (d4 > 0)


def polygon_seg_dist(poly, a, b):
    """How far a convex polygon is from the segment a-b (0 when they touch)."""
    if in_polygon(a, poly) or in_polygon(b, poly):
        return 0.0
    best = min(seg_dist(p, a, b)[0] for p in poly)
    n = len(poly)
    for i in range(n):
        c, d = poly[i], poly[(i + 1) % n]
        if _segments_cross(a, b, c, d):
            return 0.0
        best = min(best, seg_dist(a, c, d)[0], seg_dist(b, c, d)[0])
    return best


def polygons_overlap(p, q, margin=0.0):
    """Whether two convex polygons come closer than `margin` (separating axes)."""
    for poly in (p, q):
        n = len(poly)
        for i in range(n):
            e = sub(poly[(i + 1) % n], poly[i])
            ax = unit(right_of(e))
            a = [dot(v, ax) for v in p]
            b = [dot(v, ax) for v in q]
            if max(a) + margin <= min(b) or max(b) + margin <= min(a):
                return False
    return True


def box_corners(centre, yaw, across, along):
    """The corners of a box standing at `centre`, turned to heading `yaw`."""
    d = (math.sin(math.radians(yaw)), math.cos(math.radians(yaw)))
    r = right_of(d)
    return [add(add(centre, r, sx * across / 2), d, sz * along / 2) for sx, sz in ((1, 1), (1, -1), (-1, -1), (-1, 1))]


# ---------------------------------------------------------------- lines

# How finely a bend is drawn: a chord every this many degrees; a
# roundabout's kerb and pavement in pieces about this many metres long.
BEND_STEP = 6.0
RING_PIECE = 4.0


def fillet_points(a, v, b, r, step=BEND_STEP):
    """The arc of radius r that rounds the corner v between the legs from a
    and to b, from where it leaves the first leg to where it meets the second."""
    u, w = unit(sub(v, a)), unit(sub(b, v))
    turn = math.acos(max(-1.0, min(1.0, dot(u, w))))
    if turn < 1e-6 or r <= 0:
        return [v]
    t = r * math.tan(turn / 2)
    t1, t2 = add(v, u, -t), add(v, w, t)
    n = right_of(u) if turns_right(u, w) else (-right_of(u)[0], -right_of(u)[1])
    o = add(t1, n, r)
    a1 = math.atan2(t1[1] - o[1], t1[0] - o[0])
    a2 = math.atan2(t2[1] - o[1], t2[0] - o[0])
    sweep = (a2 - a1 + math.pi) % (2 * math.pi) - math.pi
    k = max(1, int(math.ceil(abs(math.degrees(sweep)) / step)))
    return [(o[0] + r * math.cos(a1 + sweep * j / k), o[1] + r * math.sin(a1 + sweep * j / k)) for j in range(k + 1)]


def rounded(points, radii):
    """The polyline through `points` with corner i (1-based, interior) rounded
    to radii[i - 1] (a number for every corner, or one for all; 0 keeps it sharp)."""
    if not isinstance(radii, (list, tuple)):
        radii = [radii] * max(0, len(points) - 2)
    out = [points[0]]
    for i in range(1, len(points) - 1):
        out += fillet_points(points[i - 1], points[i], points[i + 1], radii[i - 1])
    out.append(points[-1])
    # drop points that coincide
    clean = [out[0]]
    for p in out[1:]:
        if length(sub(p, clean[-1])) > 1e-6:
            clean.append(p)
    return clean


class Polyline:
    """A line through points, measured along its length."""

    def __init__(self, pts):
        self.pts = list(pts)
        self.s = [0.0]
        for a, b in zip(self.pts, self.pts[1:]):
            self.s.append(self.s[-1] + length(sub(b, a)))
        self.length = self.s[-1]

    def at(self, s):
        """The point at distance s along, and the direction there."""
        s = max(0.0, min(self.length, s))
        for i in range(len(self.pts) - 1):
            if s <= self.s[i + 1] + 1e-9 or i == len(self.pts) - 2:
                a, b = self.pts[i], self.pts[i + 1]
                d = unit(sub(b, a))
                return add(a, d, s - self.s[i]), d
        raise AssertionError("empty line")

    def project(self, p):
        """The distance along the line of the point nearest p, and how far p is from it."""
        best = (1e18, 0.0)
        for i in range(len(self.pts) - 1):
            d, t = seg_dist(p, self.pts[i], self.pts[i + 1])
            if d < best[0]:
                best = (d, self.s[i] + t * (self.s[i + 1] - self.s[i]))
        return best[1], best[0]

    def offset(self, off):
        """The parallel line `off` to the right (left when negative)."""
        n = len(self.pts)
        out = []
        for i in range(n):
            if i == 0:
                r = right_of(unit(sub(self.pts[1], self.pts[0])))
                k = 1.0
            elif i == n - 1:
                r = right_of(unit(sub(self.pts[-1], self.pts[-2])))
                k = 1.0
            else:
                r1 = right_of(unit(sub(self.pts[i], self.pts[i - 1])))
                r2 = right_of(unit(sub(self.pts[i + 1], self.pts[i])))
                r = unit(add(r1, r2))
                k = 1.0 / max(0.2, dot(r, r1))
            out.append(add(self.pts[i], r, off * k))
        return Polyline(out)

    def extended(self, by):
        """The line run on `by` metres past both ends."""
        if by <= 0:
            return self
        pts = list(self.pts)
        pts[0] = add(pts[0], unit(sub(pts[0], pts[1])), by)
        pts[-1] = add(pts[-1], unit(sub(pts[-1], pts[-2])), by)
        return Polyline(pts)

    def dense(self, step):
        """Points along the line no more than `step` apart, every corner among them."""
        out = [self.pts[0]]
        for a, b in zip(self.pts, self.pts[1:]):
            L = length(sub(b, a))
            k = max(1, int(math.ceil(L / step)))
            out += [add(a, sub(b, a), j / k) for j in range(1, k + 1)]
        return out


def straight_runs(points, tolerance=0.03):
    """A line of points cut into the fewest straight pieces that stay within
    `tolerance` of it."""
    pieces = []
    i = 0
    while i < len(points) - 1:
        j = i + 1
        while j + 1 < len(points):
            a, b = points[i], points[j + 1]
            if all(seg_dist(points[k], a, b)[0] <= tolerance for k in range(i + 1, j + 1)):
                j += 1
            else:
                break
        pieces.append((points[i], points[j]))
        i = j
    return pieces


# ---------------------------------------------------------------- the look

# A zebra crossing: its depth along the street, how far it stands back from
# the carriageway the street opens onto, how short of each kerb its bars
# stop, and how straight the street must run under it (the cosine between
# the directions at its two edges).
CROSSING_DEPTH = 3.0
CROSSING_GAP = 1.5
CROSSING_INSET = 0.8
CROSSING_STRAIGHT = 0.995


class Look:
    """The colours and sizes a district's streets are drawn with."""

    def __init__(self, asphalt="#3b3d42", marking="#f2f2e6", kerb="#b9b6ad", pavement="#9c9a94",
                 island="#5f9a4a", kerb_width=0.25, kerb_height=0.18, pavement_height=0.14, road_height=0.04):
        self.asphalt, self.marking, self.kerb, self.pavement, self.island = asphalt, marking, kerb, pavement, island
        self.kerb_width, self.kerb_height = kerb_width, kerb_height
        self.pavement_height, self.road_height = pavement_height, road_height


# ---------------------------------------------------------------- the network

class Street:
    """A street: its centre line, its width, the pavement each side (0: none)
    and whether a dashed line runs down its middle."""

    def __init__(self, key, points, width, bends=0.0, pavement=3.0, centre_line=True, pavements=(True, True),
                 end_kerbs=(False, False), pavement_ends=0.0):
        self.key = key
        self.pavement_ends = pavement_ends   # metres the pavements run on past the street's ends
        self.line = Polyline(rounded(points, bends))
        self.half = width / 2
        self.pavement = pavement
        self.centre_line = centre_line
        self.pavements = pavements
        self.end_kerbs = end_kerbs
        # The carriageway's pieces: a rectangle along each chord, drawn a
        # little longer at a bend so that the outside of the bend is closed.
        pts = self.line.pts
        self.pieces = []
        for i in range(len(pts) - 1):
            a, b = pts[i], pts[i + 1]
            d = unit(sub(b, a))
            ext = [0.0, 0.0]
            for end, j in ((0, i), (1, i + 1)):
                if 0 < j < len(pts) - 1:
                    u, w = unit(sub(pts[j], pts[j - 1])), unit(sub(pts[j + 1], pts[j]))
                    turn = math.acos(max(-1.0, min(1.0, dot(u, w))))
                    ext[end] = self.half * math.tan(turn / 2) + 0.05
            self.pieces.append((add(a, d, -ext[0]), add(b, d, ext[1])))

    def covers(self, p, margin=0.0):
        """Whether p lies on the carriageway, grown sideways by `margin` (its ends stay)."""
        for a, b in self.pieces:
            ab = sub(b, a)
            L = length(ab)
            d = (ab[0] / L, ab[1] / L)
            t = dot(sub(p, a), d)
            if -1e-6 <= t <= L + 1e-6 and abs(dot(sub(p, a), right_of(d))) < self.half + margin:
                return True
        return False

    def overlaps(self, poly):
        """Whether a polygon reaches onto the carriageway."""
        for a, b in self.pieces:
            d = unit(sub(b, a))
            rect = box_corners(add(a, sub(b, a), 0.5), heading(*d), 2 * self.half, length(sub(b, a)))
            if polygons_overlap(poly, rect):
                return True
        return False

    def clear_of(self, poly, room):
        """Whether a polygon keeps `room` metres beyond the carriageway's sides."""
        for a, b in self.pieces:
            if polygon_seg_dist(poly, a, b) < self.half + room:
                return False
        return True


class Roundabout:
    """A ring round an island: `outer` is the ring's outer edge, `island` the
    island's radius. `landmark` stands on the island."""

    def __init__(self, key, centre, outer, island, pavement=3.0, landmark=None):
        self.key, self.centre, self.outer, self.island = key, centre, outer, island
        self.pavement = pavement
        self.landmark = landmark

    def covers(self, p, margin=0.0):
        return length(sub(p, self.centre)) < self.outer + margin

    def overlaps(self, poly):
        """Whether a polygon reaches onto the carriageway."""
        for a, b in self.pieces:
            d = unit(sub(b, a))
            rect = box_corners(add(a, sub(b, a), 0.5), heading(*d), 2 * self.half, length(sub(b, a)))
            if polygons_overlap(poly, rect):
                return True
        return False

    def clear_of(self, poly, room):
        r = self.outer + room
        if in_polygon(self.centre, poly):
            return False
        n = len(poly)
        return all(seg_dist(self.centre, poly[i], poly[(i + 1) % n])[0] >= r for i in range(n))


class Chamfer:
    """The inner corner of a turn cut back: the kerbs that met at `corner`
    stop `size` metres short of it, a kerb runs across, and the corner is
    road. `back` and `ahead` are the two kerbs' directions away from the
    corner (back along the street the bus leaves, ahead along the one it
    turns into)."""

    def __init__(self, corner, back, ahead, size):
        self.corner = corner
        self.t1 = add(corner, back, size)
        self.t2 = add(corner, ahead, size)
        self.triangle = [corner, self.t1, self.t2]

    def covers(self, p, margin=0.0):
        if in_polygon(p, self.triangle):
            return True
        return margin > 0 and any(seg_dist(p, a, b)[0] < margin
                                  for a, b in ((self.t1, self.t2), (self.corner, self.t1), (self.corner, self.t2)))


def turn_chamfer(street_in, d_in, street_out, d_out, junction, size):
    """The chamfer of a turn at `junction` from one street (driving d_in) into
    another (d_out): at the corner of their kerbs on the side turned to."""
    side = 1 if turns_right(d_in, d_out) else -1
    p = add(junction, right_of(d_in), side * street_in.half)
    q = add(junction, right_of(d_out), side * street_out.half)
    corner = line_cross(p, d_in, q, d_out)
    return Chamfer(corner, (-d_in[0], -d_in[1]), d_out, size)


class Network:
    """The streets, roundabouts and chamfers of a district, and the pieces
    that draw them."""

    def __init__(self, look=None):
        self.look = look or Look()
        self.streets = []
        self.rounds = []
        self.chamfers = []

    def street(self, *args, **kw):
        s = Street(*args, **kw)
        self.streets.append(s)
        return s

    def roundabout(self, *args, **kw):
        r = Roundabout(*args, **kw)
        self.rounds.append(r)
        return r

    def chamfer(self, c):
        self.chamfers.append(c)
        return c

    # What is road: the carriageways (and what else counts), for cutting kerbs and pavements.
    def _on_other_road(self, p, own, margin, corner_margin):
        """Whether p is on a carriageway other than `own`'s (grown sideways by
        `margin`; a roundabout's ring and, unless `corner_margin` is None, a
        chamfer by `corner_margin`)."""
        for s in self.streets:
            if s is not own and s.covers(p, margin):
                return True
        for r in self.rounds:
            if r is not own and r.covers(p, corner_margin if corner_margin is not None else margin):
                return True
        return corner_margin is not None and any(c.covers(p, corner_margin) for c in self.chamfers)

    def paved(self, p, margin=0.0):
        """Whether p is on a carriageway (grown by `margin`)."""
        return self._on_other_road(p, None, margin, margin)

    def clear(self, poly, margin):
        """Whether a footprint keeps `margin` beyond every pavement (and the
        pavement behind a chamfer)."""
        kerb = self.look.kerb_width
        if not all(s.clear_of(poly, kerb + s.pavement + margin) for s in self.streets):
            return False
        if not all(r.clear_of(poly, kerb + r.pavement + margin) for r in self.rounds):
            return False
        return not any(polygons_overlap(poly, c.triangle, kerb + 3.0 + margin) for c in self.chamfers)

    def _edge(self, key, line, own, width, height, color, cut_margin, corner_margin, step=1.0, inner=0.0):
        """Slabs along `line`, `width` wide, wherever it is not on another
        road. A chamfer cuts it where its edge `inner` metres towards its own
        street's middle crosses the chamfer."""
        pts = line.dense(step)

        def probe(p):
            if inner <= 0:
                return p
            s, off = own.line.project(p)
            foot = own.line.at(s)[0]
            return add(foot, unit(sub(p, foot)), off - inner)

        keep = [not self._on_other_road(p, own, cut_margin, None)
                and not any(c.covers(probe(p), corner_margin) for c in self.chamfers) for p in pts]
        out, run = [], []
        for p, k in zip(pts + [None], keep + [False]):
            if k:
                run.append(p)
                continue
            if len(run) >= 2:
                for a, b in straight_runs(run):
                    L = length(sub(b, a))
                    if L < 0.3:
                        continue
                    m = add(a, sub(b, a), 0.5)
                    out.append(slab(f"{key}_{len(out)}", (m[0], 0, m[1]), (width, height, L + 0.1), color,
                                    rot=(0, heading(*sub(b, a)), 0)))
            run = []
        return out

    def pieces(self, dash_every=10.0, dash=3.5):
        """Everything that draws the network."""
        lk = self.look
        out = []
        for s in self.streets:
            kids = []
            for i, (a, b) in enumerate(s.pieces):
                m = add(a, sub(b, a), 0.5)
                kids.append(slab(f"Road{i}", (m[0], 0, m[1]), (2 * s.half, lk.road_height, length(sub(b, a))), lk.asphalt,
                                 rot=(0, heading(*sub(b, a)), 0)))
            if s.centre_line:
                t, k = 7.0 + dash / 2, 0
                while t < s.line.length - 7.0:
                    p, d = s.line.at(t)
                    if not self._on_other_road(p, s, 2.0, 2.0):
                        kids.append(obj(f"Dash{k}", pos=(p[0], lk.road_height + 0.005, p[1]), rot=(0, heading(*d), 0),
                                        comps=[mesh("box", (0.18, 0.01, dash), lk.marking, emissive=True)]))
                        k += 1
                    t += dash_every
            for side, name in ((1, "R"), (-1, "L")):
                kerb = s.line.offset(side * (s.half + lk.kerb_width / 2))
                kids += self._edge(f"Kerb{name}", kerb, s, lk.kerb_width, lk.kerb_height, lk.kerb, 0.05, 0.1)
                if s.pavement > 0 and s.pavements[0 if side > 0 else 1]:
                    walk = s.line.offset(side * (s.half + lk.kerb_width + s.pavement / 2)).extended(s.pavement_ends)
                    kids += self._edge(f"Walk{name}", walk, s, s.pavement, lk.pavement_height, lk.pavement, 0.15,
                                       0.1, inner=s.pavement / 2)
            kids += self._crossings(s)
            for end, at in ((0, 0.0), (1, s.line.length)):
                if s.end_kerbs[end]:
                    p, d = s.line.at(at)
                    p = add(p, d, 0.2 if end else -0.2)
                    w = 2 * (s.half + lk.kerb_width + s.pavement)
                    kids.append(slab(f"EndKerb{end}", (p[0], 0, p[1]), (lk.kerb_width, lk.kerb_height, w), lk.kerb,
                                     rot=(0, heading(*d) + 90, 0)))
            out.append(obj(s.key, children=kids))
        for r in self.rounds:
            out.append(self._roundabout(r))
        for i, c in enumerate(self.chamfers):
            out.append(self._chamfer(f"Chamfer{i}", c))
        return out

    def _crossings(self, s):
        """A zebra crossing on `s` just before each junction or roundabout it
        opens onto, clear of the other carriageway by CROSSING_GAP, where the
        street runs straight for the crossing's depth."""
        out = []
        for end in (0, 1):
            if s.end_kerbs[end]:
                continue
            t, step = (0.0, 0.5) if end == 0 else (s.line.length, -0.5)
            if not self._on_other_road(s.line.at(t)[0], s, 0.0, None):
                continue
            while 0.0 <= t <= s.line.length and self._on_other_road(s.line.at(t)[0], s, 0.3, 0.3):
                t += step
            t += math.copysign(CROSSING_GAP + CROSSING_DEPTH / 2, step)
            if not CROSSING_DEPTH < t < s.line.length - CROSSING_DEPTH:
                continue
            (p, d), (p0, d0), (p1, d1) = (s.line.at(t + k * CROSSING_DEPTH / 2) for k in (0, -1, 1))
            if dot(d0, d1) < CROSSING_STRAIGHT:
                continue
            out.append(obj(f"Crossing{end}", pos=(p[0], self.look.road_height + 0.006, p[1]), rot=(0, heading(*d), 0),
                           comps=[crossing(round(2 * s.half - CROSSING_INSET, 3), CROSSING_DEPTH, None)]))
        return out

    def _roundabout(self, r):
        lk = self.look
        cx, cz = r.centre
        kids = [obj("Ring", comps=[mesh("cylinder", (2 * r.outer, lk.road_height, 2 * r.outer), lk.asphalt,
                                        offset=(0, lk.road_height / 2, 0))]),
                obj("IslandKerb", comps=[mesh("cylinder", (2 * r.island, lk.kerb_height, 2 * r.island), lk.kerb,
                                              offset=(0, lk.kerb_height / 2, 0))]),
                obj("Island", comps=[mesh("cylinder", (2 * r.island - 0.6, lk.kerb_height + 0.02, 2 * r.island - 0.6),
                                          lk.island, offset=(0, (lk.kerb_height + 0.02) / 2, 0))])]
        for radius, width, height, colour, name, margin in (
                (r.outer + lk.kerb_width / 2, lk.kerb_width, lk.kerb_height, lk.kerb, "Kerb", 0.05),
                (r.outer + lk.kerb_width + r.pavement / 2, r.pavement, lk.pavement_height, lk.pavement, "Walk", 0.15)):
            n = max(12, int(math.ceil(2 * math.pi * radius / RING_PIECE)))
            ring = [(radius * math.cos(2 * math.pi * k / n), radius * math.sin(2 * math.pi * k / n)) for k in range(n + 1)]
            k = 0
            for a, b in zip(ring, ring[1:]):
                m = add(a, sub(b, a), 0.5)
                world = (cx + m[0], cz + m[1])
                if any(s.covers(world, margin) for s in self.streets):
                    continue
                kids.append(slab(f"{name}{k}", (m[0], 0, m[1]), (width, height, length(sub(b, a)) + 0.15), colour,
                                 rot=(0, heading(*sub(b, a)), 0)))
                k += 1
        if r.landmark:
            kids.append(r.landmark)
        return obj(r.key, pos=(cx, 0, cz), children=kids)

    def _chamfer(self, key, c):
        lk = self.look
        across = sub(c.t2, c.t1)
        L = length(across)
        m = add(c.t1, across, 0.5)
        towards = unit(sub(c.corner, m))
        depth = length(sub(c.corner, m))
        yaw = heading(*across)
        fill = add(m, towards, depth / 2)
        behind = add(m, towards, -(lk.kerb_width / 2 + 1.5))
        return obj(key, children=[
            slab("Road", (fill[0], 0, fill[1]), (depth + 0.1, lk.road_height, L), lk.asphalt, rot=(0, yaw + 90, 0)),
            slab("Kerb", (m[0], 0, m[1]), (lk.kerb_width, lk.kerb_height, L + 0.3), lk.kerb, rot=(0, yaw, 0)),
            slab("Walk", (behind[0], 0, behind[1]), (3.0, lk.pavement_height, L + 3.0), lk.pavement, rot=(0, yaw, 0)),
        ])


# ---------------------------------------------------------------- frontage

class Style:
    """How a district builds (`name` names its shared templates): the
    widths (along the street), depths and heights of its buildings, their
    colours, the window bands and roofs, and the gaps between
    them. `floor` is a storey's height; `max_bands`
    caps the window bands a building gets; `setback` is the room between
    the pavement and the front, `yard` between a row and the row behind.
    With a `pattern` (parts.FACADE_...) the walls wear their windows and
    there are no bands."""

    def __init__(self, name, widths, depths, heights, colours, windows="#44576b", roof="#6d6a66", gaps=(3, 7),
                 setback=1.5, floor=3.2, max_bands=8, roof_lip=0.4, roof_height=0.4, yard=4.0, pattern=None):
        self.name = name
        self.pattern = pattern
        self.widths, self.depths, self.heights, self.colours = widths, depths, heights, colours
        self.windows, self.roof, self.gaps, self.setback = windows, roof, gaps, setback
        self.floor, self.max_bands = floor, max_bands
        self.roof_lip, self.roof_height = roof_lip, roof_height
        self.yard = yard


def building_dressing(w, dep, h, style):
    """A building's window bands, storey by storey (none on a facade), and its roof."""
    bands = 0 if style.pattern is not None else min(style.max_bands, int(h // style.floor) - 1)
    kids = [obj(f"Windows{fl}", pos=(0, fl * style.floor - 1.2, 0),
                comps=[mesh("box", (dep + 0.12, 1.1, w * 0.86), style.windows)])
            for fl in range(1, bands + 1)]
    # The roof's lip stands out over the walls, and the cameras keep out of it.
    roof = (dep + style.roof_lip, style.roof_height, w + style.roof_lip)
    comps = [mesh("box", roof, style.roof), camera_blocker(roof)]
    if style.pattern is not None:
        comps.insert(1, roof_detail(dep, w, style.roof_height / 2, style.roof, style.pattern))
    kids.append(obj("Roof", pos=(0, h, 0), comps=comps))
    return kids


def block_building(key, centre, yaw, w, dep, h, colour, style, shared=None):
    """A building `w` along the street, `dep` deep and `h` high, its window
    bands storey by storey and its roof. With `shared` (a Shared) the bands
    and roof are a template the buildings of that size and style share, and
    the building gives its own walls and colour."""
    if shared is None:
        return building(key, (centre[0], 0, centre[1]), (dep, h, w), colour, rot=(0, yaw, 0),
                        children=building_dressing(w, dep, h, style), pattern=style.pattern)
    template = shared.get(f"{style.name}_{w:g}x{dep:g}x{h:g}", lambda name: obj(name, children=building_dressing(
        w, dep, h, style)))
    own = building(key, (centre[0], 0, centre[1]), (dep, h, w), colour, rot=(0, yaw, 0), pattern=style.pattern)
    return shared.use(own, template)


class Shared:
    """Templates a scene's objects are made from, gathered as they are first
    asked for: each object that uses one is written as the template's name,
    what it says of its own (its place, its components) overriding it."""

    def __init__(self):
        self.templates = {}

    def get(self, name, make):
        if name not in self.templates:
            self.templates[name] = make(name)
        return name

    @staticmethod
    def use(own, template):
        out = {}
        for k, v in own.items():
            out[k] = v
            if k in ("id", "name") and "use" not in out:
                out["use"] = template
        return out


# A building that does not fit is tried this much smaller (its width, its
# depth, then both), and then the next spot this many metres on. Widths and
# depths come in steps of BUILDING_GRID metres, so that buildings of a size
# share their dressing.
SMALLER = 0.6
LOOK_FURTHER = 2.0
BUILDING_GRID = 2


def on_grid(x):
    return max(BUILDING_GRID, BUILDING_GRID * round(x / BUILDING_GRID))



class Frontage:
    """Fills the frontage of a network's streets with buildings and trees,
    and keeps what stands where so that nothing is built twice over."""

    def __init__(self, network, rng, keepout=(), shared=None):
        self.net = network
        self.rng = rng
        self.shared = shared
        self.keepout = [list(k) for k in keepout]   # polygons
        self.taken = []                              # footprints of what stands
        self.buildings = 0
        self.trees = 0

    def keep_free(self, poly):
        self.keepout.append(list(poly))

    def fits(self, poly, margin=0.8):
        """Whether a footprint is free of what is kept free, of what stands
        and of the streets, with `margin` beyond their pavements."""
        if any(polygons_overlap(poly, k) for k in self.keepout):
            return False
        if any(polygons_overlap(poly, t, 0.3) for t in self.taken):
            return False
        return self.net.clear(poly, margin)

    def place(self, poly):
        self.taken.append(poly)

    def along(self, street, style, sides=(1, -1), start=-6.0, end=None, rows=1):
        """Buildings down both sides (or `sides`) of a street, from `start`
        to `end` metres along it; `rows` deep where there is room (the rows
        behind the first stand a yard behind the deepest of it). Where a
        building does not fit (a corner, a side street) a narrower or
        shallower one is tried, and then the next spot a little further on."""
        out = []
        rng = self.rng
        end = street.line.length + 6.0 if end is None else end
        lk = self.net.look
        for side, row in ((side, row) for row in range(rows) for side in sides):
            t = start + row * style.widths[0] / 2
            while t < end:
                w0 = on_grid(rng.uniform(*style.widths))
                dep0 = on_grid(rng.uniform(*style.depths))
                h = rng.choice(style.heights)
                gap = rng.uniform(*style.gaps)
                colour = style.colours[rng.randrange(len(style.colours))]
                w1, dep1 = on_grid(w0 * SMALLER), on_grid(dep0 * SMALLER)
                for w, dep in ((w0, dep0), (w1, dep0), (w0, dep1), (w1, dep1)):
                    mid = t + w / 2
                    p, d = street.line.at(min(max(mid, 0.0), street.line.length))
                    if mid < 0:
                        p = add(p, d, mid)
                    elif mid > street.line.length:
                        p = add(p, d, mid - street.line.length)
                    setback = street.half + lk.kerb_width + street.pavement + style.setback + dep / 2 + \
                        row * (style.depths[1] + style.yard)
                    c = add(p, right_of(d), side * setback)
                    yaw = heading(*d)
                    poly = box_corners(c, yaw, dep, w)
                    if self.fits(poly):
                        self.place(poly)
                        out.append(block_building(f"Building{self.buildings}", c, yaw, w, dep, h, colour, style,
                                                  self.shared))
                        self.buildings += 1
                        t += w + gap
                        break
                else:
                    t += LOOK_FURTHER
        return out

    def trees_along(self, street, make, every=19.0, sides=(1, -1), start=12.0):
        """Trees on the outer edge of a street's pavements; make(key, x, z, k) draws one."""
        out = []
        if street.pavement <= 0:
            return out
        lk = self.net.look
        for side in sides:
            if not street.pavements[0 if side > 0 else 1]:
                continue
            t = start
            while t < street.line.length - 10:
                p, d = street.line.at(t)
                q = add(p, right_of(d), side * (street.half + lk.kerb_width + street.pavement - 0.9))
                spot = box_corners(q, heading(*d), 1.2, 1.2)
                if not self.net.paved(q, 1.5) and not any(polygons_overlap(spot, k) for k in self.keepout) \
                        and not any(polygons_overlap(spot, x) for x in self.taken):
                    out.append(make(f"Tree{self.trees}", q[0], q[1], self.trees))
                    self.taken.append(spot)
                    self.trees += 1
                t += every
        return out

    def landmark(self, key, centre, yaw, size, comps=(), children=(), solid=True):
        """A building of its own (a hall, a church, a crane's base): its
        footprint is kept; it must fit."""
        poly = box_corners(centre, yaw, size[0], size[2])
        assert self.fits(poly, 0.3), ("no room for", key)
        self.place(poly)
        c = list(comps)
        if solid:
            c.append(box_collider(size))
        return obj(key, pos=(centre[0], 0, centre[1]), rot=(0, yaw, 0), comps=c, children=list(children))


# ---------------------------------------------------------------- the way through

def arc(centre, radius, start, sweep, step=BEND_STEP):
    """Points on a circle from angle `start` (radians, from +x towards +z)
    turning `sweep` (positive: anticlockwise seen from above, a left turn)."""
    k = max(1, int(math.ceil(abs(math.degrees(sweep)) / step)))
    return [(centre[0] + radius * math.cos(start + sweep * j / k), centre[1] + radius * math.sin(start + sweep * j / k))
            for j in range(k + 1)]


def angle_of(v):
    return math.atan2(v[1], v[0])


class Join:
    """Where the way turns: a turn at a junction, a bend of a street, or a
    pass round a roundabout. `side` is "right" or "left" (for a roundabout,
    the way the exit lies); s_in and s_out are where it starts and ends
    along the way; for a roundabout s_exit is where the ring is left."""

    def __init__(self, kind, vertex, side, radius):
        self.kind, self.vertex, self.side, self.radius = kind, vertex, side, radius
        self.s_in = self.s_out = self.s_exit = 0.0
        self.sweep = 0.0   # degrees turned on the ring


class Way:
    """The way a vehicle drives through a district: along the centre lines
    through `points`, `lanes[i]` metres right of leg i's centre line, each
    inner point a Join: ("turn", r) rounds it to radius r in the lane, ("bend",
    r) follows a street's bend of centre-line radius r, ("round", ring, r)
    drives round the roundabout `ring` (in on a curve of radius r, round the
    ring's middle anticlockwise, out on a curve of radius r)."""

    def __init__(self, points, lanes, joins):
        assert len(lanes) == len(points) - 1 and len(joins) == len(points) - 2
        self.points, self.lanes = points, lanes
        legs = []
        for i in range(len(points) - 1):
            a, b = points[i], points[i + 1]
            d = unit(sub(b, a))
            r = right_of(d)
            legs.append((add(a, r, lanes[i]), add(b, r, lanes[i]), d))
        self.legs = legs
        out = [legs[0][0]]
        self.joins = []
        marks = []   # (index in out where the join starts, where it ends, exit index)
        for k, spec in enumerate(joins, 1):
            (pa, pb, da), (qa, qb, db) = legs[k - 1], legs[k]
            side = "right" if turns_right(da, db) else "left"
            if spec[0] in ("turn", "bend"):
                r = spec[1]
                if spec[0] == "bend":
                    r = r - lanes[k - 1] if side == "right" else r + lanes[k - 1]
                x = line_cross(pa, da, qa, db)
                pts = fillet_points(out[-1], x, qb, r)
                j = Join(spec[0], k, side, r)
                marks.append((j, len(out), len(out) + len(pts) - 1, None))
                out += pts
            else:
                ring, re = spec[1], spec[2]
                c = ring.centre
                rl = (ring.outer + ring.island) / 2
                # in: a right-hand curve from the lane onto the ring
                ra = right_of(da)
                a_, b_ = dot(sub(c, pa), da), dot(sub(c, pa), ra)
                t = a_ - math.sqrt((rl + re) ** 2 - (re - b_) ** 2)
                q_in = add(pa, da, t)
                e = add(q_in, ra, re)
                p_in = add(c, unit(sub(e, c)), rl)
                sw_in = -((angle_of(sub(q_in, e)) - angle_of(sub(p_in, e))) % (2 * math.pi))
                # out: a right-hand curve from the ring onto the lane
                rb = right_of(db)
                a2, b2 = dot(sub(c, qa), db), dot(sub(c, qa), rb)
                t2 = a2 + math.sqrt((rl + re) ** 2 - (re - b2) ** 2)
                q_out = add(qa, db, t2)
                x_ = add(q_out, rb, re)
                p_out = add(c, unit(sub(x_, c)), rl)
                sw_out = -((angle_of(sub(p_out, x_)) - angle_of(sub(q_out, x_))) % (2 * math.pi))
                f_in, f_out = angle_of(sub(p_in, c)), angle_of(sub(p_out, c))
                sweep = (f_out - f_in) % (2 * math.pi)
                entry = arc(e, re, angle_of(sub(q_in, e)), sw_in)
                ring_pts = arc(c, rl, f_in, sweep)
                leave = arc(x_, re, angle_of(sub(p_out, x_)), sw_out)
                pts = entry + ring_pts[1:] + leave[1:]
                side = "straight" if dot(da, db) > 0.7 else side
                j = Join("round", k, side, rl)
                j.sweep = math.degrees(sweep)
                first = len(out)
                out += pts
                marks.append((j, first, len(out) - 1, first + len(entry) + len(ring_pts) - 2))
            self.joins.append(j)
        out.append(legs[-1][1])
        clean = [out[0]]
        index = [0]
        for p in out[1:]:
            if length(sub(p, clean[-1])) > 1e-6:
                clean.append(p)
            index.append(len(clean) - 1)
        self.line = Polyline(clean)
        for j, i0, i1, ix in marks:
            j.s_in, j.s_out = self.line.s[index[i0]], self.line.s[index[i1]]
            if ix is not None:
                j.s_exit = self.line.s[index[ix]]
        for a, b in zip(self.joins, self.joins[1:]):
            assert a.s_out < b.s_in, ("joins overlap", a.vertex, b.vertex)
        self.length = self.line.length

    def leg_at(self, s):
        """The leg the way is on at distance s (a join counts to the leg it leaves)."""
        return sum(1 for j in self.joins if s > j.s_out)

    def in_join(self, s, margin=0.0):
        return next((j for j in self.joins if j.s_in - margin <= s <= j.s_out + margin), None)

    def pose(self, s):
        """Where a vehicle in the lane is at s: ((x, 0, z), heading)."""
        p, d = self.line.at(s)
        return (p[0], 0, p[1]), heading(*d) % 360

    def lane(self, s):
        return self.line.at(s)

    def at(self, s):
        """The centre line across from s, and the direction there."""
        p, d = self.line.at(s)
        return add(p, right_of(d), -self.lanes[self.leg_at(s)]), d

    def s_of(self, p):
        """How far along the way the point nearest p is."""
        return self.line.project(p)[0]
