// The driving physics: Box2D in the ground plane (x, z), Y up.
//
// Every body is a Box2D body (dynamic, or kinematic while its flag is set);
// every box collider is a fixture on the body of its own object or nearest
// ancestor, or, without one, on a shared static body. Trigger colliders are
// sensors. Heights are kept beside the plane: each fixture knows the span
// of Y it covers, solid contacts whose spans do not really overlap (a bus
// standing on a road slab) are switched off, and a trigger contact needs
// the spans to meet, as boxes in space would.
//
// Box2D reports sensor overlaps only where a dynamic body takes part. The
// contacts the game needs between kinematic bodies (a held traffic car) and
// static volumes, or two kinematic bodies, are found here by querying the
// broad phase around each kinematic body and testing the shapes exactly.
//
// Solid contacts are told to the behaviours of both sides once per pair of
// objects (SolidContacts), with the speed at which they met: the closing
// speed along the normal where Box2D first finds them touching, before the
// step's impulses take it away. Only the step of that first touch bounces
// (by the bodies' `bounce`); a contact pressed on does not, so that a bus
// held against a wall by its engine rests there instead of rattling.
//
// The plane maps world (x, z) to Box2D (z, x): a mirror, so that a Box2D
// angle is the yaw about Y (positive turns forward, +z, towards +x).
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Object.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactBook.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SolidContacts.h"
#include "engine/scene/World.h"

#ifndef __EMSCRIPTEN__
// Box2D times the parts of every step for its b2Profile with the system
// clock: a dozen clock reads a step and more for every island (each car is
// one), as much as a tenth of a headless frame. The game never reads that
// profile, so these stand in for the library's timer (its shared library
// calls them through the symbol table) and the clock is not read: every
// part of the profile is 0. The page links Box2D whole into the program and
// keeps the library's own.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }
#endif

namespace engine {

namespace {

inline b2Vec2 to2(Vec3 v) { return {v.z, v.x}; }
inline Vec3 to3(b2Vec2 v, float y = 0) { return {v.y, y, v.x}; }
inline float yawOf(Quat q) {
  Vec3 f = q * Vec3{0, 0, 1};
  return std::atan2(f.x, f.z);
}

// A solid contact needs this much common height (a bus on a road slab, a
// car above a kerb it grazes do not collide).
constexpr float kSolidHeightOverlap = 0.1f;

// How solid things meet. A body bounces by its own `bounce` (the harder
// of the two), and only above 1 m/s closing speed: slower, and while
// pressed on, nothing bounces. Sliding along a wall, steel on concrete
// takes a fifth of the push into it off the speed along it.
constexpr float kBounceAbove = 1.0f;  // m/s closing speed
constexpr float kFriction = 0.2f;

// What Box2D is given stays where its float arithmetic holds: it asserts
// (and the game ends) on a position, speed or shape that is not a number or
// overflows on the way. Content and the console keep to far less; this
// catches what the game's own arithmetic could still make of it (a scaled
// parent, a force that runs away), before it reaches Box2D.
constexpr float kMaxCoordinate = 1e6f;  // metres from the origin, metres per second
constexpr float kMaxForce = 1e12f;      // newtons
constexpr float kMaxTurn = 1e6f;        // degrees per second

bool within(float v, float limit) { return std::isfinite(v) && std::abs(v) <= limit; }
bool within(Vec3 v, float limit) { return within(v.x, limit) && within(v.y, limit) && within(v.z, limit); }
bool finite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

// The mass and drags Box2D is given: a sure number in a range it handles.
float usableMass(float m) { return std::isfinite(m) ? std::clamp(m, 1e-3f, 1e9f) : 1.0f; }
float usableDrag(float d) { return std::isfinite(d) ? std::clamp(d, 0.0f, 1e6f) : 0.0f; }

struct ColRec;

struct BodyRec {
  Body* body = nullptr;
  b2Body* b2 = nullptr;
  bool kinematic = false;
  Vec3 pos{};     // the pose as last synced or written by the step
  Quat rot{};
  uint32_t version = 0;
  uint32_t refused = 0;  // which faults have been logged (one line each per body)
  float mass = -1;
  bool massDirty = true;
  float y = 0;  // world height of the body's object
  std::vector<ColRec*> cols;
};

struct ColRec {
  BoxCollider* col = nullptr;
  b2Fixture* fixture = nullptr;
  Body* owner = nullptr;       // the collider's body (even if not simulated)
  BodyRec* ownerRec = nullptr; // the simulated body it is a fixture of; null: static
  // What the fixture was built from, to notice changes.
  uint64_t chain = 0;
  Vec3 center{}, size{}, scale{};
  bool trigger = false;
  float yMin = 0, yMax = 0;  // relative to ownerRec->y, or world when static
  bool built = false;
  bool refused = false;  // its box is out of Box2D's reach: no fixture (logged once)
  uint64_t bodyGen = 0;  // the bodies' generation its owner was found in
  int sinceCheck = 0;

