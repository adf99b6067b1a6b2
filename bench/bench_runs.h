#pragma once
// What the benchmarks share: where the generated data is, and runs of the
// real game on it in the simulator.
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
