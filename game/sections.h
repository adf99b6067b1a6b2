#pragma once
// The screen sections of a frame, run after the sprite steps, in this order:
// each is a separate test of the current GameScreen or GamePhase.

void StartupSection();    // GameScreen 0 (game/frame.cpp)
void LogoSection();       // GameScreen 1 (game/frame.cpp)
void TitleFadeSection();  // GameScreen 2 (menu/title.cpp)
void TitleMenuSection();  // GameScreen 3 (menu/title.cpp)
void OptionsSection();    // GameScreen 4 (menu/options.cpp)
void InGameSection();     // GameScreen 5 (game/ingame.cpp)
void ShopLeaveSection();  // GamePhase 2 (shop/shop_screen.cpp)
void ShopSection();       // GamePhase 4 (shop/shop_screen.cpp)
void ScoreSection();      // GameScreen 6 (game/score.cpp)

// The wave timer's handler (waves/spawner.cpp).
void GegnerTTimer();
