#include "platform/input.h"

namespace {

struct Binding {
  Key key;
  TDXInputState state;
  uint16_t virtualKey;
};

// Which input state each key sets, and the virtual key code it reports.
constexpr Binding kBindings[] = {
    {Key::Up, isUp, 38},          {Key::K, isUp, 'K'},          {Key::KP8, isUp, 0x68},
    {Key::Down, isDown, 40},      {Key::J, isDown, 'J'},        {Key::KP2, isDown, 0x62},
    {Key::Left, isLeft, 37},      {Key::H, isLeft, 'H'},        {Key::KP4, isLeft, 0x64},
    {Key::Right, isRight, 39},    {Key::L, isRight, 'L'},       {Key::KP6, isRight, 0x66},
    {Key::Space, isButton1, 32},  {Key::Return, isButton2, 13}, {Key::M, isButton3, 'M'},
    {Key::Escape, isButton4, 27}, {Key::P, isButton5, 'P'},     {Key::F2, isButton9, 113},
};

}  // namespace

uint16_t VirtualKeyCode(Key key) {
  for (const Binding& b : kBindings)
    if (b.key == key) return b.virtualKey;
  return 0;
}

void TDXInput::Update() {
  TDXInputStates next;
  for (const Binding& b : kBindings)
    if (held_[size_t(b.key)]) next.Set(b.state, true);
  States = next;
}
