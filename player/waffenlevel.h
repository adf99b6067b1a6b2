#pragma once

#include "platform/sprite.h"

// Shows the upgrade level of the selected weapon ("WL1" to "WL4"), next to
// the weapon selector.
class TWaffenlevel : public TImageSprite {
 public:
  const char* TraceName() const override { return "TWaffenlevel"; }
  explicit TWaffenlevel(TSpriteEngine* AParent);

 protected:
  void DoMove(int MoveCount) override;
};
