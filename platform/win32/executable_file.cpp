// Windows names the running program's module; argv[0] is whatever started it.
#include <windows.h>

#include <vector>

#include "platform/file_names.h"

std::filesystem::path RunningExecutableFile() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return std::filesystem::path(std::wstring(name.data(), length));
    name.resize(name.size() * 2);  // cut off: a longer path than MAX_PATH
  }
}
