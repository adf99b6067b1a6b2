/*
 * Moves, arms and finishes the end bosses through free functions that a boss's DoMove calls in
 * turn. They work on the boss's Phase: entry and patrol act on its low values, a hit that uses up
 * HitPoints sets Dying, and from there the boss's own DoMove counts it up while the puff sets and
 * the explosion wait for their values. BossFrameEnd belongs last in the frame.
 */
#include "waves/bosses/boss.h"

#include "enemies/combat.h"
#include "enemies/gschuss.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "player/kampf.h"
#include "player/projectiles.h"

namespace {

// Shared by all bosses.
constexpr double kEntrySpeed = 0.1;  // px/ms to the left
constexpr double kEntryEndX = 600;
constexpr double kPatrolSpeed = 0.15;  // px/ms

}  // namespace

void BossHitRule(int32_t& HitPoints, int32_t& Phase, const BossRamming& ramming, TSprite* Sprite,
                 bool& Done) {
  const Contact contact = TakeContact(Sprite);
  HitPoints -= contact.damage;
  if (contact.fighter) {
    HitPoints -= ramming.hitPoints;
    if (ramming.killsFighter) {
      contact.fighter->Explode();
    } else {
      FighterRoom::TakeDamage(ramming.energy);
      if (Fighter().Energy <= 0) contact.fighter->Explode();
    }
  }
  // The explosion waits for the end of the dying sequence.
  if (HitPoints <= 0) Phase = BossPhases::Dying;
  Done = false;
}

TBoss::TBoss(TSpriteEngine* AParent, const BossType& type)
    : TGegner(AParent), ramming_(type.ramming) {
  SetUpEnemy(*this, type.image);
  X = type.startX;
  Y = type.startY;
  HitPoints = Options().Difficulty * type.hitPointFactor;
}

void TBoss::DoCollision(TSprite* Sprite, bool& Done) {
  BossHitRule(HitPoints, Phase, ramming_, Sprite, Done);
}

void BossEntry(TGegner& boss, int32_t& Phase, int MoveCount) {
  if (Phase == BossPhases::Entering) {
    boss.X -= kEntrySpeed * MoveCount;
    if (boss.X <= kEntryEndX) Phase = BossPhases::PatrolUp;
  }
}

void BossPatrol(TGegner& boss, int32_t& Phase, int MoveCount) {
  if (Phase == BossPhases::PatrolUp) {
    boss.Y -= kPatrolSpeed * MoveCount;
    if (boss.Y <= 0) Phase = BossPhases::PatrolDown;
  }
  // Not an else: at Y 1 a 20 ms frame moves 3 px up to -2, turns, and moves back down to 1 in the
  // same frame.
  if (Phase == BossPhases::PatrolDown) {
    boss.Y += kPatrolSpeed * MoveCount;
    if (boss.Y >= 600 - boss.Height) Phase = BossPhases::PatrolUp;
  }
}

void FireVolley(const TGegner& boss, std::span<const VolleyShot> volley) {
  int lastKind = 0;
  for (const VolleyShot& s : volley) {
    // The last argument is true only when the kind differs from the shot before: two shots of kind
    // 11 give true, then false.
    TGSchuss* shot =
        FireEnemyShot(s.kind, boss.X + s.dx, boss.Y + s.dy, s.motion, s.kind != lastKind);
    if (s.centred) shot->Y = boss.Y + boss.Height / 2 - shot->Height / 2;
    lastKind = s.kind;
  }
}

void PuffSet(const TGegner& boss, std::span<const PuffPlace> puffs) {
  PlayEffect(SoundEffect::Explow);
  for (const PuffPlace& p : puffs) SpawnPuff(boss.X + p.dx, boss.Y + p.dy);
}

void BossVolley(const TGegner& boss, int32_t HitPoints, int32_t Clock, int32_t& LastShot,
                int period, std::span<const VolleyShot> volley) {
  // At 16 ms a frame and period 1000 the first volley comes at Clock 1008; LastShot becomes 1008
  // too, so the overshoot is not made up.
  if (HitPoints > 0 && Clock - LastShot > period) {
    LastShot = Clock;
    FireVolley(boss, volley);
  }
}

void BossPuffSets(const TGegner& boss, int32_t Phase, std::span<const PuffPlace> first,
                  std::span<const PuffPlace> second) {
  // Equality fires each set once, provided Phase rises by exactly one a frame.
  if (Phase == BossPhases::FirstPuffs) PuffSet(boss, first);
  if (Phase == BossPhases::SecondPuffs) PuffSet(boss, second);
}

void BossFrameEnd(TGegner& boss, int32_t Phase) {
  if (Phase == BossPhases::Explodes) boss.Explode();
  if (boss.AnimPos == 7) boss.Dead();  // the explosion has come to rest
  // Comes last, so a killing hit found here starts the dying count in the next frame.
  boss.Collision();
}
