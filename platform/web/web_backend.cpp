#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/image_list.h"
#include "platform/pad_keys.h"
#include "platform/wave_list.h"
#include "platform/web/web_touch.h"

extern "C" {
int tessaril_display_open();
void tessaril_display_present(const void* pixels, int width, int height);
int tessaril_page_visible();
void tessaril_show_cursor(int visible);
void tessaril_toggle_full_screen();
void tessaril_show_error(const char* message);
double tessaril_now_ms();
double tessaril_time_of_day_ms();
void tessaril_present_timed(double ms);
int tessaril_file_in_transit(const char* path);
}

namespace {

// The game binds physical keys, so the binding goes by the key's place on
// the keyboard (KeyboardEvent.code), not by what the layout prints on it.
std::optional<Key> BoundKey(const char* code) {
  return KeyAtDomCode(code);
}

// The control characters a key-press handler receives besides typed text.
std::optional<char> ControlCharacter(const char* key) {
  if (std::strcmp(key, "Backspace") == 0) return '\b';
  if (std::strcmp(key, "Tab") == 0) return '\t';
  if (std::strcmp(key, "Enter") == 0) return '\r';
  if (std::strcmp(key, "Escape") == 0) return '\x1b';
  return std::nullopt;
}

// The character a key types, when KeyboardEvent.key is one below 256.
std::optional<char> TypedCharacter(const char* key) {
  const auto* s = reinterpret_cast<const unsigned char*>(key);
  if (s[0] != 0 && s[0] < 0x80 && s[1] == 0) return char(s[0]);
  if ((s[0] & 0xE0) == 0xC0 && (s[1] & 0xC0) == 0x80 && s[2] == 0) {
    const unsigned codePoint = (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu);
    if (codePoint < 256) return char(codePoint);
  }
  return std::nullopt;
}

bool IsScreenModeSwitch(const EmscriptenKeyboardEvent& e) {
  const bool enter = std::strcmp(e.code, "Enter") == 0 || std::strcmp(e.code, "NumpadEnter") == 0;
  return std::strcmp(e.code, "F11") == 0 || (enter && e.altKey);
}

// A key event as it came in, delivered at the next pumpEvents.
struct KeyEvent {
  bool down;
  bool repeat;
  std::optional<Key> key;
  std::string code;
  uint16_t virtualKey;  // the DOM's keyCode is the Windows virtual key code
  std::optional<char> typed;
};

// The standard gamepad layout's buttons the game uses.
struct StandardButton {
  int index;
  PadButton button;
};

constexpr StandardButton kStandardButtons[] = {
    {12, PadButton::DpadUp},    {13, PadButton::DpadDown}, {14, PadButton::DpadLeft},
    {15, PadButton::DpadRight}, {0, PadButton::A},         {1, PadButton::B},
    {2, PadButton::X},          {9, PadButton::Start},     {8, PadButton::Back},
};
constexpr int kLeftStickX = 0;
constexpr int kLeftStickY = 1;

class PerformanceClock : public Clock {
 public:
  int64_t nowMs() override { return int64_t(tessaril_now_ms()); }
  int64_t timeOfDayMs() override { return int64_t(tessaril_time_of_day_ms()); }
};

}  // namespace

struct WebBackend::Impl {
  std::vector<KeyEvent> pending;
  KeyHolders holders;
  // The pads seen connected at the last look, by their index in the browser.
  std::map<int, bool> padsConnected;
  bool lostFocus = false;
  bool padSeen = false;
  bool webgl = false;

  static EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
    return static_cast<Impl*>(self)->key(type, *e);
  }

  // Asking the browser for its pads costs a frame time of its own, so it is
  // asked only once a pad has made itself known.
  static EM_BOOL onPadConnected(int, const EmscriptenGamepadEvent*, void* self) {
    static_cast<Impl*>(self)->padSeen = true;
    return EM_FALSE;
  }

  static EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void* self) {
    static_cast<Impl*>(self)->lostFocus = true;
    return EM_FALSE;
  }

  // Returns whether the browser should leave the key alone: the game's keys
  // would scroll the page or leave it otherwise.
  EM_BOOL key(int type, const EmscriptenKeyboardEvent& e) {
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (down && IsScreenModeSwitch(e)) {
      if (!e.repeat) tessaril_toggle_full_screen();
      return EM_TRUE;
    }
    KeyEvent event{down, bool(e.repeat), BoundKey(e.code), e.code, uint16_t(e.keyCode), {}};
    if (down && !e.ctrlKey && !e.altKey && !e.metaKey) {
      event.typed = ControlCharacter(e.key);
      if (!event.typed) event.typed = TypedCharacter(e.key);
    }
    const bool bound = event.key.has_value();
    pending.push_back(std::move(event));
    return bound ? EM_TRUE : EM_FALSE;
  }

  void deliver(const KeyEvent& e, const FormEvents& events) {
    const KeyHolders::Source source{KeyHolders::kKeyboard, codeId(e.code)};
    if (!e.down) {
      const std::optional<Key> up = holders.release(source);
      if (up && events.keyChanged) events.keyChanged(*up, false);
      return;
    }
    if (e.key && !e.repeat && holders.press(source, *e.key) && events.keyChanged)
      events.keyChanged(*e.key, true);
    if (e.virtualKey != 0 && events.keyDown) events.keyDown(e.virtualKey);
    if (e.typed && events.keyPress) events.keyPress(*e.typed);
  }

  // A number for each physical key, which is what KeyHolders tells apart.
  int32_t codeId(const std::string& code) {
    const auto [it, added] = codeIds.emplace(code, int32_t(codeIds.size()));
    return it->second;
  }
  std::map<std::string, int32_t> codeIds;

  void samplePads(const FormEvents& events) {
    if (!padSeen || emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = emscripten_get_num_gamepads();
    PadKeys pads(holders);
    // A pad pulled out leaves its place empty, or the list shorter.
    const int places =
        std::max(count, padsConnected.empty() ? 0 : padsConnected.rbegin()->first + 1);
    for (int i = 0; i < places; ++i) {
      EmscriptenGamepadEvent state;
      const bool connected =
          i < count && emscripten_get_gamepad_status(i, &state) == EMSCRIPTEN_RESULT_SUCCESS &&
          state.connected;
      if (!connected) {
        if (padsConnected.erase(i)) pads.unplug(i, events);
        continue;
      }
      padsConnected[i] = true;
      for (const StandardButton& b : kStandardButtons)
        if (b.index < state.numButtons)
          pads.button(i, b.button, state.digitalButton[b.index], events);
      if (state.numAxes > kLeftStickY) {
        pads.stick(i, PadAxis::LeftX, state.axis[kLeftStickX], events);
        pads.stick(i, PadAxis::LeftY, state.axis[kLeftStickY], events);
      }
    }
  }
};

