/*
 * Turns the sprite that touched an enemy or boss into damage or a ramming fighter, ending a
 * projectile as it lands.
 */
#include "enemies/combat.h"

#include "game/base/state.h"
#include "player/kampf.h"
#include "player/projectiles.h"

Contact TakeContact(TSprite* Sprite) {
  // A sprite is at most one of these kinds.
  if (auto* bullet = dynamic_cast<TMiniGun*>(Sprite)) {
    bullet->Explode();
    return {Fighter().MiniGunDamage, nullptr};
  }
  if (auto* laser = dynamic_cast<TLaser*>(Sprite)) {
    laser->Explode();
    return {Fighter().LaserDamage, nullptr};
  }
  if (auto* missile = dynamic_cast<TMissel*>(Sprite)) {
    missile->Explode();
    return {Fighter().MisselDamage, nullptr};
  }
  // Any other sprite gives zero damage and a null fighter.
  return {0, dynamic_cast<TKampf*>(Sprite)};
}