  float lo() const { return ownerRec ? ownerRec->y + yMin : yMin; }
  float hi() const { return ownerRec ? ownerRec->y + yMax : yMax; }
};

ColRec* recOf(b2Fixture* f) { return reinterpret_cast<ColRec*>(f->GetUserData().pointer); }

using Contact = ContactBook::Contact;
using Key = ContactBook::Key;


// 2D convex hull (monotone chain), counter-clockwise, close points merged.
int hull(std::vector<b2Vec2>& p, b2Vec2* out) {
  std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto crossz = [](b2Vec2 o, b2Vec2 a, b2Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<b2Vec2> h(p.size() * 2);
  int k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && crossz(h[k - 2], h[k - 1], p[i]) <= 0) --k;
    h[k++] = p[i];
  }
  for (int i = static_cast<int>(p.size()) - 2, t = k + 1; i >= 0; --i) {
    while (k >= t && crossz(h[k - 2], h[k - 1], p[size_t(i)]) <= 0) --k;
    h[k++] = p[size_t(i)];
  }
  int n = std::max(0, k - 1);
  int m = 0;
  for (int i = 0; i < n && m < b2_maxPolygonVertices; ++i) {
    if (m > 0 && b2DistanceSquared(out[m - 1], h[i]) < 1e-4f) continue;
    out[m++] = h[i];
  }
  while (m > 1 && b2DistanceSquared(out[m - 1], out[0]) < 1e-4f) --m;
  return m;
}

class Box2DPhysics final : public ContactPhysics, b2ContactFilter, b2ContactListener {
 public:
  Box2DPhysics() : world_(b2Vec2(0, 0)) {
    world_.SetAllowSleeping(false);
    world_.SetContactFilter(this);
    world_.SetContactListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    ground_ = world_.CreateBody(&def);
  }

  // ------------------------------------------------------------ queries

  // The static body's solid fixtures in the square, from the broad phase:
  // the colliders as the last step built them.
  void staticSolidsNear(World&, Vec3 centre, float reach, std::vector<BoxCollider*>& out) override {
    struct Query : b2QueryCallback {
      b2Body* ground = nullptr;
      std::vector<BoxCollider*>* out = nullptr;
      bool ReportFixture(b2Fixture* f) override {
        const ColRec* r = recOf(f);
        if (f->GetBody() == ground && !f->IsSensor() && !r->owner && ContactBook::usable(r->col)) out->push_back(r->col);
        return true;
      }
    } q;
    q.ground = ground_;
    q.out = &out;
    b2AABB box;
    b2Vec2 c = to2(centre);
    box.lowerBound = {c.x - reach, c.y - reach};
    box.upperBound = {c.x + reach, c.y + reach};
    world_.QueryAABB(&q, box);
  }

  // ------------------------------------------------------------ tracking

  // Kept in the order they joined, so that a run is repeatable.
  void track(Body& b, bool on) override {
    ++bodyGen_;
    auto it = bodyIndex_.find(&b);
    if (on) {
      if (it != bodyIndex_.end()) return;
      bodies_.push_back(std::make_unique<BodyRec>());
      bodies_.back()->body = &b;
      bodyIndex_[&b] = bodies_.back().get();
      return;
    }
    if (it == bodyIndex_.end()) return;
    BodyRec* r = it->second;
    for (ColRec* c : r->cols) {  // their fixtures go with the body
      c->fixture = nullptr;
      c->ownerRec = nullptr;
      c->built = false;
    }
    if (r->b2) world_.DestroyBody(r->b2);
    bodyIndex_.erase(it);
    bodies_.erase(std::find_if(bodies_.begin(), bodies_.end(), [&](auto& p) { return p.get() == r; }));
  }

