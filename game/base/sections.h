#pragma once
// The screen sections of a frame, run after the sprite steps, in this order:
// each is a separate test of the current GameScreen or GamePhase.

void StartupSection();    // GameScreens::Startup (menu/logo.cpp)
void LogoSection();       // GameScreens::Logo (menu/logo.cpp)
void TitleFadeSection();  // GameScreens::TitleFade (menu/title.cpp)
void TitleMenuSection();  // GameScreens::TitleMenu (menu/title.cpp)
void OptionsSection();    // GameScreens::Options (menu/options.cpp)
void InGameSection();     // GameScreens::InGame (game/screens/ingame.cpp)
void ShopLeaveSection();  // GamePhases::LeavingForShop (shop/shop_screen.cpp)
void ShopSection();       // GamePhases::ShopOpen (shop/shop_screen.cpp)
void ScoreSection();      // GameScreens::Score (game/screens/score.cpp)

// The wave timer's handler (waves/spawner.cpp).
void GegnerTTimer();
