// How the window shows the game's picture on screens of every shape, with and
// without a window manager, read back from the X server: each test starts an
// X server of its own at the screen size it needs (and openbox on it when it
// wants a window manager).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/renderer_choice.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/surface.h"
#include "platform/timers.h"
#include "support/fixtures.h"
#include "support/param_name.h"

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/sdl/x11_window_manager.h"

namespace {

using Clock = std::chrono::steady_clock;

// --- which path the frames take ------------------------------------------------

struct ChoiceCase {
  std::string name;
  std::string variable;  // SDL_RENDER_DRIVER
  AcceleratedRenderer found;
  DisplayPath expected;
};

class RendererChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RendererChoiceTest, SoftwareRasterizersTakeTheGamesOwnPath) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(ChooseDisplayPath(c.variable, c.found), c.expected);
  // The verbose line names the path and the reason.
  const std::string line = DescribeDisplayPath(c.expected, c.variable, c.found);
  EXPECT_NE(line.find(c.expected == DisplayPath::Own ? "own" : "renderer"), std::string::npos)
      << line;
  EXPECT_NE(line.find(c.variable.empty() ? c.found.glRenderer : c.variable), std::string::npos)
      << line;
}

constexpr DisplayPath kOwn = DisplayPath::Own, kGpu = DisplayPath::Gpu;
const AcceleratedRenderer kLlvmpipe{"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)"};
const AcceleratedRenderer kRealGpu{"opengl", "NVIDIA GeForce RTX 3060/PCIe/SSE2"};

INSTANTIATE_TEST_SUITE_P(
    Renderers, RendererChoiceTest,
    ::testing::Values(
        ChoiceCase{"Llvmpipe", "", kLlvmpipe, kOwn},
        ChoiceCase{"Softpipe", "", {"opengl", "softpipe"}, kOwn},
        ChoiceCase{"Swrast", "", {"opengl", "Mesa DRI swrast"}, kOwn},
        ChoiceCase{"SwiftShader", "", {"opengl", "Google SwiftShader"}, kOwn},
        ChoiceCase{"AppleSoftware", "", {"opengl", "Apple Software Renderer"}, kOwn},
        ChoiceCase{"SoftwareRasterizer", "", {"opengl", "Software Rasterizer"}, kOwn},
        ChoiceCase{"GdiGeneric", "", {"opengl", "GDI Generic"}, kOwn},
        ChoiceCase{"NoOpenGl", "", {"", ""}, kOwn},
        ChoiceCase{"OpenGlWithoutAName", "", {"opengl", ""}, kOwn},
        ChoiceCase{"Nvidia", "", kRealGpu, kGpu},
        ChoiceCase{
            "Amd", "", {"opengl", "AMD Radeon RX 6700 XT (navi22, LLVM 15.0.7, DRM 3.49)"}, kGpu},
        ChoiceCase{"Intel", "", {"opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)"}, kGpu},
        ChoiceCase{"VirGl", "", {"opengl", "virgl (Intel(R) UHD Graphics 630 (CFL GT2))"}, kGpu},
        ChoiceCase{"VariableSoftwareOverGpu", "software", kRealGpu, kOwn},
        ChoiceCase{"VariableOpenGlOverLlvmpipe", "opengl", kLlvmpipe, kGpu},
        ChoiceCase{"VariableOpenGlEsWithoutProbe", "opengles2", {"", ""}, kGpu}),
    ByName());

