// The screens' and phases' transitions: the one place that changes
// GameScreen and GamePhase, and the table of what entering each does.
#include <array>

#include "game/base/sections.h"
#include "game/base/services.h"
#include "game/base/state.h"

// The room's writer besides the counting sections: the table's entries.
class ScreenTransitions {
 public:
  static ScreenState& State() { return ScreenRoom::state_; }
  static const std::array<ScreenRow, 12>& Rows();
};

namespace {

using Of = ScreenRow::Of;

// The logo counts from here to 350; the title fades in from here to 250.
constexpr int32_t kLogoStart = 150;
constexpr int32_t kTitleFadeStart = 150;
// Where the title is at full strength at once: every way back to it.
constexpr int32_t kTitleAtFullStrength = 250;
// The shop's pictures fade in from here.
constexpr int32_t kShopFadeStart = 150;
// The return to the title leaves whatever screen is on.
constexpr uint8_t kAnyScreen = UINT8_MAX;

}  // namespace

const std::array<ScreenRow, 12>& ScreenTransitions::Rows() {
  // clang-format off
  static constexpr std::array<ScreenRow, 12> kRows = {{
    // screen or phase            entering it does                         section
    {Of::Screen, GameScreens::Startup,    nullptr,                          StartupSection},
    {Of::Screen, GameScreens::Logo,
     [](uint8_t) { State().ScreenTicks = kLogoStart; },                    LogoSection},
    {Of::Screen, GameScreens::TitleFade,
     [](uint8_t left) {
       State().ScreenTicks = left == GameScreens::Logo ? kTitleFadeStart : kTitleAtFullStrength;
     },                                                                     TitleFadeSection},
    {Of::Screen, GameScreens::TitleMenu,  [](uint8_t) { CreateMenuPages(); },    TitleMenuSection},
    {Of::Screen, GameScreens::Options,    [](uint8_t) { CreateOptionsArrow(); }, OptionsSection},
    {Of::Screen, GameScreens::InGame,     nullptr,                          InGameSection},
    {Of::Phase,  GamePhases::LevelSetUp,  [](uint8_t) { State().LevelComplete = 0; }, nullptr},
    {Of::Phase,  GamePhases::LevelRunning, nullptr,                         nullptr},
    // The frame that leaves the level opens the shop.
    {Of::Phase,  GamePhases::LeavingForShop, nullptr,
     [] { EnterPhase(GamePhases::ShopIntro); }},
    {Of::Phase,  GamePhases::ShopIntro,
     [](uint8_t) {
       OpenShop();
       State().PhaseTicks = kShopFadeStart;
     },                                                                     nullptr},
    {Of::Phase,  GamePhases::ShopOpen,    nullptr,                          ShopSection},
    {Of::Screen, GameScreens::Score,
     [](uint8_t) {
       Sprites()->Clear();
       StopMusic();
     },                                                                     ScoreSection},
  }};
  // clang-format on
  return kRows;
}

namespace {

void Enter(Of of, uint8_t value, uint8_t left) {
  ScreenState& state = ScreenTransitions::State();
  (of == Of::Screen ? state.GameScreen : state.GamePhase) = value;
  for (const ScreenRow& row : ScreenTransitions::Rows())
    if (row.of == of && row.value == value && row.enter) row.enter(left);
}

}  // namespace

bool ScreenRow::Holds() const {
  return (of == Of::Screen ? Screens().GameScreen : Screens().GamePhase) == value;
}

std::span<const ScreenRow> ScreenRows() {
  return ScreenTransitions::Rows();
}

void EnterScreen(uint8_t screen) {
  Enter(Of::Screen, screen, Screens().GameScreen);
}

void EnterPhase(uint8_t phase) {
  Enter(Of::Phase, phase, Screens().GamePhase);
}

void ReturnToTitleIfAsked() {
  if (Screens().ReturnToTitle != 1) return;
  Sprites()->Clear();
  ScreenTransitions::State().ReturnToTitle = 0;
  Enter(Of::Screen, GameScreens::TitleFade, kAnyScreen);
}
