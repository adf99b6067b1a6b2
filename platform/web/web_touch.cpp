#include "platform/web/web_touch.h"

#include <emscripten.h>

#include <cstring>
#include <optional>
#include <vector>

namespace {

// KeyHolders' device for the touch controls; the keyboard is -1, pads count
// from 0.
constexpr int32_t kTouchDevice = -2;

// What each control of the page stands for, named as the page names it
// (the key's KeyboardEvent.code), and the character that key types.
struct TouchControl {
  const char* name;
  Key key;
  std::optional<char> typed;
};

constexpr TouchControl kTouchControls[] = {
    {"ArrowUp", Key::Up, std::nullopt},
    {"ArrowDown", Key::Down, std::nullopt},
    {"ArrowLeft", Key::Left, std::nullopt},
    {"ArrowRight", Key::Right, std::nullopt},
    {"Space", Key::Space, ' '},
    {"Enter", Key::Return, '\r'},
    {"KeyM", Key::M, 'm'},
    {"KeyP", Key::P, 'p'},
    {"Escape", Key::Escape, '\x1b'},
};

struct TouchChange {
  int32_t control;  // the index in kTouchControls
  bool down;
};

std::vector<TouchChange>& Pending() {
  static std::vector<TouchChange> pending;
  return pending;
}

}  // namespace

void DeliverTouchKeys(KeyHolders& holders, const FormEvents& events) {
  std::vector<TouchChange> changes;
  changes.swap(Pending());
  for (const TouchChange& change : changes) {
    const TouchControl& control = kTouchControls[change.control];
    const KeyHolders::Source source{kTouchDevice, change.control};
    if (!change.down) {
      const std::optional<Key> up = holders.release(source);
      if (up && events.keyChanged) events.keyChanged(*up, false);
      continue;
    }
    // A control already held does not go down again: touches do not repeat.
    if (holders.holds(source)) continue;
    if (holders.press(source, control.key) && events.keyChanged)
      events.keyChanged(control.key, true);
    if (events.keyDown) events.keyDown(VirtualKeyCode(control.key));
    if (control.typed && events.keyPress) events.keyPress(*control.typed);
  }
}

// The page calls this as a control is touched or let go; it reaches the
// game at the next frame's events. Returns 0 for a name no control has.
extern "C" EMSCRIPTEN_KEEPALIVE int tessaril_touch_key(const char* name, int down) {
  const int32_t count = int32_t(std::size(kTouchControls));
  for (int32_t i = 0; i < count; ++i)
    if (std::strcmp(kTouchControls[i].name, name) == 0) {
      Pending().push_back({i, down != 0});
      return 1;
    }
  return 0;
}
