// The form's constructor: it starts the frame timer on the frame handler and
// leaves the wave timer stopped on the spawner. It sits at the top, with the
// frame dispatch, because both handlers are above the form's layer.
#include "game/base/form.h"
#include "game/base/sections.h"

TForm1::TForm1() : DXSprite(&DXDraw.Surface) {
  DXTimer.Enabled = true;
  DXTimer.OnTimer = [this](int lagCount) { DXTimerTimer(lagCount); };
  GegnerT.SetEnabled(false);
  GegnerT.SetInterval(3000);
  GegnerT.OnTimer = [] { GegnerTTimer(); };
}
