#include "menu/new_game.h"

#include "game/base/services.h"
#include "game/base/state.h"
#include "waves/levels.h"
#include "waves/state/wave_timer.h"

namespace {
// Thousandths of a pixel a millisecond, times each layer's own factor.
constexpr int32_t kScrollSpeedOfAGame = 60;
}  // namespace

void NewGameSetUp() {
  EnterPhase(GamePhases::LevelSetUp);  // the level not complete yet
  EnterScreen(GameScreens::InGame);
  ScreenRoom::state_.ScrollSpeed = kScrollSpeedOfAGame;
  FighterRoom::EquipForNewGame();
  WavesRoom::BeginGame(kFirstLevel, LevelFactsOf(kFirstLevel)->waves);
  // The score screen fills its lines only while they are 0: a new game must
  // not show the upgrades and total of the last one.
  ScoreRoom::ClearForNewGame();
  PrepareFirstWave();
  // No music plays on the title screens, so there is nothing to stop first.
  LoadMusic(LevelFactsOf(kFirstLevel)->music);
  StartMusic();
}
