#include "platform/sdl/sdl_gamepad.h"

#include <array>
#include <cstdio>

namespace {

// The key each button stands for, and the character that key types without
// a modifier: a pad button delivers what its key delivers.
struct PadButton {
  SDL_GameControllerButton button;
  Key key;
  char typed;
};

constexpr PadButton kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up, 0},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down, 0},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left, 0},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right, 0},
    {SDL_CONTROLLER_BUTTON_A, Key::Space, ' '},
    {SDL_CONTROLLER_BUTTON_B, Key::Return, '\r'},
    {SDL_CONTROLLER_BUTTON_X, Key::M, 'm'},
    {SDL_CONTROLLER_BUTTON_START, Key::P, 'p'},
    {SDL_CONTROLLER_BUTTON_BACK, Key::Escape, '\x1b'},
};

// The stick's directions are controls of their own, numbered after the buttons.
enum StickDirection { kStickLeft = SDL_CONTROLLER_BUTTON_MAX, kStickRight, kStickUp, kStickDown };

// A direction is taken at half deflection and let go only below a quarter,
// so a stick resting near the threshold does not chatter.
constexpr int kStickPress = 16384;
constexpr int kStickRelease = 8192;

void Press(KeyHolders& holders, KeyHolders::Source source, Key key, char typed,
           const FormEvents& events) {
  if (holders.holds(source)) return;
  if (holders.press(source, key) && events.keyChanged) events.keyChanged(key, true);
  if (events.keyDown) events.keyDown(VirtualKeyCode(key));
  if (typed && events.keyPress) events.keyPress(typed);
}

void Release(KeyHolders& holders, KeyHolders::Source source, const FormEvents& events) {
  const std::optional<Key> up = holders.release(source);
  if (up && events.keyChanged) events.keyChanged(*up, false);
}

// One side of the stick's axis, and how far the stick leans that way.
struct Lean {
  StickDirection direction;
  Key key;
  int deflection;
};

// Lets go of a side before taking the other, so a stick flicked across
// never holds both.
void MoveStick(KeyHolders& holders, int32_t pad, const std::array<Lean, 2>& sides,
               const FormEvents& events) {
  for (const Lean& side : sides) {
    const KeyHolders::Source source{pad, side.direction};
    if (holders.holds(source) && side.deflection < kStickRelease) Release(holders, source, events);
  }
  for (const Lean& side : sides) {
    const KeyHolders::Source source{pad, side.direction};
    if (!holders.holds(source) && side.deflection >= kStickPress)
      Press(holders, source, side.key, 0, events);
  }
}

}  // namespace

SdlPads::SdlPads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "tessaril: no gamepad support: %s\n", SDL_GetError());
    return;
  }
  started_ = true;
  // Pads plugged in already are announced by device-added events.
}

SdlPads::~SdlPads() {
  for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::handle(const SDL_Event& e, KeyHolders& holders, const FormEvents& events) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      plugIn(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      unplug(e.cdevice.which, holders, events);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      button(e.cbutton, holders, events);
      return true;
    case SDL_CONTROLLERAXISMOTION:
      axis(e.caxis, holders, events);
      return true;
    default:
      return false;
  }
}

void SdlPads::plugIn(int deviceIndex) {
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    std::fprintf(stderr, "tessaril: cannot open gamepad %d: %s\n", deviceIndex, SDL_GetError());
    return;
  }
  const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // Opening a pad twice only counts it twice; once is enough.
  if (!pads_.emplace(id, pad).second) SDL_GameControllerClose(pad);
}

void SdlPads::unplug(int32_t pad, KeyHolders& holders, const FormEvents& events) {
  for (Key key : holders.releaseDevice(pad))
    if (events.keyChanged) events.keyChanged(key, false);
  const auto it = pads_.find(pad);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
}

void SdlPads::button(const SDL_ControllerButtonEvent& e, KeyHolders& holders,
                     const FormEvents& events) {
  if (!pads_.count(e.which)) return;
  for (const PadButton& b : kPadButtons) {
    if (b.button != e.button) continue;
    const KeyHolders::Source source{e.which, b.button};
    if (e.type == SDL_CONTROLLERBUTTONDOWN)
      Press(holders, source, b.key, b.typed, events);
    else
      Release(holders, source, events);
  }
}

void SdlPads::axis(const SDL_ControllerAxisEvent& e, KeyHolders& holders,
                   const FormEvents& events) {
  if (!pads_.count(e.which)) return;
  const int value = e.value;
  if (e.axis == SDL_CONTROLLER_AXIS_LEFTX)
    MoveStick(holders, e.which,
              {{{kStickLeft, Key::Left, -value}, {kStickRight, Key::Right, value}}}, events);
  else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY)
    MoveStick(holders, e.which, {{{kStickUp, Key::Up, -value}, {kStickDown, Key::Down, value}}},
              events);
}
