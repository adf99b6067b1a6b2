#pragma once
// One handle on the fields every enemy type has, whatever its class.
#include <cstdint>

#include "enemies/gegner.h"

struct Enemy {
  TGegner* sprite = nullptr;
  int32_t* HitPoints = nullptr;
  bool* Exploded = nullptr;
};

template <typename T>
Enemy Wrap(T* e) {
  return {e, &e->HitPoints, &e->Exploded};
}
