// libFuzzer: key scripts. Whatever parses must format back into lines that
// parse to the same thing.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptLine> lines;
  try {
    lines = ParseKeyScript(text, "fuzz.keys", [](const std::string&) {});
  } catch (const std::invalid_argument&) {
    return 0;
  }
  std::string formatted;
  for (const ScriptLine& line : lines) formatted += FormatScriptLine(line) + "\n";
  // This second parse is outside the try, so formatted text that the parser rejects throws out of
  // the function and counts as a crash.
  const std::vector<ScriptLine> again = ParseKeyScript(formatted, "again.keys");
  if (again.size() != lines.size()) __builtin_trap();
  // Lines are compared through their formatted text; the size check above keeps again[i] in range.
  for (size_t i = 0; i < lines.size(); ++i)
    if (FormatScriptLine(again[i]) != FormatScriptLine(lines[i])) __builtin_trap();
  return 0;
}
