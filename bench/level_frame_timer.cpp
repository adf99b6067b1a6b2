// BM_LevelFrame's frames without Google Benchmark, which the web build does
// not have: the same level 3 in play, timed in rounds of frames, the median
// round per frame. Built natively and for node alike, so that the two run the
// same frames (bench/web-vs-native.sh sets them side by side).
// Usage: tessaril-frame-timer [ROUNDS [FRAMES_PER_ROUND]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/bench_runs.h"
#include "game/base/state.h"

namespace {

constexpr int kDefaultRounds = 15;
constexpr int kDefaultFramesPerRound = 100;
constexpr int kWarmUpFrames = 100;

int PositiveArgument(const char* text, const char* what) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || value < 1 || value > 100000) {
    std::fprintf(stderr, "tessaril-frame-timer: %s must be 1 to 100000, got '%s'\n", what, text);
    std::exit(2);
  }
  return int(value);
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? PositiveArgument(argv[1], "ROUNDS") : kDefaultRounds;
  const int framesPerRound =
      argc > 2 ? PositiveArgument(argv[2], "FRAMES_PER_ROUND") : kDefaultFramesPerRound;
  try {
    const std::unique_ptr<Simulator> sim = LevelThreeInPlay();
    auto frame = [&] {
      RefillTheFighter();
      sim->step();
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    std::vector<double> perFrame;
    for (int r = 0; r < rounds; ++r) {
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < framesPerRound; ++i) frame();
      perFrame.push_back(MillisecondsSince(start) / framesPerRound);
    }
    std::sort(perFrame.begin(), perFrame.end());
    std::printf(
        "level frame: median %.3f ms (min %.3f, max %.3f) over %d rounds of %d frames, %d "
        "sprites\n",
        perFrame[perFrame.size() / 2], perFrame.front(), perFrame.back(), rounds, framesPerRound,
        sim->form().DXSprite.Engine->Count());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessaril-frame-timer: %s\n", e.what());
    return 1;
  }
  return 0;
}
