/*
 * Turns a bare asset file name into a path to open, using two directories kept as globals. Both
 * setters must therefore run before the first lookup that should see them.
 */
#include "platform/asset_path.h"

#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string g_override;
fs::path g_exeDir;

}  // namespace

void SetExecutablePath(const std::string& argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(argv0, ec);
  g_exeDir = exe.parent_path();
}

void SetAssetDirectory(const std::string& dir) {
  g_override = dir;
}

std::string ResolveAssetPath(const std::string& fileName) {
  // The override is final: the path is returned without checking the file exists or trying
  // elsewhere.
  if (!g_override.empty()) return (fs::path(g_override) / fileName).string();
  std::error_code ec;
  if (fs::exists(fileName, ec)) return fileName;
  if (!g_exeDir.empty()) {
    const std::vector<fs::path> candidates = {g_exeDir / "data" / fileName,
                                              g_exeDir / TESSARIL_DATA_SUBDIR / fileName};
    for (const fs::path& p : candidates)
      if (fs::exists(p, ec)) return p.string();
  }
  return fileName;  // the load reports it missing under its own name
}