WebBackend::WebBackend() : impl_(std::make_unique<Impl>()) {
  impl_->webgl = tessaril_display_open() != 0;
  const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(target, impl_.get(), EM_FALSE, &Impl::onKey);
  emscripten_set_keyup_callback(target, impl_.get(), EM_FALSE, &Impl::onKey);
  emscripten_set_blur_callback(target, impl_.get(), EM_FALSE, &Impl::onBlur);
  emscripten_set_gamepadconnected_callback(impl_.get(), EM_FALSE, &Impl::onPadConnected);
  // The page downloads the music while the game runs.
  SetFilesInTransit(
      [](const std::string& path) { return tessaril_file_in_transit(path.c_str()) != 0; });
}

WebBackend::~WebBackend() {
  const char* target = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_keydown_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_keyup_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_blur_callback(target, nullptr, EM_FALSE, nullptr);
  emscripten_set_gamepadconnected_callback(nullptr, EM_FALSE, nullptr);
  SetFilesInTransit(nullptr);
}

bool WebBackend::canDraw() {
  return tessaril_page_visible() != 0;
}

void WebBackend::present(TSurface& backBuffer) {
  const double started = tessaril_now_ms();
  show(backBuffer);
  tessaril_present_timed(tessaril_now_ms() - started);
}

void WebBackend::show(TSurface& backBuffer) {
  const int width = backBuffer.Width();
  const int height = backBuffer.Height();
  uint32_t* pixels = backBuffer.Pixels();
  if (!impl_->webgl) {
    // The 2-D canvas wants the bytes R G B 255, which read as a
    // little-endian word are 0xFFBBGGRR. The frame's words 0x00RRGGBB are
    // turned into them where they are: after a present the back buffer is
    // undefined (every frame clears it first), and a copy of the frame would
    // cost as much again.
    const size_t count = size_t(width) * height;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t p = pixels[i];
      pixels[i] = 0xFF000000u | (p & 0x0000FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
    }
  }
  tessaril_display_present(pixels, width, height);
}

void WebBackend::pumpEvents(const FormEvents& events) {
  std::vector<KeyEvent> pending;
  pending.swap(impl_->pending);
  for (const KeyEvent& e : pending) impl_->deliver(e, events);
  DeliverTouchKeys(impl_->holders, events);
  // Keys and buttons let go while another window has the keyboard never
  // report their release here.
  if (impl_->lostFocus) {
    impl_->lostFocus = false;
    for (Key key : impl_->holders.releaseAll())
      if (events.keyChanged) events.keyChanged(key, false);
  }
  impl_->samplePads(events);
}

const KeyHolders& WebBackend::keyHolders() const {
  return impl_->holders;
}

void WebBackend::showCursor(bool visible) {
  tessaril_show_cursor(visible ? 1 : 0);
}

void WebBackend::showError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  tessaril_show_error(message.c_str());
}

Clock& WebClock() {
  static PerformanceClock clock;
  return clock;
}

// The page calls this as each data file arrives, between frames, so that
// the frame which loads the file does not read and check it: a part of the
// file each call, each in a task of the page's that stays short; 1 once the
// file is read ahead, 0 while there is more to read. A music file is read
// and checked in one part and handed to the page's audio in the next.
extern "C" EMSCRIPTEN_KEEPALIVE int tessaril_read_ahead_part(const char* fileName) {
  // A few milliseconds each in a desktop browser, under 20 with its CPU
  // slowed six times (a megabyte of pictures took up to 40).
  constexpr size_t kPixelBytesPerPart = size_t(1) << 19;
  constexpr size_t kSampleBytesPerPart = size_t(1) << 19;
  const std::string name = fileName;
  if (name.ends_with(".dxg")) return ReadImageListAheadPart(name, kPixelBytesPerPart) ? 1 : 0;
  if (name.ends_with(".dxw")) return ReadWaveListAheadPart(name, kSampleBytesPerPart) ? 1 : 0;
  return 1;
}
