#pragma once
// The two menu pages of the title screen. They frame the chosen entry from
// the left and the right, sway while waiting and slide out on Return; the
// left one carries out the choice when it has left the screen.
#include <cstdint>

#include "platform/sprite.h"

class TSeite1 : public TImageSprite {
 public:
  const char* TraceName() const override { return "TSeite1"; }
  explicit TSeite1(TSpriteEngine* AParent) : TImageSprite(AParent) {}

  int32_t BobDir = 0;
  int32_t Phase = 0;  // 1 sliding in, 2 waiting for a choice, 3 sliding out
  int32_t Clock = 0;
  int32_t LastKey = 0;

 protected:
  void DoMove(int MoveCount) override;
};

// The right page: the mirror image of TSeite1, silent, and it chooses nothing.
class TSeite2 : public TImageSprite {
 public:
  const char* TraceName() const override { return "TSeite2"; }
  explicit TSeite2(TSpriteEngine* AParent) : TImageSprite(AParent) {}

  int32_t BobDir = 0;
  int32_t Phase = 0;
  int32_t Clock = 0;
  int32_t LastKey = 0;

 protected:
  void DoMove(int MoveCount) override;
};
