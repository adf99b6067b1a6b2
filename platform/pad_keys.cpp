#include "platform/pad_keys.h"

#include <algorithm>
#include <array>

namespace {

// The key each button stands for; it types what that key types.
constexpr std::array<Key, size_t(PadButton::Count)> kButtonKeys = {
    Key::Up, Key::Down, Key::Left, Key::Right, Key::Space, Key::Return, Key::M, Key::P, Key::Escape,
};

// The stick's directions are controls of their own, numbered after the buttons.
enum StickDirection { kStickLeft = int(PadButton::Count), kStickRight, kStickUp, kStickDown };

// A direction is taken at half deflection and let go only below a quarter,
// so a stick resting near the threshold does not chatter.
constexpr double kStickPress = 0.5;
constexpr double kStickRelease = 0.25;

void Press(KeyHolders& holders, KeyHolders::Source source, Key key, const FormEvents& events) {
  if (holders.holds(source)) return;
  if (holders.press(source, key) && events.keyChanged) events.keyChanged(key, true);
  if (events.keyDown) events.keyDown(VirtualKeyCode(key));
  const char typed = KeyInfo(key).typed;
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
  double deflection;
};

}  // namespace

double LeanOf(AxisReading reading) {
  // The side the reading is on, of the end on that side; a reading past an
  // end counts as that end.
  const auto towards = [&](int32_t end) {
    return end != 0 && (reading.value < 0) == (end < 0) && reading.value != 0
               ? std::min(double(reading.value) / end, 1.0)
               : 0.0;
  };
  return towards(reading.rightEnd) - towards(reading.leftEnd);
}

void PadKeys::button(int32_t pad, PadButton button, bool down, const FormEvents& events) {
  const KeyHolders::Source source{pad, int32_t(button)};
  if (down)
    Press(holders_, source, kButtonKeys[size_t(button)], events);
  else
    Release(holders_, source, events);
}

void PadKeys::stick(int32_t pad, PadAxis axis, double lean, const FormEvents& events) {
  const std::array<Lean, 2> sides =
      axis == PadAxis::LeftX
          ? std::array<Lean, 2>{{{kStickLeft, Key::Left, -lean}, {kStickRight, Key::Right, lean}}}
          : std::array<Lean, 2>{{{kStickUp, Key::Up, -lean}, {kStickDown, Key::Down, lean}}};
  // Lets go of a side before taking the other, so a stick flicked across
  // never holds both.
  for (const Lean& side : sides) {
    const KeyHolders::Source source{pad, side.direction};
    if (holders_.holds(source) && side.deflection < kStickRelease)
      Release(holders_, source, events);
  }
  for (const Lean& side : sides) {
    const KeyHolders::Source source{pad, side.direction};
    if (!holders_.holds(source) && side.deflection >= kStickPress)
      Press(holders_, source, side.key, events);
  }
}

void PadKeys::unplug(int32_t pad, const FormEvents& events) {
  for (Key key : holders_.releaseDevice(pad))
    if (events.keyChanged) events.keyChanged(key, false);
}
