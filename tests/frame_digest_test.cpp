// The back buffer of a few characteristic frames of the real game data, kept
// as digests: any change to how pictures, overlays and text are composed
// shows up here, pixel for pixel. Each frame is also written to
// test-output/digest-<name>.png for a person to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/base/state.h"
#include "platform/png_writer.h"
#include "support/param_name.h"
#include "support/set_state.h"
#include "support/sim_screenshot.h"
#include "tools/sim/simulator.h"

namespace {

// 64-bit FNV-1a over the pixels' colour bytes, row by row.
uint64_t Digest(const TSurface& s) {
  uint64_t h = 0xcbf29ce484222325ull;
  const size_t n = size_t(s.Width()) * s.Height();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = s.Pixels()[i];
    for (int shift = 0; shift < 24; shift += 8) {
      h ^= (p >> shift) & 0xFF;
      h *= 0x100000001b3ull;
    }
  }
  return h;
}

size_t DistinctColours(const TSurface& s) {
  const uint32_t* p = s.Pixels();
  return std::set<uint32_t>(p, p + size_t(s.Width()) * s.Height()).size();
}

struct DigestCase {
  std::string name;
  int frames;                     // the digest is of the last one's back buffer
  std::string keys;               // key script
  std::vector<std::string> sets;  // F:NAME=VALUE
  int holdEnergyFrom = 0;         // from this frame on the fighter cannot die; 0: never
  int gameScreen;                 // where the frame must be
  uint64_t digest;
};

class FrameDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(FrameDigest, BackBufferIsUnchanged) {
  const DigestCase& c = GetParam();
  if (!HaveGameData()) GTEST_SKIP() << "no generated data in " << TESSARIL_DATA_DIR;
  SimOptions options;
  options.dataDir = TESSARIL_DATA_DIR;
  options.frames = c.frames;
  options.script = ParseKeyScript(c.keys, c.name);
  for (const std::string& set : c.sets) options.assignments.push_back(ParseAssignment(set));
  Simulator sim(std::move(options));
  while (!sim.finished()) {
    if (c.holdEnergyFrom > 0 && sim.iteration() + 1 >= c.holdEnergyFrom) SetState("Energy", 100);
    sim.step();
  }
  const TSurface& back = sim.form().DXDraw.Surface;
  WritePng(back, std::string(TESSARIL_TEST_OUTPUT_DIR) + "/digest-" + c.name + ".png");
  EXPECT_EQ(Screens().GameScreen, c.gameScreen);
  // A black or nearly empty frame would be a poor witness.
  EXPECT_GT(DistinctColours(back), 64u);
  EXPECT_EQ(Digest(back), c.digest) << std::hex << "0x" << Digest(back);
}

// The simulator composes only the frames it shows: the frame before the
// screenshot stays uncomposed, the screenshot's frame is the same picture as
// in a run that composed every frame, and the game plays the same.
TEST_P(FrameDigest, OnlyTheFramesShownAreComposed) {
  const DigestCase& c = GetParam();
  if (!HaveGameData()) GTEST_SKIP() << "no generated data in " << TESSARIL_DATA_DIR;
  auto run = [&](bool composeEveryFrame, std::vector<std::string>* trace) {
    SimOptions options;
    options.dataDir = TESSARIL_DATA_DIR;
    options.frames = c.frames;
    options.script = ParseKeyScript(c.keys, c.name);
    for (const std::string& set : c.sets) options.assignments.push_back(ParseAssignment(set));
    options.composeEveryFrame = composeEveryFrame;
    options.screenshots.push_back(ScreenshotRequest{
        c.frames, std::string(TESSARIL_TEST_OUTPUT_DIR) + "/shown-" + c.name + ".png"});
    auto sim = std::make_unique<Simulator>(std::move(options));
    while (!sim->finished()) {
      if (c.holdEnergyFrom > 0 && sim->iteration() + 1 >= c.holdEnergyFrom) SetState("Energy", 100);
      sim->step();
      trace->push_back(sim->traceRecord());
      if (!composeEveryFrame && sim->iteration() == c.frames - 1) {
        EXPECT_LE(DistinctColours(sim->form().DXDraw.Surface), 1u) << "frame " << c.frames - 1;
      }
    }
    return Digest(sim->form().DXDraw.Surface);
  };
  std::vector<std::string> shownOnly, everyFrame;
  EXPECT_EQ(run(false, &shownOnly), c.digest);
  run(true, &everyFrame);
  EXPECT_EQ(shownOnly, everyFrame);
}

const char kStartGame[] = "370 down Return\n375 up Return\n";

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameDigest,
    ::testing::Values(
        // The logo half faded in (its alpha scales the picture), then at full strength.
        DigestCase{"LogoFadingIn", 47, "", {}, 0, 1, 0xebd72f72c67e0b34ull},
        DigestCase{"Logo", 100, "", {}, 0, 1, 0x209ab8c208df83d8ull},
        // The menu pages at rest on "Start" over the title.
        DigestCase{"Title", 380, "", {}, 0, 3, 0x099c5bc705e62bf2ull},
        // Level 3's heavy waves, the fighter firing, with the head-up display.
        DigestCase{"LevelThreeInPlay",
                   900,
                   std::string(kStartGame) + "520 down Space\n",
                   {"430:Level=3", "430:MiniGunLevel=4"},
                   430,
                   5,
                   0x7fae4de6cc2e6424ull},
        // The shop with the laser offered, after a level of real music.
        DigestCase{"Shop",
                   1020,
                   std::string(kStartGame) +
                       "960 down Right\n961 up Right\n985 down Right\n986 up Right\n",
                   {"450:GamePhase=2", "450:Level=2", "450:LevelComplete=1", "450:PlayerState=2",
                    "450:Money=1730", "450:MiniGunLevel=2", "450:LaserLevel=1", "450:MisselLevel=3",
                    "450:MaxEnergy=110", "450:ShopMessage=0"},
                   0,
                   5,
                   0xcdfeff5bac9a826bull},
        // Every line of the score screen revealed and the back button in place.
        DigestCase{
            "ScoreScreen",
            720,
            "",
            {"2:GameScreen=6", "2:GamePhase=1", "2:PlayerState=2", "2:Level=7", "2:PhaseTicks=0",
             "2:ScoreBackCreated=0", "2:ScrollSpeed=60", "2:Money=5230", "2:MiniGunLevel=4",
             "2:LaserLevel=3", "2:MisselLevel=2", "2:MaxEnergy=140", "2:MegaOwned=1"},
            0,
            6,
            0xda60a940eba301b1ull}),
    ByName());

}  // namespace
