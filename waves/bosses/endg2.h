#pragma once
// The end boss of level 4.
#include <cstdint>

#include "enemies/gegner.h"
#include "waves/bosses/boss.h"

// Patrols like the boss of level 2, but breaks off now and then for a dash
// to the left; fires three shots every two seconds.
class TEndG2 : public TGegner {
 public:
  const char* TraceName() const override { return "TEndG2"; }
  explicit TEndG2(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  int32_t Phase = BossPhases::Entering;
  // Frames of the patrol cycle: 0-199 patrol, 200-249 hover, 250 dash left,
  // 251 return; 300 while dying.
  int32_t DashTicks = 0;
  int32_t LastShot = 0;
  int32_t Clock = 0;
  bool Exploded = false;

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