  void track(BoxCollider& c, bool on) override {
    auto it = colIndex_.find(&c);
    if (on) {
      if (it != colIndex_.end()) return;
      cols_.push_back(std::make_unique<ColRec>());
      cols_.back()->col = &c;
      colIndex_[&c] = cols_.back().get();
      return;
    }
    if (it == colIndex_.end()) return;
    ColRec* r = it->second;
    unbuild(*r);
    colIndex_.erase(it);
    cols_.erase(std::find_if(cols_.begin(), cols_.end(), [&](auto& p) { return p.get() == r; }));
  }

  // ------------------------------------------------------------ the step

  void step(World& w, double dtd) override {
    const float dt = static_cast<float>(dtd);
    syncBodies(w, dt);
    syncColliders(w);
    for (auto& r : bodies_)
      if (r->massDirty && r->b2) applyMass(*r);
    world_.Step(dt, 8, 3);
    writeBack(dt);
    detect(w);
    detectSolids(w);
  }

  bool inSolidContact(const Object& a, const Object& b) const override { return solids_.inContact(a, b); }
  void clear() override {
    ContactPhysics::clear();
    solids_.clear();
    meetings_.clear();
  }

  size_t simulatedBodies() const { return bodies_.size(); }

 private:
  // ------------------------------------------------------------ Box2D hooks

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    if (!b2ContactFilter::ShouldCollide(fa, fb)) return false;
    ColRec* a = recOf(fa);
    ColRec* b = recOf(fb);
    // Parts of one object tree never touch each other.
    return a->col->object().root() != b->col->object().root();
  }

  void PreSolve(b2Contact* contact, const b2Manifold*) override {
    ColRec* a = recOf(contact->GetFixtureA());
    ColRec* b = recOf(contact->GetFixtureB());
    float common = std::min(a->hi(), b->hi()) - std::max(a->lo(), b->lo());
    if (common < kSolidHeightOverlap) {
      contact->SetEnabled(false);
      return;
    }
    // The first touch of these two colliders bounces; a contact pressed on does not.
    contact->SetRestitution(met_.insert(contact).second ? std::max(bounceOf(*a), bounceOf(*b)) : 0.0f);
    noteMeeting(contact, *a, *b);
  }

  void EndContact(b2Contact* contact) override { met_.erase(contact); }

  static Object& ownerOf(const ColRec& c) { return c.ownerRec ? c.ownerRec->body->object() : c.col->object(); }
  static Body* bodyOf(const ColRec& c) { return c.ownerRec ? c.ownerRec->body : nullptr; }
  static float bounceOf(const ColRec& c) {
    const Body* b = bodyOf(c);
    return b && std::isfinite(b->bounce) ? std::clamp(b->bounce, 0.0f, 1.0f) : 0.0f;
  }

  // How a pair not yet in solid contact meets in this step: the hardest of
  // its colliders' touches (a step may find one several times, once more in
  // its time-of-impact pass).
  void noteMeeting(b2Contact* contact, ColRec& a, ColRec& b) {
    Object& oa = ownerOf(a);
    Object& ob = ownerOf(b);
    if (solids_.inContact(oa, ob)) return;
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    const int points = contact->GetManifold()->pointCount;
    if (points <= 0) return;
    b2Body* ba = contact->GetFixtureA()->GetBody();
    b2Body* bb = contact->GetFixtureB()->GetBody();
    float closing = 0;
    b2Vec2 at = wm.points[0];
    b2Vec2 rel{0, 0};
    for (int i = 0; i < points; ++i) {
      b2Vec2 v = ba->GetLinearVelocityFromWorldPoint(wm.points[i]) - bb->GetLinearVelocityFromWorldPoint(wm.points[i]);
      float c = b2Dot(v, wm.normal);  // the normal points from A to B
      if (i == 0 || c > closing) {
        closing = c;
        at = wm.points[i];
        rel = v;
      }
    }
    Key k = ContactBook::keyOf(oa, ob);
    auto it = meetings_.find(k);
    float speed = std::max(0.0f, closing);
    if (it != meetings_.end() && it->second.impactSpeed >= speed) return;
    float height = 0.5f * (std::max(a.lo(), b.lo()) + std::min(a.hi(), b.hi()));
    meetings_[k] = SolidContacts::Touch{&oa, &ob, a.col, b.col, bodyOf(a), bodyOf(b), speed,
                                        to3(-wm.normal), to3(at, height), to3(rel)};
  }

