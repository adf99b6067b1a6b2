#include "enemies/tg11.h"

#include "enemies/enemy_table_b.h"

void TG11::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  if (Phase == TG11Phases::Entering) {
    X -= 0.3 * MoveCount;
    if (X < 600) Phase = TG11Phases::Waiting;
  }
  // Waiting counts frames, so the pause is shorter at higher frame rates.
  if (Phase >= TG11Phases::Waiting && Phase < TG11Phases::Leaving) {
    ++Phase;
    if (Phase == TG11Phases::Fires) {
      FireEnemyShot(7, X + 50, Y, 5);
      FireEnemyShot(7, X + 50, Y + 50, 5, false);
    }
  }
  if (Phase == TG11Phases::Leaving) X -= 0.4 * MoveCount;
  Collision();
  EnemyRemovalTests(*this, kType.leftLimit, true);
}

void TG11::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  // The wreck stands and counts on from here, so a long explosion can still
  // fire the volley.
  Phase = TG11Phases::WreckWaits;
  FinishEnemyExplosion(*this);
}
