#pragma once
// The end boss of level 2, and what the three end bosses share: the hit rule,
// the entry from the right, the patrol, the volleys and the puff sets.
#include <cstdint>
#include <span>

#include "enemies/gegner.h"

// What touching the fighter costs a boss: its own hit points, and either the
// fighter's life at once or some of its energy (its death at 0 or less).
struct BossRamming {
  int hitPoints;
  bool killsFighter;
  int energy;  // only when it does not kill at once
};

// A boss takes hits like an enemy, except for the ramming cost, and that
// running out of hit points starts the dying sequence (Phase := 3) instead of
// the explosion, which comes at the end of that sequence.
void BossHitRule(int32_t& HitPoints, int32_t& Phase, const BossRamming& ramming, TSprite* Sprite,
                 bool& Done);

// Phase 0: flies in from the right and starts the patrol (or following) at
// X 600, going up.
void BossEntry(TGegner& boss, int32_t& Phase, int MoveCount);
// Phases 1 (up) and 2 (down): turns at the top and at the bottom edge.
void BossPatrol(TGegner& boss, int32_t& Phase, int MoveCount);

// One shot of a volley, placed relative to the boss; a centred shot stands
// at the boss's middle height, whatever its own height.
struct VolleyShot {
  int kind;
  int dx, dy;
  int motion;
  bool centred;
};
void FireVolley(const TGegner& boss, std::span<const VolleyShot> volley);

// Explosion puffs at places relative to the boss, with one "Explow".
struct PuffPlace {
  int dx, dy;
};
void PuffSet(const TGegner& boss, std::span<const PuffPlace> puffs);

// Enters from the right, patrols up and down and fires two shots a second.
class TEndG1 : public TGegner {
 public:
  explicit TEndG1(TSpriteEngine* AParent);
  void Explode() override;

  int32_t HitPoints = 0;
  int32_t Phase = 0;  // 0 entering, 1 up, 2 down, 3 and above dying
  int32_t LastShot = 0;
  int32_t Clock = 0;
  bool Exploded = false;

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;
  void DoMove(int MoveCount) override;
};
