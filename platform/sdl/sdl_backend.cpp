#include "platform/sdl/sdl_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>

#include "platform/errors.h"
#include "platform/frame_rate.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_gamepad.h"

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include <X11/Xatom.h>

#include "platform/sdl/x11_window_manager.h"

namespace {

constexpr int kWindowedWidth = 800;
constexpr int kWindowedHeight = 600;
// A GPU that takes longer than this to say its name is not worth waiting for.
constexpr int kRendererProbeTimeoutMs = 3000;
// The frame rate said on leaving, when verbose: over the last seconds.
constexpr int kFrameRateSpanMs = 5000;
// SDL's key codes up to here are ASCII characters.
constexpr int32_t kLastAsciiKeycode = 0x7F;

// Whether an EWMH window manager runs on the window's X display. True on
// other window systems, whose own manager acts on the request.
bool WindowManagerRuns(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  return X11WindowManagerRuns(info.info.x11.display);
}

// Without a window manager nobody acts on SDL's full-screen request, although
// SDL takes the window for full screen: the window is put over the whole
// screen here, as a window manager would.
void CoverTheScreenWithoutWindowManager(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  if (WindowManagerRuns(window)) return;
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &bounds) != 0) return;
  XMoveResizeWindow(info.info.x11.display, info.info.x11.window, bounds.x, bounds.y,
                    unsigned(bounds.w), unsigned(bounds.h));
  XRaiseWindow(info.info.x11.display, info.info.x11.window);
  XFlush(info.info.x11.display);
}

// Events after which the window system may have lost what the window showed,
// or shows it at another size.
bool MayHaveLostThePicture(Uint8 windowEvent) {
  switch (windowEvent) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      return true;
    default:
      return false;
  }
}

// The game binds physical keys, like the keyboard device it was written for,
// so the binding goes by scancode, not by what the layout prints on the key.
// SDL numbers scancodes as USB HID keyboard usages.
static_assert(SDL_SCANCODE_A == 0x04 && SDL_SCANCODE_UP == 0x52 && SDL_SCANCODE_KP_ENTER == 0x58);
std::optional<Key> BoundKey(SDL_Scancode scancode) {
  return KeyAtUsbUsage(uint16_t(scancode));
}

// The control characters a key-press handler receives besides typed text,
// which SDL leaves out of its text events.
std::optional<char> ControlCharacter(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE:
      return '\b';
    case SDLK_TAB:
      return '\t';
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return '\r';
    case SDLK_ESCAPE:
      return '\x1b';
    default:
      return std::nullopt;
  }
}

bool IsScreenModeSwitch(const SDL_Keysym& key) {
  const bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return key.scancode == SDL_SCANCODE_F11 || (enter && (key.mod & KMOD_ALT) != 0);
}

// Text events carry UTF-8; the key-press handler takes single-byte
// characters, so only code points below 256 get through.
void DeliverText(const char* utf8, const FormEvents& events) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8);
  while (*s) {
    uint32_t codePoint = *s;
    int extra = 0;
    if (codePoint >= 0xF0) {
      codePoint &= 0x07;
      extra = 3;
    } else if (codePoint >= 0xE0) {
      codePoint &= 0x0F;
      extra = 2;
    } else if (codePoint >= 0xC0) {
      codePoint &= 0x1F;
      extra = 1;
    }
    ++s;
    for (; extra > 0 && (*s & 0xC0) == 0x80; --extra, ++s) codePoint = codePoint << 6 | (*s & 0x3F);
    if (codePoint < 256 && events.keyPress) events.keyPress(char(codePoint));
  }
}

class SteadyClock : public Clock {
 public:
  int64_t nowMs() override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  int64_t timeOfDayMs() override {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const int64_t ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    return ((int64_t(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + ms;
  }
};

}  // namespace

bool X11WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const bool found =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &after, &data) == Success &&
      data && count == 1 && format == 32;
  if (data) XFree(data);
  return found;
}

LetterboxRect FitLetterbox(int outWidth, int outHeight, int picWidth, int picHeight) {
  if (outWidth <= 0 || outHeight <= 0 || picWidth <= 0 || picHeight <= 0) return {};
  LetterboxRect r;
  if (int64_t(outWidth) * picHeight <= int64_t(outHeight) * picWidth) {
    r.width = outWidth;
    r.height = int((int64_t(outWidth) * picHeight + picWidth / 2) / picWidth);
  } else {
    r.height = outHeight;
    r.width = int((int64_t(outHeight) * picWidth + picHeight / 2) / picHeight);
  }
  r.x = (outWidth - r.width) / 2;
  r.y = (outHeight - r.height) / 2;
  return r;
}

