#pragma once
// What the three end bosses share: the phases, the hit rule, the entry from
// the right, the patrol, the volleys, the puff sets and the end of a frame.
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

// The values of a boss's Phase. From Dying on it counts the frames of the
// dying sequence: puffs at FirstPuffs and SecondPuffs, the explosion at
// Explodes. TEndG3 follows the fighter's height where the others patrol.
namespace BossPhases {
inline constexpr int32_t Entering = 0;
inline constexpr int32_t PatrolUp = 1;
inline constexpr int32_t Following = 1;
inline constexpr int32_t PatrolDown = 2;
inline constexpr int32_t Dying = 3;
inline constexpr int32_t FirstPuffs = 5;
inline constexpr int32_t SecondPuffs = 50;
inline constexpr int32_t Explodes = 100;
}  // namespace BossPhases

// A boss takes hits like an enemy, except for the ramming cost, and that
// running out of hit points starts the dying sequence (BossPhases::Dying)
// instead of the explosion, which comes at the end of that sequence.
void BossHitRule(int32_t& HitPoints, int32_t& Phase, const BossRamming& ramming, TSprite* Sprite,
                 bool& Done);

// A boss's fixed numbers.
struct BossType {
  const char* image;
  double startX, startY;
  int hitPointFactor;  // HitPoints = Difficulty x this
  BossRamming ramming;
};

// What every end boss is: set up from its numbers, the state its frames work
// on, and the boss hit rule. Each boss's DoMove and Explode are its own.
class TBoss : public TGegner {
 public:
  TBoss(TSpriteEngine* AParent, const BossType& type);

  int32_t HitPoints = 0;
  int32_t Phase = BossPhases::Entering;
  int32_t LastShot = 0;
  int32_t Clock = 0;
  bool Exploded = false;

 protected:
  void DoCollision(TSprite* Sprite, bool& Done) override;

 private:
  BossRamming ramming_;
};

// Entering: flies in from the right and starts the patrol (or following) at
// X 600, going up.
void BossEntry(TGegner& boss, int32_t& Phase, int MoveCount);
// PatrolUp and PatrolDown: turns at the top and at the bottom edge.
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

// The volley of a boss with hit points left, when more than `period` ms of
// its Clock have passed since LastShot.
void BossVolley(const TGegner& boss, int32_t HitPoints, int32_t Clock, int32_t& LastShot,
                int period, std::span<const VolleyShot> volley);

// The dying sequence's two puff sets, at FirstPuffs and SecondPuffs.
void BossPuffSets(const TGegner& boss, int32_t Phase, std::span<const PuffPlace> first,
                  std::span<const PuffPlace> second);

// The end of every boss frame: the explosion when the dying sequence is
// over, the removal when the explosion has come to rest, the hit test.
void BossFrameEnd(TGegner& boss, int32_t Phase);
