// Whatever the game state holds, a frame either runs or raises the platform's
// error; it never crashes. Runs under the sanitizers in the test command.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "platform/surface.h"
#include "support/fixtures.h"
#include "support/game_screen.h"
#include "support/level_session.h"
#include "support/param_name.h"
#include "support/session_access.h"
#include "support/set_state.h"

namespace {

int64_t AnyValueOf(const StateVariable& v, std::mt19937& rng) {
  // Mostly small values, where the game's states live, sometimes anything.
  if (rng() % 4) return int64_t(rng() % 12) - 1;
  switch (v.type) {
    case StateVariable::Type::Byte:
      return rng() % 256;
    case StateVariable::Type::SignedByte:
      return int64_t(rng() % 256) - 128;
    case StateVariable::Type::Int:
      return int64_t(int32_t(rng()));
  }
  return 0;
}

TEST(Robustness, RandomGameStatesNeverCrashTheFrame) {
  std::mt19937 rng(20261218);
  const auto& vars = StateVariables();
  int errors = 0;
  for (int round = 0; round < 12; ++round) {
    // Start a game, then scramble a few variables now and then while keys
    // are held and released at random.
    std::vector<ScriptLine> script;
    const Key keys[] = {Key::Up, Key::Down, Key::Left, Key::Right, Key::Space, Key::Return, Key::M};
    for (int f = 5; f < 600; f += 7) {
      ScriptLine line;
      line.frame = f;
      line.kind = rng() % 2 ? ScriptLine::Kind::Down : ScriptLine::Kind::Up;
      line.key = keys[rng() % std::size(keys)];
      script.push_back(line);
    }
    GameSession g(script);
    g.frames(1);
    SetState("GameScreen", uint8_t(2 + round % 5));
    try {
      for (int f = 0; f < 600; ++f) {
        if (f % 25 == 0) {
          const StateVariable& v = vars[rng() % vars.size()];
          if (std::string(v.name) != "GameScreen" || rng() % 3 == 0) v.set(AnyValueOf(v, rng));
        }
        g.frames(1);
      }
    } catch (const EPlatformError&) {
      ++errors;  // a lookup of a name that a scrambled state asked for
    }
  }
  // Most rounds must run through; a crash would have ended the test binary.
  EXPECT_LT(errors, 12);
}

// Start-up loads the pictures again, replacing the list; a sprite of the game
// left on the screen would then draw, and be traced, from freed pictures.
TEST(Robustness, StartUpEnteredDuringAGameBeginsWithoutItsSprites) {
  GameSession g;
  FlyIn(g);
  ASSERT_GT(Engine(g)->Sprites().size(), 0u);
  FindStateVariable("GameScreen")->set(GameScreens::Startup);  // as --set F:GameScreen=0 does
  g.frames(1);
  EXPECT_TRUE(TheGameIsOn(GameScreens::Logo));
  EXPECT_TRUE(Engine(g)->Sprites().empty());
  g.frames(2);  // drawn and traced again
  EXPECT_FALSE(g.sim().traceRecord().empty());
}

TEST(Robustness, TheSimulatorSetsStartUpDuringAGameAndPlaysOn) {
  const SimRun run = RunSim("--data " + std::string(TESSARIL_DATA_DIR) + " --frames 1100 --keys " +
                            std::string(TESSARIL_RECORDINGS_DIR) +
                            "/level1.keys --set 1000:GameScreen=0 --trace /dev/null");
  EXPECT_EQ(run.status, 0) << run.out;
}

// A value set at either end of its int32 range: the game's sums stay at that
// end instead of overflowing (which the sanitizer build stops at), and what
// follows in play is what the value says.
struct ExtremeCase {
  std::string name;
  const char* variable;
  int32_t value;
  std::function<void()> expect;  // at the end of the run
  // In play from frame 1000 on, and set again in case the game changed it.
  std::vector<int> setAt = {1000, 2000, 3000};
};

class ExtremeValue : public ::testing::TestWithParam<ExtremeCase> {};

TEST_P(ExtremeValue, TheRecordedLevelPlaysOnWithIt) {
  const ExtremeCase& c = GetParam();
  std::ifstream file(std::string(TESSARIL_RECORDINGS_DIR) + "/level1.keys");
  std::stringstream keys;
  keys << file.rdbuf();
  SimOptions options;
  options.dataDir = TESSARIL_DATA_DIR;
  options.frames = 4000;
  options.script = ParseKeyScript(keys.str(), "level1.keys");
  for (int frame : c.setAt)
    options.assignments.push_back(
        ParseAssignment(std::to_string(frame) + ":" + c.variable + "=" + std::to_string(c.value)));
  Simulator sim(std::move(options));
  sim.run(nullptr);
  EXPECT_TRUE(TheGameIsOn(GameScreens::InGame));
  c.expect();
}

INSTANTIATE_TEST_SUITE_P(
    AtTheEnds, ExtremeValue,
    ::testing::Values(ExtremeCase{"MoneyAtTheTopStaysThereAsEnemiesPay", "Money", INT32_MAX,
                                  [] { EXPECT_EQ(Fighter().Money, INT32_MAX); }},
                      ExtremeCase{"WavesLeftAtTheBottomEndsTheLevel", "WavesLeft", INT32_MIN,
                                  [] { EXPECT_LT(Waves().WavesLeft, 0); }},
                      ExtremeCase{"EnergyAtTheBottomLetsTheNextHitDestroyTheFighter", "Energy",
                                  INT32_MIN,
                                  [] { EXPECT_LE(Fighter().Energy, Fighter().MaxEnergy); }},
                      // Set for the last frame, which draws the power bar that wide.
                      ExtremeCase{"EnergyAtTheTopDrawsTheBarToTheEdge",
                                  "Energy",
                                  INT32_MAX,
                                  [] { EXPECT_GT(Fighter().Energy, Fighter().MaxEnergy); },
                                  {3000, 4000}},
                      ExtremeCase{"MaxEnergyAtTheTop", "MaxEnergy", INT32_MAX, [] {}},
                      ExtremeCase{"MaxEnergyAtTheBottom", "MaxEnergy", INT32_MIN, [] {}},
                      ExtremeCase{"WaveEnemiesLeftAtTheBottom", "WaveEnemiesLeft", INT32_MIN,
                                  [] { EXPECT_LE(Waves().WaveEnemiesLeft, 0); }}),
    ByName{});

TEST(Robustness, TheScoreScreenSumsExtremeLinesWithoutWrapping) {
  GameSession g;
  g.frames(1);
  SetState("GameScreen", GameScreens::Score);
  SetState("PhaseTicks", 385);  // the energy line is worked out
  SetState("Money", INT32_MAX);
  SetState("ScoreLaser", INT32_MAX);
  SetState("MaxEnergy", INT32_MAX);
  g.frames(2);
  EXPECT_EQ(Score().ScorePower, INT32_MAX);
  EXPECT_EQ(Score().ScoreTotal, INT32_MAX);
  SetState("MaxEnergy", INT32_MIN);
  SetState("ScoreLaser", INT32_MIN);
  SetState("Money", INT32_MIN);
  SetState("PhaseTicks", 385);
  g.frames(2);
  EXPECT_EQ(Score().ScorePower, INT32_MIN);
  EXPECT_EQ(Score().ScoreTotal, INT32_MIN);
}

TEST(Robustness, ARectangleBeyondTheIntRangeEndsAtItsEdge) {
  const TRect bar = Bounds(350, 15, INT32_MAX, 20);
  EXPECT_EQ(bar.Right, INT32_MAX);
  EXPECT_EQ(bar.Width(), INT32_MAX - 350);
  const TRect wide = Bounds(-100, INT32_MIN, INT32_MAX, INT32_MIN);
  EXPECT_EQ(wide.Width(), INT32_MAX);
  EXPECT_EQ(wide.Bottom, INT32_MIN);
  EXPECT_EQ(Bounds(350, 15, 100, 20).Width(), 100);  // in the game's range, plain sums
}

TEST(Robustness, ASizeBeyondTheIntRangeEndsAtItsEdge) {
  struct Case {
    TRect rect;
    int width, height;
  };
  const Case cases[] = {
      {{INT32_MIN, 0, INT32_MAX, 1}, INT32_MAX, 1},   // a difference past the top
      {{1, INT32_MAX, 0, INT32_MIN}, -1, INT32_MIN},  // past the bottom
      {{-1, 0, INT32_MAX - 1, 0}, INT32_MAX, 0},      // just reaching the top
      {{1, 0, INT32_MIN + 1, 0}, INT32_MIN, 0},       // just reaching the bottom
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rect.Width(), c.width) << c.rect.Left << ".." << c.rect.Right;
    EXPECT_EQ(c.rect.Height(), c.height) << c.rect.Top << ".." << c.rect.Bottom;
  }
}

}  // namespace
