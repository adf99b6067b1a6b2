#pragma once
#include <cstdint>

#include "platform/sprite.h"

// The weapon selector in the top-left corner: shows the selected weapon and,
// while Return is held, steps to the next one every 200 ms.
class TWaffenwahl : public TImageSprite {
 public:
  const char* TraceName() const override { return "TWaffenwahl"; }
  explicit TWaffenwahl(TSpriteEngine* AParent);

  int32_t SwitchClock = 0;  // milliseconds since the selector was made
  int32_t LastSwitchTime = 0;

 protected:
  void DoMove(int MoveCount) override;
};
