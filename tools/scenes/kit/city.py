"""A city for routes to run through: the street network (straight streets,
curves, roundabouts and bridges), the driving lines on it (the lane a bus or
a car keeps round its corners and roundabouts), the buildings that line its
blocks, kept clear of every road, and the street furniture.

Right-hand traffic: a driver keeps right of the centre line. Heading 0
faces +Z (north), 90 faces +X (east); bearings round a point are measured
the same way. A roundabout is driven anticlockwise seen from above, that is
with the bearing falling.

Everything is flat on the ground, so the physics (which sees the plane) and
the drawing agree; asphalt laid over asphalt is one colour and needs no
cutting at a junction.
"""
import math

from .objects import box_collider, camera_blocker, obj
from .parts import crossing, facade, mesh, roof_detail

ASPHALT = "#3a3d42"
KERB = "#b7b7b7"
PAVEMENT = "#9e9e9e"
CENTRE_LINE = "#f2c230"
EDGE_LINE = "#e8e8e8"

ROAD_HEIGHT = 0.06
KERB_WIDTH, KERB_HEIGHT = 0.3, 0.18
PAVEMENT_WIDTH, PAVEMENT_HEIGHT = 3.6, 0.15
# The pavements stop this far short of a crossing street's kerb: a bus
# turning cuts the corner over asphalt, not over the kerb.
CORNER_APRON = 3.0
# A zebra crossing fills the apron but for a margin, and stops short of the kerbs.
CROSSING_DEPTH = CORNER_APRON - 0.6
CROSSING_INSET = 0.6
# A two-way street's lanes are a quarter of its width off the centre line.
LANE_SHARE = 0.25


# ---------------------------------------------------------------- plane maths

def unit(dx, dz):
    n = math.hypot(dx, dz)
    return (dx / n, dz / n)


def right_of(d):
    """The unit vector to the right of heading `d`."""
    return (d[1], -d[0])


def bearing(d):
    """The heading of direction `d`, 0 to 360."""
    return math.degrees(math.atan2(d[0], d[1])) % 360


def towards(b):
    """The unit vector of bearing `b`."""
    r = math.radians(b)
    return (math.sin(r), math.cos(r))


def at_bearing(c, r, b):
    s, k = towards(b)
    return (c[0] + r * s, c[1] + r * k)


def add(p, d, s=1.0):
    return (p[0] + d[0] * s, p[1] + d[1] * s)


def dist(p, q):
    return math.hypot(p[0] - q[0], p[1] - q[1])


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def turn_of(d1, d2):
    """Degrees from heading d1 to d2: positive to the right, negative to the left."""
    return math.degrees(math.atan2(-cross(d1, d2), dot(d1, d2)))


def meet(p, d, q, e):
    """Where the line through p along d meets the line through q along e."""
    den = cross(d, e)
    t = cross((q[0] - p[0], q[1] - p[1]), e) / den
    return add(p, d, t)


def seg_distance(a, b, p):
    """Distance from point p to the segment a-b."""
    ab = (b[0] - a[0], b[1] - a[1])
    L2 = dot(ab, ab)
    t = 0.0 if L2 < 1e-12 else max(0.0, min(1.0, dot((p[0] - a[0], p[1] - a[1]), ab) / L2))
    return dist(p, add(a, ab, t))


def segs_distance(a, b, c, d):
    """Distance between the segments a-b and c-d (0 where they cross)."""
    def side(p, q, r):
        return cross((q[0] - p[0], q[1] - p[1]), (r[0] - p[0], r[1] - p[1]))
    d1, d2, d3, d4 = side(c, d, a), side(c, d, b), side(a, b, c), side(a, b, d)
    if d1 * d2 < 0 and d3 * d4 < 0:
        return 0.0
    return min(seg_distance(c, d, a), seg_distance(c, d, b), seg_distance(a, b, c), seg_distance(a, b, d))


def hermite(p0, d0, p1, d1, pieces):
    """Points of the smooth curve from p0 (heading d0) to p1 (heading d1), p0 left out."""
    k = dist(p0, p1)
    out = []
    for i in range(1, pieces + 1):
        t = i / pieces
        h00, h10, h01, h11 = 2 * t ** 3 - 3 * t ** 2 + 1, t ** 3 - 2 * t ** 2 + t, -2 * t ** 3 + 3 * t ** 2, t ** 3 - t ** 2
        out.append((h00 * p0[0] + h10 * k * d0[0] + h01 * p1[0] + h11 * k * d1[0],
                    h00 * p0[1] + h10 * k * d0[1] + h01 * p1[1] + h11 * k * d1[1]))
    return out


