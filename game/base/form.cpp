#include "game/base/form.h"

#include "game/base/state.h"
#include "platform/application.h"

// The constructor, which connects the timers to the frame and wave handlers
// above this layer, is in game/top/form_wiring.cpp.

void TForm1::FormCreate() {
  GetBackend().showCursor(false);
}

// Escape and p act only while a game is being played. Left to themselves,
// they would also act on the title screens after a game left with Escape.
static bool Playing() {
  return Screens().GameScreen == GameScreens::InGame &&
         Fighter().PlayerState == PlayerStates::Playing;
}

void TForm1::FormKeyDown(uint16_t Key) {
  if (!IsEscapeKey(Key) || !Playing()) return;
  ScreenRoom::RequestReturnToTitle();
  GegnerT.SetEnabled(false);
  pausedWaveTimer_ = false;
  DXMusikList.Items.Find("Musik")->Stop();
}

void TForm1::FormKeyPress(char Key) {
  if (Key != 'p' || !Playing()) return;
  if (DXTimer.Enabled) {
    pausedWaveTimer_ = GegnerT.Enabled();
    DXTimer.Enabled = false;
    GegnerT.SetEnabled(false);
  } else {
    // Resume exactly what was running: the last interval of a level without
    // a boss must still tick to end the level.
    if (pausedWaveTimer_) GegnerT.SetEnabled(true);
    DXTimer.Enabled = true;
  }
}

FormEvents TForm1::Events() {
  FormEvents events;
  events.keyChanged = [this](Key key, bool down) { DXInput.KeyChanged(key, down); };
  events.keyDown = [this](uint16_t key) { FormKeyDown(key); };
  events.keyPress = [this](char key) { FormKeyPress(key); };
  events.closeRequested = [] { Application.Terminate(); };
  return events;
}