uint16_t VirtualKeyOfSdlKey(int32_t sdlKeycode) {
  // SDL names a key by the character it types on the layout in use, or, for
  // a key that types none, by its scancode with SDLK_SCANCODE_MASK.
  if ((sdlKeycode & SDLK_SCANCODE_MASK) != 0)
    return VirtualKeyAtUsbUsage(uint16_t(sdlKeycode & ~SDLK_SCANCODE_MASK));
  if (sdlKeycode <= 0 || sdlKeycode > kLastAsciiKeycode) return 0;
  return VirtualKeyOfCharacter(char(sdlKeycode));
}

struct SdlBackend::Impl {
  std::string caption;
  SDL_Window* window = nullptr;
  std::unique_ptr<SdlDisplay> display;
  // What holds each game key: bound keys by scancode and the pads' controls.
  // A release the game never saw pressed (a swallowed Alt+Enter) is not
  // reported, nor is one while another source still holds the key.
  KeyHolders holders;
  std::unique_ptr<SdlPads> pads;
  bool verbose = false;
  FrameRateMeter frames;

  ~Impl() {
    // Ended by a signal as well (SDL makes it a quit), as the measuring
    // script ends the game.
    if (verbose && frames.count() > 0)
      std::fprintf(stderr, "tessaril: frames: %lld shown, %.1f a second over the last %d s\n",
                   static_cast<long long>(frames.count()), frames.rate(kFrameRateSpanMs),
                   kFrameRateSpanMs / 1000);
    pads.reset();
    display.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  }

  void releaseAll(const FormEvents& events) {
    for (Key key : holders.releaseAll())
      if (events.keyChanged) events.keyChanged(key, false);
  }

  void keyEvent(const SDL_KeyboardEvent& e, const FormEvents& events, SdlBackend& owner) {
    const SDL_Scancode scancode = e.keysym.scancode;
    const std::optional<Key> key = BoundKey(scancode);
    const KeyHolders::Source source{KeyHolders::kKeyboard, scancode};
    if (e.type == SDL_KEYUP) {
      const std::optional<Key> up = holders.release(source);
      if (up && events.keyChanged) events.keyChanged(*up, false);
      return;
    }
    if (IsScreenModeSwitch(e.keysym)) {
      if (!e.repeat) owner.setFullScreen(!owner.fullScreen());
      return;
    }
    if (key && !e.repeat && holders.press(source, *key) && events.keyChanged)
      events.keyChanged(*key, true);
    const uint16_t virtualKey = VirtualKeyOfSdlKey(e.keysym.sym);
    if (virtualKey != 0 && events.keyDown) events.keyDown(virtualKey);
    const std::optional<char> control = ControlCharacter(e.keysym.sym);
    if (control && (e.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0 && events.keyPress)
      events.keyPress(*control);
  }
};

SdlBackend::SdlBackend(const std::string& caption, bool fullScreen, SdlDisplay::Path path)
    : SdlBackend(caption, DesktopWindowOptions{fullScreen, ScaleMode::Smooth, false}, path) {}

SdlBackend::SdlBackend(const std::string& caption, const DesktopWindowOptions& options,
                       SdlDisplay::Path path)
    : impl_(std::make_unique<Impl>()) {
  impl_->caption = caption;
  const char* driver = std::getenv("SDL_RENDER_DRIVER");
  const std::string renderDriver = driver ? driver : "";
  // Started before this process opens the display; answered while the window opens.
  std::unique_ptr<RendererProbe> probe;
  if (path == SdlDisplay::Path::Fastest && renderDriver.empty())
    probe = std::make_unique<RendererProbe>();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "1");
  // Without a GPU the frames go into the window's own surface; without this
  // SDL would show that surface through an OpenGL texture as well, which on
  // such a machine is a second, threaded software renderer. The environment
  // variable still decides when it is set.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw EPlatformError(std::string("cannot open the display: ") + SDL_GetError());
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  impl_->window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   kWindowedWidth, kWindowedHeight, flags);
  if (!impl_->window) throw EPlatformError(std::string("cannot open a window: ") + SDL_GetError());
  const AcceleratedRenderer found =
      probe ? probe->result(kRendererProbeTimeoutMs) : AcceleratedRenderer{};
  probe.reset();
  const DisplayPath chosen = path == SdlDisplay::Path::Renderer ? DisplayPath::Gpu
                             : path == SdlDisplay::Path::WindowSurface
                                 ? DisplayPath::Own
                                 : ChooseDisplayPath(renderDriver, found);
  impl_->display = std::make_unique<SdlDisplay>(impl_->window, chosen, options.scale,
                                                path != SdlDisplay::Path::WindowSurface);
  impl_->verbose = VerboseRequested(options.verbose);
  if (impl_->verbose)
    std::fprintf(stderr, "tessaril: display: %s%s\n",
                 path == SdlDisplay::Path::Renderer
                     ? "SDL's renderer, as asked"
                     : DescribeDisplayPath(chosen, renderDriver, found).c_str(),
                 impl_->display->throughStrips()
                     ? "; scaled, in strips of memory shared with the X server"
                     : "");
  // After the renderer, which may have made the window anew for OpenGL.
  if (options.fullScreen) CoverTheScreenWithoutWindowManager(impl_->window);
  impl_->pads = std::make_unique<SdlPads>();
  // Mouse events would only wake the idle loop for nothing.
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  SDL_EventState(SDL_MOUSEBUTTONDOWN, SDL_IGNORE);
  SDL_EventState(SDL_MOUSEBUTTONUP, SDL_IGNORE);
  SDL_EventState(SDL_MOUSEWHEEL, SDL_IGNORE);
  SDL_StartTextInput();
  impl_->display->showBlack();
}

