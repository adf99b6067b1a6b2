#pragma once
// A gamepad as a second keyboard, whatever reports its buttons: the D-pad and
// the left stick are the arrow keys, A is Space, B Return, X M, Start p and
// Back Escape. A button delivers exactly what its key does when typed. Game
// keys go through the KeyHolders the keyboard shares, so a key held on both
// goes up only when both let go.
#include <cstdint>

#include "platform/backend.h"
#include "platform/input.h"

enum class PadButton { DpadUp, DpadDown, DpadLeft, DpadRight, A, B, X, Start, Back, Count };
enum class PadAxis { LeftX, LeftY };

class PadKeys {
 public:
  explicit PadKeys(KeyHolders& holders) : holders_(holders) {}
  void button(int32_t pad, PadButton button, bool down, const FormEvents& events);
  // `lean` from -1 (left, up) to 1 (right, down).
  void stick(int32_t pad, PadAxis axis, double lean, const FormEvents& events);
  // Lets go of everything the pad held.
  void unplug(int32_t pad, const FormEvents& events);

 private:
  KeyHolders& holders_;
};
