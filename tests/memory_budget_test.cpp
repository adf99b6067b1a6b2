// The worst data files the budgets allow, played by the simulator from the
// title into level 1 (pictures, effects and the level's music all loaded):
// the program's peak memory stays under kPeakBudget. Peak memory, unlike
// time, is the same from run to run, so it is asserted here.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/asset_format.h"
#include "support/param_name.h"
#include "support/worst_assets.h"

#if defined(__SANITIZE_ADDRESS__)
#define TESSARIL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARIL_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

namespace fs = std::filesystem;

constexpr long kPeakBudgetKb = 200 * 1024;
// The recorded level has started, with its music, by then.
constexpr const char* kFrames = "2000";

struct WorstCase {
  std::string name;
  bool pictures, effects, music;
};

class MemoryBudgetTest : public testing::TestWithParam<WorstCase> {};

// Peak resident memory of the simulator on `dataDir`, in KB; -1 if it failed.
long simulatorPeakKb(const fs::path& dataDir) {
  const pid_t pid = fork();
  if (pid == 0) {
    const std::string keys = std::string(TESSARIL_RECORDINGS_DIR) + "/level1.keys";
    execl(TESSARIL_SIM, TESSARIL_SIM, "--data", dataDir.c_str(), "--keys", keys.c_str(), "--frames",
          kFrames, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return usage.ru_maxrss;
}

TEST_P(MemoryBudgetTest, GameStaysUnderThePeak) {
#ifdef TESSARIL_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer's shadow and quarantine are most of the peak in this build";
#endif
  const WorstCase& c = GetParam();
  const fs::path dir =
      fs::temp_directory_path() / ("tessaril-memory-" + std::to_string(getpid()) + "-" + c.name);
  fs::create_directories(dir);
  for (const auto& file : fs::directory_iterator(TESSARIL_DATA_DIR))
    fs::copy_file(file.path(), dir / file.path().filename(), fs::copy_options::overwrite_existing);
  if (c.pictures) writeWholeFile((dir / "Grafik.dxg").string(), WorstImageList(TESSARIL_DATA_DIR));
  if (c.effects) writeWholeFile((dir / "Sound.dxw").string(), WorstEffectsList(TESSARIL_DATA_DIR));
  if (c.music)
    writeWholeFile((dir / "Musik1.dxw").string(), WorstMusicList(TESSARIL_DATA_DIR, "Musik1.dxw"));
  const long peakKb = simulatorPeakKb(dir);
  fs::remove_all(dir);
  ASSERT_GT(peakKb, 0) << "the simulator failed on the worst data";
  RecordProperty("peak_kb", std::to_string(peakKb));
  std::printf("%s: peak %.1f MB\n", c.name.c_str(), double(peakKb) / 1024.0);
  EXPECT_LT(peakKb, kPeakBudgetKb);
}

INSTANTIATE_TEST_SUITE_P(Data, MemoryBudgetTest,
                         testing::Values(WorstCase{"GameData", false, false, false},
                                         WorstCase{"WorstPictures", true, false, false},
                                         WorstCase{"WorstEffects", false, true, false},
                                         WorstCase{"WorstMusic", false, false, true},
                                         WorstCase{"WorstOfAll", true, true, true}),
                         ByName());

}  // namespace
