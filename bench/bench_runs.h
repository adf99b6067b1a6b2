#pragma once
// What the benchmarks share: where the generated data is, and runs of the
// real game on it in the simulator.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/sim/simulator.h"

inline const std::string kData = TESSARIL_DATA_DIR;

// A run on the real data that goes on until the benchmark stops stepping it.
inline SimOptions EndlessRun(std::vector<ScriptLine> keys,
                             std::vector<StateAssignment> assignments = {}) {
  SimOptions options;
  options.dataDir = kData;
  options.frames = 1 << 30;
  options.script = std::move(keys);
  options.assignments = std::move(assignments);
  return options;
}

// Full energy, set as --set sets it: keeps the fighter in play through
// every hit of the step that follows.
inline void RefillTheFighter() {
  static const StateVariable* const energy = FindStateVariable("Energy");
  energy->set(100);
}

// Level 3 in play, well into its waves (the heaviest wave kinds): the
// fighter fires and is kept in play by the benchmarks (RefillTheFighter()
// before each step).
inline std::unique_ptr<Simulator> LevelThreeInPlay() {
  auto sim = std::make_unique<Simulator>(
      EndlessRun(ParseKeyScript("370 down Return\n375 up Return\n520 down Space\n", "bench"),
                 {ParseAssignment("430:Level=3"), ParseAssignment("430:MiniGunLevel=4")}));
  for (int i = 0; i < 1500; ++i) sim->step();
  return sim;
}
