#pragma once
// The animated arrow of the options page: Left and Right walk it round the
// six entries, Return applies the entry under it.
#include <cstdint>

#include "platform/sprite.h"

class TPfeil : public TImageSprite {
 public:
  const char* TraceName() const override { return "TPfeil"; }
  explicit TPfeil(TSpriteEngine* AParent) : TImageSprite(AParent) {}

  int32_t Clock = 0;
  int32_t LastKey = 0;

 protected:
  void DoMove(int MoveCount) override;
};