// The program says which path it took, once, when asked to.
TEST(DisplayPathLine, TheGameNamesItsPathWhenVerbose) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  TempDir dir;
  std::FILE* keys = std::fopen(dir.file("short.keys").c_str(), "w");
  ASSERT_NE(keys, nullptr);
  std::fputs("clock 0\n20 lag 16\n", keys);
  std::fclose(keys);
  struct Run {
    std::string environment, option, expected;
  };
  const char* driver = std::getenv("SDL_RENDER_DRIVER");
  // Under Xvfb, OpenGL is always a software rasterizer.
  const std::string inherited = driver ? "SDL_RENDER_DRIVER=" + std::string(driver) : "llvmpipe";
  for (const Run& run :
       {Run{"", "--verbose", inherited}, Run{"TESSARIL_VERBOSE=1", "", inherited},
        Run{"SDL_RENDER_DRIVER=software", "--verbose", "SDL_RENDER_DRIVER=software"},
        Run{"", "", ""}}) {
    const std::string command =
        "env -u TESSARIL_VERBOSE SDL_AUDIODRIVER=dummy TESSARIL_NO_MESSAGE_BOX=1 " +
        run.environment + " " + TESSARIL_GAME + " --window " + run.option + " --data " +
        TESSARIL_DATA_DIR + " --replay " + dir.file("short.keys") + " --exit-at-end 2>" +
        dir.file("err");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(dir.file("err"));
    const std::string err(std::istreambuf_iterator<char>(in), {});
    if (run.expected.empty()) {
      EXPECT_EQ(err.find("display:"), std::string::npos) << err;
      EXPECT_EQ(err.find("frames:"), std::string::npos) << err;
      continue;
    }
    // The path, in one line, first; on leaving, the frames shown.
    const std::string path = err.substr(0, err.find('\n'));
    EXPECT_EQ(path.rfind("tessaril: display: ", 0), 0u) << command << "\n" << err;
    EXPECT_NE(path.find(run.expected), std::string::npos) << err;
    EXPECT_EQ(err.find("display:", path.size()), std::string::npos) << "one line: " << err;
    EXPECT_NE(err.find("\ntessaril: frames: "), std::string::npos) << err;
  }
}

// --- a private X server ----------------------------------------------------------

