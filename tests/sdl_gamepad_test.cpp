// Game controllers under the real window, with SDL's virtual pads: plugging
// in and out, buttons and the stick as game keys, and both the keyboard and a
// pad at once, down to a game in progress.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/base/state.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/timers.h"
#include "player/kampf.h"
#include "player/projectiles.h"
#include "support/event_log.h"
#include "support/game_screen.h"
#include "support/level_session.h"
#include "support/param_name.h"

namespace {

using Changes = std::vector<std::pair<Key, bool>>;

// A pad that is plugged in while it lives, unless unplugged earlier. Its
// buttons and axes are those of a game controller, in SDL's order.
class VirtualPad {
 public:
  VirtualPad() {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Test pad";
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    EXPECT_GE(index, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(index);
    EXPECT_NE(joystick_, nullptr) << SDL_GetError();
    id_ = SDL_JoystickInstanceID(joystick_);
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  void button(SDL_GameControllerButton b, bool down) {
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED), 0)
        << SDL_GetError();
  }
  void axis(SDL_GameControllerAxis a, int16_t value) {
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick_, a, value), 0) << SDL_GetError();
  }
  SDL_JoystickID id() const { return id_; }
  void unplug() {
    if (!joystick_) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
      if (SDL_JoystickGetDeviceInstanceID(i) == id_) SDL_JoystickDetachVirtual(i);
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

class SdlPadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock(&SdlClock());
    setenv("TESSARIL_NO_MESSAGE_BOX", "1", 1);
    // SDL drops pad presses while none of the program's windows has the
    // keyboard, and a virtual display without a window manager does not
    // always hand it over.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    backend_ = std::make_unique<SdlBackend>("Veltrane 2 - Tessaril", false);
    pump();
    log_.clear();
  }
  void TearDown() override {
    pads_.clear();
    backend_.reset();
    SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
    SetClock(nullptr);
  }

  // A virtual pad's new values reach the queue when SDL polls its devices,
  // which the event pump does.
  void pump(const FormEvents& events) { backend_->pumpEvents(events); }
  void pump() { pump(log_.events()); }

  VirtualPad& plugIn() {
    pads_.push_back(std::make_unique<VirtualPad>());
    pump();
    return *pads_.back();
  }

  void pushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode keycode) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = backend_->windowId();
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = keycode;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }

  std::unique_ptr<SdlBackend> backend_;
  std::vector<std::unique_ptr<VirtualPad>> pads_;
  EventLog log_;
};

TEST_F(SdlPadTest, PadsAreOpenedWhenPluggedInAndClosedWhenUnplugged) {
  EXPECT_EQ(backend_->gamepadCount(), 0);
  VirtualPad& first = plugIn();
  EXPECT_EQ(backend_->gamepadCount(), 1);
  plugIn();
  EXPECT_EQ(backend_->gamepadCount(), 2);
  first.unplug();
  pump();
  EXPECT_EQ(backend_->gamepadCount(), 1);
  pads_.clear();
  pump();
  EXPECT_EQ(backend_->gamepadCount(), 0);
  EXPECT_TRUE(log_.changes.empty());
}

struct ButtonCase {
  std::string name;
  SDL_GameControllerButton button;
  Key key;
  uint16_t virtualKey;
  std::string typed;
};

class SdlPadButtonTest : public SdlPadTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SdlPadButtonTest, ButtonActsAsItsKey) {
  const ButtonCase& c = GetParam();
  VirtualPad& pad = plugIn();
  pad.button(c.button, true);
  pump();
  EXPECT_EQ(log_.changes, (Changes{{c.key, true}}));
  EXPECT_EQ(log_.downs, std::vector<uint16_t>{c.virtualKey});
  EXPECT_EQ(log_.presses, c.typed);
  pad.button(c.button, false);
  pump();
  EXPECT_EQ(log_.changes, (Changes{{c.key, true}, {c.key, false}}));
  EXPECT_EQ(log_.downs.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, SdlPadButtonTest,
    ::testing::Values(ButtonCase{"DpadUp", SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up, 38, ""},
                      ButtonCase{"DpadDown", SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down, 40, ""},
                      ButtonCase{"DpadLeft", SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left, 37, ""},
                      ButtonCase{"DpadRight", SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right, 39, ""},
                      ButtonCase{"AFires", SDL_CONTROLLER_BUTTON_A, Key::Space, 32, " "},
                      ButtonCase{"BChooses", SDL_CONTROLLER_BUTTON_B, Key::Return, 13, "\r"},
                      ButtonCase{"XCharges", SDL_CONTROLLER_BUTTON_X, Key::M, 'M', "m"},
                      ButtonCase{"StartPauses", SDL_CONTROLLER_BUTTON_START, Key::P, 'P', "p"},
                      ButtonCase{"BackLeaves", SDL_CONTROLLER_BUTTON_BACK, Key::Escape, 27,
                                 "\x1b"}),
    ByName());

TEST_F(SdlPadTest, OtherButtonsAndAxesDoNothing) {
  VirtualPad& pad = plugIn();
  for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                     SDL_CONTROLLER_BUTTON_RIGHTSTICK, SDL_CONTROLLER_BUTTON_GUIDE})
    pad.button(b, true);
  pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
  pad.axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
  pump();
  EXPECT_TRUE(log_.changes.empty());
  EXPECT_TRUE(log_.downs.empty());
  EXPECT_TRUE(log_.presses.empty());
}

