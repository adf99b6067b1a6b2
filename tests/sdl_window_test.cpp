/*
 * Checks the SDL side of the platform layer: fitting the picture into a window, turning SDL events
 * into key, text and close calls, getting frames on screen, waiting, error output and the clock.
 * The window tests share a fixture that owns one backend per test. A test pushes made-up events
 * into SDL's queue, has the backend pump them into a recorder and compares what arrived, in order.
 * The drawing tests repeat for several display paths: they present a back buffer and read the
 * window back to compare pixels.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/sdl_backend.h"
#include "platform/surface.h"
#include "platform/timers.h"
#include "support/event_log.h"

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include <SDL_syswm.h>

namespace {

// An output size and the place expected for an 800 by 600 picture in it: left, top, width, height.
// The smaller scale factor wins. For 1920x1080 the factors are 2.4 and 1.8, so the picture becomes
// 1440x1080 and the 480 spare columns put its left edge at 240.
struct LetterboxCase {
  int outWidth, outHeight;
  LetterboxRect expected;
};

class LetterboxTest : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(LetterboxTest, FitsTheGamePictureWithItsAspectRatio) {
  const LetterboxCase c = GetParam();
  EXPECT_EQ(FitLetterbox(c.outWidth, c.outHeight, 800, 600), c.expected);
}

// Rows worth keeping for their edges: 801 leaves one spare column, and its half rounds down to a
// left edge of 0; 800x1000 has spare room only above and below; an output without width gives an
// all-zero rectangle.
INSTANTIATE_TEST_SUITE_P(Outputs, LetterboxTest,
                         ::testing::Values(LetterboxCase{800, 600, {0, 0, 800, 600}},
                                           LetterboxCase{1024, 768, {0, 0, 1024, 768}},
                                           LetterboxCase{1920, 1080, {240, 0, 1440, 1080}},
                                           LetterboxCase{2560, 1440, {320, 0, 1920, 1440}},
                                           LetterboxCase{1280, 1024, {0, 32, 1280, 960}},
                                           LetterboxCase{1000, 600, {100, 0, 800, 600}},
                                           LetterboxCase{800, 1000, {0, 200, 800, 600}},
                                           LetterboxCase{801, 600, {0, 0, 800, 600}},
                                           LetterboxCase{1366, 768, {171, 0, 1024, 768}},
                                           LetterboxCase{0, 600, {0, 0, 0, 0}}));

// One key as SDL reports it, by place (scancode) and by meaning (keycode), with the two results it
// must produce: the game's binding and the Windows virtual-key code.
struct KeyCase {
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  Key key;
  uint16_t virtualKey;
};

using Recorder = EventLog;

// Gives each test a fresh window and backend. The push helpers address their events to this
// window's id, and nothing reaches the game until a test calls pumpEvents.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&SdlClock());
    // Set before the backend is built; the last argument replaces a value already in the
    // environment.
    setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
    backend_ = std::make_unique<SdlBackend>("Veltrane 2 - Tessaril", false);
    // A new window queues events of its own, such as shown and focus changes. Taking them now
    // leaves only the pushed events for the test's first pump.
    drain();
  }
  void TearDown() override {
    // The backend goes first, while the clock set in SetUp is still in place. Clearing the clock
    // afterwards keeps it from carrying over into the next test.
    backend_.reset();
    SetClock(nullptr);
  }

  // Looks the window up by its id on each call, so it works only while the backend exists; SDL
  // returns null for an id it does not know.
  SDL_Window* window() { return SDL_GetWindowFromID(backend_->windowId()); }

  // Resizes the window and waits until the X server has done it: OpenGL
  // draws into the size the server reports, which follows SDL's request a
  // little later on a busy machine.
  void resizeWindow(int width, int height) {
    SDL_SetWindowSize(window(), width, height);
    SDL_SysWMinfo info;
    // SDL reads the version from the struct before filling it in, so SDL_GetWindowWMInfo fails
    // without this line.
    SDL_VERSION(&info.version);
    // The wait below talks to Xlib directly. Under another video driver it is skipped and the
    // resize request alone has to do.
    if (SDL_GetWindowWMInfo(window(), &info) && info.subsystem == SDL_SYSWM_X11) {
      // Five seconds at most. Running out of time is no failure here; the loop just ends, and the
      // size checks in the test report the wrong size.
      const Uint32 giveUpAt = SDL_GetTicks() + 5000;
      for (;;) {
        ::Window root;
        int x, y;
        unsigned w = 0, h = 0, border, depth;
        // Sends the requests still buffered and waits until the server has handled them. False
        // keeps the events that arrive meanwhile in the queue, where SDL still needs to find them.
        XSync(info.info.x11.display, False);
        XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border,
                     &depth);
        // SDL_TICKS_PASSED compares by difference, so the limit also holds when the 32-bit tick
        // counter wraps round.
        if ((int(w) == width && int(h) == height) || SDL_TICKS_PASSED(SDL_GetTicks(), giveUpAt))
          break;
        SDL_Delay(5);
      }
    }
    // Lets the backend see the size events before the test draws, and keeps them out of the test's
    // own pump.
    drain();
  }

  // Whatever the display sent on its own is not part of a test.
  void drain() {
    Recorder ignored;
    backend_->pumpEvents(ignored.events());
  }

  // Builds the event SDL would send for a real key. Helpers that use ASSERT must return void, and
  // a failed ASSERT leaves only the helper: the calling test carries on.
  void pushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode, Uint16 mod = KMOD_NONE,
               bool repeat = false) {
    // Zeroed, so that the fields not set below hold no leftovers.
    SDL_Event e{};
    e.type = type;
    e.key.windowID = backend_->windowId();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    e.key.keysym.mod = mod;
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error, so only 1 will do.
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = backend_->windowId();
    // The event holds its text in a fixed array; SDL_strlcpy cuts longer text to fit and still
    // terminates it.
    SDL_strlcpy(e.text.text, utf8, sizeof(e.text.text));
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void pushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = backend_->windowId();
    e.window.event = id;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  // A pointer rather than a plain member, so that SetUp can choose the constructor arguments and
  // TearDown can destroy the backend at a set moment.
  std::unique_ptr<SdlBackend> backend_;
};

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in a second Test base.
class SdlBoundKeyTest : public SdlWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(SdlBoundKeyTest, PressAndReleaseReachTheGame) {
  const KeyCase c = GetParam();
  // Both events are queued before the single pump, so the test also shows that press and release
  // keep their order. The release adds a change but no second key-down code.
  pushKey(SDL_KEYDOWN, c.scancode, c.keycode);
  pushKey(SDL_KEYUP, c.scancode, c.keycode);
  Recorder r;
  backend_->pumpEvents(r.events());
  const std::vector<std::pair<Key, bool>> expected{{c.key, true}, {c.key, false}};
  EXPECT_EQ(r.changes, expected);
  EXPECT_EQ(r.downs, std::vector<uint16_t>{c.virtualKey});
}

// Letters have a lower-case SDL key code but an upper-case virtual key: SDLK_h is 104, 'H' is 72.
// Both Enter keys share one binding and code 13, while keypad digits keep codes of their own,
// apart from the arrows.
INSTANTIATE_TEST_SUITE_P(
    GameKeys, SdlBoundKeyTest,
    ::testing::Values(KeyCase{SDL_SCANCODE_UP, SDLK_UP, Key::Up, 38},
                      KeyCase{SDL_SCANCODE_DOWN, SDLK_DOWN, Key::Down, 40},
                      KeyCase{SDL_SCANCODE_LEFT, SDLK_LEFT, Key::Left, 37},
                      KeyCase{SDL_SCANCODE_RIGHT, SDLK_RIGHT, Key::Right, 39},
                      KeyCase{SDL_SCANCODE_H, SDLK_h, Key::H, 'H'},
                      KeyCase{SDL_SCANCODE_J, SDLK_j, Key::J, 'J'},
                      KeyCase{SDL_SCANCODE_K, SDLK_k, Key::K, 'K'},
                      KeyCase{SDL_SCANCODE_L, SDLK_l, Key::L, 'L'},
                      KeyCase{SDL_SCANCODE_KP_2, SDLK_KP_2, Key::KP2, 0x62},
                      KeyCase{SDL_SCANCODE_KP_4, SDLK_KP_4, Key::KP4, 0x64},
                      KeyCase{SDL_SCANCODE_KP_6, SDLK_KP_6, Key::KP6, 0x66},
                      KeyCase{SDL_SCANCODE_KP_8, SDLK_KP_8, Key::KP8, 0x68},
                      KeyCase{SDL_SCANCODE_SPACE, SDLK_SPACE, Key::Space, 32},
                      KeyCase{SDL_SCANCODE_RETURN, SDLK_RETURN, Key::Return, 13},
                      KeyCase{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, Key::Return, 13},
                      KeyCase{SDL_SCANCODE_M, SDLK_m, Key::M, 'M'},
                      KeyCase{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, Key::Escape, 27},
                      KeyCase{SDL_SCANCODE_P, SDLK_p, Key::P, 'P'},
                      KeyCase{SDL_SCANCODE_F2, SDLK_F2, Key::F2, 113}));

// Calls the mapping directly, so it needs no window. A result of 0 means that the key has no
// virtual key.
TEST(SdlVirtualKeys, KeysTheGameDoesNotBindStillHaveTheirCodes) {
  constexpr SDL_Keycode kKeycodeEAcute = 0xE9;
  const std::vector<std::pair<SDL_Keycode, uint16_t>> cases{
      {SDLK_a, 'A'},
      {SDLK_z, 'Z'},
      {SDLK_0, '0'},
      {SDLK_9, '9'},
      {SDLK_F1, 112},
      {SDLK_F12, 123},
      {SDLK_KP_0, 0x60},
      {SDLK_KP_9, 0x69},
      {SDLK_LSHIFT, 16},
      {SDLK_TAB, 9},
      {SDLK_DELETE, 46},
      {SDLK_KP_PLUS, 0x6B},
      {SDLK_BACKSPACE, 8},
      {SDLK_UNKNOWN, 0},
      {SDLK_SEMICOLON, 0xBA},
      {SDLK_QUOTE, 0xDE},
      {SDLK_F24, 0x87},
      {SDLK_RGUI, 0x5C},
      {SDLK_PAGEDOWN, 0x22},
      {SDLK_NUMLOCKCLEAR, 0x90},
      // A character no US key types (SDL's key code is its code point), and a
      // place without a virtual key here.
      {kKeycodeEAcute, 0},
      {SDLK_MUTE, 0}};
  // The key's name in the failure message tells which row of the table went wrong.
  for (const auto& [keycode, vk] : cases)
    EXPECT_EQ(VirtualKeyOfSdlKey(keycode), vk) << SDL_GetKeyName(keycode);
}

TEST_F(SdlWindowTest, RepeatsAreKeyDownsButNotNewPresses) {
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE);
  // An auto-repeat is a further SDL_KEYDOWN with the repeat flag set. Of the three downs here only
  // the first may change the key's state, yet each one must report code 32.
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, true);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, true);
  pushKey(SDL_KEYUP, SDL_SCANCODE_SPACE, SDLK_SPACE);
  Recorder r;
  backend_->pumpEvents(r.events());
  const std::vector<std::pair<Key, bool>> expected{{Key::Space, true}, {Key::Space, false}};
  EXPECT_EQ(r.changes, expected);
  EXPECT_EQ(r.downs, (std::vector<uint16_t>{32, 32, 32}));
}

// Changes carry bindings, and A has none, so only the raw code list can show that the press
// arrived.
TEST_F(SdlWindowTest, UnboundKeyIsOnlyAKeyDown) {
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
  pushKey(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a);
  Recorder r;
  backend_->pumpEvents(r.events());
  EXPECT_TRUE(r.changes.empty());
  EXPECT_EQ(r.downs, std::vector<uint16_t>{'A'});
}

TEST_F(SdlWindowTest, TypedTextKeepsItsLetterCase) {
  pushText("p");
  pushText("P");
  // The bytes C3 A4 must come out as the single byte E4: 3 from the first byte shifted left by six
  // is 192, plus 36 from the second makes 228.
  pushText("\xC3\xA4");  // a with diaeresis, one Latin-1 character
  // No text event is pushed for these two keys. Their characters, 13 and 27, have to come from the
  // key-downs and join the typed letters in queue order.
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
  Recorder r;
  backend_->pumpEvents(r.events());
  EXPECT_EQ(r.presses, std::string("pP\xE4\r\x1b"));
}

TEST_F(SdlWindowTest, ScreenModeKeysSwitchTheModeAndAreNotDelivered) {
  ASSERT_FALSE(backend_->fullScreen());
  // The same recorder serves both pumps, so the empty lists at the end cover F11 as well as
  // Alt+Enter.
  Recorder r;
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_F11, SDLK_F11);
  pushKey(SDL_KEYUP, SDL_SCANCODE_F11, SDLK_F11);
  backend_->pumpEvents(r.events());
  EXPECT_TRUE(backend_->fullScreen());
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  // A repeat while the keys are held must not switch again. If it did, the window would be back in
  // full screen and the check after the pump would fail.
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true);
  pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
  backend_->pumpEvents(r.events());
  EXPECT_FALSE(backend_->fullScreen());
  EXPECT_TRUE(r.changes.empty());
  EXPECT_TRUE(r.downs.empty());
  EXPECT_TRUE(r.presses.empty());
  int width = 0, height = 0;
  // Leaving full screen has to bring back the size the window had before, not just clear the mode.
  SDL_GetWindowSize(window(), &width, &height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
}

TEST_F(SdlWindowTest, FocusLossReleasesHeldKeysOnce) {
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
  // M is pressed and released before the focus goes, so it must not appear among the keys released
  // by the loss.
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_M, SDLK_m);
  pushKey(SDL_KEYUP, SDL_SCANCODE_M, SDLK_m);
  Recorder r;
  backend_->pumpEvents(r.events());
  // Drops the presses, so that the comparison sees only what the focus loss and the late key-up
  // cause.
  r.changes.clear();
  pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  pushKey(SDL_KEYUP, SDL_SCANCODE_SPACE, SDLK_SPACE);  // arrives after the loss
  backend_->pumpEvents(r.events());
  // The order in which held keys are let go is not part of the contract, so both lists are
  // compared sorted by Key.
  std::sort(r.changes.begin(), r.changes.end());
  const std::vector<std::pair<Key, bool>> expected{{Key::Left, false}, {Key::Space, false}};
  EXPECT_EQ(r.changes, expected);
}

// Both Enter keys feed Key::Return. The second press adds no change, and letting go of the first
// key adds none either, because the other one still holds the binding down.
TEST_F(SdlWindowTest, TwoKeysOfOneBindingReleaseWithTheLast) {
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
  pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
  Recorder r;
  backend_->pumpEvents(r.events());
  EXPECT_EQ(r.changes, (std::vector<std::pair<Key, bool>>{{Key::Return, true}}));
  pushKey(SDL_KEYUP, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER);
  backend_->pumpEvents(r.events());
  EXPECT_EQ(r.changes,
            (std::vector<std::pair<Key, bool>>{{Key::Return, true}, {Key::Return, false}}));
}

TEST_F(SdlWindowTest, QuitAsksTheFormToClose) {
  // A quit event belongs to no window, so only its type is set. It must arrive as a single close
  // request.
  SDL_Event e{};
  e.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  Recorder r;
  backend_->pumpEvents(r.events());
  EXPECT_EQ(r.closes, 1);
}

TEST_F(SdlWindowTest, EventsWithoutHandlersAreDropped) {
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_P, SDLK_p);
  pushText("p");
  // A set of events with no handler filled in: the pump has to cope with that and still empty the
  // queue.
  backend_->pumpEvents(FormEvents{});
  // With a null array and SDL_PEEKEVENT, SDL_PeepEvents only counts. The range from key-down to
  // text input also covers key-ups and text editing.
  EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_TEXTINPUT), 0);
}

// Both ways of showing a frame: the fastest one for this display (the
// window's surface under the software renderer) and always a renderer.
class SdlPresentTest : public SdlWindowTest,
                       public ::testing::WithParamInterface<SdlDisplay::Path> {
 protected:
  // Replaces the base SetUp to pass the display path to the constructor; the base TearDown still
  // runs.
  void SetUp() override {
    SetClock(&SdlClock());
    setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
    backend_ = std::make_unique<SdlBackend>("Veltrane 2 - Tessaril", false, GetParam());
    drain();
  }
  // A picture with a different colour in each quarter.
  static void paintQuarters(TSurface& back, uint32_t topLeft) {
    // The whole picture gets 0x405060 and then the top-left quarter gets topLeft, so one probe
    // inside that quarter and one outside tell whether the frame is complete.
    back.Fill(0x405060);
    back.FillRect(Bounds(0, 0, 400, 300), topLeft);
  }
  // Shows a black frame, after which the back buffer may compose in memory
  // the display lends it, and paints the next frame there.
  void paintNextFrame(TSurface& back, uint32_t topLeft) {
    back.Fill(0);
    backend_->present(back);
    paintQuarters(back, topLeft);
  }
  // The window, at the game's own size, shows the quarters painted last.
  void expectQuartersShown(uint32_t topLeft) {
    const SdlBackend::Picture shown = backend_->readBack();
    // The pixel indices below assume rows of 800, so a wrong size must stop here before anything
    // is read out of range.
    ASSERT_EQ(shown.width, 800);
    ASSERT_EQ(shown.height, 600);
    EXPECT_EQ(shown.pixels[100 * 800 + 100], topLeft);
    EXPECT_EQ(shown.pixels[400 * 800 + 600], 0x405060u);
  }
};

TEST_P(SdlPresentTest, TakesTheWayAskedFor) {
  // The variable matters only for Fastest: with "software" or no value the window's surface is
  // expected, while another driver leaves the choice open. The other two paths must be taken
  // whatever it says.
  const char* driver = std::getenv("SDL_RENDER_DRIVER");
  // Xvfb runs on this machine: it shares memory with the game.
  EXPECT_EQ(backend_->throughStrips(),
            GetParam() == SdlDisplay::Path::Fastest && !backend_->throughRenderer());
  if (GetParam() == SdlDisplay::Path::Renderer) {
    EXPECT_TRUE(backend_->throughRenderer());
  } else if (GetParam() == SdlDisplay::Path::WindowSurface) {
    EXPECT_FALSE(backend_->throughRenderer());
  } else if (driver && std::string(driver) == "software") {
    EXPECT_FALSE(backend_->throughRenderer());
  } else if (!driver) {
    // Xvfb has no GPU: its OpenGL is a software rasterizer.
    EXPECT_FALSE(backend_->throughRenderer());
  }
}

TEST_P(SdlPresentTest, ShowsTheBackBufferPixelForPixel) {
  TSurface back(800, 600);
  // Four quarters in four colours, written straight into the buffer, whose rows are 800 pixels
  // apart.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      back.Pixels()[y * 800 + x] =
          y < 300 ? (x < 400 ? 0xFF0000 : 0x00FF00) : (x < 400 ? 0x0000FF : 0x123456);
  backend_->present(back);
  const SdlBackend::Picture shown = backend_->readBack();
  ASSERT_EQ(shown.width, 800);
  ASSERT_EQ(shown.height, 600);
  // The first and last pixel of each quarter. A shift by one pixel, or any scaling, would put a
  // neighbour's colour at one of them: moved right by one, (400,0) would show red instead of
  // green.
  const std::vector<std::pair<int, int>> probes{{0, 0},   {399, 299}, {400, 0},   {799, 299},
                                                {0, 300}, {399, 599}, {400, 300}, {799, 599}};
  for (const auto& [x, y] : probes)
    EXPECT_EQ(shown.pixels[y * 800 + x], back.Pixel(x, y)) << x << "," << y;
}

TEST_P(SdlPresentTest, FramesComposedInLentMemoryAreShown) {
  {
    // The inner block ends this buffer's life while the window still exists, so memory lent to it
    // has to be given back without upsetting the next buffer.
    TSurface back(800, 600);
    back.Fill(0x102030);
    backend_->present(back);
    // From now on the frame is composed where the display reads it.
    EXPECT_TRUE(back.ComposesIntoLentMemory());
    back.Fill(0x405060);
    back.FillRect(Bounds(0, 0, 400, 300), 0xFF0000);
    backend_->present(back);
    SdlBackend::Picture shown = backend_->readBack();
    ASSERT_EQ(shown.width, 800);
    EXPECT_EQ(shown.pixels[100 * 800 + 100], 0xFF0000u);
    EXPECT_EQ(shown.pixels[400 * 800 + 600], 0x405060u);
    // Reading the window back leaves the back buffer lent and drawable.
    EXPECT_TRUE(back.ComposesIntoLentMemory());
    back.Fill(0x00FF00);
    backend_->present(back);
    shown = backend_->readBack();
    EXPECT_EQ(shown.pixels[100 * 800 + 100], 0x00FF00u);
  }
  // That back buffer went before the window; another one is shown as well.
  TSurface other(800, 600);
  other.Fill(0x0000FF);
  backend_->present(other);
  EXPECT_EQ(backend_->readBack().pixels[300 * 800 + 400], 0x0000FFu);
}

TEST_P(SdlPresentTest, WiderWindowGetsBlackBarsBesideThePicture) {
  resizeWindow(1000, 600);
  TSurface back(800, 600);
  back.Fill(0xFFFFFF);
  backend_->present(back);
  const SdlBackend::Picture shown = backend_->readBack();
  ASSERT_EQ(shown.width, 1000);
  ASSERT_EQ(shown.height, 600);
  // The 200 spare columns split into bars of 100, so the picture covers columns 100 to 899. The
  // probes near its edges, 98, 102, 897 and 902, stay a little away from the borders themselves.
  const int row = 300 * shown.width;
  EXPECT_EQ(shown.pixels[row + 0], 0u);
  EXPECT_EQ(shown.pixels[row + 98], 0u);
  EXPECT_EQ(shown.pixels[row + 102], 0xFFFFFFu);
  EXPECT_EQ(shown.pixels[row + 500], 0xFFFFFFu);
  EXPECT_EQ(shown.pixels[row + 897], 0xFFFFFFu);
  EXPECT_EQ(shown.pixels[row + 902], 0u);
  EXPECT_EQ(shown.pixels[row + 999], 0u);
}

// The window's size changes while the next frame is being composed in memory
// that belongs to the old size: the frame is still shown whole.
TEST_P(SdlPresentTest, AResizeWhileComposingKeepsTheFrame) {
  TSurface back(800, 600);
  paintNextFrame(back, 0xFF0000);
  SDL_SetWindowSize(window(), 1000, 600);
  SDL_PumpEvents();  // SDL sees the change; nobody has taken the event yet
  backend_->present(back);
  SdlBackend::Picture shown = backend_->readBack();
  ASSERT_EQ(shown.width, 1000);
  // Positions in the wider window are 100 to the right of those in the picture: column 300 is
  // picture column 200, in the red quarter, and 700 is 600, outside it. Column 50 lies in the left
  // bar.
  EXPECT_EQ(shown.pixels[100 * 1000 + 300], 0xFF0000u);
  EXPECT_EQ(shown.pixels[400 * 1000 + 700], 0x405060u);
  EXPECT_EQ(shown.pixels[300 * 1000 + 50], 0u);
  drain();
  // Back to the game's own size: composed in place again.
  SDL_SetWindowSize(window(), 800, 600);
  drain();
  // The first present after the resize puts the buffer back to work at the new size; the frame
  // painted after it is the one checked.
  backend_->present(back);
  paintQuarters(back, 0x00FF00);
  backend_->present(back);
  expectQuartersShown(0x00FF00);
}

// Resized and back between two frames: the size is the same, but SDL makes
// the window's surface anew.
TEST_P(SdlPresentTest, AResizeThereAndBackKeepsTheFrame) {
  TSurface back(800, 600);
  paintNextFrame(back, 0x0000FF);
  SDL_SetWindowSize(window(), 1000, 600);
  // Pumping after each change makes SDL handle both. Comparing sizes alone would miss this, since
  // the size ends where it began.
  SDL_PumpEvents();
  SDL_SetWindowSize(window(), 800, 600);
  SDL_PumpEvents();
  backend_->present(back);
  expectQuartersShown(0x0000FF);
}

// Full screen and back, as Alt+Enter does it during a game.
TEST_P(SdlPresentTest, SwitchingTheScreenModeKeepsShowingFrames) {
  TSurface back(800, 600);
  paintQuarters(back, 0xFF00FF);
  backend_->present(back);
  // Nothing is read back in full screen, where the size depends on the display. The pixels are
  // checked once the window has its own size again.
  backend_->setFullScreen(true);
  drain();
  paintQuarters(back, 0x00FFFF);
  backend_->present(back);
  backend_->setFullScreen(false);
  drain();
  paintQuarters(back, 0xFFFF00);
  backend_->present(back);
  expectQuartersShown(0xFFFF00);
}

// The lambda gives the runs readable names, such as ".../Fastest" in place of ".../0". GoogleTest
// wants these names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Paths, SdlPresentTest,
                         ::testing::Values(SdlDisplay::Path::Fastest,
                                           SdlDisplay::Path::WindowSurface,
                                           SdlDisplay::Path::Renderer),
                         [](const ::testing::TestParamInfo<SdlDisplay::Path>& info) {
                           switch (info.param) {
                             case SdlDisplay::Path::Fastest:
                               return "Fastest";
                             case SdlDisplay::Path::WindowSurface:
                               return "WindowSurface";
                             default:
                               return "Renderer";
                           }
                         });

TEST_F(SdlWindowTest, CursorCanBeHiddenAndShown) {
  backend_->showCursor(false);
  // SDL_QUERY reports the cursor's state without changing it.
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  backend_->showCursor(true);
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(SdlWindowTest, DrawsOnlyWhileTheWindowIsShown) {
  EXPECT_TRUE(backend_->canDraw());
  // No events are pumped between hiding and asking, so canDraw must answer from the window's
  // present state.
  SDL_HideWindow(window());
  EXPECT_FALSE(backend_->canDraw());
  SDL_ShowWindow(window());
  EXPECT_TRUE(backend_->canDraw());
}

TEST_F(SdlWindowTest, WaitingEndsAtAPendingEvent) {
  pushText("x");
  // A minute is far longer than the test should take, so returning before it shows that the event
  // ended the wait. The event must still be queued afterwards: waiting does not consume it.
  const int64_t deadline = NowMs() + 60000;
  backend_->waitEvents(deadline);
  EXPECT_LT(NowMs(), deadline);
  EXPECT_EQ(SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT), 1);
}

TEST_F(SdlWindowTest, WaitingNeverEndsBeforeTheDeadlineWithoutAnEvent) {
  for (int i = 0; i < 5; ++i) {
    drain();
    const int64_t deadline = NowMs() + 20;
    backend_->waitEvents(deadline);
    // The display may send something by itself during the 20 ms. Such an event is a fair reason to
    // return early, so the queue is checked before an early return counts as an error.
    SDL_PumpEvents();
    const bool woken = SDL_PeepEvents(nullptr, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
    EXPECT_TRUE(NowMs() >= deadline || woken);
  }
}

TEST_F(SdlWindowTest, ErrorsGoToStandardError) {
  ::testing::internal::CaptureStderr();
  backend_->showError("Image 'Nowhere' not found");
  // Searches the captured text instead of comparing all of it, so a prefix or a line end does no
  // harm.
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Image 'Nowhere' not found"),
            std::string::npos);
}

TEST(SdlClockTest, TimeOfDayIsWithinADay) {
  const int64_t t = SdlClock().timeOfDayMs();
  EXPECT_GE(t, 0);
  // The limit is 86,400,000 ms and is itself excluded: midnight is 0 again.
  EXPECT_LT(t, 24 * 3600 * 1000);
}

TEST(SdlClockTest, NowNeverGoesBack) {
  int64_t last = SdlClock().nowMs();
  for (int i = 0; i < 1000; ++i) {
    const int64_t now = SdlClock().nowMs();
    // Equal readings are fine, since many calls fall within one millisecond; only a step back
    // fails.
    ASSERT_GE(now, last);
    last = now;
  }
}

}  // namespace
