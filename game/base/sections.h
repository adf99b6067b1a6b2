#pragma once
// The screens and phases: what entering each one does, and its section, run
// by every frame after the sprite steps while it holds.
#include <cstdint>
#include <span>

// One row per screen and per phase, in the order a frame runs their sections:
// GameScreen 0 .. 5, then the phases, then GameScreen 6. Each row is a
// separate test of the current value, so a screen or phase entered earlier in
// the frame (by a sprite, or by a section) has its section run in the same
// frame if its row comes later.
struct ScreenRow {
  enum class Of : uint8_t { Screen, Phase };
  Of of;
  uint8_t value;                // one of GameScreens or GamePhases
  void (*enter)(uint8_t left);  // what entering it does; `left` is the value left
  void (*section)();            // what each frame does while it holds
  bool Holds() const;
};

// The table (game/screens/transitions.cpp): EnterScreen and EnterPhase do the entry
// of a row, the frame runs the sections.
std::span<const ScreenRow> ScreenRows();

void StartupSection();    // GameScreens::Startup (menu/logo.cpp)
void LogoSection();       // GameScreens::Logo (menu/logo.cpp)
void TitleFadeSection();  // GameScreens::TitleFade (menu/title.cpp)
void TitleMenuSection();  // GameScreens::TitleMenu (menu/title.cpp)
void OptionsSection();    // GameScreens::Options (menu/options.cpp)
void InGameSection();     // GameScreens::InGame (game/screens/ingame.cpp)
void ShopSection();       // GamePhases::ShopOpen (shop/shop_screen.cpp)
void ScoreSection();      // GameScreens::Score (game/screens/score.cpp)

// What entering a screen or phase makes, beyond the room's own counters.
void CreateMenuPages();     // GameScreens::TitleMenu (menu/title.cpp)
void CreateOptionsArrow();  // GameScreens::Options (menu/options.cpp)
void OpenShop();            // GamePhases::ShopIntro (shop/shop_screen.cpp)

// The wave timer's handler (waves/spawner.cpp).
void GegnerTTimer();
