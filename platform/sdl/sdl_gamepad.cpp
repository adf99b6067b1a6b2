/*
 * Turns SDL controller events into game key changes in the KeyHolders passed along with each
 * event. handle() sorts the events by type; plugIn() opens a pad and enters it in pads_ under its
 * instance id, and button and axis events count only while that id is there. unplug() lets go of
 * the pad's keys, closes it and drops the entry.
 */
#include "platform/sdl/sdl_gamepad.h"

#include <cstdio>

#include "platform/pad_keys.h"

namespace {

struct SdlButton {
  SDL_GameControllerButton sdl;
  PadButton button;
};

constexpr SdlButton kSdlButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
    {SDL_CONTROLLER_BUTTON_A, PadButton::A},
    {SDL_CONTROLLER_BUTTON_B, PadButton::B},
    {SDL_CONTROLLER_BUTTON_X, PadButton::X},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
};

}  // namespace

SdlPads::SdlPads() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "tessaril: no gamepad support: %s\n", SDL_GetError());
    return;
  }
  started_ = true;
  // Pads plugged in already are announced by device-added events.
}

// Pads are closed while the subsystem still runs; it is quit only if its start succeeded, so the
// two calls stay paired.
SdlPads::~SdlPads() {
  for (const auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::handle(const SDL_Event& e, KeyHolders& holders, const FormEvents& events) {
  switch (e.type) {
    // `which` is a device index here but an instance id in the other events handled, so only
    // plugIn() converts it.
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
  // Comes before the lookup, so keys are let go even for an id that pads_ does not hold.
  PadKeys(holders).unplug(pad, events);
  const auto it = pads_.find(pad);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
}

void SdlPads::button(const SDL_ControllerButtonEvent& e, KeyHolders& holders,
                     const FormEvents& events) {
  // Drops events of a pad not open, such as one just unplugged: a key pressed for it now might
  // never be let go.
  if (!pads_.count(e.which)) return;
  // A button not in the table, such as Y, changes nothing, yet handle() still returns true.
  for (const SdlButton& b : kSdlButtons)
    if (b.sdl == e.button)
      PadKeys(holders).button(e.which, b.button, e.type == SDL_CONTROLLERBUTTONDOWN, events);
}

void SdlPads::axis(const SDL_ControllerAxisEvent& e, KeyHolders& holders,
                   const FormEvents& events) {
  if (!pads_.count(e.which)) return;
  const AxisReading reading{e.value, kAxisLowest, kAxisHighest};
  // An event carries one axis, so X and Y go on separately; the right stick and the triggers match
  // neither branch.
  if (e.axis == SDL_CONTROLLER_AXIS_LEFTX)
    PadKeys(holders).stick(e.which, PadAxis::LeftX, reading, events);
  else if (e.axis == SDL_CONTROLLER_AXIS_LEFTY)
    PadKeys(holders).stick(e.which, PadAxis::LeftY, reading, events);
}
