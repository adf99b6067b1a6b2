// Whatever the game state holds, a frame either runs or raises the platform's
// error; it never crashes. Runs under the sanitizers in the test command.
#include <gtest/gtest.h>

#include <random>

#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/session_access.h"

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
    GameScreen = uint8_t(2 + round % 5);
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
  EXPECT_EQ(GameScreen, GameScreens::Logo);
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

}  // namespace
