#pragma once
// The enemies' shared state: the kind of the last enemy shot fired, which
// the trace shows and a volley's later shots keep. Written only by the firing
// protocol (enemies/gegner.cpp); read by everyone else through Enemies().
#include <cstdint>

class TGSchuss;

struct EnemiesState {
  uint8_t EnemyShotKind = 0;  // 1 to 11: picture and damage of the last shot fired
};

class EnemiesRoom {
 public:
  static const EnemiesState& State() { return state_; }

 private:
  // Every enemy and boss fires through it.
  friend TGSchuss* FireEnemyShot(int kind, double x, double y, int motion, bool setKind);
  friend class StateRegistry;  // the trace, --set and the reset to program start
  static inline EnemiesState state_;
};

inline const EnemiesState& Enemies() {
  return EnemiesRoom::State();
}