  // ------------------------------------------------------------ sync in

  // Logs a body's fault once, until it is put right; returns `bad`.
  static bool fault(World& w, BodyRec& r, uint32_t which, bool bad, const char* what) {
    if (!bad) {
      r.refused &= ~which;
    } else if (!(r.refused & which)) {
      r.refused |= which;
      w.log().error("physics: object '" + r.body->object().path() + "' (Body): " + what);
    }
    return bad;
  }

  void syncBodies(World& w, float dt) {
    for (auto& rp : bodies_) {
      BodyRec& r = *rp;
      Body& b = *r.body;
      Object& o = b.object();
      Vec3 p = o.position();
      Quat q = o.rotation();
      if (fault(w, r, 1, !within(p, kMaxCoordinate) || !finite(q),
                "its position is not a number or beyond 1000000 m; the physics puts it back where it was")) {
        if (!r.b2) continue;  // it joins once it stands somewhere
        o.setPoseFromPhysics(r.pos, r.rot);
        p = r.pos;
        q = r.rot;
        r.version = o.poseVersion();
      }
      if (fault(w, r, 2, !within(b.velocity, kMaxCoordinate) || !within(b.yawRate, kMaxTurn),
                "its velocity is not a number or beyond 1000000 m/s; it is stopped")) {
        b.velocity = {};
        b.yawRate = 0;
      }
      if (fault(w, r, 4, !within(b.pendingForce(), kMaxForce),
                "a force that is not a number or beyond 1e12 N was dropped"))
        b.clearForce();
      if (!r.b2) {
        b2BodyDef def;
        def.type = b.kinematic ? b2_kinematicBody : b2_dynamicBody;
        def.position = to2(p);
        def.angle = yawOf(q);
        def.userData.pointer = reinterpret_cast<uintptr_t>(&r);
        r.b2 = world_.CreateBody(&def);
        r.kinematic = b.kinematic;
        r.pos = p;
        r.rot = q;
        r.version = o.poseVersion();
        r.massDirty = true;
      }
      if (b.kinematic != r.kinematic) {
        // Made kinematic it stops where it is; released it starts from rest.
        b.velocity = {};
        b.yawRate = 0;
        r.kinematic = b.kinematic;
        r.b2->SetType(b.kinematic ? b2_kinematicBody : b2_dynamicBody);
        r.massDirty = true;
      }
      // A pose written by the game (or a parent that moved) is a teleport.
      if ((o.poseVersion() != r.version || (p - r.pos).length() > 1e-4f || std::abs(dot(q, r.rot)) < 0.999999f)) {
        r.b2->SetTransform(to2(p), yawOf(q));
        r.pos = p;
        r.rot = q;
        r.version = o.poseVersion();
      }
      r.y = p.y;
      if (b.mass != r.mass) r.massDirty = true;
      r.b2->SetLinearDamping(usableDrag(b.drag));
      r.b2->SetAngularDamping(usableDrag(b.angularDrag));
      if (r.kinematic) {
        // Not moved by forces or collisions; only a pose write moves it.
        r.b2->SetLinearVelocity({0, 0});
        r.b2->SetAngularVelocity(0);
        b.clearForce();
        continue;
      }
      r.b2->SetLinearVelocity(to2(b.velocity));
      r.b2->SetAngularVelocity(b.yawRate * kDegToRad);
      Vec3 f = b.pendingForce();
      b.clearForce();
      if (f.x != 0 || f.z != 0) r.b2->ApplyForceToCenter(to2(f), true);
      // Height is not simulated in the plane: a vertical push integrates alone.
      float m = usableMass(b.mass);
      if (f.y != 0 || b.velocity.y != 0) {
        b.velocity.y += f.y / m * dt;
        b.velocity.y /= 1.0f + dt * usableDrag(b.drag);
        if (std::abs(b.velocity.y) < 1e-6f) b.velocity.y = 0;
      }
    }
  }

