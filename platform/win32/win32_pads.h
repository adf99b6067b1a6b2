#pragma once
// Gamepads on Windows through XInput, polled between frames and mapped by
// PadKeys as on the other platforms; plugged in and out at any time.
#include <memory>

#include "platform/backend.h"
#include "platform/input.h"

class Win32Pads {
 public:
  explicit Win32Pads(KeyHolders& holders);
  ~Win32Pads();
  Win32Pads(const Win32Pads&) = delete;
  Win32Pads& operator=(const Win32Pads&) = delete;
  // Delivers what changed on every pad since the last poll.
  void poll(const FormEvents& events);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