# ---------------------------------------------------------------- lines measured along

class Line:
    """A polyline in the ground plane, measured along its length."""

    def __init__(self, points, closed=False):
        self.points = [tuple(p) for p in points]
        self.closed = closed
        pts = self.points + ([self.points[0]] if closed else [])
        self.along = [0.0]
        for a, b in zip(pts, pts[1:]):
            self.along.append(self.along[-1] + dist(a, b))
        self._pts = pts

    @property
    def length(self):
        return self.along[-1]

    def leg(self, s):
        s = max(0.0, min(self.length, s))
        for i in range(len(self._pts) - 1):
            if s <= self.along[i + 1] or i == len(self._pts) - 2:
                return i
        return len(self._pts) - 2

    def point_at(self, s):
        i = self.leg(s)
        a, b = self._pts[i], self._pts[i + 1]
        L = self.along[i + 1] - self.along[i]
        t = 0.0 if L < 1e-9 else (max(0.0, min(self.length, s)) - self.along[i]) / L
        return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)

    def heading_at(self, s):
        i = self.leg(s)
        a, b = self._pts[i], self._pts[i + 1]
        return unit(b[0] - a[0], b[1] - a[1])

    def project(self, p):
        """Metres along to the foot of p on the nearest leg."""
        best = (1e18, 0.0)
        for i in range(len(self._pts) - 1):
            a, b = self._pts[i], self._pts[i + 1]
            ab = (b[0] - a[0], b[1] - a[1])
            L2 = dot(ab, ab)
            t = 0.0 if L2 < 1e-12 else max(0.0, min(1.0, dot((p[0] - a[0], p[1] - a[1]), ab) / L2))
            d = dist(p, add(a, ab, t))
            if d < best[0]:
                best = (d, self.along[i] + t * math.sqrt(L2))
        return best[1]

    def straight_between(self, s0, s1, tolerance=1.0):
        """Whether the line runs straight from s0 to s1 (no bend of more than `tolerance` degrees)."""
        d0 = self.heading_at(s0)
        for i, s in enumerate(self.along):
            if s0 < s < s1 and abs(turn_of(d0, self.heading_at(s + 0.01))) > tolerance:
                return False
        return abs(turn_of(d0, self.heading_at(s1 - 0.01))) <= tolerance


# ---------------------------------------------------------------- the network

class Street:
    """A straight street from a to b (centre line), `width` metres of asphalt
    kerb to kerb, two-way unless `one_way`. A bridge has parapets instead of
    pavements."""

    def __init__(self, a, b, width=10.0, one_way=False, bridge=False, name=None, pavements=True, markings=True,
                 lane=None):
        self.a, self.b = tuple(a), tuple(b)
        self.width = width
        self.lane = lane
        self.one_way = one_way
        self.bridge = bridge
        self.name = name
        self.pavements = pavements and not bridge
        self.markings = markings
        self.dir = unit(b[0] - a[0], b[1] - a[1])
        self.length = dist(a, b)

    @property
    def half(self):
        return self.width / 2

    @property
    def lane_offset(self):
        """How far right of the centre line a driver keeps: a quarter of the
        width, or as the street says (a narrow one's lanes keep to the kerbs)."""
        if self.one_way:
            return 0.0
        return self.lane if self.lane is not None else self.width * LANE_SHARE

    def carries(self, p, q):
        """Whether the leg p-q runs along this street (either way)."""
        return seg_distance(self.a, self.b, p) < 0.5 and seg_distance(self.a, self.b, q) < 0.5


class Circus:
    """A roundabout: an island of radius `island` in a ring of road out to
    `outer`, driven anticlockwise along the circle of radius `lane`."""

    def __init__(self, centre, island=9.0, outer=21.0, lane=15.0, name=None):
        self.centre = tuple(centre)
        self.island, self.outer, self.lane = island, outer, lane
        self.name = name