  static uint64_t chainVersion(Object* o, Object* stop) {
    uint64_t v = 0;
    for (Object* x = o; x && x != stop; x = x->parent()) v += x->poseVersion();
    return v;
  }

  void syncColliders(World& w) {
    for (auto& cp : cols_) {
      ColRec& c = *cp;
      BoxCollider& col = *c.col;
      // Which body it belongs to changes only when bodies come and go (or,
      // rarely, the tree is rearranged: looked at again now and then).
      Body* owner = c.owner;
      BodyRec* ownerRec = c.ownerRec;
      bool recheck = !c.built || c.bodyGen != bodyGen_ || ++c.sinceCheck >= 64;
      if (recheck) {
        c.sinceCheck = 0;
        owner = col.attachedBody();
        auto bit = owner ? bodyIndex_.find(owner) : bodyIndex_.end();
        ownerRec = bit != bodyIndex_.end() ? bit->second : nullptr;
      }
      if (ownerRec && !ownerRec->b2) {
        // Its body is not in the physics yet (it stands nowhere usable).
        unbuild(c);
        c.owner = nullptr;
        c.ownerRec = nullptr;
        continue;
      }
      Object* stop = ownerRec ? &owner->object() : nullptr;
      uint64_t chain = chainVersion(&col.object(), stop);
      Vec3 scale = recheck || chain != c.chain ? col.object().lossyScale() : c.scale;
      bool same = c.built && c.owner == owner && c.ownerRec == ownerRec && c.chain == chain && c.center == col.center &&
                  c.size == col.size && c.scale == scale && c.trigger == col.trigger;
      c.bodyGen = bodyGen_;
      if (same) continue;
      unbuild(c);
      c.owner = owner;
      c.ownerRec = ownerRec;
      c.chain = chain;
      c.center = col.center;
      c.size = col.size;
      c.scale = scale;
      c.trigger = col.trigger;
      build(w, c);
    }
  }

  void unbuild(ColRec& c) {
    if (c.fixture) {
      b2Body* body = c.fixture->GetBody();
      body->DestroyFixture(c.fixture);
      c.fixture = nullptr;
    }
    if (c.ownerRec) {
      auto& v = c.ownerRec->cols;
      v.erase(std::remove(v.begin(), v.end(), &c), v.end());
      c.ownerRec->massDirty = true;
    }
    c.built = false;
  }

