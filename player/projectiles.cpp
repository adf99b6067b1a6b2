/*
 * Sets up and moves the fighter's shots and their trails. A shot's constructor picks its picture
 * from the weapon's level or MegaReady and writes the damage to FighterRoom::state_, so that value
 * is shared by the weapon's shots instead of being kept in each. The creator sets X and Y
 * afterwards, because centring needs the height that comes with the picture. Shots then advance in
 * DoMove by MoveCount and end past X 800, while trails stand still until their animation has run.
 */
#include "player/projectiles.h"

#include "game/base/services.h"
#include "game/base/state.h"

namespace {

// Picture and its pattern size, as every projectile takes them.
void UsePicture(TImageSprite& sprite, const char* name) {
  SetPicture(sprite, name);
  sprite.Z = 6;  // just under the fighter
}

}  // namespace

// --- TMiniGun --------------------------------------------------------------

TMiniGun::TMiniGun(TSpriteEngine* AParent) : TImageSprite(AParent) {
  if (Fighter().MiniGunLevel >= 3) {
    UsePicture(*this, "MiniGun2");
    FighterRoom::state_.MiniGunDamage = 3;
  } else {
    UsePicture(*this, "Minigun1");
    FighterRoom::state_.MiniGunDamage = 1;
  }
}

void TMiniGun::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // The speed follows the current level, the picture the level at firing.
  if (Fighter().MiniGunLevel == 1 || Fighter().MiniGunLevel == 2) X += MoveCount;
  if (Fighter().MiniGunLevel == 3 || Fighter().MiniGunLevel == 4) X += 1.2 * MoveCount;
  if (X > 800) Dead();
}

void TMiniGun::Explode() {
  Dead();
}

// --- TLaser ----------------------------------------------------------------

TLaser::TLaser(TSpriteEngine* AParent) : TImageSprite(AParent) {
  static const char* const kLaserPictures[] = {"Laser1", "Laser2", "Laser3", "Laser4"};
  // FiringStep clears MegaReady only after this constructor has run; cleared earlier, the mega
  // shot would come out as a plain one.
  if (Fighter().MegaReady == 1) {
    UsePicture(*this, "MegaLaser");
    FighterRoom::state_.LaserDamage = 120;
  } else {
    // A level outside 1 to 4 counts as 1 here, which keeps level - 1 inside the four pictures.
    const int level =
        Fighter().LaserLevel >= 1 && Fighter().LaserLevel <= 4 ? Fighter().LaserLevel : 1;
    UsePicture(*this, kLaserPictures[level - 1]);
    FighterRoom::state_.LaserDamage = Fighter().LaserLevel * 15;
  }
  AnimCount = Image->PatternCount();
  AnimLooped = true;
  AnimSpeed = 0.015;
}

void TLaser::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  X += 0.45 * MoveCount;
  if (X > 800) Dead();
}

void TLaser::Explode() {
  Dead();
}

// --- TMissel ---------------------------------------------------------------

TMissel::TMissel(TSpriteEngine* AParent) : TImageSprite(AParent) {
  // Tested before the level: MegaReady stays 1 until the salvo's last missile is made, so all of
  // them get this picture and damage.
  if (Fighter().MegaReady == 1) {
    UsePicture(*this, "MegaMissel");
    FighterRoom::state_.MisselDamage = 50;
  } else if (Fighter().MisselLevel == 4) {
    UsePicture(*this, "Raketegr");
    FighterRoom::state_.MisselDamage = 10;
  } else {
    UsePicture(*this, "Rakete");
    FighterRoom::state_.MisselDamage = 5;
  }
}

void TMissel::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  if (Exploding == 0) {
    X += 0.5 * MoveCount;
    if (Lane == MisselLanes::DriftsDown) Y += 0.05 * MoveCount;
    if (Lane == MisselLanes::DriftsUp) Y -= 0.05 * MoveCount;
    // The clock is tested before it advances. With moves of 20 ms it reads 0, 20, 40, 60, so the
    // first flame comes in the fourth move and the next at 120.
    if (TrailClock - LastTrailTime >= 50) {
      // The shared variable keeps the last trail's kind for the trace.
      FighterRoom::state_.TrailIsExplosion = TrailKinds::Flame;
      auto* flame = new TAntrieb(Parent(), TrailKinds::Flame);
      flame->X = X;
      flame->Y = Y + Height / 2 - flame->Height / 2;
      LastTrailTime = TrailClock;
    }
  }
  TrailClock += MoveCount;
  if (X > 800) Dead();
  if (AnimPos == 3) Dead();  // the burst has come to rest on its last pattern
}

void TMissel::Explode() {
  // A second hit must not set AnimPos back to 0, which would restart the burst and delay Dead.
  if (Exploding == 1) return;
  Exploding = 1;
  Collisioned = false;
  Image = Picture("Explok");
  AnimPos = 0;
  AnimSpeed = 0.01;
  AnimCount = Image->PatternCount();
}

// --- TAntrieb --------------------------------------------------------------

TAntrieb::TAntrieb(TSpriteEngine* AParent, uint8_t kind) : TImageSprite(AParent) {
  IsExplosion = kind;
  if (IsExplosion == TrailKinds::Puff) {
    UsePicture(*this, "Explob");
    AnimSpeed = 0.015;
  } else {
    UsePicture(*this, "Antrieb");
    AnimSpeed = 0.03;
  }
  AnimCount = Image->PatternCount();
  AnimLooped = false;
  AnimPos = 0;
}

void TAntrieb::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // The two pictures end on different patterns, so the kind fixed at construction decides which
  // one ends the sprite.
  if (IsExplosion == TrailKinds::Flame && AnimPos == 5) Dead();
  if (IsExplosion == TrailKinds::Puff && AnimPos == 7) Dead();
}

// The puff removes itself at pattern 7, so the returned pointer is good only for setting it up.
TAntrieb* SpawnPuff(double x, double y) {
  FighterRoom::state_.TrailIsExplosion = TrailKinds::Puff;
  auto* puff = new TAntrieb(Sprites(), TrailKinds::Puff);
  puff->X = x;
  puff->Y = y;
  return puff;
}
