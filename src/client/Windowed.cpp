// The game in a window: SDL2 for the window, input and sound, OpenGL 3.3
// for drawing. The world does not know about any of it: the loop feeds the
// world's input in step 1 of each frame (World::onInput) and draws in step 6
// (World::onDraw). What to do besides (screenshots, figures, sound, the route
// driver) comes in WindowOptions; the client reads no environment itself.
// F12 saves a screenshot named busgame-<frame>.png in the working folder.
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "client/Font.h"
#include "client/Gl.h"
#include "client/Icons.h"
#include "client/Mixer.h"
#include "client/RenderScale.h"
#include "client/SceneDraw.h"
#include "client/SceneRenderer.h"
#include "client/ScreenMap.h"
#include "client/Screenshot.h"
#include "client/Tilt.h"
#include "client/UiDraw.h"
#include "client/UiInput.h"
#include "client/UiRenderer.h"
#include "client/Windowed.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "engine/ui/Widgets.h"
#include "sim/vehicle/DrivingControls.h"
#include "sim/vehicle/RouteDriver.h"

#ifdef __EMSCRIPTEN__
// The phone's motion sensor. The page keeps the latest real orientation
// reading with the screen's orientation angle at that moment; the events
// some browsers send without angles (desktops, sensors denied) are not
// readings. Browsers that ask the player first ask on a tap (web/index.html).
EM_JS(void, busgame_listen_orientation, (), {
  Module.busgameOrientation = null;
  window.addEventListener('deviceorientation', function(e) {
    if (e.beta == null || e.gamma == null) return;
    var angle = screen.orientation && typeof screen.orientation.angle === 'number' ? screen.orientation.angle
                                                                                   : (window.orientation || 0);
    Module.busgameOrientation = [e.beta, e.gamma, angle];
  });
});
// 1 and beta, gamma, the screen angle into out[0..2] once there is a reading.
EM_JS(int, busgame_read_orientation, (double* out), {
  var o = Module.busgameOrientation;
  if (!o) return 0;
  HEAPF64[out >> 3] = o[0];
  HEAPF64[(out >> 3) + 1] = o[1];
  HEAPF64[(out >> 3) + 2] = o[2];
  return 1;
});
#endif

namespace client {

namespace {

using Clock = std::chrono::steady_clock;
// Work done beside the window's start-up: on a worker thread where there are
// threads, else when it is collected (the browser build has none).
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kBackground = std::launch::deferred;
#else
constexpr std::launch kBackground = std::launch::async;
#endif
// Taken when the program is loaded: launch time for "first frame" figures.
const Clock::time_point g_processStart = Clock::now();

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::clamp(p * static_cast<double>(v.size() - 1), 0.0, double(v.size() - 1)));
  return v[i];
}

// The tilt to steer with this frame, 0 without a motion sensor. The first
// real reading tells the game that the device has one.
float readTilt() {
#ifdef __EMSCRIPTEN__
  static bool listening = false;
  if (!listening) {
    listening = true;
    busgame_listen_orientation();
  }
  double o[3];
  if (busgame_read_orientation(o)) {
    engine::DrivingControls::setTiltAvailable(true);
    return tiltFromOrientation(o[0], o[1], o[2]);
  }
#endif
  return 0;
}

void audioCallback(void* user, Uint8* stream, int len) {
  static_cast<Mixer*>(user)->mix(reinterpret_cast<float*>(stream), len / int(2 * sizeof(float)));
}

class Window {
 public:
  Window(engine::World& w, const WindowOptions& o) : world_(w), options_(o), renderScale_(o.renderScale) {}
  ~Window() { shutdown(); }
  // The whole run, in this thread: frames until the game quits or the
  // window closes; the exit status.
  int run();
  // The same in parts, for a loop someone else drives (the browser's).
  bool start();  // false when the window cannot open
  bool step();   // one frame; false once the run is over
  int finish();  // the last screenshot, the figures, the store: the exit status
  const std::vector<double>& frameTimes() const { return frameMs_; }
  void clearFrameTimes() {
    frameMs_.clear();
    scaleSum_ = 0;
  }
  double firstFrameMs() const { return firstFrameMs_; }

