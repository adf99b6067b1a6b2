#pragma once
// A level started directly, without going through the menu, for the tests of
// the fighter, its indicators and the in-game screen.
#include "game/form.h"
#include "game/state.h"
#include "player/hint.h"
#include "player/kampf.h"
#include "support/fixtures.h"
#include "support/session_access.h"
#include "waves/levels.h"

// After the first frame has loaded the data: the state a new game starts
// with and the music of level 1. The next frame sets the level up.
inline void StartLevel(GameSession& g) {
  g.frames(1);
  GameScreen = 5;
  GamePhase = 0;
  Level = kFirstLevel;
  WavesLeft = LevelFactsOf(kFirstLevel)->waves;
  Lives = 3;
  Energy = 100;
  MaxEnergy = 100;
  Money = 0;
  LevelComplete = 0;
  ScrollSpeed = 60;
  WeaponSwitchAllowed = 1;
  MiniGunLevel = 1;
  LaserLevel = 1;
  MisselLevel = 1;
  SoundOn = 1;
  g.form().GegnerT.SetInterval(1000);
  g.form().DXMusikList.Items.LoadFromFile(LevelFactsOf(kFirstLevel)->music);
  g.form().DXMusikList.Items.Find("Musik")->Play(false);
}

// Sets the level up and lets the fighter fly in. The wave timer is switched
// off again afterwards, so that no waves get in the way of what is tested.
inline TKampf* FlyIn(GameSession& g) {
  StartLevel(g);
  g.frames(1);
  g.runUntil([] { return PlayerState == 1; }, 200);
  g.form().GegnerT.SetEnabled(false);
  return The<TKampf>(g);
}

// Hides the background layers, so that the overlay is seen on black.
inline void HideLayers(GameSession& g) {
  for (THint* layer : SpritesOf<THint>(g)) layer->Visible = false;
}
