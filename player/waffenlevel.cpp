#include "player/waffenlevel.h"

#include <string>

#include "game/base/services.h"
#include "game/base/state.h"

namespace {

TPictureCollectionItem* LevelPicture(int level) {
  return Picture("WL" + std::to_string(level));
}

}  // namespace

TWaffenlevel::TWaffenlevel(TSpriteEngine* AParent) : TImageSprite(AParent) {
  Image = LevelPicture(Fighter().MiniGunLevel);
  // The size stays that of the first picture when the picture changes.
  Width = Image->Width();
  Height = Image->Height();
  Z = 19;
  X = 140;
  Y = 12;
}

void TWaffenlevel::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // Looked up every frame, so a switch or an upgrade shows at once.
  if (Fighter().SelectedWeapon == Weapons::MiniGun) Image = LevelPicture(Fighter().MiniGunLevel);
  if (Fighter().SelectedWeapon == Weapons::Laser) Image = LevelPicture(Fighter().LaserLevel);
  if (Fighter().SelectedWeapon == Weapons::Missel) Image = LevelPicture(Fighter().MisselLevel);
}
