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

  if (ReturnToTitle == 1) {
    DXSprite.Engine->Clear();
    ReturnToTitle = 0;
    GameScreen = GameScreens::TitleFade;
    ScreenTicks = 250;
  }

  // Separate tests, not a choice of one: a section that changes the screen
  // lets the later sections act on the new value in the same frame.
  if (GameScreen == GameScreens::Startup) StartupSection();
  if (GameScreen == GameScreens::Logo) LogoSection();
  if (GameScreen == GameScreens::TitleFade) TitleFadeSection();
  if (GameScreen == GameScreens::TitleMenu) TitleMenuSection();
  if (GameScreen == GameScreens::Options) OptionsSection();
  if (GameScreen == GameScreens::InGame) InGameSection();
  if (GamePhase == GamePhases::LeavingForShop) ShopLeaveSection();
  if (GamePhase == GamePhases::ShopOpen) ShopSection();
  if (GameScreen == GameScreens::Score) ScoreSection();
}
