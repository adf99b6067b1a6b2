// The score screen after the last level: money and bonuses appear line by
// line over the scrolling background, then the back button slides in.
#include <array>
#include <cstdint>
#include <string>

#include "game/base/overlay.h"
#include "game/base/sections.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "game/screens/level_layers.h"
#include "player/kampf.h"
#include "shop/shop_sprites.h"

namespace {

// A weapon's line is filled once, from its upgrade level; level 1 earns
// nothing. `bonus` holds levels 2, 3 and 4.
void FillOnce(int32_t& line, const std::array<int32_t, 3>& bonus, uint8_t level) {
  if (line == 0 && level >= 2 && level <= 4) line = bonus[level - 2];
}

void WorkOutPoints(ScoreState& s) {
  s.ScorePoints = Fighter().Money;  // in every frame
}
void WorkOutMiniGun(ScoreState& s) {
  FillOnce(s.ScoreMiniGun, {100, 500, 1300}, Fighter().MiniGunLevel);
}
void WorkOutLaser(ScoreState& s) {
  FillOnce(s.ScoreLaser, {200, 900, 2400}, Fighter().LaserLevel);
}
void WorkOutMissel(ScoreState& s) {
  FillOnce(s.ScoreMissel, {150, 700, 1800}, Fighter().MisselLevel);
}
void WorkOutPower(ScoreState& s) {
  // Only in the line's first frames, 381 to 389.
  if (Screens().PhaseTicks < 390)
    s.ScorePower = ClampedSum((int64_t(Fighter().MaxEnergy) - 100) / 10 * 250);
}
void WorkOutMega(ScoreState& s) {
  if (Fighter().MegaOwned == 1) s.ScoreMega = 700;
}

// The money line prints the money itself, the others their bonus.
// clang-format off
int32_t MoneyNumber(const ScoreState&) { return Fighter().Money; }
int32_t MiniGunNumber(const ScoreState& s) { return s.ScoreMiniGun; }
int32_t LaserNumber(const ScoreState& s) { return s.ScoreLaser; }
int32_t MisselNumber(const ScoreState& s) { return s.ScoreMissel; }
int32_t PowerNumber(const ScoreState& s) { return s.ScorePower; }
int32_t MegaNumber(const ScoreState& s) { return s.ScoreMega; }
// clang-format on

struct ScoreLine {
  const char* label;  // 100 x 40 at (300, y); its number at (450, y + 7)
  int y;
  int shownAfter;  // PhaseTicks
  int32_t (*number)(const ScoreState&);
  void (*workOut)(ScoreState&);
};

// clang-format off
const std::array<ScoreLine, 6> kScoreLines = {{
  // label       y    shown after  number          worked out by
  {"Points",     160, 100,         MoneyNumber,    WorkOutPoints},
  {"MinigunSE",  220, 170,         MiniGunNumber,  WorkOutMiniGun},
  {"LaserSE",    270, 240,         LaserNumber,    WorkOutLaser},
  {"MisselSE",   320, 310,         MisselNumber,   WorkOutMissel},
  {"PowerP",     370, 380,         PowerNumber,    WorkOutPower},
  {"MegaP",      420, 450,         MegaNumber,     WorkOutMega},
}};
// clang-format on

constexpr int kLabelX = 300, kNumberX = 450, kNumberDrop = 7;
constexpr int kTotalY = 480;
constexpr int kBackButtonTick = 600;

std::string Dollars(int32_t value) {
  return "$ " + std::to_string(value);
}

}  // namespace

void ScoreSection() {
  ScoreState& s = ScoreRoom::state_;
  int32_t& ticks = ScreenRoom::state_.PhaseTicks;
  if (ticks == 0) {
    CreateLevelLayers();
    // A barrage cut short by the last level's end counts as finished, so
    // that the mega line counts the weapon.
    if (Fighter().MegaBarrage == 1) FighterRoom::EndMegaBarrage();
  }
  if (ticks < kBackButtonTick) ticks = ticks + 1;
  DrawOverlay("Extro", 351, 20, 98, 93, FullStrength());
  DrawOverlay("Total", kLabelX, kTotalY, 100, 40, FullStrength());
  // The mega bonus is shown but does not count.
  s.ScoreTotal =
      ClampedSum(s.ScorePoints, s.ScoreLaser, s.ScoreMiniGun, s.ScoreMissel, s.ScorePower);

  // Printed before the values are worked out: a line's number follows one
  // frame after its label.
  TCanvas& canvas = TextCanvas(16);
  canvas.TextOut(kNumberX, kTotalY + kNumberDrop, Dollars(s.ScoreTotal));
  for (const ScoreLine& line : kScoreLines)
    if (ticks > line.shownAfter)
      canvas.TextOut(kNumberX, line.y + kNumberDrop, Dollars(line.number(s)));
  canvas.Release();

  for (const ScoreLine& line : kScoreLines) {
    if (ticks <= line.shownAfter) continue;
    DrawOverlay(line.label, kLabelX, line.y, 100, 40, FullStrength());
    line.workOut(s);
  }

  if (ticks == kBackButtonTick && s.ScoreBackCreated == 0) {
    new TBack(Sprites());
    s.ScoreBackCreated = 1;
  }
}
