#pragma once
// The keys the game binds, in one table: what each is called in a key script,
// the input state it sets, the virtual key code its key-down reports, the
// character it types, and where it sits on the keyboard as each window system
// numbers that place. Every backend, the key scripts and the input states
// take their keys from here; the virtual key codes of keys the game hears but
// does not bind are here too.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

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

// Where a key sits on the keyboard, in each window system's numbering.
struct KeyPlace {
  // The USB HID keyboard usage; SDL's scancodes are these numbers.
  uint16_t usbUsage = 0;
  // KeyboardEvent.code in a browser.
  const char* domCode = nullptr;
  // The PC set-1 make code, as Windows reports it in a key message's
  // bits 16-23, with kExtendedScanCode added when bit 24 (extended) is set.
  uint16_t pcScanCode = 0;
};

inline constexpr uint16_t kExtendedScanCode = 0xE000;

struct KeyRow {
  Key key;
  const char* name;                    // in key scripts: `F down NAME`
  std::optional<TDXInputState> state;  // none: the game reads only its key-down
  uint16_t virtualKey;                 // the Windows virtual key code
  char typed;                          // what it types alone; 0: nothing, or a lock decides
  // Most keys have one place; Return also the keypad's Enter.
  std::array<KeyPlace, 2> places;
};

inline constexpr uint16_t kExt = kExtendedScanCode;

// One row per key, in the order of `Key`. Escape, P and F2 set no input
// state: the game reads Escape's key-down and P's character, and nothing of
// F2, which a recording may still name.
inline constexpr std::array<KeyRow, size_t(Key::Count)> kKeyTable = {{
    {Key::Up, "Up", isUp, 0x26, 0, {{{0x52, "ArrowUp", kExt | 0x48}}}},
    {Key::Down, "Down", isDown, 0x28, 0, {{{0x51, "ArrowDown", kExt | 0x50}}}},
    {Key::Left, "Left", isLeft, 0x25, 0, {{{0x50, "ArrowLeft", kExt | 0x4B}}}},
    {Key::Right, "Right", isRight, 0x27, 0, {{{0x4F, "ArrowRight", kExt | 0x4D}}}},
    {Key::H, "H", isLeft, 'H', 'h', {{{0x0B, "KeyH", 0x23}}}},
    {Key::J, "J", isDown, 'J', 'j', {{{0x0D, "KeyJ", 0x24}}}},
    {Key::K, "K", isUp, 'K', 'k', {{{0x0E, "KeyK", 0x25}}}},
    {Key::L, "L", isRight, 'L', 'l', {{{0x0F, "KeyL", 0x26}}}},
    {Key::KP2, "KP2", isDown, 0x62, 0, {{{0x5A, "Numpad2", 0x50}}}},
    {Key::KP4, "KP4", isLeft, 0x64, 0, {{{0x5C, "Numpad4", 0x4B}}}},
    {Key::KP6, "KP6", isRight, 0x66, 0, {{{0x5E, "Numpad6", 0x4D}}}},
    {Key::KP8, "KP8", isUp, 0x68, 0, {{{0x60, "Numpad8", 0x48}}}},
    {Key::Space, "Space", isButton1, 0x20, ' ', {{{0x2C, "Space", 0x39}}}},
    {Key::Return,
     "Return",
     isButton2,
     0x0D,
     '\r',
     {{{0x28, "Enter", 0x1C}, {0x58, "NumpadEnter", kExt | 0x1C}}}},
    {Key::M, "M", isButton3, 'M', 'm', {{{0x10, "KeyM", 0x32}}}},
    {Key::Escape, "Escape", std::nullopt, 0x1B, '\x1b', {{{0x29, "Escape", 0x01}}}},
    {Key::P, "P", std::nullopt, 'P', 'p', {{{0x13, "KeyP", 0x19}}}},
    {Key::F2, "F2", std::nullopt, 0x71, 0, {{{0x3B, "F2", 0x3C}}}},
}};

constexpr bool KeyTableFollowsKeyOrder() {
  for (size_t i = 0; i < kKeyTable.size(); ++i)
    if (kKeyTable[i].key != Key(i)) return false;
  return true;
}
static_assert(KeyTableFollowsKeyOrder(), "kKeyTable needs one row per Key, in Key's order");

constexpr const KeyRow& KeyInfo(Key key) {
  return kKeyTable[size_t(key)];
}

// Virtual key code of a key, as a key-down handler receives it.
constexpr uint16_t VirtualKeyCode(Key key) {
  return key == Key::Count ? 0 : KeyInfo(key).virtualKey;
}

// The key that leaves a game, a replay and the program: decided here only.
constexpr bool IsEscapeKey(uint16_t virtualKey) {
  return virtualKey == VirtualKeyCode(Key::Escape);
}

// A key's name in key scripts ("?" for none), and the key of a name.
constexpr const char* KeyName(Key key) {
  return key == Key::Count ? "?" : KeyInfo(key).name;
}
constexpr std::optional<Key> KeyByName(std::string_view name) {
  for (const KeyRow& row : kKeyTable)
    if (name == row.name) return row.key;
  return std::nullopt;
}