SdlBackend::~SdlBackend() = default;

bool SdlBackend::canDraw() {
  const Uint32 flags = SDL_GetWindowFlags(impl_->window);
  return (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

void SdlBackend::present(TSurface& backBuffer) {
  impl_->display->present(backBuffer);
  impl_->frames.shown(SdlClock().nowMs());
}

bool SdlBackend::throughRenderer() const {
  return impl_->display->throughRenderer();
}

bool SdlBackend::throughStrips() const {
  return impl_->display->throughStrips();
}

void SdlBackend::pumpEvents(const FormEvents& events) {
  bool showAgain = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (impl_->pads && impl_->pads->handle(e, impl_->holders, events)) continue;
    switch (e.type) {
      case SDL_QUIT:
        if (events.closeRequested) events.closeRequested();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        impl_->keyEvent(e.key, events, *this);
        break;
      case SDL_TEXTINPUT:
        DeliverText(e.text.text, events);
        break;
      case SDL_WINDOWEVENT:
        // Keys and buttons let go while another window has the keyboard
        // never report their release here.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          impl_->releaseAll(events);
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) impl_->display->windowSizeMayChange();
        showAgain = showAgain || MayHaveLostThePicture(e.window.event);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        impl_->display->renderTargetsLost();
        break;
      default:
        break;
    }
  }
  // No frame may come soon (a pause, a window restored): the last picture,
  // at the window's size now. Showing it runs nothing of the game.
  if (showAgain && canDraw()) impl_->display->showLastPictureAgain();
}

void SdlBackend::waitEvents(int64_t untilMs) {
  // Blocks in the window system until an event or the deadline: a wait is
  // never spun off, which would cost a core's worth of a millisecond a frame.
  // The wake-up is at most about a millisecond late, which the frame pacer
  // absorbs.
  for (;;) {
    const int64_t remaining = untilMs - SdlClock().nowMs();
    if (remaining <= 0) return;
    if (SDL_WaitEventTimeout(nullptr, int(std::min<int64_t>(remaining, 1000))) == 1) return;
  }
}

void SdlBackend::showCursor(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::showError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  // Unattended runs (tests under a virtual display) must not hang on a box
  // nobody can click.
  if (!impl_->window || std::getenv("TESSARIL_NO_MESSAGE_BOX")) return;
  setFullScreen(false);
  SDL_ShowCursor(SDL_ENABLE);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, impl_->caption.c_str(), message.c_str(),
                           impl_->window);
}

const KeyHolders& SdlBackend::keyHolders() const {
  return impl_->holders;
}

bool SdlBackend::fullScreen() const {
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::setFullScreen(bool on) {
  if (on == fullScreen()) return;
  impl_->display->windowSizeMayChange();
  if (on) {
    SDL_SetWindowFullscreen(impl_->window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    CoverTheScreenWithoutWindowManager(impl_->window);
    return;
  }
  SDL_SetWindowFullscreen(impl_->window, 0);
  SDL_SetWindowSize(impl_->window, kWindowedWidth, kWindowedHeight);
  SDL_SetWindowPosition(impl_->window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

uint32_t SdlBackend::windowId() const {
  return SDL_GetWindowID(impl_->window);
}

int SdlBackend::gamepadCount() const {
  return impl_->pads ? impl_->pads->openCount() : 0;
}

SdlBackend::Picture SdlBackend::readBack() {
  return impl_->display->readBack();
}

std::unique_ptr<Backend> MakeSdlBackend(const std::string& caption) {
  return std::make_unique<SdlBackend>(caption, true);
}

Clock& SdlClock() {
  static SteadyClock clock;
  return clock;
}

bool VerboseRequested(bool option) {
  const char* variable = std::getenv("TESSARIL_VERBOSE");
  return option || (variable && *variable && std::string(variable) != "0");
}
