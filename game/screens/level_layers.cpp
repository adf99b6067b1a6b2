#include "game/screens/level_layers.h"

#include "game/base/services.h"
#include "game/base/state.h"
#include "game/screens/hint.h"

void CreateLevelLayers() {
  for (const LevelLayer& layer : kLevelLayers) {
    THint* hint = new THint(Sprites());
    hint->SetMapSize(200, 10);
    hint->Image = Picture(layer.picture);
    hint->Y = layer.y;
    hint->Z = layer.z;
    hint->SpeedFactor = layer.speedFactor;
    hint->Tile = true;
  }
}
