#pragma once
// The sprites of the shop between two levels, and the back button of the
// score screen.
#include <cstdint>

#include "enemies/gegner.h"
#include "platform/sprite.h"

// The shop's backdrop: slides in from the left and stays at X 0.
class TShop : public TImageSprite {
 public:
  const char* TraceName() const override { return "TShop"; }
  explicit TShop(TSpriteEngine* AParent);

 protected:
  void DoMove(int MoveCount) override;
};

// The values of TGKampf's Phase.
namespace GKampfPhases {
inline constexpr int32_t FlyingLeft = 0;
inline constexpr int32_t Sinking = 1;  // onto the pad
inline constexpr int32_t Landed = 2;   // the shop is open
}  // namespace GKampfPhases

// The fighter landing in the shop: flies left, sinks onto the pad and then
// opens the shop (GamePhases::ShopOpen).
class TGKampf : public TImageSprite {
 public:
  const char* TraceName() const override { return "TGKampf"; }
  explicit TGKampf(TSpriteEngine* AParent);

  int32_t Phase = GKampfPhases::FlyingLeft;

 protected:
  void DoMove(int MoveCount) override;
};

// The shop cursor: left and right move it between the six items, Return
// buys the item under it or, on the last one, starts the next level.
class TBuy : public TGegner {
 public:
  const char* TraceName() const override { return "TBuy"; }
  explicit TBuy(TSpriteEngine* AParent);

  int32_t Clock = 0;    // milliseconds since creation
  int32_t LastKey = 0;  // Clock at the last accepted key

 protected:
  void DoMove(int MoveCount) override;

 private:
  void Move(int step);
  void Purchase();
};

// The score screen's button: slides in from the right; Return leads back to
// the title, even while it is still sliding.
class TBack : public TImageSprite {
 public:
  const char* TraceName() const override { return "TBack"; }
  explicit TBack(TSpriteEngine* AParent);

  int32_t Arrived = 0;

 protected:
  void DoMove(int MoveCount) override;
};