 private:
  bool open();
  void shutdown();
  void poll();
  void deliverInput();  // step 1
  void draw();          // step 6
  void handle(const SDL_Event& e);
  void key(const SDL_KeyboardEvent& k, bool down);
  void pad(const SDL_ControllerButtonEvent& b, bool down);
  void controls(const char* op);

  void refreshSize();
  bool capture(const std::string& path);
  void log(const std::string& line) { std::cerr << "busgame: " << line << "\n"; }
  float refX(float windowX) const { return map_.toRefX(windowX * pixelRatio_); }
  float refY(float windowY) const { return map_.toRefY(windowY * pixelRatio_); }
  int fingerId(SDL_FingerID f);

  engine::World& world_;
  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  SDL_AudioDeviceID audio_ = 0;
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;

  Font font_;
  icons::Atlas icons_;
  SceneRenderer scene_;
  UiRenderer uiRenderer_;
  std::unique_ptr<UiPainter> painter_;
  UiBatch batch_;
  UiInput input_;
  Mixer mixer_;
  ScreenMap map_;
  int drawW_ = 1280, drawH_ = 720;
  float pixelRatio_ = 1;
  RenderScale renderScale_;
  bool swapWaits_ = false;  // the swap waits for the display: that wait is not the frame's work
  double scaleSum_ = 0;     // the render scale summed over the frames, for the figures

  std::unique_ptr<engine::RouteDriver> autopilot_;
  std::vector<SDL_Event> pending_;
  bool running_ = true;
  bool textInput_ = false;
  float frameDt_ = 1.0f / 60;
  std::string shotPath_;
  long shotFrame_ = -1;
  bool shotNow_ = false;
  std::string shotNowPath_;
  bool drewOnce_ = false;
  double firstFrameMs_ = 0;
  // Milliseconds spent, summed over the run: gather, 3D, UI build, UI draw, frame, swap.
  double spent_[6] = {};
  bool profile_ = false;
  bool traceInput_ = false;
  bool stats_ = false;
  std::vector<double> frameMs_;
  double startTime_ = 0;
  Clock::time_point last_;
  bool firstStep_ = true;
  double quads_ = 0, area_ = 0, instances_ = 0;
};

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

bool Window::open() {
  // The font atlas and the symbols are drawn on the CPU: they are made while
  // the window and the OpenGL context come up, to show the first frame sooner.
  std::string fontError;
  auto fontReady = std::async(kBackground, [this, &fontError] {
    return font_.load(Font::defaultPath(false), Font::defaultPath(true), fontError);
  });
  auto iconsReady = std::async(kBackground, icons::build);
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as fingers
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log(std::string("cannot start the window system: ") + SDL_GetError());
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) log(std::string("no gamepads: ") + SDL_GetError());
#ifdef __EMSCRIPTEN__
  // WebGL2 is OpenGL ES 3.0.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  int w = options_.width > 0 ? options_.width : 1280, h = options_.height > 0 ? options_.height : 720;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    log(std::string("cannot open the window: ") + SDL_GetError());
    return false;
  }
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
#ifdef __EMSCRIPTEN__
    log(std::string("cannot get WebGL2: ") + SDL_GetError());
#else
    log(std::string("cannot get OpenGL 3.3: ") + SDL_GetError());