pid_t Spawn(const std::vector<std::string>& argv, const std::string& display = "") {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
      _exit(126);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

bool WaitUntil(const std::function<bool()>& done, double seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// X errors seen by this process's connections since the last look. The
// window manager may take a window's frame away between two requests of a
// test (an unmap, a restore): a request about it then fails, which Xlib's
// own handler would answer by ending the program.
int gXErrors = 0;
int CountXError(::Display*, XErrorEvent*) {
  ++gXErrors;
  return 0;
}

// Xvfb at a screen size, perhaps with openbox; DISPLAY points at it while it runs.
class PrivateScreen {
 public:
  PrivateScreen(int width, int height, bool windowManager) : width_(width), height_(height) {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = Spawn(
        {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", size, "-nolisten", "tcp"});
    close(fds[1]);
    char number[32] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n <= 0) return;
    name_ = ":" + std::string(number, size_t(n));
    while (!name_.empty() && (name_.back() == '\n' || name_.back() == ' ')) name_.pop_back();
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) return;
    previousErrorHandler_ = XSetErrorHandler(CountXError);
    if (windowManager) {
      manager_ = Spawn({"openbox", "--sm-disable"}, name_);
      if (!WaitUntil([&] { return managed(); }, 10)) return;
      // SDL waits without end for its window to be mapped, so the manager
      // must be seen mapping one first.
      if (!mapsWindows()) return;
    }
    const char* old = std::getenv("DISPLAY");
    oldDisplay_ = old ? old : "";
    setenv("DISPLAY", name_.c_str(), 1);
    ready_ = true;
  }
  ~PrivateScreen() {
    if (ready_) setenv("DISPLAY", oldDisplay_.c_str(), 1);
    if (display_) {
      XCloseDisplay(display_);
      XSetErrorHandler(previousErrorHandler_);
    }
    Stop(manager_);
    Stop(server_);
  }
  bool ready() const { return ready_; }
  ::Display* x() { return display_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The root window's pixels, 0xRRGGBB.
  TSurface grab() {
    TSurface shot(width_, height_);
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, unsigned(width_),
                              unsigned(height_), AllPlanes, ZPixmap);
    if (!image) return shot;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        shot.Pixels()[size_t(y) * width_ + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return shot;
  }

 private:
  // A small window of our own is mapped (the manager takes the request) and
  // becomes viewable; it is gone again before the test's window comes. A
  // request that reaches openbox while it is still starting is dropped, so
  // the request is made again until one is served.
  bool mapsWindows() {
    const Window probe =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 16, 16, 0, 0, 0);
    const auto viewable = [&] {
      XWindowAttributes attributes;
      return XGetWindowAttributes(display_, probe, &attributes) &&
             attributes.map_state == IsViewable;
    };
    bool mapped = false;
    for (int attempt = 0; attempt < 20 && !mapped; ++attempt) {
      XMapWindow(display_, probe);
      XFlush(display_);
      mapped = WaitUntil(viewable, 1);
    }
    XDestroyWindow(display_, probe);
    XSync(display_, False);
    return mapped;
  }
  bool managed() { return X11WindowManagerRuns(display_); }

  int width_, height_;
  pid_t server_ = -1, manager_ = -1;
  std::string name_, oldDisplay_;
  ::Display* display_ = nullptr;
  XErrorHandler previousErrorHandler_ = nullptr;
  bool ready_ = false;
};

// --- the picture and where its parts must show -----------------------------------

struct Mark {
  const char* name;
  int x, y;  // the centre of an 80 x 60 block, in game pixels
  uint32_t colour;
};
constexpr uint32_t kBackground = 0x204060;
constexpr Mark kMarks[] = {{"top left", 40, 30, 0xFF0000},
                           {"top right", 760, 30, 0x00FF00},
                           {"bottom left", 40, 570, 0x0000FF},
                           {"bottom right", 760, 570, 0xFFFF00},
                           {"centre", 400, 300, 0xFF00FF}};

void PaintMarks(TSurface& back) {
  back.Fill(kBackground);
  for (const Mark& m : kMarks) back.FillRect(Bounds(m.x - 40, m.y - 30, 80, 60), m.colour);
}

struct Area {
  int x, y, width, height;
};

// Checks that `area` of the shot shows the whole picture letterboxed: every
// mark at its scaled place, the background between them, black bars.
std::string PictureProblems(const TSurface& shot, const Area& area) {
  std::string problems;
  // A window can stand partly off the screen (moved there, or for a moment
  // while it is restored): nothing of it can be read back there.
  auto expectAt = [&](const char* what, int x, int y, uint32_t want) {
    char text[96];
    if (x < 0 || y < 0 || x >= shot.Width() || y >= shot.Height()) {
      std::snprintf(text, sizeof text, "%s: off the screen, at (%d, %d); ", what, x, y);
      problems += text;
      return;
    }
    const uint32_t got = shot.Pixel(x, y);
    if (got != want) {
      std::snprintf(text, sizeof text, "%s: %06X, not %06X; ", what, unsigned(got), unsigned(want));
      problems += text;
    }
  };
  if (area.width <= 0 || area.height <= 0) return "no window to read back";
  const LetterboxRect box = FitLetterbox(area.width, area.height, 800, 600);
  auto expectInPicture = [&](const char* what, double gx, double gy, uint32_t want) {
    expectAt(what, area.x + box.x + int(gx * box.width / 800),
             area.y + box.y + int(gy * box.height / 600), want);
  };
  for (const Mark& m : kMarks) expectInPicture(m.name, m.x, m.y, m.colour);
  expectInPicture("between the marks", 400, 100, kBackground);
  expectInPicture("left of the centre", 300, 300, kBackground);
  if (box.x > 2) {
    expectAt("left bar", area.x + box.x / 2, area.y + area.height / 2, 0);
    expectAt("right bar", area.x + area.width - box.x / 2 - 1, area.y + area.height / 2, 0);
  }
  if (box.y > 2) {
    expectAt("top bar", area.x + area.width / 2, area.y + box.y / 2, 0);
    expectAt("bottom bar", area.x + area.width / 2, area.y + area.height - box.y / 2 - 1, 0);
  }
  return problems;
}

// Where the game's window is on the root window, as the X server has it.
Area WindowArea(PrivateScreen& screen, SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info)) return {};
  XWindowAttributes attrs{};
  const int errors = gXErrors;
  XGetWindowAttributes(screen.x(), info.info.x11.window, &attrs);
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(screen.x(), info.info.x11.window, DefaultRootWindow(screen.x()), 0, 0, &x,
                        &y, &child);
  XSync(screen.x(), False);
  if (gXErrors != errors) return {};  // asked in a bad moment: no area, to be asked again
  return {x, y, attrs.width, attrs.height};
}