// The left stick, one position after another, and the game keys that went
// down (true) or up (false) at each.
struct StickStep {
  int16_t value;
  Changes changes;
};

struct StickCase {
  std::string name;
  SDL_GameControllerAxis axis;
  std::vector<StickStep> steps;
};

class SdlStickTest : public SdlPadTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(SdlStickTest, DirectionsHaveADeadZoneWithHysteresis) {
  const StickCase& c = GetParam();
  VirtualPad& pad = plugIn();
  for (size_t i = 0; i < c.steps.size(); ++i) {
    log_.clear();
    pad.axis(c.axis, c.steps[i].value);
    pump();
    EXPECT_EQ(log_.changes, c.steps[i].changes) << "step " << i << ", value " << c.steps[i].value;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stick, SdlStickTest,
    ::testing::Values(StickCase{"Sideways",
                                SDL_CONTROLLER_AXIS_LEFTX,
                                {{-12000, {}},  // inside the dead zone
                                 {-20000, {{Key::Left, true}}},
                                 {-12000, {}},  // held until well back
                                 {-4000, {{Key::Left, false}}},
                                 {12000, {}},
                                 {32767, {{Key::Right, true}}},
                                 {-32768, {{Key::Right, false}, {Key::Left, true}}},
                                 {0, {{Key::Left, false}}}}},
                      StickCase{"UpAndDown",
                                SDL_CONTROLLER_AXIS_LEFTY,
                                {{-20000, {{Key::Up, true}}},
                                 {-9000, {}},
                                 {-7000, {{Key::Up, false}}},
                                 {-15000, {}},  // not yet past the threshold again
                                 {25000, {{Key::Down, true}}},
                                 {8000, {{Key::Down, false}}}}}),
    ByName());

TEST_F(SdlPadTest, AKeyIsHeldWhileTheKeyboardOrAPadHoldsIt) {
  VirtualPad& pad = plugIn();
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE, SDLK_SPACE);
  pump();
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  pump();
  pushKey(SDL_KEYUP, SDL_SCANCODE_SPACE, SDLK_SPACE);
  pump();
  EXPECT_EQ(log_.changes, (Changes{{Key::Space, true}}));  // the pad still holds it
  pad.button(SDL_CONTROLLER_BUTTON_A, false);
  pump();
  EXPECT_EQ(log_.changes, (Changes{{Key::Space, true}, {Key::Space, false}}));

  // The other way round, with the stick and the arrow key.
  log_.clear();
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  pump();
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT);
  pump();
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
  pump();
  EXPECT_EQ(log_.changes, (Changes{{Key::Left, true}}));
  pushKey(SDL_KEYUP, SDL_SCANCODE_LEFT, SDLK_LEFT);
  pump();
  EXPECT_EQ(log_.changes, (Changes{{Key::Left, true}, {Key::Left, false}}));
}

TEST_F(SdlPadTest, TwoPadsShareAKeyLikeTwoKeyboardKeys) {
  VirtualPad& one = plugIn();
  VirtualPad& two = plugIn();
  one.button(SDL_CONTROLLER_BUTTON_B, true);
  two.button(SDL_CONTROLLER_BUTTON_B, true);
  pump();
  one.button(SDL_CONTROLLER_BUTTON_B, false);
  pump();
  EXPECT_EQ(log_.changes, (Changes{{Key::Return, true}}));
  two.unplug();
  pump();
  EXPECT_EQ(log_.changes, (Changes{{Key::Return, true}, {Key::Return, false}}));
}

TEST_F(SdlPadTest, UnpluggingReleasesWhatThePadHeldAndNothingElse) {
  VirtualPad& pad = plugIn();
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN);
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  pad.button(SDL_CONTROLLER_BUTTON_X, true);
  pad.button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  pump();
  log_.clear();
  pad.unplug();
  pump();
  std::sort(log_.changes.begin(), log_.changes.end());
  EXPECT_EQ(log_.changes, (Changes{{Key::Right, false}, {Key::Space, false}, {Key::M, false}}));
  EXPECT_EQ(backend_->gamepadCount(), 0);
  log_.clear();
  pushKey(SDL_KEYUP, SDL_SCANCODE_DOWN, SDLK_DOWN);
  pump();
  EXPECT_EQ(log_.changes, (Changes{{Key::Down, false}}));
}

