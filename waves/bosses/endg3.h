#pragma once
// The final boss of level 7 and the parts it launches.
#include <cstdint>

#include "enemies/gegner.h"
#include "waves/bosses/boss.h"

// Follows the fighter's height and launches a part every 700 ms. Its death
// is the game's finale: the fighter is parked, the boss drifts to the middle
// bursting into puffs, explodes and sends the fighter off.
class TEndG3 : public TBoss {
 public:
  const char* TraceName() const override { return "TEndG3"; }
  explicit TEndG3(TSpriteEngine* AParent);
  void Explode() override;

  bool FinaleStarted = false;

 protected:
  void DoMove(int MoveCount) override;
};

// A destructible part that flies straight across the screen to the left.
class TEndG3T : public THitPointEnemy {
 public:
  const char* TraceName() const override { return "TEndG3T"; }
  explicit TEndG3T(TSpriteEngine* AParent);
  void Explode() override;

 protected:
  void DoMove(int MoveCount) override;
};
