#pragma once
// A level started directly, without going through the menu, for the tests of
// the fighter, its indicators and the in-game screen.
#include "game/base/form.h"
#include "game/base/state.h"
#include "game/screens/hint.h"
#include "menu/new_game.h"
#include "player/kampf.h"
#include "support/fixtures.h"
#include "support/session_access.h"
#include "support/set_state.h"

// After the first frame has loaded the data: the new game the menu's "Start"
// makes, with sound on. The next frame sets the level up.
inline void StartLevel(GameSession& g) {
  g.frames(1);
  SetState("SoundOn", 1);
  NewGameSetUp();
}

// Sets the level up and lets the fighter fly in. The wave timer is switched
// off again afterwards, so that no waves get in the way of what is tested.
inline TKampf* FlyIn(GameSession& g) {
  StartLevel(g);
  g.frames(1);
  g.runUntil([] { return Fighter().PlayerState == 1; }, 200);
  g.form().GegnerT.SetEnabled(false);
  return The<TKampf>(g);
}

// Hides the background layers, so that the overlay is seen on black.
inline void HideLayers(GameSession& g) {
  for (THint* layer : SpritesOf<THint>(g)) layer->Visible = false;
}