std::string Name(SdlDisplay::Path path) {
  switch (path) {
    case SdlDisplay::Path::Fastest:
      return "fastest path";
    case SdlDisplay::Path::WindowSurface:
      return "window surface";
    default:
      return "renderer";
  }
}
std::string Name(ScaleMode mode) {
  return mode == ScaleMode::Smooth ? "smooth" : "sharp";
}

struct ScreenCase {
  std::string name;
  int width, height;
  bool windowManager;
};

class FullScreenTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    SetClock(&SdlClock());
    setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
  }
  void TearDown() override { SetClock(nullptr); }
};

TEST_P(FullScreenTest, ShowsTheWholePictureLetterboxed) {
  const ScreenCase& c = GetParam();
  PrivateScreen screen(c.width, c.height, c.windowManager);
  ASSERT_TRUE(screen.ready()) << "no Xvfb"
                              << (c.windowManager ? ", or no openbox that maps windows" : "");
  for (SdlDisplay::Path path :
       {SdlDisplay::Path::Fastest, SdlDisplay::Path::WindowSurface, SdlDisplay::Path::Renderer})
    for (ScaleMode mode : {ScaleMode::Smooth, ScaleMode::Sharp}) {
      SCOPED_TRACE(Name(path) + ", " + Name(mode));
      SdlBackend backend("Veltrane 2 - Tessaril", DesktopWindowOptions{true, mode, false}, path);
      TSurface back(800, 600);
      std::string problems;
      // The window manager (or the game, without one) takes a moment to
      // cover the screen; the frames go on meanwhile.
      const bool shown = WaitUntil(
          [&] {
            backend.pumpEvents(FormEvents{});
            PaintMarks(back);
            backend.present(back);
            problems = PictureProblems(screen.grab(), {0, 0, c.width, c.height});
            return problems.empty();
          },
          10);
      EXPECT_TRUE(shown) << problems;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, FullScreenTest,
                         ::testing::Values(ScreenCase{"Xga", 1024, 768, false},
                                           ScreenCase{"FullHd", 1920, 1080, false},
                                           ScreenCase{"Portrait", 1080, 1920, false},
                                           ScreenCase{"XgaManaged", 1024, 768, true},
                                           ScreenCase{"FullHdManaged", 1920, 1080, true},
                                           ScreenCase{"PortraitManaged", 1080, 1920, true}),
                         ByName());

// --- a paused game's window --------------------------------------------------------

struct PauseCase {
  std::string name;
  bool windowManager;
  SdlDisplay::Path path;
  // Frames presented before the pause. The display keeps the last picture
  // where it was composed and has the next frame composed elsewhere, which
  // takes turns from frame to frame: one and two frames cover both turns.
  int frames = 1;
};

class PausedWindowTest : public ::testing::TestWithParam<PauseCase> {
 protected:
  void SetUp() override {
    SetClock(&SdlClock());
    setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
    screen_ = std::make_unique<PrivateScreen>(1920, 1080, GetParam().windowManager);
    ASSERT_TRUE(screen_->ready()) << "no Xvfb, or no openbox that maps windows";
    backend_ = std::make_unique<SdlBackend>("Veltrane 2 - Tessaril",
                                            DesktopWindowOptions{false, ScaleMode::Smooth, false},
                                            GetParam().path);
    // The frames before the pause, the marks the last of them; no frame is
    // presented after it.
    for (int frame = 1; frame <= GetParam().frames; ++frame) {
      if (frame == GetParam().frames)
        PaintMarks(back_);
      else
        back_.Fill(0x00FF00);
      backend_->present(back_);
    }
    // What the game composes next stays unseen while it is paused.
    back_.Fill(0xFFFFFF);
    back_.Settle();
  }
  void TearDown() override {
    backend_.reset();
    screen_.reset();
    SetClock(nullptr);
  }
  SDL_Window* window() { return SDL_GetWindowFromID(backend_->windowId()); }

  // Window events are handled as the paused game's loop does, without a
  // frame, until the paused picture shows in the window (or the whole
  // screen), at its size now. While the window cannot draw, `askAgain`
  // repeats the request that should bring it back, every half second: a
  // busy window manager drops some, as it does map requests at its start.
  void expectPausedPictureShown(const char* after, bool wholeScreen = false,
                                const std::function<void()>& askAgain = {}) {
    std::string problems = "never drawn";
    int polls = 0;
    constexpr int kPollsPerRequest = 25;  // of 20 ms
    const bool shown = WaitUntil(
        [&] {
          backend_->pumpEvents(FormEvents{});
          if (!backend_->canDraw()) {
            if (askAgain && ++polls % kPollsPerRequest == 0) askAgain();
            return false;
          }
          const Area area = wholeScreen ? Area{0, 0, screen_->width(), screen_->height()}
                                        : WindowArea(*screen_, window());
          problems = PictureProblems(screen_->grab(), area);
          return problems.empty();
        },
        10);
    EXPECT_TRUE(shown) << after << ": " << problems;
  }
  // Waits until the X server has the window at that size.
  void waitForWindowSize(int width, int height) {
    EXPECT_TRUE(WaitUntil(
        [&] {
          backend_->pumpEvents(FormEvents{});
          const Area a = WindowArea(*screen_, window());
          return a.width == width && a.height == height;
        },
        10))
        << width << " x " << height;
  }

  std::unique_ptr<PrivateScreen> screen_;
  TSurface back_{800, 600};  // the game's back buffer, which outlives the window
  std::unique_ptr<SdlBackend> backend_;
};

TEST_P(PausedWindowTest, ResizedTheWindowShowsThePausedFrameScaled) {
  expectPausedPictureShown("the last frame");
  SDL_SetWindowSize(window(), 1000, 700);
  waitForWindowSize(1000, 700);
  expectPausedPictureShown("resized to 1000 x 700");
  SDL_SetWindowSize(window(), 640, 900);
  waitForWindowSize(640, 900);
  expectPausedPictureShown("resized to 640 x 900");
}

TEST_P(PausedWindowTest, FullScreenAndBackShowThePausedFrame) {
  backend_->setFullScreen(true);
  expectPausedPictureShown("full screen", true);
  backend_->setFullScreen(false);
  waitForWindowSize(800, 600);
  expectPausedPictureShown("back in a window");
}

// The last frame shown full screen, scaled, then back in a window: the
// picture kept in the screen-sized surface is scaled back to the game's size.
TEST_P(PausedWindowTest, PausedFullScreenAndBackShowThePausedFrame) {
  backend_->setFullScreen(true);
  waitForWindowSize(screen_->width(), screen_->height());
  PaintMarks(back_);
  backend_->present(back_);
  back_.Fill(0xFFFFFF);
  back_.Settle();
  expectPausedPictureShown("full screen", true);
  backend_->setFullScreen(false);
  waitForWindowSize(800, 600);
  expectPausedPictureShown("back in a window");
}

TEST_P(PausedWindowTest, UnmappedAndMappedTheWindowShowsThePausedFrame) {
  SDL_HideWindow(window());
  EXPECT_TRUE(WaitUntil(
      [&] {
        backend_->pumpEvents(FormEvents{});
        return !backend_->canDraw();
      },
      5));
  SDL_ShowWindow(window());
  expectPausedPictureShown("mapped again", false, [&] { SDL_ShowWindow(window()); });
}

TEST_P(PausedWindowTest, MinimisedAndRestoredTheWindowShowsThePausedFrame) {
  if (!GetParam().windowManager) GTEST_SKIP() << "only a window manager minimises";
  SDL_MinimizeWindow(window());
  EXPECT_TRUE(WaitUntil(
      [&] {
        backend_->pumpEvents(FormEvents{});
        return !backend_->canDraw();
      },
      5))
      << "minimised";
  SDL_RestoreWindow(window());
  expectPausedPictureShown("restored", false, [&] { SDL_RestoreWindow(window()); });
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PausedWindowTest,
    ::testing::Values(PauseCase{"Bare", false, SdlDisplay::Path::Fastest},
                      PauseCase{"Managed", true, SdlDisplay::Path::Fastest},
                      PauseCase{"BareTwoFrames", false, SdlDisplay::Path::Fastest, 2},
                      PauseCase{"ManagedTwoFrames", true, SdlDisplay::Path::Fastest, 2},
                      PauseCase{"BareWindowSurface", false, SdlDisplay::Path::WindowSurface},
                      PauseCase{"ManagedWindowSurfaceTwoFrames", true,
                                SdlDisplay::Path::WindowSurface, 2},
                      PauseCase{"BareRenderer", false, SdlDisplay::Path::Renderer},
                      PauseCase{"ManagedRenderer", true, SdlDisplay::Path::Renderer}),
    ByName());

// --- the game in windows too narrow for a picture ------------------------------------

// What a window shows, 0xRRGGBB row by row.
struct WindowShot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  bool operator==(const WindowShot&) const = default;
};

