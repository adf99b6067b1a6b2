#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/keys.h"

class TDXInputStates {
 public:
  bool Contains(TDXInputState s) const { return bits_[s]; }
  void Set(TDXInputState s, bool on) { bits_[s] = on; }

 private:
  std::array<bool, isStateCount> bits_{};
};

// Keyboard input: the backend reports keys going down and up; Update, once a
// frame, turns the keys held into input states. A key that went down since the
// last Update counts as held for that Update even if it is up again already,
// so a tap shorter than a frame still reaches the game, for one frame.
class TDXInput {
 public:
  TDXInputStates States;
  void Update();
  void KeyChanged(Key key, bool down);
  // Lets go of every key and forgets taps not yet seen by an Update.
  void ReleaseAll();
  // Whether the key lines the game has been given so far leave the key down.
  bool ToldDown(Key key) const { return toldDown_[size_t(key)]; }

 private:
  // What the game has been told of each key, line by line: not a copy of
  // what the devices hold (KeyHolders), which runs ahead of it by the lines
  // of the next iteration, and which a replay does not read at all.
  std::array<bool, size_t(Key::Count)> toldDown_{};
  std::array<bool, size_t(Key::Count)> pressedSinceUpdate_{};
};

// Who holds each game key: keyboard keys, pad buttons, stick directions. A
// game key is down while any of its holders is, so the keyboard and a pad can
// share a key and letting go of one leaves the key down for the other.
class KeyHolders {
 public:
  static constexpr int32_t kKeyboard = -1;
  struct Source {
    int32_t device;   // kKeyboard, or the id of a pad
    int32_t control;  // what on that device: a scancode, a button, a stick direction
    bool operator==(const Source&) const = default;
  };

  // Whether the game key goes down with this: false when another source
  // already holds it, or this source already holds a key.
  bool press(Source source, Key key);
  // The game key that goes up when `source` lets go, unless another source
  // still holds it or `source` held nothing.
  std::optional<Key> release(Source source);
  // Lets go of everything `device` holds; the game keys that go up.
  std::vector<Key> releaseDevice(int32_t device);
  std::vector<Key> releaseAll();
  bool holds(Source source) const;
  bool held(Key key) const;

 private:
  struct Holder {
    Source source;
    Key key;
  };
  // Lets go of what `device` holds, or of everything without one.
  std::vector<Key> releaseFrom(std::optional<int32_t> device);
  std::vector<Holder> holders_;
};
