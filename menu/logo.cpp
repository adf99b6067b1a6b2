// The first two screens: loading the data, then the maker's logo fading in
// and out before the title.
#include <cmath>

#include "game/base/form.h"
#include "game/base/overlay.h"
#include "game/base/sections.h"
#include "game/base/services.h"
#include "game/base/state.h"

void StartupSection() {
  // Loading replaces the lists. At program start there are no sprites; a
  // start-up entered later (the simulator's --set) begins afresh too, so no
  // sprite is left drawing a picture of the old list.
  Sprites()->Clear();
  ScreenTicks = 150;
  GameScreen = GameScreens::Logo;
  Form1->DXWaveList.Items.LoadFromFile("Sound.dxw");
  Form1->DXImageList.Items.LoadFromFile("Grafik.dxg");
}

void LogoSection() {
  ScreenTicks = ScreenTicks + 1;
  DrawOverlay("Morwick", 292, 228, 216, 144, int(std::trunc(Cos256(ScreenTicks) * 1000.0)));
  OptionsRoom::TakeDefaults();
  if (ScreenTicks >= 350) {
    GameScreen = GameScreens::TitleFade;
    ScreenTicks = 150;
  }
}
