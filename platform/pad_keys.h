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

// A stick's axis as its device reports it: the reading, and the readings at
// its two ends, the one leaning left (on a Y axis up) and the one leaning
// right (down). 16-bit axes run from kAxisLowest to kAxisHighest, and one
// whose up is positive (XInput's Y) has its ends the other way round.
struct AxisReading {
  int32_t value;
  int32_t leftEnd;
  int32_t rightEnd;
};
inline constexpr int32_t kAxisLowest = -32768;
inline constexpr int32_t kAxisHighest = 32767;

// How far a reading leans: from -1 at its left (up) end to 1 at its right
// (down) end, each side scaled by its own end, 0 at 0.
double LeanOf(AxisReading reading);

class PadKeys {
 public:
  explicit PadKeys(KeyHolders& holders) : holders_(holders) {}
  void button(int32_t pad, PadButton button, bool down, const FormEvents& events);
  // `lean` from -1 (left, up) to 1 (right, down).
  void stick(int32_t pad, PadAxis axis, double lean, const FormEvents& events);
  // The same from the device's reading (LeanOf).
  void stick(int32_t pad, PadAxis axis, AxisReading reading, const FormEvents& events) {
    stick(pad, axis, LeanOf(reading), events);
  }
  // Lets go of everything the pad held.
  void unplug(int32_t pad, const FormEvents& events);

 private:
  KeyHolders& holders_;
};