TEST_F(SdlPadTest, AnUnplugWithoutTheButtonReleasesStillLetsGo) {
  VirtualPad& pad = plugIn();
  pad.button(SDL_CONTROLLER_BUTTON_B, true);
  pad.axis(SDL_CONTROLLER_AXIS_LEFTY, -30000);
  pump();
  log_.clear();
  // SDL lets go of a vanishing pad's buttons itself; a removal reported
  // alone must not leave them held.
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad.id();
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  pump();
  std::sort(log_.changes.begin(), log_.changes.end());
  EXPECT_EQ(log_.changes, (Changes{{Key::Up, false}, {Key::Return, false}}));
  EXPECT_EQ(backend_->gamepadCount(), 0);
}

TEST_F(SdlPadTest, FocusLossReleasesThePadsKeysToo) {
  VirtualPad& pad = plugIn();
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  pump();
  log_.clear();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = backend_->windowId();
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  ASSERT_EQ(SDL_PushEvent(&e), 1);
  pump();
  EXPECT_EQ(log_.changes, (Changes{{Key::Space, false}}));
  pad.button(SDL_CONTROLLER_BUTTON_A, false);  // its release is not a second one
  pump();
  EXPECT_EQ(log_.changes, (Changes{{Key::Space, false}}));
}

// --- A game in progress, driven by the pad -------------------------------

TEST_F(SdlPadTest, APadPlaysAGameAndUnpluggingMidGameLetsGo) {
  GameSession g;
  TKampf* fighter = FlyIn(g);
  ASSERT_NE(fighter, nullptr);
  ASSERT_EQ(Fighter().PlayerState, PlayerStates::Playing);
  const FormEvents events = g.form().Events();
  auto frame = [&] {
    pump(events);
    g.frames(1);
  };
  VirtualPad& pad = plugIn();

  // The stick flies, A fires.
  const double x0 = fighter->X;
  pad.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  pad.button(SDL_CONTROLLER_BUTTON_A, true);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_GT(fighter->X, x0 + 20);
  EXPECT_TRUE(g.form().DXInput.States.Contains(isButton1));
  EXPECT_GT(Count<TMiniGun>(g), 0);

  // Start pauses and resumes, as p does.
  pad.button(SDL_CONTROLLER_BUTTON_START, true);
  frame();
  EXPECT_FALSE(g.form().DXTimer.Enabled);
  pad.button(SDL_CONTROLLER_BUTTON_START, false);
  frame();
  pad.button(SDL_CONTROLLER_BUTTON_START, true);
  frame();
  EXPECT_TRUE(g.form().DXTimer.Enabled);

  EXPECT_GT(fighter->X, x0 + 20);  // still held through the pause

  // Unplugged while the stick and A are held: the fighter stops and stops firing.
  pad.unplug();
  frame();
  frame();
  EXPECT_FALSE(g.form().DXInput.States.Contains(isRight));
  EXPECT_FALSE(g.form().DXInput.States.Contains(isButton1));
  const double stoppedAt = fighter->X;
  frame();
  EXPECT_EQ(fighter->X, stoppedAt);

  // Plugged in again, Back leaves the game for the title.
  VirtualPad& again = plugIn();
  again.button(SDL_CONTROLLER_BUTTON_BACK, true);
  frame();
  EXPECT_EQ(Count<TKampf>(g), 0);
  EXPECT_TRUE(TheGameIsOn(GameScreens::TitleMenu));  // the title, at full strength at once
}

// --- Taps through the event pump -----------------------------------------

TEST_F(SdlPadTest, AKeyTappedBetweenTwoFramesIsHeldForTheNextFrame) {
  TDXInput input;
  FormEvents events;
  events.keyChanged = [&](Key key, bool down) { input.KeyChanged(key, down); };
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
  backend_->pumpEvents(events);
  input.Update();
  EXPECT_TRUE(input.States.Contains(isButton2));
  input.Update();
  EXPECT_FALSE(input.States.Contains(isButton2));
}

TEST_F(SdlPadTest, TapsBetweenFramesWorkTheMenu) {
  GameSession g;
  const FormEvents events = g.form().Events();
  g.frames(379);  // the title menu is at rest on "Start"
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN);
  pushKey(SDL_KEYUP, SDL_SCANCODE_DOWN, SDLK_DOWN);
  backend_->pumpEvents(events);
  g.frames(10);
  pushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN);
  pushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN);
  backend_->pumpEvents(events);
  g.frames(90);
  EXPECT_TRUE(TheGameIsOn(GameScreens::Options));  // "Option" was chosen
}

}  // namespace
