#pragma once
#include <cstdint>

#include "enemies/enemy_table_b.h"

// The values of TG16's Slot: its row in the column, from the top.
namespace TG16Slots {
inline constexpr int32_t Top = 1;
inline constexpr int32_t Middle = 2;
inline constexpr int32_t Bottom = 3;
}  // namespace TG16Slots

// Heavy column of three, spaced 70 pixels down from the formation's base Y;
// pays nothing.
class TG16 : public TEnemyB<16> {
 public:
  const char* TraceName() const override { return "TG16"; }
  // `baseY`: the formation's, which the spawner draws for each group.
  TG16(TSpriteEngine* AParent, int32_t baseY) : TEnemyB(AParent), BaseY(baseY) {}
  void Explode() override;

  int32_t Slot = 0;     // set by the spawner, one of TG16Slots
  int32_t BaseY = 0;    // the top slot's Y
  bool Placed = false;  // Y taken from BaseY and Slot

 protected:
  void DoMove(int MoveCount) override;
};
