#pragma once
// The end boss of level 2.
#include <cstdint>

#include "waves/bosses/boss.h"

// Enters from the right, patrols up and down and fires two shots a second.
class TEndG1 : public TBoss {
 public:
  const char* TraceName() const override { return "TEndG1"; }
  explicit TEndG1(TSpriteEngine* AParent);
  void Explode() override;

 protected:
  void DoMove(int MoveCount) override;
};
