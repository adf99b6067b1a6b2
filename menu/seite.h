#pragma once
// The two menu pages of the title screen. They frame the chosen entry from
// the left and the right, sway while waiting and slide out on Return; the
// left one carries out the choice when it has left the screen.
#include <cstdint>

#include "platform/sprite.h"

// The values of a menu page's Phase.
namespace SeitePhases {
inline constexpr int32_t SlidingIn = 1;
inline constexpr int32_t Waiting = 2;  // swaying; Up and Down choose, Return confirms
inline constexpr int32_t SlidingOut = 3;
}  // namespace SeitePhases

// The main menu's entries, top to bottom; Down walks them in this order.
enum class MenuEntry : uint8_t { Start, Option, Exit };

// What both pages share: the entry they frame, which also sets their height.
class TMenuPage : public TImageSprite {
 public:
  explicit TMenuPage(TSpriteEngine* AParent);

  MenuEntry Entry() const { return Entry_; }
  // Frames `entry`: the page moves to its height.
  void Frame(MenuEntry entry);

  int32_t BobDir = 0;
  int32_t Phase = 0;
  int32_t Clock = 0;
  int32_t LastKey = 0;

 protected:
  // The entry `step` places down (negative: up), round the three.
  void Step(int step);

 private:
  MenuEntry Entry_ = MenuEntry::Start;
};

class TSeite1 : public TMenuPage {
 public:
  const char* TraceName() const override { return "TSeite1"; }
  using TMenuPage::TMenuPage;

 protected:
  void DoMove(int MoveCount) override;
};

// The right page: the mirror image of TSeite1, silent, and it chooses nothing.
class TSeite2 : public TMenuPage {
 public:
  const char* TraceName() const override { return "TSeite2"; }
  using TMenuPage::TMenuPage;

 protected:
  void DoMove(int MoveCount) override;
};
