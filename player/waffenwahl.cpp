#include "player/waffenwahl.h"

#include "game/form.h"
#include "game/state.h"

namespace {

const char* SelectorPicture(int weapon) {
  if (weapon == 2) return "LaserSE";
  if (weapon == 3) return "MisselSE";
  return "MiniGunSE";
}

}  // namespace

TWaffenwahl::TWaffenwahl(TSpriteEngine* AParent) : TImageSprite(AParent) {
  Image = Form1->DXImageList.Items.Find("MiniGunSE");
  Width = Image->Width();
  Height = Image->Height();
  Z = 20;
  X = 40;
  Y = 10;
}

void TWaffenwahl::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // Not tied to the fighter's state: only a mega salvo and the game over
  // block the switch.
  if (WeaponSwitchAllowed == 1 && Form1->DXInput.States.Contains(isButton2) &&
      SwitchClock - LastSwitchTime >= 200) {
    SelectedWeapon = SelectedWeapon + 1;
    if (SelectedWeapon == Weapons::Missel + 1) SelectedWeapon = Weapons::MiniGun;  // round again
    Image = Form1->DXImageList.Items.Find(SelectorPicture(SelectedWeapon));
    LastSwitchTime = SwitchClock;
  }
  SwitchClock += MoveCount;
}
