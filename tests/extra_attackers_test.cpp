#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "enemies/gschuss.h"
#include "enemies/tg15.h"
#include "game/base/state.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/set_state.h"

namespace {

// A crossing shot of level 3 in the frame it was made: the frame handler
// creates it after the sprites have moved, so it still stands at X 800.
int NewCrossingShots(GameSession& g) {
  int n = 0;
  for (TGSchuss* s : SpritesOf<TGSchuss>(g))
    if (s->X == 800) {
      ++n;
      EXPECT_EQ(s->Motion, 2);
      EXPECT_EQ(s->Image, g.form().DXImageList.Items.Find("E1S"));
      EXPECT_EQ(s->Damage, Options().Difficulty * 10);
      EXPECT_GE(s->Y, 0);
      EXPECT_LE(s->Y, 579);
    }
  return n;
}

// A TG15 in the frame it was made stands where its constructor put it.
int NewTG15s(GameSession& g) {
  int n = 0;
  for (TG15* e : SpritesOf<TG15>(g))
    if (e->X == 950) ++n;
  return n;
}

// Frames (counted from 1) in which an extra attacker came, up to `frames`.
std::vector<int> ArrivalFrames(GameSession& g, int frames, int (*arrivals)(GameSession&)) {
  std::vector<int> at;
  for (int frame = 1; frame <= frames; ++frame) {
    g.frames(1);
    const int n = arrivals(g);
    for (int i = 0; i < n; ++i) at.push_back(frame);
  }
  return at;
}

// The fighter is in control and the wave timer off, so that only the frame
// rhythm makes attackers.
void OnLevel(GameSession& g, int level, int wavesLeft, uint8_t spawnTicks) {
  FlyIn(g);
  SetState("Difficulty", Difficulties::Normal);
  SetState("Level", uint8_t(level));
  SetState("WavesLeft", wavesLeft);
  SetState("SpawnTicks", spawnTicks);
  // Out of the attackers' way, so that the test is about their coming only.
  The<TKampf>(g)->Collisioned = false;
}

struct RhythmCase {
  int level;
  uint8_t spawnTicks;
  int frames;
  std::vector<int> arrivals;
};

TEST(ExtraAttackers, ComeOnAFrameRhythmWhileWavesRemain) {
  const RhythmCase cases[] = {
      {3, 0, 230, {75, 150, 225}},
      {3, 148, 80, {1, 76}},
      {3, 152, 130, {127}},  // up through 254, wraps to 0 and on to 150
      {3, 1, 300, {}},       // odd counts never meet 150
      {7, 0, 310, {100, 200, 300}},
      {7, 99, 105, {1, 101}},
      {7, 101, 260, {255}},  // up to 255, wraps to 0 and on to 100
  };
  for (const RhythmCase& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " from SpawnTicks " +
                 std::to_string(c.spawnTicks));
    GameSession g;
    OnLevel(g, c.level, 30, c.spawnTicks);
    const std::vector<int> at =
        ArrivalFrames(g, c.frames, c.level == 3 ? NewCrossingShots : NewTG15s);
    EXPECT_EQ(at, c.arrivals);
    if (c.level == 3) {
      EXPECT_EQ(Enemies().EnemyShotKind, c.arrivals.empty() ? 0 : 11);
      EXPECT_TRUE(SpritesOf<TG15>(g).empty());
    }
  }
}

TEST(ExtraAttackers, TheCrossingShotFliesLeftAtAQuarterPixelPerMillisecond) {
  GameSession g;
  OnLevel(g, 3, 30, 148);
  g.frames(1);
  const std::vector<TGSchuss*> shots = SpritesOf<TGSchuss>(g);
  ASSERT_EQ(shots.size(), 1u);
  TGSchuss* shot = shots[0];
  const double y = shot->Y;
  g.frames(10);
  EXPECT_DOUBLE_EQ(shot->X, 800 - 0.25 * 16 * 10);
  EXPECT_EQ(shot->Y, y) << "straight across";
}

TEST(ExtraAttackers, CountTwoAFrameOnLevel3AndOneOnLevel7) {
  struct Case {
    int level;
    uint8_t from;
    int frames;
    uint8_t to;
  };
  const Case cases[] = {{3, 0, 10, 20}, {3, 250, 5, 4}, {7, 0, 10, 10}, {7, 250, 10, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    GameSession g;
    OnLevel(g, c.level, 30, c.from);
    g.frames(c.frames);
    EXPECT_EQ(Waves().SpawnTicks, c.to);
  }
}

TEST(ExtraAttackers, NoneOnOtherLevelsOrOnceTheWavesAreUsedUp) {
  struct Case {
    int level;
    int wavesLeft;
  };
  const Case cases[] = {{1, 30}, {2, 30}, {4, 30}, {5, 30}, {6, 30},
                        {3, 0},  {3, -1}, {7, 0},  {7, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", WavesLeft " + std::to_string(c.wavesLeft));
    GameSession g;
    OnLevel(g, c.level, c.wavesLeft, 148);
    g.frames(120);
    EXPECT_EQ(Waves().SpawnTicks, 148) << "the count stands still";
    EXPECT_TRUE(SpritesOf<TGSchuss>(g).empty());
    EXPECT_TRUE(SpritesOf<TG15>(g).empty());
  }
}

TEST(ExtraAttackers, StopAsSoonAsTheLastWaveIsOut) {
  GameSession g;
  OnLevel(g, 3, 1, 0);
  g.frames(74);
  SetState("WavesLeft", 0);
  g.frames(10);
  EXPECT_TRUE(SpritesOf<TGSchuss>(g).empty());
  EXPECT_EQ(Waves().SpawnTicks, 148);
}

TEST(ExtraAttackers, RunDuringTheFlyInToo) {
  GameSession g;
  StartLevel(g);
  SetState("Level", 3);
  SetState("SpawnTicks", 0);
  int shots = 0;
  for (int frame = 1; frame <= 75; ++frame) {
    g.frames(1);
    if (frame < 75) {
      ASSERT_EQ(Fighter().PlayerState, PlayerStates::FlyingIn)
          << "still flying in at frame " << frame;
    }
    shots += NewCrossingShots(g);
  }
  EXPECT_EQ(shots, 1);
}

}  // namespace