class Network:
    def __init__(self):
        self.streets = []
        self.circuses = []

    def street(self, a, b, **kw):
        s = Street(a, b, **kw)
        self.streets.append(s)
        return s

    def road(self, points, **kw):
        """Streets along a polyline of centre-line points."""
        return [self.street(a, b, **kw) for a, b in zip(points, points[1:])]

    def curve(self, centre, radius, b0, b1, step=10.0, **kw):
        """Streets along the arc round `centre` from bearing b0 to b1."""
        k = max(1, int(math.ceil(abs(b1 - b0) / step)))
        pts = [at_bearing(centre, radius, b0 + (b1 - b0) * i / k) for i in range(k + 1)]
        return self.road(pts, **kw)

    def circus(self, centre, **kw):
        c = Circus(centre, **kw)
        self.circuses.append(c)
        return c

    def circus_at(self, p):
        for c in self.circuses:
            if dist(c.centre, p) < 0.5:
                return c
        return None

    def refine(self, nodes, closed=False):
        """`nodes` with every street end that lies on a leg between two of
        them put in, in order: a driving line goes from street to street."""
        ends = {(round(e[0], 3), round(e[1], 3)) for s in self.streets for e in (s.a, s.b)}
        out = []
        legs = list(zip(nodes, nodes[1:] + ([nodes[0]] if closed else [])))
        for a, b in legs:
            out.append(a)
            inner = [e for e in ends if seg_distance(a, b, e) < 0.3 and dist(e, a) > 0.5 and dist(e, b) > 0.5]
            out += sorted(inner, key=lambda e: dist(a, e))
        if not closed:
            out.append(nodes[-1])
        return out

    def street_for(self, p, q):
        for s in self.streets:
            if s.carries(p, q):
                return s
        raise AssertionError(f"no street runs from {p} to {q}")

    def ends_at(self, p):
        """The streets with an end at p, and the direction each leaves p in."""
        out = []
        for s in self.streets:
            if dist(s.a, p) < 0.5:
                out.append((s, s.dir))
            elif dist(s.b, p) < 0.5:
                out.append((s, (-s.dir[0], -s.dir[1])))
        return out

    def mouth(self, street, end):
        """How far from its end `street` (end "a" or "b") is inside a
        junction: the half width of the widest street crossing it there (0
        where it runs on into a street going its way, or ends alone)."""
        p = street.a if end == "a" else street.b
        circus = self.circus_at(p)
        if circus:
            return circus.outer
        mine = street.dir if end == "a" else (-street.dir[0], -street.dir[1])
        m = 0.0
        for other, d in self.ends_at(p):
            if other is street:
                continue
            if abs(turn_of((-mine[0], -mine[1]), d)) < 30:  # runs on the same way
                continue
            m = max(m, other.half)
        # Streets crossing through p (p inside them, not at their ends).
        for other in self.streets:
            if other is street or dist(other.a, p) < 0.5 or dist(other.b, p) < 0.5:
                continue
            if seg_distance(other.a, other.b, p) < 0.5:
                m = max(m, other.half)
        return m

    def runs_on(self, street, end):
        """Whether the street runs on past this end into another going its way."""
        p = street.a if end == "a" else street.b
        mine = street.dir if end == "a" else (-street.dir[0], -street.dir[1])
        for other, d in self.ends_at(p):
            if other is not street and abs(turn_of((-mine[0], -mine[1]), d)) < 30:
                return True
        return False

    # -- what is road, for keeping things off it

    def samples(self, step=2.0):
        """Points along every centre line with the half width there, and the roundabouts."""
        out = []
        for s in self.streets:
            k = max(1, int(s.length / step))
            for i in range(k + 1):
                out.append((add(s.a, s.dir, s.length * i / k), s.half))
        for c in self.circuses:
            out.append((c.centre, c.outer))
        return out

    def clear_of_roads(self, x0, z0, x1, z1, margin, samples=None):
        """Whether the rectangle keeps `margin` metres from every road's edge."""
        for (px, pz), half in samples if samples is not None else self.samples():
            dx = max(x0 - px, 0.0, px - x1)
            dz = max(z0 - pz, 0.0, pz - z1)
            if math.hypot(dx, dz) < half + margin:
                return False
        return True

    # -- drawing

    def objects(self, prefix, colours=None):
        """The streets as objects: one object a street (asphalt, centre line,
        kerbs and pavements as its meshes), bridges with their parapets, and
        the roundabouts."""
        out = []
        for i, s in enumerate(self.streets):
            key = f"{prefix}{s.name or 'street'}{i}"
            out.append(self._street_object(key, s))
        for i, c in enumerate(self.circuses):
            out.append(circus_object(f"{prefix}{c.name or 'circus'}{i}", c))
        return out

    def _street_object(self, key, s):
        ma, mb = self.mouth(s, "a"), self.mouth(s, "b")

        def reach(end, m):
            # The asphalt covers the junction at each end; where the street
            # runs on, it meets the next one end to end (a curve's pieces
            # overlap a little, in the one colour); at a roundabout (the
            # street's end at its centre) it stops a metre into the ring.
            if self.circus_at(s.a if end == "a" else s.b):
                return -(m - 1.0)
            return m if m > 0 else (0.6 if self.runs_on(s, end) else 0.0)
        ext_a, ext_b = reach("a", ma), reach("b", mb)
        length = s.length + ext_a + ext_b
        mid = (s.length + ext_b - ext_a) / 2  # from a, along the street
        centre = add(s.a, s.dir, mid)
        comps = [mesh("box", (s.width, ROAD_HEIGHT, round(length, 3)), ASPHALT, offset=(0, ROAD_HEIGHT / 2, 0))]
        # The lines and the pavements stop short of each junction.
        cut_a = ma + CORNER_APRON if ma > 0 else 0.0
        cut_b = mb + CORNER_APRON if mb > 0 else 0.0
        run = s.length - cut_a - cut_b
        at = round((cut_a + s.length - cut_b) / 2 - mid, 3)
        if run > 1.0:
            if s.markings and s.one_way:
                comps.append(mesh("box", (0.15, 0.01, round(run, 3)), EDGE_LINE,
                                  offset=(0, ROAD_HEIGHT + 0.005, at), emissive=True))
            elif s.markings:
                for x in (-0.12, 0.12):
                    comps.append(mesh("box", (0.12, 0.01, round(run, 3)), CENTRE_LINE,
                                      offset=(x, ROAD_HEIGHT + 0.005, at), emissive=True))
            if s.pavements:
                for side in (-1, 1):
                    kx = side * (s.half + KERB_WIDTH / 2)
                    px = side * (s.half + KERB_WIDTH + PAVEMENT_WIDTH / 2)
                    comps.append(mesh("box", (KERB_WIDTH, KERB_HEIGHT, round(run, 3)), KERB,
                                      offset=(round(kx, 3), KERB_HEIGHT / 2, at)))
                    comps.append(mesh("box", (PAVEMENT_WIDTH, PAVEMENT_HEIGHT, round(run, 3)), PAVEMENT,
                                      offset=(round(px, 3), PAVEMENT_HEIGHT / 2, at)))
            # A zebra crossing before each junction the street meets, in the
            # apron between the junction and the lines.
            if s.markings and not s.bridge:
                for end, m in (("a", ma), ("b", mb)):
                    if m <= 0 or self.circus_at(s.a if end == "a" else s.b):
                        continue
                    from_a = m + CORNER_APRON / 2 if end == "a" else s.length - m - CORNER_APRON / 2
                    comps.append(crossing(round(s.width - CROSSING_INSET, 3), CROSSING_DEPTH,
                                          (0, ROAD_HEIGHT + 0.006, round(from_a - mid, 3))))
        if s.bridge:
            comps += bridge_parts(s.width, s.length, round(s.length / 2 - mid, 3))
        return obj(key, pos=(round(centre[0], 3), 0.0, round(centre[1], 3)), rot=(0, round(bearing(s.dir), 3), 0),
                   comps=comps)


