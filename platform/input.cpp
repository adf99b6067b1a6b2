/*
 * Turns key events into per-frame input states, and separately tracks which sources hold each game
 * key. KeyChanged records what is down and what was tapped, and Update merges both through the
 * binding table, then forgets the taps. KeyHolders keeps one entry per holding source and reports
 * a key only when its first holder arrives or its last one leaves.
 */
#include "platform/input.h"

#include <algorithm>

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

void TDXInput::KeyChanged(Key key, bool down) {
  // Only a key that really goes down is a tap: a second down of a held key
  // (a replayed auto-repeat) followed by its release lets go at once.
  if (down && !held_[size_t(key)]) pressedSinceUpdate_[size_t(key)] = true;
  held_[size_t(key)] = down;
}

void TDXInput::ReleaseAll() {
  held_.fill(false);
  pressedSinceUpdate_.fill(false);
}

void TDXInput::Update() {
  // Starting from empty states lets several keys share one: with Up released and K still held,
  // isUp stays set.
  TDXInputStates next;
  for (const Binding& b : kBindings)
    if (held_[size_t(b.key)] || pressedSinceUpdate_[size_t(b.key)]) next.Set(b.state, true);
  States = next;
  pressedSinceUpdate_.fill(false);
}

bool KeyHolders::press(Source source, Key key) {
  if (holds(source)) return false;
  // Asked before the new holder is added, since afterwards the key would always count as held.
  const bool wasHeld = held(key);
  holders_.push_back({source, key});
  return !wasHeld;
}

std::optional<Key> KeyHolders::release(Source source) {
  const auto it = std::find_if(holders_.begin(), holders_.end(),
                               [&](const Holder& h) { return h.source == source; });
  if (it == holders_.end()) return std::nullopt;
  const Key key = it->key;
  holders_.erase(it);
  // The entry is already gone here, so this finds only other sources holding the key.
  if (held(key)) return std::nullopt;
  return key;
}

std::vector<Key> KeyHolders::releaseDevice(int32_t device) {
  return releaseFrom(device);
}

std::vector<Key> KeyHolders::releaseAll() {
  return releaseFrom(std::nullopt);
}

std::vector<Key> KeyHolders::releaseFrom(std::optional<int32_t> device) {
  std::vector<Key> wentUp;
  std::vector<Holder> kept;
  std::vector<Key> let;
  for (const Holder& h : holders_) {
    if (!device || h.source.device == *device)
      let.push_back(h.key);
    else
      kept.push_back(h);
  }
  // The remaining holders must be in place before held() is asked below. If a pad holds Space
  // twice and Left once while the keyboard also holds Left, releasing the pad returns Space once
  // and no Left.
  holders_ = std::move(kept);
  for (Key key : let)
    if (!held(key) && std::find(wentUp.begin(), wentUp.end(), key) == wentUp.end())
      wentUp.push_back(key);
  return wentUp;
}

bool KeyHolders::holds(Source source) const {
  return std::any_of(holders_.begin(), holders_.end(),
                     [&](const Holder& h) { return h.source == source; });
}

bool KeyHolders::held(Key key) const {
  return std::any_of(holders_.begin(), holders_.end(),
                     [&](const Holder& h) { return h.key == key; });
}
