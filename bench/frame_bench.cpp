// What a frame and the start-up cost. A frame at 60 per second has 16.7 ms;
// the frame benchmarks should stay far below that on one core.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_runs.h"
#include "platform/image_list.h"
#include "platform/picture_scaler.h"
#include "platform/sprite.h"
#include "platform/surface.h"
#include "platform/wave_list.h"

namespace {

// The yardstick: copying one 800 x 600 frame of 32-bit pixels, the least any
// pass over every pixel costs. The other frame benchmarks are read as
// multiples of this one, measured in the same run.
void BM_FrameCopy(benchmark::State& state) {
  std::vector<uint32_t> from(800 * 600, 0x123456), to(800 * 600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_FrameCopy)->Unit(benchmark::kMicrosecond);

// The yardstick of the scaled present: copying the scaled picture's bytes
// once (range(0) x range(1) pixels), the least that writing it costs.
void BM_ScaledPictureCopy(benchmark::State& state) {
  const size_t pixels = size_t(state.range(0)) * size_t(state.range(1));
  std::vector<uint32_t> from(pixels, 0x123456), to(pixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), pixels * sizeof(uint32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels * sizeof(uint32_t)));
}
BENCHMARK(BM_ScaledPictureCopy)
    ->Args({1440, 1080})
    ->Args({2880, 2160})
    ->Unit(benchmark::kMicrosecond);

// What the window's own path does with each frame on a full screen: the
// 800 x 600 frame scaled into the letterbox (1440 x 1080 on a 1920 x 1080
// screen, 2880 x 2160 on 3840 x 2160), smooth (range(2) 0) or sharp (1).
void BM_PresentScaled(benchmark::State& state) {
  TPictureCollection pictures;
  pictures.LoadFromFile(kData + "/Grafik.dxg");
  TSurface frame(800, 600);
  pictures.Find("Titel")->DrawAdd(frame, Bounds(0, 0, 800, 600), 0, 889);
  const int width = int(state.range(0)), height = int(state.range(1));
  std::vector<uint32_t> screen(size_t(width) * height);
  PictureScaler scaler(state.range(2) ? ScaleMode::Sharp : ScaleMode::Smooth);
  for (auto _ : state) {
    scaler.scale({frame.Pixels(), 800, 600, 800}, {screen.data(), width, height, width});
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(screen.size() * sizeof(uint32_t)));
}
BENCHMARK(BM_PresentScaled)
    ->Args({1440, 1080, 0})
    ->Args({1440, 1080, 1})
    ->Args({2880, 2160, 0})
    ->Args({2880, 2160, 1})
    ->Unit(benchmark::kMicrosecond);

// The same picture made a strip of `range(3)` rows at a time (1 MB, as the
// window gets it), in two strips that take turns, as the window system is
// handed it strip by strip; with the processor's widest kernels (range(4) 1)
// or SSE2 alone (0).
void BM_PresentScaledInStrips(benchmark::State& state) {
  if (!PictureScaler::AllowWideKernels(state.range(4) != 0)) {
    state.SkipWithError("no wider kernels on this processor");
    return;
  }
  TPictureCollection pictures;
  pictures.LoadFromFile(kData + "/Grafik.dxg");
  TSurface frame(800, 600);
  pictures.Find("Titel")->DrawAdd(frame, Bounds(0, 0, 800, 600), 0, 889);
  const int width = int(state.range(0)), height = int(state.range(1));
  const int rows = int(state.range(3));
  std::vector<uint32_t> strips[2] = {std::vector<uint32_t>(size_t(width) * rows),
                                     std::vector<uint32_t>(size_t(width) * rows)};
  PictureScaler scaler(state.range(2) ? ScaleMode::Sharp : ScaleMode::Smooth);
  for (auto _ : state) {
    for (int y = 0, turn = 0; y < height; y += rows, turn ^= 1) {
      scaler.scaleBand({frame.Pixels(), 800, 600, 800}, width, height, y,
                       {strips[turn].data(), width, rows, width});
      benchmark::DoNotOptimize(strips[turn].data());
      benchmark::ClobberMemory();
    }
  }
  PictureScaler::AllowWideKernels(true);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(width) * height * 4);
}
BENCHMARK(BM_PresentScaledInStrips)
    ->ArgsProduct({{1440}, {1080}, {0, 1}, {182}, {0, 1}})
    ->ArgsProduct({{2880}, {2160}, {0, 1}, {91}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

class Flyer : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  void DoMove(int MoveCount) override {
    TImageSprite::DoMove(MoveCount);
    X -= 0.2 * MoveCount;
    if (X < -100) X += 900;
    Collision();  // every enemy tests for hits in its own move
  }
};

// A busy level: three tiled layers and `range(0)` animated sprites that all
// test for collisions, moved and drawn as a frame does.
void BM_BusyFrame(benchmark::State& state) {
  TPictureCollection pictures;
  pictures.LoadFromFile(kData + "/Grafik.dxg");
  TSurface surface(800, 600);
  TSpriteEngine engine(&surface);
  for (const char* name : {"Hint3", "Hint2", "Hint1"}) {
    auto* layer = new TBackgroundSprite(&engine);
    layer->Image = pictures.Find(name);
    layer->SetMapSize(200, 10);
    layer->Tile = true;
  }
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* s = new Flyer(&engine);
    s->Image = pictures.Find(i % 2 ? "Gegner1" : "Gegner5");
    s->Width = s->Image->Width();
    s->Height = s->Image->Height();
    s->X = (i * 37) % 800;
    s->Y = (i * 53) % 560;
    s->AnimCount = s->Image->PatternCount();
    s->AnimLooped = true;
    s->AnimSpeed = 0.015;
  }
  for (auto _ : state) {
    engine.Move(16);
    surface.Fill(0);
    engine.Draw();
    engine.Dead();
    pictures.Find("PowerBar")->DrawAdd(surface, Bounds(350, 15, 100, 20), 0, 889);
    benchmark::DoNotOptimize(surface.Pixels()[1000]);
  }
}
BENCHMARK(BM_BusyFrame)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FullScreenOverlay(benchmark::State& state) {
  TPictureCollection pictures;
  pictures.LoadFromFile(kData + "/Grafik.dxg");
  TSurface surface(800, 600);
  const TPictureCollectionItem* logo = pictures.Find("Morwick");
  for (auto _ : state) {
    logo->DrawAdd(surface, Bounds(0, 0, 800, 600), 0, 200);
    benchmark::DoNotOptimize(surface.Pixels()[0]);
  }
}
BENCHMARK(BM_FullScreenOverlay)->Unit(benchmark::kMicrosecond);

