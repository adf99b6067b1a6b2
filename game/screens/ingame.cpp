// The in-game screen: builds a level's fixed sprites, draws the head-up
// display over the playing field and notices the end of the level.
#include <string>

#include "game/base/overlay.h"
#include "game/base/sections.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "game/screens/extra_attackers.h"
#include "game/screens/level_layers.h"
#include "player/kampf.h"
#include "player/waffenlevel.h"
#include "player/waffenwahl.h"
#include "waves/levels.h"

namespace {

void DrawHeadUpDisplay() {
  if (Fighter().MegaReady == 0)
    DrawOverlay("Megaauf", 200, 10, Fighter().MegaCharge / 5, 30, FullStrength());
  if (Fighter().MegaReady == 1) DrawOverlay("Mega", 200, 10, 100, 30, FullStrength());
  DrawOverlay("PowerBar", 350, 15, Fighter().Energy, 20, FullStrength());
  TCanvas& canvas = TextCanvas(14);
  canvas.TextOut(550, 15, "$ " + std::to_string(Fighter().Money));
  canvas.TextOut(740, 17, "X " + std::to_string(int(Fighter().Lives)));
  canvas.Release();
  DrawOverlay("Licon", 700, 15, 30, 29, FullStrength());
}

}  // namespace

void InGameSection() {
  if (Screens().GamePhase == GamePhases::LevelSetUp) {
    // The fighter first, so that it moves before everything else of the
    // level and PlayerY is fresh when the enemies aim.
    new TKampf(Sprites());
    new TWaffenlevel(Sprites());
    new TWaffenwahl(Sprites());
    EnterPhase(GamePhases::LevelRunning);
    CreateLevelLayers();
    // The extra attackers count from 0 on every level: an odd count left by
    // level 7 of an earlier game would never meet level 3's even mark.
    WavesRoom::RestartExtraAttackersClock();
  }
  if (Screens().GamePhase == GamePhases::LevelRunning) {
    DrawHeadUpDisplay();
    ExtraAttackers();
    if (Screens().LevelComplete == 1) {
      if (Waves().Level < kLastLevel) EnterPhase(GamePhases::LeavingForShop);
      if (Waves().Level == kLastLevel) EnterScreen(GameScreens::Score);
    }
  }
}
