// libFuzzer: the game's command line, arguments split at NUL bytes. An
// error must say what is wrong (it quotes the argument, line breaks and all).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/base/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back() += char(data[i]);
  }
  const CommandLine line = ParseCommandLine(args);
  if (line.action == CommandLine::Action::Error && line.error.empty()) __builtin_trap();
  return 0;
}