#endif
    return false;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  // Frame pacing: our own at the game's target rate, else the display's.
  if (world_.app().targetFrameRate <= 0 && SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);
  if (world_.app().targetFrameRate > 0) SDL_GL_SetSwapInterval(0);
  swapWaits_ = SDL_GL_GetSwapInterval() != 0;

  if (options_.profile || options_.log)
    log(std::string("drawing with ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + ", OpenGL " +
        reinterpret_cast<const char*>(glGetString(GL_VERSION)));
  std::string error;
  bool sceneReady = scene_.init(error);
  if (!fontReady.get()) log(fontError + ": texts will not show");
  icons_ = iconsReady.get();
  if (!sceneReady || !uiRenderer_.init(font_, icons_, error)) {
    log("cannot set up drawing: " + error);
    return false;
  }
  painter_ = std::make_unique<UiPainter>(font_, icons_);
  refreshSize();

  if (!options_.mute && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = synth::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = audioCallback;
    want.userdata = &mixer_;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (audio_) SDL_PauseAudioDevice(audio_, 0);
    else log(std::string("no sound: ") + SDL_GetError());
  }
  SDL_StopTextInput();

  if (!world_.app().launcher)
    world_.app().launcher = [](const std::string& url) -> std::string {
      // The system's browser (xdg-open, as one argument; a new tab in the page).
      if (SDL_OpenURL(url.c_str()) == 0) return {};
      const std::string why = SDL_GetError();
      return why.empty() ? "the system did not open it" : why;
    };
  if (!world_.log().echo) world_.log().echo = [](const std::string& line) { std::cerr << line << "\n"; };
  world_.onInput = [this] { deliverInput(); };
  world_.onDraw = [this] { draw(); };
  // The console's `rect`: layout pixels to window pixels (CSS pixels on the page).
  world_.app().layoutToScreen = [this](float& x, float& y, float& w, float& h) {
    engine::Rect r = map_.toWin(engine::Rect{x, y, w, h});
    x = r.x / pixelRatio_;
    y = r.y / pixelRatio_;
    w = r.w / pixelRatio_;
    h = r.h / pixelRatio_;
  };
  return true;
}

void Window::shutdown() {
  autopilot_.reset();  // it hands step 1 back to deliverInput, which goes next
  world_.onInput = nullptr;
  world_.onDraw = nullptr;
  world_.app().layoutToScreen = nullptr;
  if (audio_) SDL_CloseAudioDevice(audio_);
  audio_ = 0;
  for (auto& [id, p] : pads_) SDL_GameControllerClose(p);
  pads_.clear();
  if (gl_) SDL_GL_DeleteContext(gl_);
  gl_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

void Window::refreshSize() {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
  pixelRatio_ = ww > 0 ? static_cast<float>(drawW_) / static_cast<float>(ww) : 1.0f;
  map_ = ScreenMap::fit(drawW_, drawH_);
  renderScale_.resize(drawW_, drawH_);
}

int Window::fingerId(SDL_FingerID f) {
  auto it = fingers_.find(f);
  if (it != fingers_.end()) return it->second;
  int id = nextFinger_++;
  if (nextFinger_ > 1000000) nextFinger_ = 1;
  fingers_[f] = id;
  return id;
}

void Window::poll() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) running_ = false;
    else if (e.type == SDL_WINDOWEVENT &&
             (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
      refreshSize();
    else pending_.push_back(e);
  }
}

void Window::controls(const char* op) {
  for (engine::DrivingControls* c : world_.findAll<engine::DrivingControls>())
    if (c->isActiveAndEnabled()) world_.callOperation(*c, op, engine::OpArg{});
}

void Window::key(const SDL_KeyboardEvent& k, bool down) {
  SDL_Keycode sym = k.keysym.sym;
  if (down && sym == SDLK_F12) {
    shotNow_ = true;
    shotNowPath_ = "busgame-" + std::to_string(world_.frameCount()) + ".png";
    return;
  }
  if (input_.keyboardVisible()) {
    if (!down) return;
    if (sym == SDLK_BACKSPACE) input_.backspace(world_);
    else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) input_.finishEditing();
    else if (sym == SDLK_ESCAPE) input_.escape(world_);
    return;
  }
  bool repeat = k.repeat != 0;
  switch (sym) {
    case SDLK_TAB:
      if (down) input_.focusNext(world_, (k.keysym.mod & KMOD_SHIFT) != 0);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      if (down && !repeat) input_.activateDown(world_);
      if (!down) input_.activateUp(world_);
      break;
    case SDLK_ESCAPE:
      // First what is open over the game, else back out of what shows.
      if (down && !repeat && !input_.escape(world_)) UiInput::goBack(world_);
      break;
    case SDLK_q:
      if (down && !repeat) controls("IndicatorLeft");
      break;
    case SDLK_e:
      if (down && !repeat) controls("IndicatorRight");
      break;
    case SDLK_x:
      if (down && !repeat) controls("Hazard");
      break;
    case SDLK_h:
      if (!repeat) controls(down ? "HornDown" : "HornUp");
      break;
    case SDLK_c:
      if (down && !repeat) UiInput::pressNamed(world_, "cam", "png");
      break;
    case SDLK_r:
      if (down && !repeat) UiInput::pressNamed(world_, kRecoverControl);
      break;
    default: break;
  }
}