  void build(World& w, ColRec& c) {
    BoxCollider& col = *c.col;
    Object& o = col.object();
    Vec3 s = c.scale;
    Quat r = o.rotation();
    Vec3 wc = o.position() + r * Vec3{col.center.x * s.x, col.center.y * s.y, col.center.z * s.z};
    Vec3 h{std::abs(col.size.x * s.x) * 0.5f, std::abs(col.size.y * s.y) * 0.5f, std::abs(col.size.z * s.z) * 0.5f};
    // The frame the shape is written in: its body's, or the world's.
    Vec3 origin{};
    Quat inv{};
    if (c.ownerRec) {
      Object& bo = c.owner->object();
      origin = bo.position();
      // The body's frame in the plane: its yaw only.
      inv = Quat::angleAxis(-yawOf(bo.rotation()) * kRadToDeg, {0, 1, 0});
    }
    std::vector<b2Vec2> pts;
    float ylo = 1e30f, yhi = -1e30f;
    for (int i = 0; i < 8; ++i) {
      Vec3 corner{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
      Vec3 wpt = wc + r * corner;
      ylo = std::min(ylo, wpt.y);
      yhi = std::max(yhi, wpt.y);
      pts.push_back(to2(inv * (wpt - origin)));
    }
    bool usable = within(wc, kMaxCoordinate) && within(ylo, kMaxCoordinate) && within(yhi, kMaxCoordinate);
    for (b2Vec2 pt : pts) usable = usable && within(pt.x, 2 * kMaxCoordinate) && within(pt.y, 2 * kMaxCoordinate);
    if (!usable) {
      // Built as nothing: it stays out until its box changes.
      if (!c.refused)
        w.log().error("physics: object '" + o.path() + "' (BoxCollider): its box is not a number or reaches beyond " +
                      std::to_string(int(kMaxCoordinate)) + " m; it is left out of the physics");
      c.refused = true;
      c.built = true;
      if (c.ownerRec) c.ownerRec->cols.push_back(&c);  // so that its body's going clears it
      return;
    }
    c.refused = false;
    c.yMin = ylo - (c.ownerRec ? origin.y : 0.0f);
    c.yMax = yhi - (c.ownerRec ? origin.y : 0.0f);
    b2Vec2 hv[b2_maxPolygonVertices];
    int n = hull(pts, hv);
    b2PolygonShape shape;
    bool degenerate = n < 3;
    if (!degenerate) {
      // Twice the area, from the first corner: far from the origin the
      // products of absolute coordinates would lose it.
      float area = 0;
      for (int i = 1; i + 1 < n; ++i) area += b2Cross(hv[i] - hv[0], hv[i + 1] - hv[0]);
      degenerate = area < 2e-4f;
    }
    if (degenerate) {
      // A flat or thin box: a small square where it stands.
      b2Vec2 mid = to2(inv * (wc - origin));
      shape.SetAsBox(0.01f, 0.01f, mid, 0);
    } else {
      shape.Set(hv, n);
    }
    b2FixtureDef def;
    def.shape = &shape;
    def.isSensor = col.trigger;
    def.density = 0;
    def.friction = kFriction;
    def.restitution = 0;  // the bounce is given per contact, at its first touch (PreSolve)
    def.restitutionThreshold = kBounceAbove;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    b2Body* body = c.ownerRec ? c.ownerRec->b2 : ground_;
    c.fixture = body->CreateFixture(&def);
    if (c.ownerRec) {
      c.ownerRec->cols.push_back(&c);
      c.ownerRec->massDirty = true;
    }
    c.built = true;
  }

  void applyMass(BodyRec& r) {
    r.massDirty = false;
    r.mass = r.body->mass;
    if (r.kinematic) return;
    // Inertia of a uniform box over the body's fixtures (1 m square without any).
    b2AABB box;
    bool any = false;
    for (ColRec* c : r.cols) {
      if (!c->fixture || c->fixture->IsSensor()) continue;
      const auto* poly = static_cast<const b2PolygonShape*>(c->fixture->GetShape());
      for (int i = 0; i < poly->m_count; ++i) {
        b2Vec2 v = poly->m_vertices[i];
        if (!any) box.lowerBound = box.upperBound = v;
        box.lowerBound = b2Min(box.lowerBound, v);
        box.upperBound = b2Max(box.upperBound, v);
        any = true;
      }
    }
    float w = any ? box.upperBound.x - box.lowerBound.x : 1.0f;
    float l = any ? box.upperBound.y - box.lowerBound.y : 1.0f;
    b2MassData md;
    md.mass = usableMass(r.body->mass);
    md.center = b2Vec2(0, 0);
    md.I = md.mass * (w * w + l * l) / 12.0f;
    r.b2->SetMassData(&md);
  }

  // ------------------------------------------------------------ sync out

  void writeBack(float dt) {
    for (auto& rp : bodies_) {
      BodyRec& r = *rp;
      if (r.kinematic || !r.b2) continue;
      Body& b = *r.body;
      Object& o = b.object();
      b2Vec2 p = r.b2->GetPosition();
      b2Vec2 v = r.b2->GetLinearVelocity();
      float yaw = r.b2->GetAngle();
      Vec3 pos{p.y, r.pos.y + b.velocity.y * dt, p.x};
      float turn = yaw - yawOf(r.rot);
      Quat rot = std::abs(turn) > 1e-7f ? (Quat::angleAxis(turn * kRadToDeg, {0, 1, 0}) * r.rot).normalized() : r.rot;
      if (!(pos == r.pos) || !(rot == r.rot)) o.setPoseFromPhysics(pos, rot);
      r.pos = o.position();
      r.rot = o.rotation();
      r.version = o.poseVersion();
      r.y = r.pos.y;
      b.velocity = Vec3{v.y, b.velocity.y, v.x};
      b.yawRate = r.b2->GetAngularVelocity() * kRadToDeg;
    }
  }

  // ------------------------------------------------------------ contacts

  // Whether two fixtures overlap now as boxes in space would; fills the
  // contact they make (a: the entering side, b: the trigger's).
  bool overlapping(b2Fixture* fa, b2Fixture* fb, std::map<Key, Contact>& seen) {
    if (!fa->IsSensor() && !fb->IsSensor()) return false;
    ColRec* a = recOf(fa);
    ColRec* b = recOf(fb);
    if (!ContactBook::usable(a->col) || !ContactBook::usable(b->col)) return false;
    Object& oa = a->col->object();
    Object& ob = b->col->object();
    if (&oa == &ob || oa.root() == ob.root()) return false;
    if (!a->owner && !b->owner) return false;
    if (std::min(a->hi(), b->hi()) < std::max(a->lo(), b->lo())) return false;
    if (!b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fa->GetBody()->GetTransform(), fb->GetBody()->GetTransform()))
      return false;
    Key k = ContactBook::keyOf(oa, ob);
    if (seen.count(k)) return true;
    // The side whose collider is the trigger receives the other one.
    if (!fb->IsSensor()) std::swap(a, b);
    seen[k] = Contact{&a->col->object(), &b->col->object(), a->col, b->col, false};
    return true;
  }

