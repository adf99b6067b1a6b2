/*
 * Runs an end boss from its entry to its explosion, with the helpers for hits, entry, patrol,
 * volleys and puffs that the bosses share. Phase is the state passed between them: the entry hands
 * over to the patrol, a hit that leaves no hit points sets it to Dying, and from then on DoMove
 * counts it up through the puffs to the explosion. That explosion also ends the level by sending
 * the fighter off.
 */
#include "waves/endg1.h"

#include "enemies/gschuss.h"
#include "game/form.h"
#include "game/state.h"
#include "player/kampf.h"
#include "player/projectiles.h"

namespace {

constexpr const char* kImage = "EndG1";
constexpr double kStartX = 960, kStartY = 237;
constexpr int kHitPointFactor = 200;  // times Difficulty
// Ramming kills the fighter outright here, so the energy of 0 is never subtracted.
constexpr BossRamming kRamming = {100, true, 0};
constexpr int kVolleyPeriod = 1000;  // ms, exceeded
constexpr VolleyShot kVolley[] = {{11, 0, 0, 2, false}, {11, 0, 94, 2, false}};
constexpr PuffPlace kFirstPuffs[] = {{0, 20}, {100, 0}, {50, 70}};
constexpr PuffPlace kSecondPuffs[] = {{30, 10}, {70, 40}, {10, 100}};
constexpr int kReward = 200;

// Shared by all bosses.
constexpr double kEntrySpeed = 0.1;  // px/ms to the left
constexpr double kEntryEndX = 600;
constexpr double kPatrolSpeed = 0.15;  // px/ms

}  // namespace

void BossHitRule(int32_t& HitPoints, int32_t& Phase, const BossRamming& ramming, TSprite* Sprite,
                 bool& Done) {
  if (auto* bullet = dynamic_cast<TMiniGun*>(Sprite)) {
    HitPoints -= MiniGunDamage;
    bullet->Explode();
  }
  if (auto* laser = dynamic_cast<TLaser*>(Sprite)) {
    HitPoints -= LaserDamage;
    laser->Explode();
  }
  if (auto* fighter = dynamic_cast<TKampf*>(Sprite)) {
    HitPoints -= ramming.hitPoints;
    if (ramming.killsFighter) {
      fighter->Explode();
    } else {
      Energy -= ramming.energy;
      if (Energy <= 0) fighter->Explode();
    }
  }
  if (auto* missile = dynamic_cast<TMissel*>(Sprite)) {
    HitPoints -= MisselDamage;
    missile->Explode();
  }
  // The explosion waits for the end of the dying sequence.
  if (HitPoints <= 0) Phase = BossPhases::Dying;
  Done = false;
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
  // Not an else: a turn at the top moves down again in the same call. From Y 1 with 20 ms, the 3
  // px step gives -2, then back to 1.
  if (Phase == BossPhases::PatrolDown) {
    boss.Y += kPatrolSpeed * MoveCount;
    if (boss.Y >= 600 - boss.Height) Phase = BossPhases::PatrolUp;
  }
}

void FireVolley(const TGegner& boss, std::span<const VolleyShot> volley) {
  // Only the first shot in a run of one kind passes true as the last argument; in kVolley, both of
  // kind 11, the second passes false.
  int lastKind = 0;
  for (const VolleyShot& s : volley) {
    TGSchuss* shot =
        FireEnemyShot(s.kind, boss.X + s.dx, boss.Y + s.dy, s.motion, s.kind != lastKind);
    if (s.centred) shot->Y = boss.Y + boss.Height / 2 - shot->Height / 2;
    lastKind = s.kind;
  }
}

void PuffSet(const TGegner& boss, std::span<const PuffPlace> puffs) {
  if (SoundOn == 1) Form1->DXWaveList.Items.Find("Explow")->Play(false);
  TrailIsExplosion = 1;
  for (const PuffPlace& p : puffs) {
    auto* puff = new TAntrieb(Form1->DXSprite.Engine);
    puff->X = boss.X + p.dx;
    puff->Y = boss.Y + p.dy;
  }
}

TEndG1::TEndG1(TSpriteEngine* AParent) : TGegner(AParent) {
  SetUpEnemy(*this, kImage);
  X = kStartX;
  Y = kStartY;
  HitPoints = Difficulty * kHitPointFactor;
}

void TEndG1::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  BossEntry(*this, Phase, MoveCount);
  BossPatrol(*this, Phase, MoveCount);
  // Counts moves, not milliseconds. Collisions go off first, since another hit would set Phase
  // back to Dying and restart the count. Steps of one let each equality test below match once.
  if (Phase >= BossPhases::Dying) {
    Collisioned = false;
    Phase += 1;
  }
  if (Phase == BossPhases::FirstPuffs) PuffSet(*this, kFirstPuffs);
  if (Phase == BossPhases::SecondPuffs) PuffSet(*this, kSecondPuffs);
  // Clock is advanced after this test and must exceed the period: with 20 ms moves the first
  // volley comes at 1020, even during the entry. A dying boss holds its fire.
  if (HitPoints > 0 && Clock - LastShot > kVolleyPeriod) {
    LastShot = Clock;
    FireVolley(*this, kVolley);
  }
  Clock += MoveCount;
  if (Phase == BossPhases::Explodes) Explode();
  if (AnimPos == 7) Dead();  // the explosion has come to rest
  Collision();
}

void TEndG1::DoCollision(TSprite* Sprite, bool& Done) {
  BossHitRule(HitPoints, Phase, kRamming, Sprite, Done);
}

void TEndG1::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kReward)) return;
  PlayerState = PlayerStates::FlyingOff;  // the level is won, whatever the fighter is doing
  FinishEnemyExplosion(*this);
}