// The key bound at a place, in each window system's numbering; none for a
// place the game does not bind.
template <typename Matches>
constexpr std::optional<Key> KeyAtPlace(Matches matches) {
  for (const KeyRow& row : kKeyTable)
    for (const KeyPlace& place : row.places)
      if (place.domCode && matches(place)) return row.key;
  return std::nullopt;
}
constexpr std::optional<Key> KeyAtUsbUsage(uint16_t usage) {
  return KeyAtPlace([usage](const KeyPlace& p) { return p.usbUsage == usage; });
}
constexpr std::optional<Key> KeyAtDomCode(std::string_view code) {
  return KeyAtPlace([code](const KeyPlace& p) { return code == p.domCode; });
}
constexpr std::optional<Key> KeyAtPcScanCode(uint16_t scanCode) {
  return KeyAtPlace([scanCode](const KeyPlace& p) { return p.pcScanCode == scanCode; });
}

// Keys the game does not bind, whose key-downs it still hears with these
// virtual key codes, found by their place (the USB HID usage). The keys a
// layout names by the character they type are found by that character
// instead: VirtualKeyOfCharacter.
struct HeardKeyRow {
  uint16_t usbUsage;
  uint16_t virtualKey;
};
inline constexpr HeardKeyRow kHeardKeyTable[] = {
    {0x39, 0x14},                                            // Caps Lock
    {0x3A, 0x70},                                            // F1 (F2 is bound)
    {0x3C, 0x72}, {0x3D, 0x73}, {0x3E, 0x74}, {0x3F, 0x75},  // F3-F6
    {0x40, 0x76}, {0x41, 0x77}, {0x42, 0x78}, {0x43, 0x79},  // F7-F10
    {0x44, 0x7A}, {0x45, 0x7B},                              // F11, F12
    {0x46, 0x2C}, {0x47, 0x91}, {0x48, 0x13},                // Print, Scroll Lock, Pause
    {0x49, 0x2D}, {0x4A, 0x24}, {0x4B, 0x21}, {0x4D, 0x23}, {0x4E, 0x22},  // Insert .. Page Down
    {0x53, 0x90},                                                          // Num Lock
    {0x54, 0x6F}, {0x55, 0x6A}, {0x56, 0x6D}, {0x57, 0x6B},                // keypad / * - +
    {0x59, 0x61}, {0x5B, 0x63}, {0x5D, 0x65}, {0x5F, 0x67}, {0x61, 0x69},  // keypad 1 3 5 7 9
    {0x62, 0x60}, {0x63, 0x6E},                                            // keypad 0 and .
    {0x65, 0x5D},                                                          // Application
    {0x68, 0x7C}, {0x69, 0x7D}, {0x6A, 0x7E}, {0x6B, 0x7F},                // F13-F16
    {0x6C, 0x80}, {0x6D, 0x81}, {0x6E, 0x82}, {0x6F, 0x83},                // F17-F20
    {0x70, 0x84}, {0x71, 0x85}, {0x72, 0x86}, {0x73, 0x87},                // F21-F24
    {0xE0, 0x11}, {0xE1, 0x10}, {0xE2, 0x12}, {0xE3, 0x5B},  // left Ctrl Shift Alt GUI
    {0xE4, 0x11}, {0xE5, 0x10}, {0xE6, 0x12}, {0xE7, 0x5C},  // right Ctrl Shift Alt GUI
};

// The virtual key code of the key at a place, bound or not; 0 for none.
constexpr uint16_t VirtualKeyAtUsbUsage(uint16_t usage) {
  if (const std::optional<Key> key = KeyAtUsbUsage(usage)) return VirtualKeyCode(*key);
  for (const HeardKeyRow& row : kHeardKeyTable)
    if (row.usbUsage == usage) return row.virtualKey;
  return 0;
}

// The virtual key code of the key that types `c` on the layout in use: a
// letter's or digit's own code, the bound keys' from kKeyTable, the control
// keys' and the US layout's punctuation codes otherwise; 0 for none.
constexpr uint16_t VirtualKeyOfCharacter(char c) {
  if (c >= 'a' && c <= 'z') return uint16_t('A' + (c - 'a'));
  if (c >= '0' && c <= '9') return uint16_t(c);
  for (const KeyRow& row : kKeyTable)
    if (row.typed != 0 && row.typed == c) return row.virtualKey;
  struct TypedKey {
    char typed;
    uint16_t virtualKey;
  };
  constexpr TypedKey kTyped[] = {
      {'\b', 0x08}, {'\t', 0x09}, {'\x7f', 0x2E}, {';', 0xBA},  {'=', 0xBB},
      {',', 0xBC},  {'-', 0xBD},  {'.', 0xBE},    {'/', 0xBF},  {'`', 0xC0},
      {'[', 0xDB},  {'\\', 0xDC}, {']', 0xDD},    {'\'', 0xDE},
  };
  for (const TypedKey& key : kTyped)
    if (key.typed == c) return key.virtualKey;
  return 0;
}
