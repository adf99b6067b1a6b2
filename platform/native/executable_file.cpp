// Linux names the running program in /proc; elsewhere (node) it is not known.
#include "platform/file_names.h"

std::filesystem::path RunningExecutableFile() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe;
}