PARAPET = "#a1887f"
PARAPET_HEIGHT, PARAPET_WIDTH = 0.9, 0.5


def bridge_parts(width, length, at=0.0):
    """A bridge's parapets (solid: nothing drives off it) with their copings,
    `at` metres along from the object's centre."""
    out = []
    for side in (-1, 1):
        x = round(side * (width / 2 + PARAPET_WIDTH / 2), 3)
        out.append(mesh("box", (PARAPET_WIDTH, PARAPET_HEIGHT, round(length, 3)), PARAPET,
                        offset=(x, PARAPET_HEIGHT / 2, at)))
        out.append(mesh("box", (PARAPET_WIDTH + 0.2, 0.12, round(length, 3)), "#8d6e63",
                        offset=(x, PARAPET_HEIGHT + 0.06, at)))
        out.append(box_collider((PARAPET_WIDTH, 1.2, round(length, 3)), center=(x, 0.6, at)))
    return out


FOUNTAIN_STONE = "#cfc6b8"
WATER = "#4fa3d9"


def circus_object(key, c):
    """A roundabout: the ring of road, a painted edge round the island, and a
    fountain on the island (its basin solid)."""
    ring = 2 * c.outer
    basin = 2 * c.island
    # The collider is the largest box inside the basin, so nothing that keeps
    # to the ring touches it.
    inner = round(c.island * math.sqrt(2) * 0.98, 2)
    comps = [
        mesh("cylinder", (ring, ROAD_HEIGHT, ring), ASPHALT, offset=(0, ROAD_HEIGHT / 2, 0)),
        mesh("cylinder", (basin + 0.6, 0.02, basin + 0.6), EDGE_LINE, offset=(0, ROAD_HEIGHT + 0.01, 0), emissive=True),
        mesh("cylinder", (basin, 0.7, basin), FOUNTAIN_STONE, offset=(0, 0.35, 0)),
        mesh("cylinder", (basin - 1.2, 0.05, basin - 1.2), WATER, offset=(0, 0.7, 0)),
        mesh("cylinder", (2.0, 2.6, 2.0), FOUNTAIN_STONE, offset=(0, 1.3, 0)),
        mesh("cylinder", (4.6, 0.3, 4.6), FOUNTAIN_STONE, offset=(0, 2.6, 0)),
        mesh("cylinder", (0.5, 2.2, 0.5), "#b3e5fc", offset=(0, 3.8, 0), emissive=True),
        mesh("sphere", (1.6, 1.2, 1.6), "#e1f5fe", offset=(0, 4.9, 0), emissive=True),
        box_collider((inner, 2.0, inner), center=(0, 1.0, 0)),
    ]
    return obj(key, pos=(c.centre[0], 0.0, c.centre[1]), comps=comps)


