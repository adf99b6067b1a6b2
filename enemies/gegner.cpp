/*
 * Carries an enemy from set-up through aiming, firing and hits to its removal. Once the hit points
 * reach 0 or less, EnemyHitRule calls the virtual Explode, which can run BeginEnemyExplosion and
 * then FinishEnemyExplosion. The animation started there later brings AnimPos to 7, where
 * EnemyRemovalTests removes the sprite.
 */
#include "enemies/gegner.h"

#include "enemies/combat.h"
#include "enemies/gschuss.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "player/kampf.h"

void SetUpEnemy(TGegner& enemy, const char* image, bool animated, double animSpeed, bool looped) {
  SetPicture(enemy, image);
  enemy.Z = 5;
  if (animated) {
    enemy.AnimCount = enemy.Image->PatternCount();
    enemy.AnimSpeed = animSpeed;
    enemy.AnimLooped = looped;
    enemy.AnimPos = 0;
  }
}

void EnemyHitRule(TGegner& enemy, int32_t& HitPoints, int rammingCost, TSprite* Sprite,
                  bool& Done) {
  const Contact contact = TakeContact(Sprite);
  HitPoints -= contact.damage;
  if (contact.fighter) {
    HitPoints = 0;  // ramming destroys any enemy
    FighterRoom::TakeDamage(rammingCost);
    if (Fighter().Energy <= 0) contact.fighter->Explode();
  }
  if (HitPoints <= 0) enemy.Explode();
  Done = false;
}

bool BeginEnemyExplosion(TGegner& enemy, bool& Exploded, int reward) {
  // A later hit finds the hit points still at 0 or less and calls Explode again; this keeps the
  // reward from being paid twice.
  if (Exploded) return false;
  Exploded = true;
  enemy.Collisioned = false;
  FighterRoom::Earn(reward);
  return true;
}

void FinishEnemyExplosion(TGegner& enemy) {
  PlayEffect(SoundEffect::Explow);
  enemy.Image = Picture("Explob");
  enemy.AnimPos = 0;
  enemy.AnimSpeed = 0.015;
  enemy.AnimLooped = false;
  enemy.AnimCount = enemy.Image->PatternCount();
}

void EnemyRemovalTests(TGegner& enemy, double leftLimit, bool strict) {
  if (strict ? enemy.X < leftLimit : enemy.X <= leftLimit) enemy.Dead();
  if (enemy.AnimPos == 7) enemy.Dead();  // the explosion has come to rest
}

bool LevelWithFighter(double y, int below) {
  // Both bounds are exclusive: with PlayerY 200 and below 70, y must lie between 190 and 270.
  return Fighter().PlayerY - 10 < y && y < Fighter().PlayerY + below;
}

void SteerTowardsFighter(double& y, double speed, int MoveCount) {
  // With PlayerY 100, y 103 and a step of 5, y goes to 98 and then back to 103.
  if (Fighter().PlayerY < y) y -= speed * MoveCount;
  if (Fighter().PlayerY > y) y += speed * MoveCount;
}

TGSchuss* FireEnemyShot(int kind, double x, double y, int motion, bool setKind) {
  uint8_t& shotKind = EnemiesRoom::state_.EnemyShotKind;
  if (setKind) shotKind = uint8_t(kind);
  // The kind the trace shows; a volley's later shots keep the first's.
  auto* shot = new TGSchuss(Sprites(), shotKind);
  shot->X = x;
  shot->Y = y;
  shot->Motion = motion;
  return shot;
}
