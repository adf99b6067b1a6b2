#include "platform/win32/win32_pads.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <xinput.h>

#include <array>

#include "platform/pad_keys.h"

namespace {

// XInput's own limit of pads.
constexpr int kPads = XUSER_MAX_COUNT;
// A pad that is not there costs XInputGetState a long wait on some systems:
// empty slots are asked again only this often.
constexpr DWORD kEmptySlotRetryMs = 1000;

struct ButtonBit {
  WORD mask;
  PadButton button;
};
constexpr std::array<ButtonBit, 9> kButtons = {{
    {XINPUT_GAMEPAD_DPAD_UP, PadButton::DpadUp},
    {XINPUT_GAMEPAD_DPAD_DOWN, PadButton::DpadDown},
    {XINPUT_GAMEPAD_DPAD_LEFT, PadButton::DpadLeft},
    {XINPUT_GAMEPAD_DPAD_RIGHT, PadButton::DpadRight},
    {XINPUT_GAMEPAD_A, PadButton::A},
    {XINPUT_GAMEPAD_B, PadButton::B},
    {XINPUT_GAMEPAD_X, PadButton::X},
    {XINPUT_GAMEPAD_START, PadButton::Start},
    {XINPUT_GAMEPAD_BACK, PadButton::Back},
}};

using GetState = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);

// XInput's DLL by the newest name the system has; none means no pads.
GetState LoadXInput() {
  for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"})
    if (HMODULE module = LoadLibraryW(name))
      return reinterpret_cast<GetState>(
          reinterpret_cast<void*>(GetProcAddress(module, "XInputGetState")));
  return nullptr;
}

}  // namespace

struct Win32Pads::Impl {
  explicit Impl(KeyHolders& holders) : keys(holders) {}
  PadKeys keys;
  GetState getState = LoadXInput();
  struct Slot {
    bool connected = false;
    DWORD lastTry = 0;
    XINPUT_GAMEPAD last{};
  };
  std::array<Slot, kPads> slots;
};

Win32Pads::Win32Pads(KeyHolders& holders) : impl_(std::make_unique<Impl>(holders)) {}
Win32Pads::~Win32Pads() = default;

void Win32Pads::poll(const FormEvents& events) {
  Impl& d = *impl_;
  if (!d.getState) return;
  const DWORD now = GetTickCount();
  for (int pad = 0; pad < kPads; ++pad) {
    Impl::Slot& slot = d.slots[size_t(pad)];
    if (!slot.connected && now - slot.lastTry < kEmptySlotRetryMs && slot.lastTry != 0) continue;
    slot.lastTry = now;
    XINPUT_STATE state{};
    if (d.getState(DWORD(pad), &state) != ERROR_SUCCESS) {
      if (slot.connected) d.keys.unplug(pad, events);
      slot = Impl::Slot{false, now, {}};
      continue;
    }
    slot.connected = true;
    const XINPUT_GAMEPAD& current = state.Gamepad;
    for (const ButtonBit& b : kButtons)
      if ((current.wButtons & b.mask) != (slot.last.wButtons & b.mask))
        d.keys.button(pad, b.button, (current.wButtons & b.mask) != 0, events);
    // XInput's stick is up for positive Y.
    if (current.sThumbLX != slot.last.sThumbLX)
      d.keys.stick(pad, PadAxis::LeftX, AxisReading{current.sThumbLX, kAxisLowest, kAxisHighest},
                   events);
    if (current.sThumbLY != slot.last.sThumbLY)
      d.keys.stick(pad, PadAxis::LeftY, AxisReading{current.sThumbLY, kAxisHighest, kAxisLowest},
                   events);
    slot.last = current;
  }
}
