// The game's real data played through the game's mixer while the simulator
// plays levels 1 and 2 with fire held (all three weapons in turn), the
// level-2 boss and two shop visits: the sound that comes out never clips,
// keeps its true peak under -1 dBTP and plays at a game's loudness.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "game/base/state.h"
#include "platform/audio_mixer.h"
#include "platform/key_script.h"
#include "tools/loudness/loudness.h"
#include "tools/sim/simulator.h"

namespace {

TEST(MixPlaythrough, TwoLevelsABossAndTheShopNeverClip) {
  const std::string keysPath = std::string(TESSARIL_BENCH_DIR) + "/whole_game.keys";
  const std::vector<ScriptLine> keys = ParseKeyScript(ReadKeyFile(keysPath), keysPath);
  ASSERT_FALSE(keys.empty()) << keysPath;

  auto engine = std::make_shared<mix::MixEngine>();
  const std::unique_ptr<AudioDevice> device = mix::MakeMixerAudioDevice(engine);
  SimOptions options;
  options.dataDir = TESSARIL_DATA_DIR;
  options.frames = keys.back().frame;
  options.script = keys;
  options.composeEveryFrame = false;
  for (int f = 430; f < options.frames; f += 30)
    options.assignments.push_back(ParseAssignment(std::to_string(f) + ":Energy=100"));
  Simulator sim(std::move(options));
  SetAudioDevice(device.get());  // the wave lists load on the first frame

  std::vector<int16_t> mixed;
  std::map<std::string, int> starts;
  std::set<std::string> musicFiles;
  double owedFrames = 0.0;
  constexpr int kLastFrame = 60 * 60 * 20;  // 16 minutes of play at most
  while (!sim.finished() && sim.iteration() < kLastFrame && Waves().Level < 3) {
    sim.step();
    for (const std::string& name : sim.sounds()) ++starts[name];
    musicFiles.insert(sim.form().DXMusikList.Items.LoadedFile());
    owedFrames += 16.0 * mix::kRate / 1000.0;
    const int frames = int(owedFrames);
    owedFrames -= frames;
    const size_t at = mixed.size();
    mixed.resize(at + 2 * size_t(frames));
    engine->render(mixed.data() + at, frames);
  }
  ASSERT_EQ(Waves().Level, 3) << "the game did not reach level 3 by frame " << sim.iteration();
  // What the game played: every piece and every weapon's sound, many times.
  for (const char* file : {"Musik1.dxw", "Musik2.dxw", "EndMusik.dxw", "ShopMusik.dxw"})
    EXPECT_TRUE(musicFiles.count(file)) << file;
  for (const char* effect : {"MiniGun", "Laser", "Missell", "Explow"})
    EXPECT_GE(starts[effect], 20) << effect;

  const LoudnessFigures f = MeasureLoudness(mixed, 2, mix::kRate);
  const double limitedShare = double(engine->limitedFrames()) / double(mixed.size() / 2);
  std::printf("mix of %.0f s: %.1f LUFS, %.2f dBTP, %.2f dBFS, %lld clipped, limiter on %.3f %%\n",
              f.seconds, f.integratedLufs, f.truePeakDbtp, f.samplePeakDbfs,
              static_cast<long long>(f.clippedSamples), 100.0 * limitedShare);
  EXPECT_EQ(f.clippedSamples, 0);
  EXPECT_LT(f.truePeakDbtp, -1.0);
  EXPECT_GT(f.integratedLufs, -22.0);
  EXPECT_LT(f.integratedLufs, -14.0);
  // The limiter is a safety net: in normal play it is hardly ever at work.
  EXPECT_LT(limitedShare, 0.01);
  SetAudioDevice(nullptr);
}

}  // namespace
