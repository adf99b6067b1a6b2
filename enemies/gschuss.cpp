#include "enemies/gschuss.h"

#include "game/base/services.h"
#include "game/base/state.h"
#include "player/kampf.h"

namespace {

struct ShotKind {
  const char* image;
  int damageFactor;  // times Difficulty
};

// By EnemyShotKind, 1 to 11.
constexpr ShotKind kShotKinds[] = {
    {"G4S", 2},  {"G5S", 4},   {"G6S", 1},   {"G7S", 7},  {"G9S", 25}, {"G10S", 15},
    {"G11S", 5}, {"G12S", 15}, {"G13S", 30}, {"G15S", 5}, {"E1S", 10},
};

struct ShotMotion {
  double dx, dy;  // px/ms; ShotMotions::Steering steers instead of dy
};

// By Motion, 1 to 8.
constexpr ShotMotion kMotions[] = {
    {-0.4, 0}, {-0.25, 0}, {-0.8, 0}, {-0.3, 0}, {-0.25, 0}, {-0.1, 0}, {-0.2, -0.1}, {-0.2, 0.1},
};

}  // namespace

TGSchuss::TGSchuss(TSpriteEngine* AParent, uint8_t kind) : TGegner(AParent) {
  // Every creator gives a kind of 1 to 11; anything else takes the first.
  const ShotKind& k = kShotKinds[kind >= 1 && kind <= 11 ? kind - 1 : 0];
  SetPicture(*this, k.image);
  Damage = Options().Difficulty * k.damageFactor;
  Z = 4;
}

void TGSchuss::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  if (Motion >= 1 && Motion <= 8) {
    const ShotMotion& m = kMotions[Motion - 1];
    X += m.dx * MoveCount;
    if (Motion == ShotMotions::Steering) {
      // Closes in on the fighter's middle.
      if (Y > Fighter().PlayerY + 33) Y -= 0.15 * MoveCount;
      if (Y < Fighter().PlayerY + 33) Y += 0.15 * MoveCount;
    } else {
      Y += m.dy * MoveCount;
    }
  }
  Collision();
  if (X <= -10) Dead();
}

void TGSchuss::DoCollision(TSprite* Sprite, bool& Done) {
  auto* fighter = dynamic_cast<TKampf*>(Sprite);
  if (!fighter) return;
  FighterRoom::TakeDamage(Damage);
  if (Fighter().Energy <= 0) fighter->Explode();
  Done = false;
  Dead();
}