# ---------------------------------------------------------------- driving lines

# Where a line bends at a junction: the radius of the lane's own arc. A
# bus's right turn hugs the corner; a left turn swings wide round the
# opposite lane's right turn (the two arcs share their centre).
RIGHT_TURN = 9.5
LEFT_TURN = 14.5
# A roundabout is entered and left along curves this far out along the arm.
CIRCUS_APPROACH = 12.0
# ... joining and leaving the ring this many degrees round from the arm.
CIRCUS_JOIN = 32.0
# Arcs are drawn in chords of this many degrees: a driver looking 7 m or
# more ahead along the line sees no corner in them.
ARC_STEP = 22.5


class Bend:
    """A corner of a driving line with its own radius."""

    def __init__(self, x, z, radius):
        self.p = (x, z)
        self.radius = radius


def _lane_point(net, p, q):
    """The lane line of the leg p-q: a point on it and its heading."""
    s = net.street_for(p, q)
    d = unit(q[0] - p[0], q[1] - p[1])
    return add(p, right_of(d), s.lane_offset), d


def drive_line(net, nodes, closed=False):
    """The driving line through the street network along `nodes`: centre-line
    points where the line follows a street (a Bend for a corner of its own
    radius), or a roundabout's centre where the line goes round it. Returns
    [(x, z, kind)], kind "" on the straight, "right" or "left" on a corner's
    arc, "ring" round a roundabout."""
    raw = [(n.p if isinstance(n, Bend) else tuple(n)) for n in nodes]
    radius = [(n.radius if isinstance(n, Bend) else None) for n in nodes]
    n = len(raw)
    out = []

    def legs_at(i):
        """The nodes before and after node i."""
        return raw[(i - 1) % n], raw[i], raw[(i + 1) % n]

    def corner(i):
        prev, here, nxt = legs_at(i)
        pa, d1 = _lane_point(net, prev, here)
        pb, d2 = _lane_point(net, here, nxt)
        t = turn_of(d1, d2)
        if abs(t) < 1.0:
            # Straight on (a street narrowing onto a bridge, say): the lane
            # passes between the two streets' lanes.
            off = (net.street_for(prev, here).lane_offset + net.street_for(here, nxt).lane_offset) / 2
            return [(add(here, right_of(d1), off), "")]
        q = meet(pa, d1, pb, d2)
        if abs(t) < 20:  # a curve's gentle kink: the lanes meet there
            return [(q, "")]
        r = radius[i] if radius[i] else (RIGHT_TURN if t > 0 else LEFT_TURN)
        half = math.radians(abs(t)) / 2
        tl = r * math.tan(half)
        a = add(q, d1, -tl)
        side = right_of(d1) if t > 0 else (-right_of(d1)[0], -right_of(d1)[1])
        ctr = add(a, side, r)
        b0 = bearing((a[0] - ctr[0], a[1] - ctr[1]))
        k = max(2, int(math.ceil(abs(t) / ARC_STEP)))
        kind = "right" if t > 0 else "left"
        pts = []
        for j in range(k + 1):
            pts.append((at_bearing(ctr, r, b0 + t * j / k), kind))
        return pts

    def circus_pass(i):
        prev, here, nxt = legs_at(i)
        c = net.circus_at(here)
        d_in = unit(here[0] - prev[0], here[1] - prev[1])
        d_out = unit(nxt[0] - here[0], nxt[1] - here[1])
        off_in = net.street_for(prev, add(here, d_in, -c.outer)).lane_offset
        off_out = net.street_for(add(here, d_out, c.outer), nxt).lane_offset
        reach = c.outer + CIRCUS_APPROACH
        e0 = add(add(here, d_in, -reach), right_of(d_in), off_in)
        x0 = add(add(here, d_out, reach), right_of(d_out), off_out)
        arm_in = bearing((-d_in[0], -d_in[1]))
        arm_out = bearing(d_out)
        b_join = arm_in - CIRCUS_JOIN
        b_leave = arm_out + CIRCUS_JOIN
        span = (b_join - b_leave) % 360
        if span < 1:
            span += 360
        k = max(2, int(math.ceil(span / ARC_STEP)))
        ring = [at_bearing(c.centre, c.lane, b_join - span * j / k) for j in range(k + 1)]

        def ccw(b):
            s, kk = towards(b)
            return (-kk, s)

        pts = [(e0, "")]
        pts += [(p, "ring") for p in hermite(e0, d_in, ring[0], ccw(b_join), 4)]
        pts += [(p, "ring") for p in ring[1:]]
        pts += [(p, "ring") for p in hermite(ring[-1], ccw(b_leave), x0, d_out, 4)][:-1]
        pts.append((x0, ""))
        return pts

    first = 0 if closed else 1
    last = n if closed else n - 1
    if not closed:
        p0, _ = _lane_point(net, raw[0], raw[1])
        out.append((p0, ""))
    for i in range(first, last):
        if net.circus_at(raw[i]):
            out += circus_pass(i)
        else:
            out += corner(i)
    if not closed:
        pe, de = _lane_point(net, raw[-2], raw[-1])
        out.append((add(pe, de, dist(raw[-2], raw[-1])), ""))
    # Points closer than a metre to the one before add nothing, nor do those
    # on the straight between their neighbours (a junction crossed).
    tidy = []
    for p, kind in out:
        if tidy and dist(p, tidy[-1][0]) < 1.0:
            continue
        tidy.append((p, kind))
    lean = []
    m = len(tidy)
    for i, (p, kind) in enumerate(tidy):
        if kind == "" and (closed or 0 < i < m - 1):
            a, b = tidy[i - 1][0], tidy[(i + 1) % m][0]
            if seg_distance(a, b, p) < 0.02:
                continue
        lean.append((p, kind))
    return [(round(p[0], 2), round(p[1], 2), kind) for p, kind in lean]


