#include "player/waffenwahl.h"

#include "game/base/services.h"
#include "game/base/state.h"

namespace {

const char* SelectorPicture(int weapon) {
  if (weapon == 2) return "LaserSE";
  if (weapon == 3) return "MisselSE";
  return "MiniGunSE";
}

}  // namespace

TWaffenwahl::TWaffenwahl(TSpriteEngine* AParent) : TImageSprite(AParent) {
  SetPicture(*this, "MiniGunSE");
  Z = 20;
  X = 40;
  Y = 10;
}

void TWaffenwahl::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // Not tied to the fighter's state: only a mega salvo and the game over
  // block the switch.
  if (Fighter().WeaponSwitchAllowed == 1 && KeyHeld(isButton2) &&
      SwitchClock - LastSwitchTime >= 200) {
    uint8_t& weapon = FighterRoom::state_.SelectedWeapon;
    weapon = weapon + 1;
    if (weapon == Weapons::Missel + 1) weapon = Weapons::MiniGun;  // round again
    Image = Picture(SelectorPicture(Fighter().SelectedWeapon));
    LastSwitchTime = SwitchClock;
  }
  SwitchClock += MoveCount;
}
