/*
 * Turns the current screen number into a test result: TheGameIsOn compares it with the wanted one
 * and, on a mismatch, has ScreenName put both into words.
 */
#pragma once
// "The game is on screen X": a check that names both screens when it fails.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "game/base/state.h"

inline std::string ScreenName(uint8_t screen) {
  static constexpr std::array<const char*, 7> kNames = {
      "Startup", "Logo", "TitleFade", "TitleMenu", "Options", "InGame", "Score"};
  static_assert(kNames.size() == GameScreens::Score + 1, "one name per screen");
  // Numbers past the table stay readable: 7 gives "screen 7".
  return screen < kNames.size() ? kNames[screen] : "screen " + std::to_string(screen);
}

inline ::testing::AssertionResult TheGameIsOn(uint8_t screen) {
  if (Screens().GameScreen == screen) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the game is on " << ScreenName(Screens().GameScreen)
                                       << ", not on " << ScreenName(screen);
}