def _samples(pts, closed, step=1.0):
    """Points every `step` metres along a polyline, each with its heading."""
    line = Line([(p[0], p[1]) for p in pts], closed)
    out = []
    s = 0.0
    while s <= line.length:
        out.append((line.point_at(s), line.heading_at(s)))
        s += step
    return out


def conflicts(a, b, gap, closed_a=False, closed_b=False, side_by_side=25.0, touching=2.6):
    """Where two driving lines come closer than `gap` metres other than
    side by side (within `side_by_side` degrees of running along each
    other, either way), or closer than `touching` metres at all: the places
    a car on one could meet a vehicle on the other. The lines are looked at
    every metre."""
    cell = max(gap, touching)
    grid = {}
    for p, d in _samples(b, closed_b):
        grid.setdefault((int(math.floor(p[0] / cell)), int(math.floor(p[1] / cell))), []).append((p, d))
    found = []
    for p, d in _samples(a, closed_a):
        cx, cz = int(math.floor(p[0] / cell)), int(math.floor(p[1] / cell))
        for i in (cx - 1, cx, cx + 1):
            for j in (cz - 1, cz, cz + 1):
                for q, e in grid.get((i, j), ()):
                    r = dist(p, q)
                    if r >= gap:
                        continue
                    ang = abs(turn_of(d, e))
                    if r < touching or side_by_side < ang < 180 - side_by_side:
                        found.append(((round(p[0], 1), round(p[1], 1)), (round(q[0], 1), round(q[1], 1))))
    return found