// The first frame loads the effects and every picture: it should feel instant.
void BM_LoadPicturesAndEffects(benchmark::State& state) {
  for (auto _ : state) {
    TWaveCollection waves;
    waves.LoadFromFile(kData + "/Sound.dxw");
    TPictureCollection pictures;
    pictures.LoadFromFile(kData + "/Grafik.dxg");
    benchmark::DoNotOptimize(pictures.Count());
  }
}
BENCHMARK(BM_LoadPicturesAndEffects)->Unit(benchmark::kMillisecond);

// A music file is loaded inside a frame, at the start of a level.
void BM_LoadMusic(benchmark::State& state) {
  for (auto _ : state) {
    TWaveCollection music;
    music.LoadFromFile(kData + "/Musik1.dxw");
    benchmark::DoNotOptimize(music.Count());
  }
}
BENCHMARK(BM_LoadMusic)->Unit(benchmark::kMillisecond);

// Real frames of a level in play: the fighter firing into the waves of
// level 3 (the heaviest wave kinds), text and overlays included.
void BM_LevelFrame(benchmark::State& state) {
  const std::unique_ptr<Simulator> sim = LevelThreeInPlay();
  for (auto _ : state) {
    RefillTheFighter();
    sim->step();
  }
  state.counters["sprites"] = double(sim->form().DXSprite.Engine->Count());
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond);

// The same frames as the game in a window sees them at 60 per second: in the
// 16 ms between two frames the window system and the rest of the machine
// have had the caches, so the pictures and the back buffer come from memory.
// Set against BM_LevelFrame, this is what memory traffic costs a frame.
void BM_LevelFrameColdCaches(benchmark::State& state) {
  const std::unique_ptr<Simulator> sim = LevelThreeInPlay();
  std::vector<uint8_t> elsewhere(size_t(96) << 20, 1);  // more than any cache here
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < elsewhere.size(); i += 64) ++elsewhere[i];
    benchmark::ClobberMemory();
    state.ResumeTiming();
    RefillTheFighter();
    sim->step();
  }
}
BENCHMARK(BM_LevelFrameColdCaches)->Unit(benchmark::kMillisecond);

}  // namespace
