// The frame handler: one call is one frame, in a fixed order.
#include "game/base/form.h"
#include "game/base/sections.h"
#include "game/base/state.h"

void TForm1::DXTimerTimer(int LagCount) {
  if (!DXDraw.CanDraw()) return;
  DXDraw.Flip();  // shows what the previous frame drew
  DXInput.Update();
  DXSprite.Move(LagCount);
  DXDraw.Surface.Fill(0);
  DXSprite.Draw();
  DXSprite.Dead();
  ReturnToTitleIfAsked();

  // Separate tests, not a choice of one: a section that changes the screen
  // lets the later sections act on the new value in the same frame.
  for (const ScreenRow& row : ScreenRows())
    if (row.section && row.Holds()) row.section();
}
