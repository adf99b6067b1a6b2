#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// The physical keys the game binds, independent of any windowing library.
enum class Key {
  Up,
  Down,
  Left,
  Right,
  H,
  J,
  K,
  L,
  KP2,
  KP4,
  KP6,
  KP8,
  Space,
  Return,
  M,
  Escape,
  P,
  F2,
  Count
};

// Virtual key code of a key, as a key-down handler receives it.
uint16_t VirtualKeyCode(Key key);

enum TDXInputState {
  isUp,
  isDown,
  isLeft,
  isRight,
  isButton1,
  isButton2,
  isButton3,
  isButton4,
  isButton5,
  isButton6,
  isButton7,
  isButton8,
  isButton9,
  isButton10,
  isStateCount
};

class TDXInputStates {
 public:
  bool Contains(TDXInputState s) const { return bits_[s]; }
  void Set(TDXInputState s, bool on) { bits_[s] = on; }

 private:
  std::array<bool, isStateCount> bits_{};
};

// Keyboard input: the backend reports keys going down and up; Update, once a
// frame, turns the keys held into input states.
class TDXInput {
 public:
  TDXInputStates States;
  void Update();
  void KeyChanged(Key key, bool down) { held_[size_t(key)] = down; }
  void ReleaseAll() { held_.fill(false); }
  bool Held(Key key) const { return held_[size_t(key)]; }

 private:
  std::array<bool, size_t(Key::Count)> held_{};
};
