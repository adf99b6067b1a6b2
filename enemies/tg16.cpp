/*
 * Moves left at 0.1 pixels per unit of MoveCount and, on its first move, takes its row's Y from
 * BaseY and Slot, so Slot must be set before that.
 */
#include "enemies/tg16.h"

#include "enemies/enemy_table_b.h"

namespace {
constexpr int32_t kRowSpacing = 70;
}  // namespace

void TG16::DoMove(int MoveCount) {
  TGegner::DoMove(MoveCount);
  X -= 0.1 * MoveCount;
  // Its first collision test still runs at the constructor's Y 0.
  Collision();
  if (!Placed) {
    Placed = true;
    if (Slot == TG16Slots::Top) Y = BaseY;
    if (Slot == TG16Slots::Middle) Y = BaseY + kRowSpacing;
    // With BaseY 100 the bottom row lands at 240.
    if (Slot == TG16Slots::Bottom) Y = BaseY + 2 * kRowSpacing;
  }
  EnemyRemovalTests(*this, kType.leftLimit);
}

void TG16::Explode() {
  if (!BeginEnemyExplosion(*this, Exploded, kType.reward)) return;
  FinishEnemyExplosion(*this);
}
