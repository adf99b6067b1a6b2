#pragma once
// The screens' and phases' state: which screen is on and, in a game, which
// phase; the frame counters of their fades; the two requests that lead from
// one to the next. The screen and the phase change only by EnterScreen and
// EnterPhase (game/screens/transitions.cpp), which also do what entering each one
// does; the counters are counted by the sections that show them. Everyone
// else reads Screens() and asks through the requests below.
#include <cstdint>

struct ScreenState {
  uint8_t GameScreen = 0;     // one of GameScreens
  int32_t ScreenTicks = 0;    // frames of the logo and of the title's fade
  uint8_t ReturnToTitle = 0;  // asked for; the frame returns after the sprites' draw
  uint8_t GamePhase = 0;      // one of GamePhases; meaningful in a game
  uint8_t LevelComplete = 0;  // the fighter has flown out of a won level
  int32_t PhaseTicks = 0;     // frames of the shop's fade and of the score screen
  int32_t ScrollSpeed = 0;    // the level layers' speed, set when a game starts
};

// The values of the two state machines, by name. The variables keep their
// widths and numbers, which the trace and --set show.
namespace GameScreens {
inline constexpr uint8_t Startup = 0;    // the first frame loads the data files
inline constexpr uint8_t Logo = 1;       // the maker's logo fades in and out
inline constexpr uint8_t TitleFade = 2;  // the title fades in
inline constexpr uint8_t TitleMenu = 3;  // the title with the menu pages
inline constexpr uint8_t Options = 4;    // the options page with its arrow
inline constexpr uint8_t InGame = 5;     // a game; its sub-state is GamePhase
inline constexpr uint8_t Score = 6;      // the score screen after level 7
}  // namespace GameScreens

namespace GamePhases {
inline constexpr uint8_t LevelSetUp = 0;      // the level's sprites are made in this frame
inline constexpr uint8_t LevelRunning = 1;    // until LevelComplete
inline constexpr uint8_t LeavingForShop = 2;  // the shop opens in this frame
inline constexpr uint8_t ShopIntro = 3;       // the shop fighter flies in
inline constexpr uint8_t ShopOpen = 4;        // the cursor sells, or starts the next level
}  // namespace GamePhases

// The one way to another screen or phase, doing what entering it does
// (game/screens/transitions.cpp, the screens' layer).
void EnterScreen(uint8_t screen);
void EnterPhase(uint8_t phase);
// The frame's step after the sprites' draw: a return asked for is made.
void ReturnToTitleIfAsked();

class ScreenRoom {
 public:
  static const ScreenState& State() { return state_; }
  // Escape in play, Return on "GameOver", the score screen's back button.
  static void RequestReturnToTitle() { state_.ReturnToTitle = 1; }
  // The fighter has flown out at the level's end; the in-game section leaves.
  static void CompleteLevel() { state_.LevelComplete = 1; }
  // The last boss has broken up: the score screen counts its frames from here.
  static void StartScoreCount() { state_.PhaseTicks = 0; }

 private:
  friend class ScreenTransitions;  // EnterScreen, EnterPhase and their table
  friend void LogoSection();       // counts ScreenTicks
  friend void TitleFadeSection();  // counts ScreenTicks
  friend void ShopSection();       // counts PhaseTicks
  friend void ScoreSection();      // counts PhaseTicks
  friend void NewGameSetUp();      // sets the game's ScrollSpeed
  friend class StateRegistry;      // the trace, --set and the reset to program start
  static inline ScreenState state_;
};

inline const ScreenState& Screens() {
  return ScreenRoom::State();
}
