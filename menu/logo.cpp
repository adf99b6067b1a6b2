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
  EnterScreen(GameScreens::Logo);
  Form1->DXWaveList.Items.LoadFromFile("Sound.dxw");
  Form1->DXImageList.Items.LoadFromFile("Grafik.dxg");
}

void LogoSection() {
  int32_t& ticks = ScreenRoom::state_.ScreenTicks;
  ticks = ticks + 1;
  DrawOverlay("Morwick", 292, 228, 216, 144, int(std::trunc(Cos256(ticks) * 1000.0)));
  OptionsRoom::TakeDefaults();
  if (ticks >= 350) EnterScreen(GameScreens::TitleFade);
}
