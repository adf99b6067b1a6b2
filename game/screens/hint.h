#pragma once

#include "platform/sprite.h"

// One layer of the parallax background: a tiled picture drifting left at
// ScrollSpeed times its own factor. Its creator sets map, picture and place.
class THint : public TBackgroundSprite {
 public:
  const char* TraceName() const override { return "THint"; }
  explicit THint(TSpriteEngine* AParent) : TBackgroundSprite(AParent) {}

  double SpeedFactor = 0;

 protected:
  void DoMove(int MoveCount) override;
};
