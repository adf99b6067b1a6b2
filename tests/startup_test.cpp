// Starting a game: every start is a fresh game, whatever one before left
// behind, and what it installed goes with it.
#include "game/top/startup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/base/state.h"
#include "game/base/trace.h"
#include "platform/application.h"
#include "platform/asset_path.h"
#include "platform/headless_backend.h"
#include "platform/random.h"
#include "platform/wave_list.h"
#include "support/fixtures.h"
#include "support/set_state.h"

namespace {

constexpr int64_t kStartClockMs = 12'345;
constexpr int kFrame = 1;

class Startup : public testing::Test {
 protected:
  void SetUp() override {
    WriteFixtureData(dir_);
    SetAssetDirectory(dir_.path().string());
  }
  void TearDown() override { SetAssetDirectory(""); }

  // The game as its first trace record shows it, right after the start.
  std::string firstRecord() {
    HeadlessBackend backend(kStartClockMs);
    GameStartup game(backend, backend, MakeSilentAudioDevice());
    return TraceRecord(game.form(), kFrame, backend.now(), PlayLog::started());
  }

  TempDir dir_;
};

TEST_F(Startup, ASecondStartIsAsFreshAsTheFirst) {
  const std::string fresh = firstRecord();
  {
    HeadlessBackend backend(kStartClockMs);
    GameStartup game(backend, backend, MakeSilentAudioDevice());
    // What a game played to its end leaves behind.
    SetState("GameScreen", GameScreens::InGame);
    RandSeed = 1;
    Application.Terminate();
  }
  EXPECT_EQ(firstRecord(), fresh);
  EXPECT_FALSE(Application.Terminated());
}

TEST_F(Startup, WhileAGameRunsItsServicesAreInstalledAndAfterwardsNone) {
  HeadlessBackend backend(kStartClockMs);
  {
    GameStartup game(backend, backend, MakeSilentAudioDevice());
    EXPECT_EQ(&GetBackend(), &backend);
    EXPECT_EQ(Form1, &game.form());
    EXPECT_NE(GetTextRasterizer(), nullptr);
  }
  EXPECT_NE(&GetBackend(), &backend);
  EXPECT_EQ(Form1, nullptr);
  EXPECT_EQ(GetTextRasterizer(), nullptr);
}

}  // namespace
