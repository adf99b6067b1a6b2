#pragma once
// Everything a window delivered to the form, in order, for tests of backends.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"

class EventLog {
 public:
  std::vector<std::pair<Key, bool>> changes;
  std::vector<uint16_t> downs;
  std::string presses;
  int closes = 0;

  FormEvents events() {
    FormEvents e;
    e.keyChanged = [this](Key key, bool down) { changes.emplace_back(key, down); };
    e.keyDown = [this](uint16_t vk) { downs.push_back(vk); };
    e.keyPress = [this](char c) { presses.push_back(c); };
    e.closeRequested = [this] { ++closes; };
    return e;
  }
  void clear() { *this = EventLog(); }
};
