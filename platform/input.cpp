/*
 * Works at two levels. KeyHolders records which game key each device control holds and reports
 * only a key's first press and last release. TDXInput keeps what the game was told of each key,
 * plus the taps since the last Update, and Update turns both into States through kKeyTable.
 */
#include "platform/input.h"

#include <algorithm>

void TDXInput::KeyChanged(Key key, bool down) {
  // Only a key that really goes down is a tap: a second down of a held key
  // (a replayed auto-repeat) followed by its release lets go at once.
  if (down && !toldDown_[size_t(key)]) pressedSinceUpdate_[size_t(key)] = true;
  toldDown_[size_t(key)] = down;
}

void TDXInput::ReleaseAll() {
  toldDown_.fill(false);
  pressedSinceUpdate_.fill(false);
}

void TDXInput::Update() {
  TDXInputStates next;
  // Several keys share a state (Up, K and KP8 all set isUp), so rows only switch states on;
  // writing false for a key that is up would undo another row's true.
  for (const KeyRow& row : kKeyTable)
    if (row.state && (toldDown_[size_t(row.key)] || pressedSinceUpdate_[size_t(row.key)]))
      next.Set(*row.state, true);
  States = next;
  pressedSinceUpdate_.fill(false);
}

bool KeyHolders::press(Source source, Key key) {
  if (holds(source)) return false;
  const bool wasHeld = held(key);
  holders_.push_back({source, key});
  return !wasHeld;
}

std::optional<Key> KeyHolders::release(Source source) {
  const auto it = std::find_if(holders_.begin(), holders_.end(),
                               [&](const Holder& h) { return h.source == source; });
  if (it == holders_.end()) return std::nullopt;
  const Key key = it->key;
  // The holder has to go before held() is asked, or the key would still count as held by the
  // source letting go.
  holders_.erase(it);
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
  // The kept holders are in place before held() is asked below; a key that two released sources
  // shared is listed once.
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
