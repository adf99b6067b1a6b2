#pragma once
// The part of the hit rule that enemies and bosses share: what the sprite
// that touches one of them is. A player projectile hands over the damage of
// its kind (read now, from its shared variable) and ends; the fighter is
// handed back, since enemies and bosses take ramming each in their own way.
#include <cstdint>

#include "platform/sprite.h"

class TKampf;

struct Contact {
  int32_t damage = 0;         // to take from the target's hit points
  TKampf* fighter = nullptr;  // the fighter rams the target
};

Contact TakeContact(TSprite* Sprite);