void Window::pad(const SDL_ControllerButtonEvent& b, bool down) {
  switch (b.button) {
    case SDL_CONTROLLER_BUTTON_A:
      if (down) input_.activateDown(world_);
      else input_.activateUp(world_);
      break;
    case SDL_CONTROLLER_BUTTON_B:
      if (down && !input_.escape(world_)) UiInput::goBack(world_);
      break;
    case SDL_CONTROLLER_BUTTON_START:
      if (down && !UiInput::pressNamed(world_, "resume")) UiInput::pressNamed(world_, "pause");
      break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      if (down) controls("IndicatorLeft");
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      if (down) controls("IndicatorRight");
      break;
    case SDL_CONTROLLER_BUTTON_BACK:
      if (down) controls("Hazard");
      break;
    case SDL_CONTROLLER_BUTTON_Y: controls(down ? "HornDown" : "HornUp"); break;
    case SDL_CONTROLLER_BUTTON_X:
      if (down) UiInput::pressNamed(world_, "cam", "png");
      break;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      if (down) UiInput::pressNamed(world_, kRecoverControl);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      if (down) input_.focusNext(world_, true);
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      if (down) input_.focusNext(world_, false);
      break;
    default: break;
  }
}

void Window::handle(const SDL_Event& e) {
  if (traceInput_)
    log("input event " + std::to_string(e.type) + " at " + std::to_string(e.button.x) + "," + std::to_string(e.button.y));
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input_.pointerDown(world_, UiInput::kMouse, refX(float(e.button.x)), refY(float(e.button.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input_.pointerUp(world_, UiInput::kMouse, refX(float(e.button.x)), refY(float(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        input_.pointerMove(world_, UiInput::kMouse, refX(float(e.motion.x)), refY(float(e.motion.y)),
                           float(e.motion.xrel) * pixelRatio_);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      float px = e.tfinger.x * float(drawW_), py = e.tfinger.y * float(drawH_);
      float rx = map_.toRefX(px), ry = map_.toRefY(py);
      int id = fingerId(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) input_.pointerDown(world_, id, rx, ry);
      else if (e.type == SDL_FINGERMOTION) input_.pointerMove(world_, id, rx, ry, e.tfinger.dx * float(drawW_));
      else {
        input_.pointerUp(world_, id, rx, ry);
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN: key(e.key, true); break;
    case SDL_KEYUP: key(e.key, false); break;
    case SDL_TEXTINPUT:
      if (input_.keyboardVisible()) input_.typeText(world_, e.text.text);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* p = SDL_GameControllerOpen(e.cdevice.which))
        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p))] = p;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN: pad(e.cbutton, true); break;
    case SDL_CONTROLLERBUTTONUP: pad(e.cbutton, false); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input_.cancelAll(world_);
      break;
    default: break;
  }
}

void Window::deliverInput() {
  std::vector<SDL_Event> events;
  events.swap(pending_);
  for (const SDL_Event& e : events) handle(e);

  // Driving from the keyboard and gamepads, unless the player is typing.
  float steer = 0, throttle = 0;
  if (!input_.keyboardVisible()) {
    const Uint8* k = SDL_GetKeyboardState(nullptr);
    steer = float((k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_D]) - (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_A]));
    throttle = float((k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_W]) - (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_S]));
    for (auto& [id, p] : pads_) {
      float x = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
      if (std::fabs(x) > 0.15f) steer += x;
      float rt = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) / 32767.0f;
      float lt = SDL_GameControllerGetAxis(p, SDL_CONTROLLER_AXIS_TRIGGERLEFT) / 32767.0f;
      throttle += rt - lt;
    }
  }
  const float tilt = readTilt();
  for (engine::DrivingControls* c : world_.findAll<engine::DrivingControls>()) {
    c->setExternal(std::clamp(steer, -1.0f, 1.0f), std::clamp(throttle, -1.0f, 1.0f));
    c->setTilt(tilt);
  }

  if (input_.keyboardVisible() != textInput_) {
    textInput_ = input_.keyboardVisible();
    if (textInput_) SDL_StartTextInput();
    else SDL_StopTextInput();
  }
  input_.frame(world_, frameDt_);
}

