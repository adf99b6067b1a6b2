#pragma once
// Game controllers as a second keyboard: the D-pad and the left stick are the
// arrow keys, A is Space, B Return, X M, Start p and Back Escape. Pads may be
// plugged in and out at any time; an unplugged pad lets go of what it held.
#include <SDL.h>

#include <cstdint>
#include <map>

#include "platform/backend.h"
#include "platform/input.h"

class SdlPads {
 public:
  // Starts SDL's game controller support; without it there are no pads, and
  // the keyboard works alone.
  SdlPads();
  ~SdlPads();
  SdlPads(const SdlPads&) = delete;
  SdlPads& operator=(const SdlPads&) = delete;

  // Takes the controller events (plugging in, unplugging, buttons, axes) and
  // returns false for any other event. Game keys go through `holders`, which
  // the keyboard shares.
  bool handle(const SDL_Event& e, KeyHolders& holders, const FormEvents& events);
  int openCount() const { return int(pads_.size()); }

 private:
  void plugIn(int deviceIndex);
  void unplug(int32_t pad, KeyHolders& holders, const FormEvents& events);
  void button(const SDL_ControllerButtonEvent& e, KeyHolders& holders, const FormEvents& events);
  void axis(const SDL_ControllerAxisEvent& e, KeyHolders& holders, const FormEvents& events);

  bool started_ = false;
  std::map<int32_t, SDL_GameController*> pads_;  // by joystick instance id
};