# ---------------------------------------------------------------- what stands in the blocks

WINDOWS = "#35506b"


def building(key, x0, z0, x1, z1, height, colour, face, roof="#5d4037", windows=WINDOWS, solid=True, pattern=None):
    """A block standing on [x0, x1] x [z0, z1], `height` tall, its windows on
    the side that faces the street ("n", "s", "e" or "w"): one object, its
    body, windows and roof as meshes, solid unless said otherwise. With a
    `pattern` (parts.FACADE_...) its walls wear windows all round instead."""
    w, d = x1 - x0, z1 - z0
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    floors = max(1.0, height - 2.2)
    wy = 1.2 + floors / 2
    if face in ("n", "s"):
        wz = (d / 2 + 0.03) * (1 if face == "n" else -1)
        win = mesh("box", (round(w * 0.82, 2), round(floors, 2), 0.06), windows, offset=(0, round(wy, 2), round(wz, 2)))
    else:
        wx = (w / 2 + 0.03) * (1 if face == "e" else -1)
        win = mesh("box", (0.06, round(floors, 2), round(d * 0.82, 2)), windows, offset=(round(wx, 2), round(wy, 2), 0))
    body = (round(w, 2), round(height, 2), round(d, 2))
    lift = (0, round(height / 2, 2), 0)
    walls = [facade(body, colour, pattern, offset=lift),
             roof_detail(w, d, height + 0.3, roof, pattern)] if pattern is not None else [mesh("box", body, colour, offset=lift), win]
    comps = [*walls,
             mesh("box", (round(w + 0.4, 2), 0.3, round(d + 0.4, 2)), roof, offset=(0, round(height + 0.15, 2), 0))]
    if solid:
        comps.append(box_collider((round(w, 2), round(height, 2), round(d, 2))))
    # The cameras keep out of all of it, roof and all, solid or not (a row's
    # solid may not reach as high as each of its buildings).
    comps.append(camera_blocker((round(w + 0.4, 2), round(height + 0.3, 2), round(d + 0.4, 2)),
                                (0, round((height + 0.3) / 2, 2), 0)))
    return obj(key, pos=(round(cx, 2), 0.0, round(cz, 2)), comps=comps)


def fill_block(key, x0, z0, x1, z1, net, rng, style, samples=None, keep_out=(), sides="nsew"):
    """Buildings along the `sides` of the block [x0, x1] x [z0, z1] (the
    ground inside its streets' pavements) that face a street, each facing
    it, none on a road (they keep `style.setback` from every kerb), inside
    `keep_out` or on one another. `style` gives the sizes, heights and
    colours.

    The buildings of a row share their street front, and what stops a
    vehicle is one box along the row (as deep and tall as the row's
    shallowest and lowest building), over the narrow gaps between them too:
    one solid where there would be a dozen, and no gap to wedge a bus in."""
    out = []
    placed = []
    samples = samples if samples is not None else net.samples()

    def ok(a, b, c, d):
        if a >= c - 1 or b >= d - 1:
            return False
        if not net.clear_of_roads(a, b, c, d, style.setback, samples):
            return False
        for (p, q, r, s) in keep_out:
            if a < r and c > p and b < s and d > q:
                return False
        for (p, q, r, s) in placed:
            if a < r - 0.01 and c > p + 0.01 and b < s - 0.01 and d > q + 0.01:
                return False
        return True

    def wall(run, face):
        """The solid along a run of buildings standing side by side."""
        a = min(r[0] for r, _ in run)
        b = min(r[1] for r, _ in run)
        c = max(r[2] for r, _ in run)
        d = max(r[3] for r, _ in run)
        h = min(height for _, height in run)
        if face == "s":
            d = b + min(r[3] - r[1] for r, _ in run)
        elif face == "n":
            b = d - min(r[3] - r[1] for r, _ in run)
        elif face == "w":
            c = a + min(r[2] - r[0] for r, _ in run)
        else:
            a = c - min(r[2] - r[0] for r, _ in run)
        return obj(f"{key}_solid{len(out)}", pos=(round((a + c) / 2, 2), 0.0, round((b + d) / 2, 2)),
                   comps=[box_collider((round(c - a, 2), round(h, 2), round(d - b, 2)))])

    def row(along0, along1, make, face):
        run = []
        t = along0 + rng.uniform(0, style.gap)
        while t < along1 - style.min_width:
            w = min(rng.uniform(style.min_width, style.max_width), along1 - t)
            dep = rng.uniform(style.min_depth, style.max_depth)
            rect = make(t, t + w, dep)
            if ok(*rect):
                h = rng.choice(style.heights)
                out.append(building(f"{key}_{len(out)}", *rect, h, rng.choice(style.colours), face,
                                    roof=style.roof, solid=False, pattern=style.pattern))
                placed.append(rect)
                run.append((rect, h))
            elif run:
                out.append(wall(run, face))
                run = []
            t += w + rng.uniform(style.min_gap, style.gap)
        if run:
            out.append(wall(run, face))

    depth = min(style.max_depth, (z1 - z0) / 2 - 1, (x1 - x0) / 2 - 1)
    if depth < style.min_depth:
        return out
    # The rows along the south and north sides run the block's width; those
    # along the west and east sides fill in between them.
    zs0 = z0 + depth if "s" in sides else z0
    zs1 = z1 - depth if "n" in sides else z1
    if "s" in sides:
        row(x0, x1, lambda a, b, dep: (a, z0, b, z0 + min(dep, depth)), "s")
    if "n" in sides:
        row(x0, x1, lambda a, b, dep: (a, z1 - min(dep, depth), b, z1), "n")
    if "w" in sides:
        row(zs0, zs1, lambda a, b, dep: (x0, a, x0 + min(dep, depth), b), "w")
    if "e" in sides:
        row(zs0, zs1, lambda a, b, dep: (x1 - min(dep, depth), a, x1, b), "e")
    return out