bool Window::capture(const std::string& path) {
  std::vector<uint8_t> pixels(size_t(drawW_) * size_t(drawH_) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, drawW_, drawH_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  std::string error;
  if (!writePng(path, drawW_, drawH_, pixels, error)) {
    log("screenshot: " + error);
    return false;
  }
  log("screenshot saved to " + path);
  return true;
}

void Window::draw() {
  auto t = Clock::now();
  SceneView view = gatherScene(world_, static_cast<float>(drawW_) / static_cast<float>(std::max(1, drawH_)));
  spent_[0] += msSince(t);
  t = Clock::now();
  scene_.draw(view, drawW_, drawH_, renderScale_.scale());
  if (profile_) glFinish();
  spent_[1] += msSince(t);
  t = Clock::now();
  painter_->build(world_, input_, map_, world_.unscaledTime(), batch_);
  spent_[2] += msSince(t);
  if (profile_) {
    quads_ += batch_.quads();
    for (size_t i = 0; i + 6 * kUiVertexFloats <= batch_.vertices.size(); i += 6 * kUiVertexFloats)
      area_ += batch_.vertices[i + 10] * batch_.vertices[i + 11];
    instances_ += double(view.opaque.size() + view.transparent.size());
  }
  t = Clock::now();
  uiRenderer_.draw(batch_, drawW_, drawH_);
  if (profile_) glFinish();
  spent_[3] += msSince(t);
  if (!drewOnce_) {
    drewOnce_ = true;
    glFinish();
    firstFrameMs_ = std::chrono::duration<double, std::milli>(Clock::now() - g_processStart).count();
  }
  if (shotFrame_ >= 0 && static_cast<long>(world_.frameCount()) == shotFrame_) capture(shotPath_);
  if (shotNow_) {
    shotNow_ = false;
    capture(shotNowPath_);
  }
}

bool Window::start() {
  if (!open()) return false;
  if (options_.autopilot) {
    // After open(): it drives after the player's input of each frame.
    autopilot_ = std::make_unique<engine::RouteDriver>(world_);
    autopilot_->pressWhenShown = options_.autopilotPresses;
    autopilot_->attach();
  }
  shotPath_ = options_.screenshot;
  if (!shotPath_.empty()) shotFrame_ = options_.screenshotFrame;
  stats_ = options_.stats;
  profile_ = options_.profile;
  traceInput_ = options_.traceInput;
  frameMs_.reserve(4096);
  startTime_ = world_.unscaledTime();
  return true;
}

bool Window::step() {
  auto t0 = Clock::now();
  double dt = firstStep_ ? 1.0 / 60 : std::chrono::duration<double>(t0 - last_).count();
  firstStep_ = false;
  last_ = t0;
  dt = std::clamp(dt, 1e-4, 1.0 / 3.0);
  frameDt_ = static_cast<float>(dt);

  poll();
  auto tf = Clock::now();
  world_.frame(dt);
  spent_[4] += msSince(tf);
  tf = Clock::now();
  SDL_GL_SwapWindow(window_);
  const double swapMs = msSince(tf);
  spent_[5] += swapMs;
  mixer_.update(Mixer::collect(world_));
  const double frameMs = msSince(t0);
  frameMs_.push_back(frameMs);
  scaleSum_ += renderScale_.scale();
  renderScale_.frame(swapWaits_ ? frameMs - swapMs : frameMs);

  if (world_.app().quitRequested()) running_ = false;
  if (options_.quitAfter > 0 && world_.unscaledTime() - startTime_ >= options_.quitAfter - 1e-9) running_ = false;
  return running_;
}

int Window::run() {
  if (!start()) return 1;
  for (;;) {
    auto t0 = Clock::now();
    if (!step()) break;
    int target = world_.app().targetFrameRate;
    if (target > 0) {
      auto due = t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / target));
      std::this_thread::sleep_until(due);
    }
  }
  return finish();
}

