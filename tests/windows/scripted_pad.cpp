// A stand-in for XInput's DLL, for tests of the game's pads under wine:
// built as xinput1_4.dll and put beside tessaril.exe, which loads it before
// the system's. Pad 0 is what the file named by TESSARIL_SCRIPTED_PAD says
// when asked: no file is a pad unplugged, and a file holds the names of the
// buttons held (a b x start back up down left right), separated by spaces,
// or nothing (plugged in, nothing held). Every other pad is unplugged.
#include <windows.h>
// after windows.h, whose types it uses
#include <xinput.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct ButtonName {
  const char* name;
  WORD mask;
};
constexpr std::array<ButtonName, 9> kButtonNames = {{
    {"a", XINPUT_GAMEPAD_A},
    {"b", XINPUT_GAMEPAD_B},
    {"x", XINPUT_GAMEPAD_X},
    {"start", XINPUT_GAMEPAD_START},
    {"back", XINPUT_GAMEPAD_BACK},
    {"up", XINPUT_GAMEPAD_DPAD_UP},
    {"down", XINPUT_GAMEPAD_DPAD_DOWN},
    {"left", XINPUT_GAMEPAD_DPAD_LEFT},
    {"right", XINPUT_GAMEPAD_DPAD_RIGHT},
}};
constexpr size_t kMaxScript = 256;

DWORD gPacket = 0;

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI XInputGetState(DWORD pad, XINPUT_STATE* state) {
  const char* path = std::getenv("TESSARIL_SCRIPTED_PAD");
  if (pad != 0 || !path || !state) return ERROR_DEVICE_NOT_CONNECTED;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return ERROR_DEVICE_NOT_CONNECTED;
  char script[kMaxScript + 1] = {};
  const size_t length = std::fread(script, 1, kMaxScript, file);
  std::fclose(file);
  script[length] = '\0';
  *state = XINPUT_STATE{};
  for (char* word = std::strtok(script, " \t\r\n"); word; word = std::strtok(nullptr, " \t\r\n"))
    for (const ButtonName& button : kButtonNames)
      if (std::strcmp(word, button.name) == 0) state->Gamepad.wButtons |= button.mask;
  state->dwPacketNumber = ++gPacket;
  return ERROR_SUCCESS;
}