  void detect(World& w) {
    std::map<Key, Contact> seen;
    for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext())
      overlapping(c->GetFixtureA(), c->GetFixtureB(), seen);
    // Pairs without a dynamic body, which Box2D leaves alone.
    for (auto& rp : bodies_) {
      BodyRec& r = *rp;
      if (!r.kinematic || !r.b2) continue;
      for (b2Fixture* f = r.b2->GetFixtureList(); f; f = f->GetNext()) {
        struct Query : b2QueryCallback {
          b2Fixture* self;
          std::vector<b2Fixture*> hits;
          bool ReportFixture(b2Fixture* g) override {
            if (g->GetBody() != self->GetBody() && g->GetBody()->GetType() != b2_dynamicBody) hits.push_back(g);
            return true;
          }
        } q;
        q.self = f;
        world_.QueryAABB(&q, f->GetAABB(0));
        for (b2Fixture* g : q.hits) overlapping(f, g, seen);
      }
    }

    std::vector<Contact> overlapping;
    for (auto& [k, c] : seen) overlapping.push_back(c);
    contacts_.update(w, overlapping);
  }

  // The pairs of objects whose solid colliders touch after this step, with
  // how the new ones met.
  void detectSolids(World& w) {
    std::vector<SolidContacts::Touch> touching;
    for (b2Contact* c = world_.GetContactList(); c; c = c->GetNext()) {
      if (!c->IsTouching() || !c->IsEnabled()) continue;
      if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) continue;
      ColRec* a = recOf(c->GetFixtureA());
      ColRec* b = recOf(c->GetFixtureB());
      if (!ContactBook::usable(a->col) || !ContactBook::usable(b->col)) continue;
      Object& oa = ownerOf(*a);
      Object& ob = ownerOf(*b);
      auto met = meetings_.find(ContactBook::keyOf(oa, ob));
      if (met != meetings_.end()) touching.push_back(met->second);
      else touching.push_back(SolidContacts::Touch{&oa, &ob, a->col, b->col, bodyOf(*a), bodyOf(*b)});
    }
    meetings_.clear();
    solids_.update(w, touching);
  }

  b2World world_;
  b2Body* ground_ = nullptr;
  uint64_t bodyGen_ = 1;
  std::vector<std::unique_ptr<BodyRec>> bodies_;
  std::vector<std::unique_ptr<ColRec>> cols_;
  std::unordered_map<Body*, BodyRec*> bodyIndex_;
  std::unordered_map<BoxCollider*, ColRec*> colIndex_;
  SolidContacts solids_;
  std::unordered_set<b2Contact*> met_;               // contacts past their first touch
  std::map<Key, SolidContacts::Touch> meetings_;     // this step's first touches, per pair
};

}  // namespace

std::unique_ptr<Physics> Physics::createBox2D() { return std::make_unique<Box2DPhysics>(); }

}  // namespace engine