int Window::finish() {
  if (!shotPath_.empty() && shotFrame_ < 0) {
    // The last frame once more, into the back buffer, to read it.
    draw();
    capture(shotPath_);
  }
  const std::vector<double>& frameMs = frameMs_;
  if (stats_) {
    std::printf("frames=%zu median_ms=%.2f p95_ms=%.2f p99_ms=%.2f\n", frameMs.size(), percentile(frameMs, 0.5),
                percentile(frameMs, 0.95), percentile(frameMs, 0.99));
    std::printf("first_frame_ms=%.1f\n", firstFrameMs_);
    if (!frameMs.empty())
      std::printf("render_scale=%.2f mean=%.2f%s\n", renderScale_.scale(), scaleSum_ / double(frameMs.size()),
                  renderScale_.automatic() ? " auto" : "");
    if (profile_ && !frameMs.empty()) {
      double n = static_cast<double>(frameMs.size());
      std::printf("profile_ms gather=%.2f scene=%.2f ui_build=%.2f ui_draw=%.2f frame_incl_draw=%.2f swap=%.2f\n",
                  spent_[0] / n, spent_[1] / n, spent_[2] / n, spent_[3] / n, spent_[4] / n, spent_[5] / n);
      std::printf("profile meshes=%.0f ui_quads=%.0f ui_screens=%.2f\n", instances_ / n, quads_ / n,
                  area_ / n / (double(drawW_) * drawH_));
    }
    std::fflush(stdout);
  }
  int status = 0;
  if (!world_.store().commit()) {
    log("the store could not be saved to " + world_.store().path().string());
    status = 1;
  }
  return status;
}

}  // namespace

int runWindowed(engine::World& world, const WindowOptions& options) {
  Window window(world, options);
  return window.run();
}

}  // namespace client

#ifdef __EMSCRIPTEN__
// ------------------------------------------------------------ the phone page
// The browser calls us once per animation frame; between two frames the
// page's test bridge may run console commands on the live game (the app's
// busgame_command). The page's script (web/index.html) holds the other
// half: Module.onFrame, onGameOver.
namespace {

struct WebGame {
  std::unique_ptr<engine::World> world;
  std::unique_ptr<client::Window> window;
  std::string stats;
  unsigned long long frames = 0;
};
WebGame* g_web = nullptr;

void webFrame(void*) {
  if (!g_web->window->step()) {
    emscripten_cancel_main_loop();
    int status = g_web->window->finish();
    EM_ASM({ if (Module.onGameOver) Module.onGameOver($0); }, status);
    return;
  }
  ++g_web->frames;
  EM_ASM({ if (Module.onFrame) Module.onFrame($0); }, double(g_web->frames));
}

}  // namespace

namespace client {

int startWindowed(std::unique_ptr<engine::World> world, const WindowOptions& options) {
  g_web = new WebGame;  // lives as long as the page
  g_web->world = std::move(world);
  g_web->window = std::make_unique<Window>(*g_web->world, options);
  // The page copies the saves into the browser's storage after each commit
  // that wrote something.
  g_web->world->store().onCommitted([] { EM_ASM({ if (Module.flushSaves) Module.flushSaves(); }); });
  if (!g_web->window->start()) {
    EM_ASM({ if (Module.onGameOver) Module.onGameOver(1); });
    return 1;
  }
  // No frame rate of our own: the browser paces frames with the display.
  emscripten_set_main_loop_arg(webFrame, nullptr, 0, 0);
  return 0;
}

}  // namespace client

extern "C" {

// {"frames":N,"median_ms":X,"p95_ms":Y} of the frames run so far (the time
// each frame's work took, without the wait for the display).
EMSCRIPTEN_KEEPALIVE const char* busgame_stats() {
  if (!g_web) return "{}";
  const auto& ms = g_web->window->frameTimes();
  char buf[160];
  std::snprintf(buf, sizeof buf, "{\"frames\":%zu,\"median_ms\":%.3f,\"p95_ms\":%.3f}", ms.size(),
                client::percentile(ms, 0.5), client::percentile(ms, 0.95));
  g_web->stats = buf;
  return g_web->stats.c_str();
}

// Starts the frame figures afresh (a bench measures from here on).
EMSCRIPTEN_KEEPALIVE void busgame_stats_reset() {
  if (g_web) g_web->window->clearFrameTimes();
}

}  // extern "C"
#endif
