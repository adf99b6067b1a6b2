#include "menu/new_game.h"

#include "game/base/services.h"
#include "game/base/state.h"
#include "waves/levels.h"
#include "waves/wave_timer.h"

void NewGameSetUp() {
  GamePhase = GamePhases::LevelSetUp;
  GameScreen = GameScreens::InGame;
  ScrollSpeed = 60;
  MiniGunLevel = 1;
  LaserLevel = 1;
  MisselLevel = 1;
  LevelComplete = 0;
  WavesLeft = LevelFactsOf(kFirstLevel)->waves;
  Money = 0;
  WaveActive = 0;
  // The score screen fills its lines only while they are 0: a new game must
  // not show the upgrades and total of the last one.
  ScoreRoom::ClearForNewGame();
  Lives = 3;
  MegaOwned = 0;
  MegaBarrage = 0;
  Energy = 100;
  MaxEnergy = 100;
  WeaponSwitchAllowed = 1;
  Level = kFirstLevel;
  BonusRoll = 1;
  PrepareFirstWave();
  // No music plays on the title screens, so there is nothing to stop first.
  LoadMusic(LevelFactsOf(kFirstLevel)->music);
  StartMusic();
}
