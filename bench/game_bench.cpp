// What the game costs beyond a single frame of drawing: a frame in which the
// music changes, and a whole game played headless. Compare the music switch
// with BM_FrameCopy of the same run.
#include <benchmark/benchmark.h>

#include "bench/bench_runs.h"
#include "game/base/state.h"
#include "platform/sdl/sdl_audio.h"
#include "tools/sim/simulator.h"
#include "waves/bosses/endg1.h"

namespace {

// A frame of play in which the music changes, as at the end of level 2: the
// wave timer's tick before the frame creates the boss and loads
// "EndMusik.dxw" into the mixer (on SDL's dummy driver, so the music really
// goes into the mixer's stream), then the frame runs. Between two measured
// frames the boss is removed and the level's music put back, untimed.
void BM_MusicSwitchFrame(benchmark::State& state) {
  Simulator sim(
      EndlessRun(ParseKeyScript("370 down Return\n375 up Return\n450 down Space\n", "bench"),
                 {ParseAssignment("430:Level=2"), ParseAssignment("430:WavesLeft=1000")}));
  std::unique_ptr<AudioDevice> mixer = MakeSdlAudioDevice({"dummy"});
  SetAudioDevice(mixer.get());
  TForm1& form = sim.form();
  for (int i = 0; i < 800; ++i) sim.step();  // the fighter is in control
  if (Fighter().PlayerState != 1 || Options().SoundOn != 1) {
    state.SkipWithError("the game did not get into play");
    return;
  }
  TWaveCollection& music = form.DXMusikList.Items;
  for (auto _ : state) {
    state.PauseTiming();
    RefillTheFighter();
    // The level's last wave is over: the next tick ends it with the boss.
    FindStateVariable("WavesLeft")->set(0);
    FindStateVariable("WaveActive")->set(1);
    FindStateVariable("Spawning")->set(0);
    FindStateVariable("WaveEnemiesLeft")->set(1);
    form.GegnerT.SetInterval(1);
    form.GegnerT.SetEnabled(true);
    state.ResumeTiming();

    sim.step();

    state.PauseTiming();
    if (music.LoadedFile() != "EndMusik.dxw" || !music.Find("Musik")->Playing()) {
      state.SkipWithError("the boss music did not start");
      break;
    }
    for (TSprite* s : form.DXSprite.Engine->Sprites())
      if (dynamic_cast<TEndG1*>(s)) s->Dead();
    music.Find("Musik")->Stop();
    music.LoadFromFile("Musik3.dxw");
    music.Find("Musik")->Play(false);
    sim.step();  // frees the boss
    state.ResumeTiming();
  }
  SetAudioDevice(nullptr);
}
BENCHMARK(BM_MusicSwitchFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

// The whole game from a cold start: the logo, the menu, all seven levels with
// their waves and bosses, the six shop visits and the score screen, back to
// the title, driven by bench/whole_game.keys on the headless backend. Only
// the fighter's energy is topped up, every half second, so it survives.
// As tessaril-sim plays a game: frames nobody looks at are not composed. The
// argument 1 composes every frame, as a window would.
void BM_WholeGameHeadless(benchmark::State& state) {
  const bool composeEveryFrame = state.range(0) != 0;
  const std::vector<ScriptLine> keys =
      ParseKeyScript(ReadKeyFile(TESSARIL_BENCH_DIR "/whole_game.keys"), "whole_game.keys");
  int frames = 0;
  for (auto _ : state) {
    SimOptions options = EndlessRun(keys);
    options.composeEveryFrame = composeEveryFrame;
    for (int f = 430; f < keys.back().frame; f += 30)
      options.assignments.push_back(ParseAssignment(std::to_string(f) + ":Energy=100"));
    Simulator sim(std::move(options));
    bool scoreScreen = false;
    while (sim.iteration() < keys.back().frame) {
      sim.step();
      scoreScreen = scoreScreen || Screens().GameScreen == 6;
      if (scoreScreen && Screens().GameScreen == 3) break;  // back on the title
    }
    frames = sim.iteration();
    if (!scoreScreen || Screens().GameScreen != 3) {
      state.SkipWithError(("the game did not reach the title after the score screen; level " +
                           std::to_string(Waves().Level) + " at frame " + std::to_string(frames))
                              .c_str());
      break;
    }
  }
  state.counters["frames"] = frames;
  state.counters["game_minutes"] = frames * 16 / 60000.0;
}
BENCHMARK(BM_WholeGameHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