// The game program on a private screen, in a window, its keys typed by xdotool.
class GameOnScreen {
 public:
  GameOnScreen(PrivateScreen& screen, const std::string& errFile) : screen_(screen) {
    pid_ = fork();
    if (pid_ == 0) {
      if (!std::freopen(errFile.c_str(), "w", stderr)) _exit(126);
      setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl(TESSARIL_GAME, TESSARIL_GAME, "--window", "--data", TESSARIL_DATA_DIR,
            static_cast<char*>(nullptr));
      _exit(127);
    }
    const std::string search =
        "timeout 20 xdotool search --sync --pid " + std::to_string(pid_) + " --onlyvisible";
    if (FILE* out = popen(search.c_str(), "r")) {
      unsigned long id = 0;
      if (std::fscanf(out, "%lu", &id) == 1) window_ = ::Window(id);
      pclose(out);
    }
    // Without a window manager nobody hands out the keyboard.
    if (window_) xdotool("windowfocus " + std::to_string(window_));
  }
  ~GameOnScreen() {
    if (pid_ > 0 && alive()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool started() const { return window_ != 0; }
  bool alive() {
    if (status_ >= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    status_ = status;
    return false;
  }
  // The window's close request; the exit status.
  int close() {
    if (alive()) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
      status_ = status;
    }
    return status_;
  }
  void xdotool(const std::string& arguments) {
    const std::string command = "xdotool " + arguments + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  void tap(const std::string& key) { xdotool("keydown " + key + " sleep 0.08 keyup " + key); }
  void resize(int width, int height) {
    xdotool("windowsize " + std::to_string(window_) + " " + std::to_string(width) + " " +
            std::to_string(height));
  }
  // The window's place on the screen, as the X server has it now.
  Area area() {
    XWindowAttributes attrs{};
    const int errors = gXErrors;
    XGetWindowAttributes(screen_.x(), window_, &attrs);
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(screen_.x(), window_, DefaultRootWindow(screen_.x()), 0, 0, &x, &y,
                          &child);
    XSync(screen_.x(), False);
    if (gXErrors != errors) return {};
    return {x, y, attrs.width, attrs.height};
  }
  // What the window shows, at its size now.
  WindowShot shot() {
    const Area a = area();
    const TSurface screen = screen_.grab();
    WindowShot shot{a.width, a.height, {}};
    shot.pixels.reserve(size_t(std::max(a.width, 0)) * std::max(a.height, 0));
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) {
        const int sx = a.x + x, sy = a.y + y;
        const bool on = sx >= 0 && sy >= 0 && sx < screen.Width() && sy < screen.Height();
        shot.pixels.push_back(on ? screen.Pixel(sx, sy) : 0);
      }
    return shot;
  }

 private:
  PrivateScreen& screen_;
  pid_t pid_ = -1;
  int status_ = -1;
  ::Window window_ = 0;
};

// The share of a block of the window's picture that is not black.
double LitShare(const WindowShot& shot, int x0, int y0, int width, int height) {
  if (shot.width < x0 + width || shot.height < y0 + height) return 0;
  int lit = 0;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x)
      lit += (shot.pixels[size_t(y) * shot.width + x] & 0xF0F0F0) != 0;
  return double(lit) / (width * height);
}

// The head-up display's life icon and energy bar, in the game's pixels.
bool ShowsPlay(const WindowShot& shot) {
  constexpr double kLit = 0.05;
  return LitShare(shot, 700, 15, 30, 29) > kLit && LitShare(shot, 350, 15, 100, 20) > kLit;
}

std::string Differences(const WindowShot& a, const WindowShot& b) {
  if (a.width != b.width || a.height != b.height)
    return std::to_string(a.width) + " x " + std::to_string(a.height) + " against " +
           std::to_string(b.width) + " x " + std::to_string(b.height);
  size_t count = 0, first = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if (a.pixels[i] != b.pixels[i] && count++ == 0) first = i;
  if (count == 0) return "none";
  return std::to_string(count) + " pixels differ, the first at (" +
         std::to_string(first % size_t(a.width)) + ", " + std::to_string(first / size_t(a.width)) +
         ")";
}

struct NarrowCase {
  std::string name;
  bool windowManager;
};

class NarrowWindowTest : public ::testing::TestWithParam<NarrowCase> {};

// The X server refuses images taller than 65535 rows, which a picture's
// strips for a window a few pixels wide would be; such a window, in play
// or paused, must neither end the game nor spoil its picture afterwards.
TEST_P(NarrowWindowTest, TheGameLivesThroughNarrowWindowsAndShowsItsPictureAfter) {
  constexpr int kGameWidth = 800, kGameHeight = 600;
  constexpr struct { int width, height; } kNarrow[] = {{1, 1}, {8, 600}, {1, 1}};
  PrivateScreen screen(1024, 768, GetParam().windowManager);
  ASSERT_TRUE(screen.ready()) << "no Xvfb, or no openbox that maps windows";
  TempDir dir;
  GameOnScreen game(screen, dir.file("err"));
  ASSERT_TRUE(game.started()) << "no window";
  const auto errors = [&] {
    std::ifstream in(dir.file("err"));
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // The logo and the title's fade take some seconds; Return chooses "Start".
  WindowShot shot;
  const auto end = Clock::now() + std::chrono::seconds(40);
  while (!ShowsPlay(shot = game.shot()) && Clock::now() < end && game.alive()) game.tap("Return");
  ASSERT_TRUE(ShowsPlay(shot)) << "not in play: " << errors();

  // What went wrong, or nothing.
  const auto narrowAndBack = [&](const char* when) -> std::string {
    for (const auto& size : kNarrow) {
      const std::string at = std::string(when) + ", " + std::to_string(size.width) + " x " +
                             std::to_string(size.height);
      game.resize(size.width, size.height);
      if (!WaitUntil([&] { return game.area().width == size.width; }, 5))
        return at + ": never that size";
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      if (!game.alive()) return at + ": the game ended: " + errors();
    }
    game.resize(kGameWidth, kGameHeight);
    if (!WaitUntil([&] { return game.area().width == kGameWidth; }, 5))
      return std::string(when) + ": never back at the game's size";
    return "";
  };
  ASSERT_EQ(narrowAndBack("in play"), "");
  EXPECT_TRUE(WaitUntil([&] { return ShowsPlay(game.shot()); }, 10)) << "in play again";

  // "p" counts once the fighter has flown in; the game is paused once two
  // looks a moment apart see the same picture.
  WindowShot paused, later;
  const auto pausedBy = Clock::now() + std::chrono::seconds(30);
  bool isPaused = false;
  while (!isPaused && Clock::now() < pausedBy) {
    game.tap("p");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    paused = game.shot();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    later = game.shot();
    isPaused = ShowsPlay(paused) && paused == later;
  }
  ASSERT_TRUE(isPaused) << Differences(paused, later);
  ASSERT_EQ(narrowAndBack("paused"), "");
  EXPECT_TRUE(WaitUntil([&] { return paused == (later = game.shot()); }, 10))
      << "the paused picture again: " << Differences(paused, later);

  game.tap("p");
  EXPECT_TRUE(WaitUntil([&] { return paused != game.shot(); }, 10)) << "played on";
  const int status = game.close();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << errors();
  EXPECT_EQ(errors().find("X Error"), std::string::npos) << errors();
}

INSTANTIATE_TEST_SUITE_P(Screens, NarrowWindowTest,
                         ::testing::Values(NarrowCase{"Bare", false}, NarrowCase{"Managed", true}),
                         ByName());

}  // namespace