class Style:
    """How a district builds: widths along the street, depths, the gaps
    between neighbours, heights, colours, roofs, how far from a kerb and
    the windows its walls wear (parts.FACADE_...)."""

    def __init__(self, heights, colours, min_width=10, max_width=22, min_depth=10, max_depth=16, min_gap=0.5,
                 gap=5.0, roof="#5d4037", setback=4.2, pattern=None):
        self.pattern = pattern
        self.heights, self.colours = heights, colours
        self.min_width, self.max_width = min_width, max_width
        self.min_depth, self.max_depth = min_depth, max_depth
        self.min_gap, self.gap = min_gap, gap
        self.roof = roof
        self.setback = setback


# ---------------------------------------------------------------- street furniture

TRUNK = "#6d4c41"


def tree(key, p, height, crown="#388e3c", width=2.6):
    """A trunk and a round crown, as one object; the cameras keep out of the crown."""
    crown_size = (width, round(width * 1.08, 2), width)
    crown_at = (0, round(height * 0.62, 2), 0)
    return obj(key, pos=(round(p[0], 2), 0.0, round(p[1], 2)), comps=[
        mesh("cylinder", (0.35, round(height * 0.45, 2), 0.35), TRUNK, offset=(0, round(height * 0.22, 2), 0)),
        mesh("sphere", crown_size, crown, offset=crown_at), camera_blocker(crown_size, crown_at)])


def street_light(key, p, facing):
    """A lamp post whose arm reaches over the road in direction `facing`."""
    arm = (round(facing[0] * 0.9, 2), 6, round(facing[1] * 0.9, 2))
    lamp = (round(abs(facing[0]) * 1.8 + 0.4, 2), 0.15, round(abs(facing[1]) * 1.8 + 0.4, 2))
    # The cameras keep out of the pole and of the lamp over the road.
    return obj(key, pos=(round(p[0], 2), 0.0, round(p[1], 2)), comps=[
        mesh("cylinder", (0.15, 6, 0.15), "#616161", offset=(0, 3, 0)),
        mesh("box", lamp, "#fff8e1", offset=arm, emissive=True),
        camera_blocker((0.15, 6, 0.15), (0, 3, 0)), camera_blocker(lamp, arm)])


def along_street(net, street, every, offset, start=0.0):
    """Spots on `street`'s pavements every `every` metres, `offset` right of
    its centre line (negative: left), clear of the junctions: (point, the
    direction towards the road)."""
    ma = net.mouth(street, "a") + CORNER_APRON + 2
    mb = net.mouth(street, "b") + CORNER_APRON + 2
    out = []
    s = ma + start
    side = right_of(street.dir)
    while s < street.length - mb:
        p = add(add(street.a, street.dir, s), side, offset)
        inward = (-side[0], -side[1]) if offset > 0 else side
        out.append((p, inward))
        s += every
    return out
