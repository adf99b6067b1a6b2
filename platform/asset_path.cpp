/*
 * Turns a bare file name into a path to open. A set override directory is used without checking
 * that the file exists there; otherwise the first candidate that exists wins, with the current
 * directory tried first.
 */
#include "platform/asset_path.h"

#include <filesystem>
#include <vector>

#include "platform/file_names.h"

namespace fs = std::filesystem;

namespace {

std::string g_override;
fs::path g_exeDir;

}  // namespace

void SetExecutablePath(const std::string& argv0) {
  std::error_code ec;
  fs::path exe = RunningExecutableFile();
  // A relative argv0 is resolved against the current directory at this moment, so changing
  // directory earlier would give the wrong folder.
  if (exe.empty()) exe = fs::absolute(PathFromUtf8(argv0), ec);
  g_exeDir = exe.parent_path();
}

void SetAssetDirectory(const std::string& dir) {
  g_override = dir;
}

std::string ResolveAssetPath(const std::string& fileName) {
  if (!g_override.empty()) return Utf8FromPath(PathFromUtf8(g_override) / fileName);
  std::error_code ec;
  if (fs::exists(PathFromUtf8(fileName), ec)) return fileName;
  if (!g_exeDir.empty()) {
    const std::vector<fs::path> candidates = {g_exeDir / "data" / fileName,
                                              g_exeDir / TESSARIL_DATA_SUBDIR / fileName};
    for (const fs::path& p : candidates)
      if (fs::exists(p, ec)) return Utf8FromPath(p);
  }
  return fileName;  // the load reports it missing under its own name
}
