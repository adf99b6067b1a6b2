#include "game/level_layers.h"

#include "game/form.h"
#include "game/state.h"
#include "player/hint.h"

void CreateLevelLayers() {
  for (const LevelLayer& layer : kLevelLayers) {
    THint* hint = new THint(Form1->DXSprite.Engine);
    hint->SetMapSize(200, 10);
    hint->Image = Form1->DXImageList.Items.Find(layer.picture);
    hint->Y = layer.y;
    hint->Z = layer.z;
    hint->SpeedFactor = layer.speedFactor;
    hint->Tile = true;
  }
}
