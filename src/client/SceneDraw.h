#pragma once
// What the 3D view shows this frame, read from the world: the drawing
// camera's view, and one instance per mesh of every active object, with the
// buses' indicator lamps lit while they blink, a soft shadow under each
// vehicle and a ground far out to the horizon. No OpenGL here.
//
// Indicator lamps: a vehicle's own `leftLamps`/`rightLamps` are switched by
// the vehicle itself and drawn like any mesh. A vehicle without them lights
// objects inside it whose name holds "indicator" or "blinker" and
// "left"/"right" (any case; "_L"/"_R" endings count too) on their side, and
// one with neither (nor a vehicle model, whose lamps are its own) gets small
// lamps at the corners of its body while it blinks.
//
// A mesh of shape "facade" is a box whose sides are drawn as a building's
// front, storeys of windows over a ground floor, after its `pattern` (the
// kFacade... below); a "crossing" is a box painted as a zebra crossing's
// bars; a vehicle's shadow is soft, dark under its middle and
// fading out past its sides. The scene's Daylight, when it has one, says how
// far towards dusk it is lit.
//
// Particles (dust, smoke) are soft round blobs facing the camera, all of
// them in one list for one draw. A camera that shakes (CameraShake on its
// object) is moved by its shake here, last of all: its object stays where
// the game put it.
#include <cstdint>
#include <vector>

#include "client/Mat4.h"
#include "engine/reflect/Codec.h"

namespace engine {
class World;
class Object;
class VehicleController;
}  // namespace engine

namespace client {

// The plain shapes, then the vehicle models built at start (VehicleModels.h):
// the garage's three buses, a bus door leaf, the traffic's three cars and
// the wheels they roll on.
enum class Shape {
  Box,
  Cylinder,
  Sphere,
  Plane,
  Wheel,
  CityBus,
  DoubleDecker,
  Coach,
  BusDoor,
  BusWheel,
  Saloon,
  Hatchback,
  Van,
  CarWheel,
  Count
};
Shape shapeFrom(const std::string& name);
// The shape name of a box drawn as a building's front.
inline constexpr const char* kFacadeShape = "facade";
// The shape name of a box painted as a pedestrian crossing: bars along its
// length (the way people cross), across its width (the way traffic goes).
inline constexpr const char* kCrossingShape = "crossing";

// How far a vehicle's soft shadow reaches past its body all round, fading
// out from the body's outline (the window's shadow shading reads it too).
inline constexpr float kShadowReach = 0.8f;

// The patterns of windows a facade wears, by district.
enum FacadePattern : int {
  kFacadeHouses = 0,      // rows of tall sash windows, a plain ground floor
  kFacadeOffices = 1,     // bands of glass, a glazed lobby
  kFacadeShops = 2,       // shop fronts under a painted fascia, flats above
  kFacadeWarehouses = 3,  // high strips of windows, wide doors below
  kFacadePatterns = 4,
};

struct MeshInstance {
  Shape shape = Shape::Box;
  Mat4 model;
  float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // column-major 3x3
  engine::Color color;
  bool emissive = false;
  float distance = 0;  // from the camera, for ordering see-through things
  bool coarse = false;    // small on screen: drawn with fewer faces
  bool mirrored = false;  // turned inside out by a negative scale: its faces wind the other way
  int facade = -1;        // a building's front of this FacadePattern, or -1
  bool soft = false;      // a shadow: darkest under the middle, fading out to its edge
  bool crossing = false;  // a pedestrian crossing: bars across its width, the road between them
  // A vehicle model's lamps lit now (VehicleLamps): the shader lights the
  // corners of those lamps.
  uint8_t lamps = 0;
  static constexpr uint8_t kBrakeLit = 1, kLeftLit = 2, kRightLit = 4;
};

struct ParticleInstance {
  engine::Vec3 position;
  float size = 0;  // metres across
  engine::Color color;
};

// A level top that hides what is under it from above: the ground out to the
// horizon, or a big slab of a level's land. A rectangle at the height of its
// centre, `half` metres each way along its two level axes.
struct Floor {
  engine::Vec3 centre;
  engine::Vec3 axisX{1, 0, 0}, axisZ{0, 0, 1};
  float halfX = 0, halfZ = 0;
};

struct SceneView {
  bool hasCamera = false;
  Mat4 view, projection;
  engine::Vec3 cameraPosition;
  engine::Vec3 cameraRight{1, 0, 0}, cameraUp{0, 1, 0};  // the view's own axes, for what faces it
  float farClip = 1000;
  float dusk = 0;  // the scene's daylight: 0 day .. 1 dusk
  std::vector<Floor> floors;  // drawn this frame, solid: what the sky need not be drawn under
  std::vector<MeshInstance> opaque, transparent;  // transparent: far to near
  std::vector<ParticleInstance> particles;        // every live particle in view
};

// Which side a lamp object is, if it is an indicator lamp: -1 left, 1 right, 0 not one.
int indicatorSide(const engine::Object& o);

// The vehicle whose body holds `eye` (the windscreen view sits in the
// driver's seat), or null. Its meshes are not drawn from there: it has no
// inside, and its own glass and sign seen from behind would fill the view.
const engine::Object* vehicleAround(const engine::World& w, engine::Vec3 eye);
// The same among these vehicles.
const engine::Object* vehicleAround(const std::vector<engine::VehicleController*>& vehicles, engine::Vec3 eye);

// What is out of view, or lost in the fog, is left out; so is the vehicle
// the camera sits in.
SceneView gatherScene(const engine::World& w, float aspect);
// Where on screen (-1 its foot .. 1 its top) one of the floors covers the
// view below, across its whole width, nearer than the far clip: no sky
// shows under it. -1 when none is known to (no floors, the camera under
// them or turned over, a floor's edge in the way).
float skyFloor(const SceneView& v);
// How thick the fog is for a camera's far clip (per metre).
float fogDensityFor(float farClip);

}  // namespace client
