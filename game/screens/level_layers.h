#pragma once
#include <array>

// The three background layers behind a level (and behind the score screen),
// nearest first.
struct LevelLayer {
  const char* picture;
  double y;
  int z;
  double speedFactor;
};

inline constexpr std::array<LevelLayer, 3> kLevelLayers = {{
    {"Hint1", 10, -12, 2.0},
    {"Hint2", 20, -13, 1.0},
    {"Hint3", 20, -14, 0.5},
}};

// Creates the layers of the table as children of the sprite engine, in the
// table's order.
void CreateLevelLayers();
