/*
 * Drives the wave timer's tick, GegnerTTimer, and checks what it sends, how it re-times itself and
 * how a level ends. Most tests call the tick by hand: they write the wave state with SetState, run
 * the tick and read the result through Waves(), Fighter() and sprite counts. The tick reseeds the
 * random generator from the simulated clock, so a test foretells its draws by calling Randomize
 * and Random itself. That works only if the clock stands still between the forecast and the tick,
 * and the draws are made in the same order. The last tests let the timer run inside the frame
 * loop.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "enemies/tg1.h"
#include "enemies/tg10.h"
#include "enemies/tg11.h"
#include "enemies/tg12.h"
#include "enemies/tg13.h"
#include "enemies/tg14.h"
#include "enemies/tg15.h"
#include "enemies/tg16.h"
#include "enemies/tg2.h"
#include "enemies/tg3.h"
#include "enemies/tg4.h"
#include "enemies/tg5.h"
#include "enemies/tg6.h"
#include "enemies/tg7.h"
#include "enemies/tg8.h"
#include "enemies/tg9.h"
#include "game/base/sections.h"
#include "game/base/state.h"
#include "platform/random.h"
#include "platform/timers.h"
#include "support/fixtures.h"
#include "support/level_session.h"
#include "support/set_state.h"
#include "waves/bonus/bonus_carrier.h"
#include "waves/bosses/endg1.h"
#include "waves/bosses/endg2.h"
#include "waves/bosses/endg3.h"

namespace {

using Counter = int (*)(GameSession&);

// The enemy class of each wave kind, by kind 1 to 16.
const Counter kEnemiesOfKind[] = {
    nullptr,     Count<TG1>,  Count<TG2>,  Count<TG3>,  Count<TG4>,  Count<TG5>,
    Count<TG6>,  Count<TG7>,  Count<TG8>,  Count<TG9>,  Count<TG10>, Count<TG11>,
    Count<TG12>, Count<TG13>, Count<TG14>, Count<TG15>, Count<TG16>,
};

// A level with the fighter in control and the wave timer off: every tick in
// these tests is called by the test itself, at the session's current clock.
void ReadyForTicks(GameSession& g, int level) {
  FlyIn(g);
  SetState("Level", uint8_t(level));
  // Thirty waves are more than a hand-driven wave uses up, so the level end stays out of reach
  // unless a test lowers the count.
  SetState("WavesLeft", 30);
  // With the roll at 0 the tick makes no bonus draw, which leaves the wave kind or the group count
  // as its first draw.
  SetState("BonusRoll", 0);
}

// The state of a wave that was picked on this tick and has not spawned yet.
void WavePicked(int kind) {
  // WaveActive at 1 keeps the tick from picking a kind of its own, and WaveStarting at 1 makes it
  // draw the group count and send the first group.
  SetState("WaveActive", 1);
  SetState("WaveStarting", 1);
  SetState("Spawning", 1);
  SetState("WaveKind", uint8_t(kind));
}

// Sets the clock, one millisecond at a time, to the first moment from now on
// at which a tick's first draw Random(n) would give `wanted`.
void WaitForFirstDraw(GameSession& g, int n, int wanted) {
  // The loop covers ten seconds of clock. On success the generator has already given up its first
  // draw, so a caller must reseed before foretelling more. FAIL leaves only this helper; the
  // calling test goes on.
  for (int i = 0; i < 10000; ++i) {
    Randomize();
    if (Random(n) == wanted) return;
    g.sim().backend().advance(1);
  }
  FAIL() << "no clock gives " << wanted;
}

// What one kind must do: the milliseconds between its groups, the inclusive range of its group
// count and the enemies in each group.
struct WaveKindCase {
  int kind;
  int interval;
  int minGroups, maxGroups;
  int enemiesPerGroup;
};

const WaveKindCase kWaveKindCases[] = {
    {1, 1500, 2, 6, 1},  {2, 2000, 3, 5, 1},  {3, 500, 1, 10, 2},  {4, 1500, 4, 6, 1},
    {5, 5000, 3, 5, 5},  {6, 5000, 1, 3, 3},  {7, 2000, 2, 6, 2},  {8, 100, 10, 29, 1},
    {9, 2000, 2, 3, 1},  {10, 2000, 3, 5, 2}, {11, 1500, 2, 8, 1}, {12, 1000, 1, 1, 1},
    {13, 3000, 1, 3, 1}, {14, 3000, 5, 9, 1}, {15, 500, 8, 17, 1}, {16, 1500, 5, 9, 3},
};

// Follows one whole wave of each kind, tick by tick, from the first group to the closing of the
// wave.
TEST(GegnerTTimer, EachWaveKindSendsItsGroupsOneIntervalApart) {
  GameSession g;
  ReadyForTicks(g, 1);
  for (const WaveKindCase& c : kWaveKindCases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    // Sprites of the previous kind would spoil the totals below, which count from zero.
    g.form().DXSprite.Engine->Clear();
    SetState("WavesLeft", 30);
    WavePicked(c.kind);
    // The group count is the first draw after the tick's reseed.
    Randomize();
    // Both ends are included: kind 8 runs from 10 to 29, so the spread is 20 and the count is
    // Random(20) + 10. Kind 12 has a spread of 1 and always sends a single group.
    const int spread = c.maxGroups - c.minGroups + 1;
    const int groups = spread > 1 ? Random(spread) + c.minGroups : c.minGroups;

    GegnerTTimer();
    EXPECT_EQ(g.form().GegnerT.Interval(), c.interval);
    EXPECT_EQ(Waves().WaveStarting, 0);
    // The first group is already out when the tick returns, so a wave of 4 groups has 3 left.
    EXPECT_EQ(Waves().WaveEnemiesLeft, groups - 1);
    EXPECT_EQ(kEnemiesOfKind[c.kind](g), c.enemiesPerGroup) << "the first group comes at once";
    // Runs the remaining groups - 1 ticks. The wave must stay open before each of them and close
    // on the last; a wave of one group skips the loop, having closed on its first tick.
    for (int sent = 1; sent < groups; ++sent) {
      EXPECT_EQ(Waves().WavesLeft, 30) << "still open after group " << sent;
      EXPECT_EQ(Waves().WaveActive, 1);
      g.sim().backend().advance(c.interval);
      GegnerTTimer();
    }
    // Groups pile up, as nothing removes enemies between the ticks: kind 3 with 4 groups ends at 4
    // * 2 = 8.
    EXPECT_EQ(kEnemiesOfKind[c.kind](g), groups * c.enemiesPerGroup);
    EXPECT_EQ(Waves().WaveEnemiesLeft, 0);
    EXPECT_EQ(Waves().WavesLeft, 29) << "closed with its last group";
    EXPECT_EQ(Waves().WaveActive, 0);
    EXPECT_EQ(Waves().LastWaveKind, c.kind);
    EXPECT_EQ(g.form().GegnerT.Interval(), c.interval) << "until the next pick";
  }
}

TEST(GegnerTTimer, GroupCountsCoverTheirWholeRange) {
  GameSession g;
  ReadyForTicks(g, 1);
  for (const WaveKindCase& c : kWaveKindCases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    // One slot more than the highest count, so that a group count can be used as the index
    // directly.
    std::vector<bool> seen(c.maxGroups + 1, false);
    for (int t = 0; t < 400; ++t) {
      g.form().DXSprite.Engine->Clear();
      // The clock must move on each pass, or the reseed would repeat the same count 400 times.
      g.sim().backend().advance(7);
      SetState("WavesLeft", 30);
      WavePicked(c.kind);
      GegnerTTimer();
      // The tick has already taken the first group off, so it is added back.
      const int groups = Waves().WaveEnemiesLeft + 1;
      ASSERT_GE(groups, c.minGroups);
      // An ASSERT and not an EXPECT, because a larger count would index past the end of the vector
      // on the next line.
      ASSERT_LE(groups, c.maxGroups);
      seen[groups] = true;
    }
    for (int n = c.minGroups; n <= c.maxGroups; ++n) EXPECT_TRUE(seen[n]) << n << " groups";
  }
}

// Where a new enemy stands, with lane 0 for classes that have no Lane member.
struct Placement {
  double x, y;
  int32_t lane;
};

template <typename T>
std::vector<Placement> PlacementsOf(GameSession& g) {
  std::vector<Placement> placed;
  for (T* e : SpritesOf<T>(g)) {
    int32_t lane = 0;
    // The requires expression is settled at compile time for each T, so a class without Lane still
    // compiles and keeps the 0.
    if constexpr (requires { e->Lane; }) lane = e->Lane;
    placed.push_back({e->X, e->Y, lane});
  }
  return placed;
}

// A formation expected from one tick, listed in the order in which SpritesOf returns its members.
// A negative x means that x is not compared, as for kind 3.
struct FormationCase {
  int kind;
  std::vector<Placement> (*placements)(GameSession&);
  std::vector<Placement> expected;  // y relative to WaveBaseY for kind 6
  bool fromWaveBase;
};

TEST(GegnerTTimer, FormationsStandWhereTheirKindPutsThem) {
  const FormationCase cases[] = {
      {3, PlacementsOf<TG3>, {{-1, 192, 0}, {-1, 408, 0}}, false},
      {5,
       PlacementsOf<TG5>,
       {{800, 268, 0}, {850, 203, 0}, {850, 338, 0}, {900, 138, 0}, {900, 403, 0}},
       false},
      {6, PlacementsOf<TG6>, {{880, 126, 0}, {920, 0, 0}, {920, 252, 0}}, true},
      {7, PlacementsOf<TG7>, {{900, 10, 1}, {900, 523, 2}}, false},
      {10, PlacementsOf<TG10>, {{900, 213, 1}, {900, 310, 2}}, false},
  };
  GameSession g;
  ReadyForTicks(g, 1);
  for (const FormationCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    g.form().DXSprite.Engine->Clear();
    SetState("WavesLeft", 30);
    WavePicked(c.kind);
    // One tick on a cleared engine gives exactly one group, so the sprites found are the formation
    // and nothing else.
    GegnerTTimer();
    const std::vector<Placement> placed = c.placements(g);
    ASSERT_EQ(placed.size(), c.expected.size());
    for (size_t i = 0; i < placed.size(); ++i) {
      const Placement& e = c.expected[i];
      if (e.x >= 0) {
        EXPECT_EQ(placed[i].x, e.x) << "member " << i;
      }
      // Kind 6 hangs on a drawn base: with WaveBaseY at 100 its members must stand at 226, 100 and
      // 352. The other kinds have fixed heights.
      EXPECT_EQ(placed[i].y, e.y + (c.fromWaveBase ? Waves().WaveBaseY : 0)) << "member " << i;
      EXPECT_EQ(placed[i].lane, e.lane) << "member " << i;
    }
  }
}

TEST(GegnerTTimer, FormationBasesAreDrawnPerGroup) {
  struct Case {
    int kind;
    int range;
  };
  GameSession g;
  ReadyForTicks(g, 1);
  // Kind 16 has to come last, since the checks after the loop read the group left over from its
  // final tick.
  for (const Case c : {Case{6, 300}, Case{16, 400}}) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    int lowest = 1000, highest = -1;
    for (int t = 0; t < 300; ++t) {
      g.form().DXSprite.Engine->Clear();
      g.sim().backend().advance(13);
      SetState("WavesLeft", 30);
      WavePicked(c.kind);
      GegnerTTimer();
      lowest = std::min(lowest, Waves().WaveBaseY);
      highest = std::max(highest, Waves().WaveBaseY);
    }
    EXPECT_GE(lowest, 0);
    // Each end is checked with a margin of 20, as 300 draws need not hit the exact limits. For
    // range 300 the highest base must lie in 280 to 299, for range 400 in 380 to 399.
    EXPECT_LT(lowest, 20);
    EXPECT_LT(highest, c.range);
    EXPECT_GE(highest, c.range - 20);
  }
  std::vector<int32_t> slots;
  for (TG16* e : SpritesOf<TG16>(g)) {
    slots.push_back(e->Slot);
    EXPECT_EQ(e->BaseY, Waves().WaveBaseY);  // the group's base, given at construction
  }
  // Slots number the members of a group from 1, in the order they were created.
  EXPECT_EQ(slots, (std::vector<int32_t>{1, 2, 3}));
}

TEST(GegnerTTimer, TG2InTheUpperHalfDescends) {
  GameSession g;
  ReadyForTicks(g, 1);
  bool seenUpper = false, seenLower = false;
  for (int t = 0; t < 300; ++t) {
    g.form().DXSprite.Engine->Clear();
    g.sim().backend().advance(11);
    SetState("WavesLeft", 30);
    WavePicked(2);
    GegnerTTimer();
    TG2* e = The<TG2>(g);
    ASSERT_NE(e, nullptr);
    ASSERT_GE(e->Y, 50);
    ASSERT_LE(e->Y, 549);
    // The border belongs to the lower half: at Y 299 the enemy descends, at Y 300 it does not.
    ASSERT_EQ(e->Descend, e->Y < 300) << "Y " << e->Y;
    (e->Y < 300 ? seenUpper : seenLower) = true;
  }
  EXPECT_TRUE(seenUpper);
  EXPECT_TRUE(seenLower);
}

// The four kinds begin at 2 * level - 1, so level 1 picks from 1 to 4, level 2 from 3 to 6 and
// level 7 from 13 to 16. Neighbouring levels share two kinds.
TEST(GegnerTTimer, EachLevelPicksFromItsFourKinds) {
  GameSession g;
  ReadyForTicks(g, 1);
  for (int level = 1; level <= 7; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    SetState("Level", uint8_t(level));
    std::vector<int> seen(17, 0);
    for (int t = 0; t < 200; ++t) {
      g.form().DXSprite.Engine->Clear();
      g.sim().backend().advance(3);
      SetState("WaveActive", 0);
      SetState("WaveEnemiesLeft", 0);
      // No kind has the number 0, so no pick can be refused as a repeat.
      SetState("LastWaveKind", 0);
      SetState("WavesLeft", 30);
      Randomize();
      const int expected = Random(4) + 2 * level - 1;
      GegnerTTimer();
      ASSERT_EQ(Waves().WaveKind, expected);
      ++seen[Waves().WaveKind];
    }
    for (int kind = 1; kind <= 16; ++kind) {
      // Checked in both directions: each of the level's kinds must turn up within the 200 picks,
      // and no other kind may.
      const bool ofLevel = kind >= 2 * level - 1 && kind <= 2 * level + 2;
      EXPECT_EQ(seen[kind] > 0, ofLevel) << "kind " << kind;
    }
  }
}

TEST(GegnerTTimer, ARepeatedKindIsRefusedAndRetriedSoon) {
  for (const bool repeated : {true, false}) {
    SCOPED_TRACE(repeated ? "repeated" : "new kind");
    GameSession g;
    ReadyForTicks(g, 1);
    // A starting value other than 10, so that a 10 found later must have been set by the tick.
    g.form().GegnerT.SetInterval(1500);
    SetState("WaveActive", 0);
    SetState("WaveEnemiesLeft", 0);
    SetState("WavesLeft", 10);
    Randomize();
    const int picked = Random(4) + 1;
    // The remainder turns the picked kind into another of the level's four: 1 gives 2, and 4 wraps
    // round to 1. It can never equal the pick.
    SetState("LastWaveKind", repeated ? picked : picked % 4 + 1);

    GegnerTTimer();
    EXPECT_EQ(Waves().WaveKind, picked);
    if (repeated) {
      EXPECT_EQ(Waves().Spawning, 0);
      EXPECT_EQ(Waves().WaveActive, 0);
      EXPECT_EQ(g.form().GegnerT.Interval(), 10);
      EXPECT_EQ(Waves().WavesLeft, 9) << "a refused pick costs a wave";
      EXPECT_EQ(kEnemiesOfKind[picked](g), 0);
      EXPECT_EQ(Waves().LastWaveKind, picked);
    } else {
      EXPECT_EQ(Waves().Spawning, 1);
      // Of the kinds 1 to 4 only kind 3 comes in pairs.
      EXPECT_EQ(kEnemiesOfKind[picked](g), picked == 3 ? 2 : 1);
      EXPECT_NE(g.form().GegnerT.Interval(), 10);
      // A pick costs nothing until its wave closes. Kind 3 may draw a single group, and then the
      // wave closes on the picking tick and leaves 9 instead of 10.
      EXPECT_EQ(Waves().WavesLeft, Waves().WaveEnemiesLeft <= 0 ? 9 : 10);
    }
  }
}

// With BonusRoll not 0, a pick first replaces it with Random(5) + 1. A 3 launches a carrier and
// sets the roll back to 0; other results stay in place. The refused pick shows that the carrier
// does not depend on the wave being accepted.
TEST(GegnerTTimer, BonusRollIsMadeOnPicksAndThreeLaunchesACarrier) {
  struct Case {
    const char* name;
    uint8_t rollBefore;
    int wantedRoll;  // 1..5, or 0 for rolls that are off
    bool repeatKind;
    uint8_t rollAfter;
    int carriers;
  };
  const Case cases[] = {
      {"off", 0, 0, false, 0, 0},
      {"on, rolls 3", 1, 3, false, 0, 1},
      {"on, rolls 3 on a refused pick", 4, 3, true, 0, 1},
      {"on, rolls 5", 1, 5, false, 5, 0},
      {"on, rolls 1", 2, 1, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession g;
    ReadyForTicks(g, 1);
    // The roll is the draw plus 1, so a roll of 3 needs a first draw of 2.
    if (c.wantedRoll > 0) WaitForFirstDraw(g, 5, c.wantedRoll - 1);
    Randomize();
    // Throws away the draw that the tick spends on the roll, so that the next one matches its
    // pick. With rolls off there is no such draw to skip.
    if (c.rollBefore != 0) Random(5);
    const int picked = Random(4) + 1;
    SetState("WaveActive", 0);
    SetState("WaveEnemiesLeft", 0);
    SetState("LastWaveKind", c.repeatKind ? picked : 0);
    SetState("BonusRoll", c.rollBefore);

    GegnerTTimer();
    EXPECT_EQ(Waves().WaveKind, picked) << "the kind is drawn after the roll";
    EXPECT_EQ(Waves().BonusRoll, c.rollAfter);
    EXPECT_EQ(Count<TBonusG>(g), c.carriers);
  }
}

TEST(GegnerTTimer, NoRollWhileAWaveRuns) {
  GameSession g;
  ReadyForTicks(g, 1);
  WavePicked(1);
  GegnerTTimer();
  SetState("BonusRoll", 1);
  // Kind 1 has at most 6 groups, so 20 passes are ample. The loop stops once the wave closes,
  // because the next tick would pick and be free to roll.
  for (int i = 0; i < 20 && Waves().WaveActive == 1; ++i) {
    GegnerTTimer();
    ASSERT_EQ(Waves().BonusRoll, 1);
  }
}

// The tick that sends the last group only sets a closing pause of 3000. The next one ends the
// level, or keeps trying every 1000 while the fighter is not ready.
TEST(GegnerTTimer, LevelWithoutBossSendsTheFighterOffOneTickAfterTheLastGroup) {
  struct Case {
    int playerStateBefore;
    int playerStateAfter;
    bool waits;  // the fighter is not back in control: the level end is tried again
  };
  // Playing (1) turns into flying off (2). State 9 also stops the timer but is left as it is,
  // while 0, 3 and 10 keep the timer running for another try.
  const Case states[] = {{1, 2, false}, {0, 0, true}, {3, 3, true}, {9, 9, false}, {10, 10, true}};
  for (const int level : {1, 3, 5, 6}) {
    GameSession g;
    ReadyForTicks(g, level);
    for (const Case& s : states) {
      SCOPED_TRACE("level " + std::to_string(level) + ", PlayerState " +
                   std::to_string(s.playerStateBefore));
      // The session is shared by all states, and the case before may have left the fighter flying
      // off.
      SetState("PlayerState", PlayerStates::Playing);
      // The last group of the last wave is due.
      const int kind = 2 * level - 1;
      WavePicked(kind);
      SetState("WaveStarting", 0);
      SetState("WaveEnemiesLeft", 1);
      SetState("WavesLeft", 1);
      TTimer& timer = g.form().GegnerT;
      timer.SetInterval(1500);
      timer.SetEnabled(true);
      // Enemies of earlier cases are still in the engine, so only the growth of the count tells
      // something.
      const int before = kEnemiesOfKind[kind](g);

      GegnerTTimer();
      EXPECT_GT(kEnemiesOfKind[kind](g), before);
      EXPECT_EQ(Waves().WavesLeft, 0);
      // The wave stays marked active although its last group is out; a 0 here would let the next
      // tick pick again.
      EXPECT_EQ(Waves().WaveActive, 1);
      EXPECT_EQ(Waves().Spawning, 0);
      EXPECT_EQ(timer.Interval(), 3000);
      EXPECT_TRUE(timer.Enabled());
      EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing);

      // Set only now, so that the state is met by the tick that ends the level and not by the one
      // that sends the last group.
      SetState("PlayerState", s.playerStateBefore);
      const int afterLastGroup = kEnemiesOfKind[kind](g);
      g.sim().backend().advance(3000);
      GegnerTTimer();
      EXPECT_EQ(kEnemiesOfKind[kind](g), afterLastGroup) << "nothing more is sent";
      EXPECT_EQ(Waves().WaveKind, kind) << "no pick";
      // Each try at ending the level takes one more off, hence -1 here and -2 after the retry.
      EXPECT_EQ(Waves().WavesLeft, -1);
      EXPECT_EQ(Waves().WaveActive, s.waits ? 1 : 0);
      EXPECT_EQ(timer.Interval(), 1000);
      EXPECT_EQ(timer.Enabled(), s.waits);
      EXPECT_EQ(Fighter().PlayerState, s.playerStateAfter);
      if (!s.waits) continue;

      // A second later the fighter is back in control: the level ends.
      SetState("PlayerState", PlayerStates::Playing);
      g.sim().backend().advance(1000);
      GegnerTTimer();
      EXPECT_EQ(kEnemiesOfKind[kind](g), afterLastGroup) << "nothing more is sent";
      EXPECT_EQ(Waves().WaveKind, kind) << "no pick";
      EXPECT_EQ(Waves().WavesLeft, -2);
      EXPECT_EQ(Waves().WaveActive, 0);
      EXPECT_EQ(timer.Interval(), 1000);
      EXPECT_FALSE(timer.Enabled());
      EXPECT_EQ(Fighter().PlayerState, PlayerStates::FlyingOff);
    }
  }
}

// On a boss level there is no closing pause: the tick that brings the waves to 0 creates the boss,
// changes the music and switches the timer off.
TEST(GegnerTTimer, BossLevelCreatesItsBossWithTheEndMusic) {
  struct Case {
    int level;
    Counter bosses;
    int lastInterval;
  };
  const Case cases[] = {
      {2, Count<TEndG1>, 500}, {4, Count<TEndG2>, 2000}, {7, Count<TEndG3>, 3000}};
  const Counter allBosses[] = {Count<TEndG1>, Count<TEndG2>, Count<TEndG3>};
  for (const Case& c : cases) {
    for (const uint8_t sound : {0, 1}) {
      SCOPED_TRACE("level " + std::to_string(c.level) + ", SoundOn " + std::to_string(sound));
      GameSession g;
      ReadyForTicks(g, c.level);
      SetState("SoundOn", sound);
      const int kind = 2 * c.level - 1;
      WavePicked(kind);
      SetState("WaveStarting", 0);
      SetState("WaveEnemiesLeft", 1);
      SetState("WavesLeft", 1);
      TTimer& timer = g.form().GegnerT;
      timer.SetInterval(c.lastInterval);
      timer.SetEnabled(true);
      // Makes sure the level's music is loaded beforehand, so that finding the end music
      // afterwards proves a change.
      ASSERT_EQ(g.form().DXMusikList.Items.LoadedFile(), "Musik1.dxw");

      GegnerTTimer();
      EXPECT_EQ(c.bosses(g), 1);
      int total = 0;
      for (Counter count : allBosses) total += count(g);
      EXPECT_EQ(total, 1) << "only the level's own boss";
      EXPECT_FALSE(timer.Enabled());
      EXPECT_EQ(timer.Interval(), c.lastInterval);
      EXPECT_EQ(Waves().WavesLeft, 0);
      EXPECT_EQ(Waves().WaveActive, 0);
      EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing);
      EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "EndMusik.dxw");
      // The end music is loaded with sound on or off; SoundOn decides only whether it plays.
      EXPECT_EQ(g.form().DXMusikList.Items.Find("Musik")->Playing(), sound == 1);
    }
  }
}

TEST(GegnerTTimer, TheLastPickOfABossLevelStillLaunchesItsCarrier) {
  struct Case {
    int level;
    Counter bosses;
  };
  for (const Case& c : {Case{2, Count<TEndG1>}, Case{4, Count<TEndG2>}, Case{7, Count<TEndG3>}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    GameSession g;
    ReadyForTicks(g, c.level);
    WaitForFirstDraw(g, 5, 2);  // a roll of 3
    Randomize();
    Random(5);
    // The roll takes the first draw and the kind the second, so on level 4 the pick is Random(4) +
    // 7.
    const int picked = Random(4) + 2 * c.level - 1;
    // A refused pick brings the waves to 0.
    SetState("WaveActive", 0);
    SetState("WaveEnemiesLeft", 0);
    // Naming the coming pick as the last kind forces the refusal, which uses up the one wave left
    // without sending a group.
    SetState("LastWaveKind", picked);
    SetState("WavesLeft", 1);
    SetState("BonusRoll", 1);
    TTimer& timer = g.form().GegnerT;
    timer.SetEnabled(true);

    GegnerTTimer();
    EXPECT_EQ(Waves().WaveKind, picked);
    EXPECT_EQ(Waves().WavesLeft, 0);
    EXPECT_EQ(c.bosses(g), 1);
    EXPECT_EQ(Count<TBonusG>(g), 1) << "the carrier comes with the boss";
    EXPECT_EQ(Waves().BonusRoll, 0);
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 10) << "the refused pick's interval stays";
  }
}

// Pause and resume through the keys, in the frame loop, once the last group
// of the level is out: the wave timer comes back exactly as it was.
TEST(GegnerTTimer, APauseAtTheLevelEndResumesTheTimerAsItWas) {
  // A boss level must come back with its timer off, another level with it on, so both sorts are
  // run through the same steps.
  struct Case {
    int level;
    bool boss;
  };
  for (const Case c : {Case{1, false}, Case{3, false}, Case{2, true}, Case{4, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    GameSession g;
    ReadyForTicks(g, c.level);
    The<TKampf>(g)->Collisioned = false;  // nothing but the timer ends the level
    const int kind = 2 * c.level - 1;
    WavePicked(kind);
    SetState("WaveStarting", 0);
    SetState("WaveEnemiesLeft", 1);
    SetState("WavesLeft", 1);
    TTimer& timer = g.form().GegnerT;
    timer.SetInterval(1500);
    timer.SetEnabled(true);
    // At roughly 16 ms a frame, 200 frames are about 3.2 seconds, enough for the 1500 interval to
    // run out once.
    ASSERT_TRUE(g.runUntil([] { return Waves().WavesLeft == 0; }, 200));
    EXPECT_EQ(timer.Enabled(), !c.boss);

    g.form().Events().keyPress('p');
    ASSERT_FALSE(g.form().DXTimer.Enabled) << "paused";
    g.frames(300);  // far longer than the level's closing pause
    EXPECT_EQ(Waves().WavesLeft, 0) << "no tick while paused";
    EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing);
    g.form().Events().keyPress('p');
    ASSERT_TRUE(g.form().DXTimer.Enabled) << "resumed";
    EXPECT_EQ(timer.Enabled(), !c.boss);

    if (c.boss) {
      g.frames(300);
      EXPECT_EQ(Waves().WavesLeft, 0) << "the timer stays off: no second boss";
      EXPECT_EQ(Fighter().PlayerState, PlayerStates::Playing);
      EXPECT_LE(Count<TEndG1>(g) + Count<TEndG2>(g), 1);
    } else {
      EXPECT_TRUE(g.runUntil([] { return Fighter().PlayerState == PlayerStates::FlyingOff; }, 300))
          << "the level ends after the resume";
      // Exactly one closing tick has run since the last group; ticks made up for the pause would
      // have pushed this lower.
      EXPECT_EQ(Waves().WavesLeft, -1);
      EXPECT_FALSE(timer.Enabled());
    }
  }
}

// The wave timer running by itself through a short level 1.
struct TickRecord {
  int64_t at;
  bool picked;  // a pick was made (accepted or refused)
  bool accepted;
  int kind;
  // Both counts are of the kind that WaveKind names once the tick is over.
  int enemiesBefore, enemiesAfter;
  int interval;
  int wavesLeft;
  int playerState;
  bool enabled;
};

TEST(GegnerTTimer, ALevelRunsOnTheTimerAndEndsThreeSecondsAfterItsLastGroup) {
  GameSession g;
  StartLevel(g);
  SetState("WavesLeft", 5);
  std::vector<TickRecord> ticks;
  // Wraps the real tick so that each call the timer makes leaves a record of the state around it.
  g.form().GegnerT.OnTimer = [&] {
    TickRecord r{};
    r.at = g.sim().backend().nowMs();
    // Has to be read before the tick runs, since an accepted pick sets WaveActive.
    r.picked = Waves().WaveActive == 0;
    // The kind is not known until the tick has picked it, so all 16 are counted in advance.
    int before[17] = {};
    for (int k = 1; k <= 16; ++k) before[k] = kEnemiesOfKind[k](g);
    GegnerTTimer();
    r.accepted = r.picked && Waves().Spawning == 1;
    r.kind = Waves().WaveKind;
    r.enemiesBefore =
        Waves().WaveKind >= 1 && Waves().WaveKind <= 16 ? before[Waves().WaveKind] : 0;
    r.enemiesAfter =
        Waves().WaveKind >= 1 && Waves().WaveKind <= 16 ? kEnemiesOfKind[Waves().WaveKind](g) : 0;
    r.interval = g.form().GegnerT.Interval();
    r.wavesLeft = Waves().WavesLeft;
    r.playerState = Fighter().PlayerState;
    r.enabled = g.form().GegnerT.Enabled();
    ticks.push_back(r);
  };
  ASSERT_TRUE(g.runUntil([] { return Fighter().PlayerState == PlayerStates::Playing; }, 300));
  const int64_t enabledAt = g.sim().backend().nowMs();
  // Out of the enemies' way: nothing ends this level but the timer.
  The<TKampf>(g)->Collisioned = false;
  ASSERT_TRUE(g.runUntil([] { return Fighter().PlayerState == PlayerStates::FlyingOff; }, 20000));

  // The checks at the end look at the last two records, and size() - 2 would wrap round on a
  // shorter list.
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_EQ(ticks[0].at, enabledAt + 1000) << "one interval after the fly-in";
  EXPECT_TRUE(ticks[0].accepted) << "nothing to repeat yet";
  // Indexed by kind, with the same values as the first four rows of kWaveKindCases.
  const int kLevel1Intervals[] = {0, 1500, 2000, 500, 1500};
  int waves = 0, refused = 0;
  for (size_t i = 0; i < ticks.size(); ++i) {
    const TickRecord& t = ticks[i];
    SCOPED_TRACE("tick " + std::to_string(i) + " at " + std::to_string(t.at));
    if (i > 0) {
      const int64_t gap = t.at - ticks[i - 1].at;
      // The wait before a tick is the interval left behind by the tick before it.
      const int wanted = ticks[i - 1].interval;
      // Below a frame's length the timer is served at the next frame.
      if (wanted >= 16) {
        EXPECT_EQ(gap, wanted);
      } else {
        // After a refusal the interval is 10, so the next tick may come 10 to 25 ms later,
        // depending on where the frame falls.
        EXPECT_TRUE(gap >= wanted && gap < wanted + 16) << gap;
      }
    }
    EXPECT_GE(t.kind, 1);
    EXPECT_LE(t.kind, 4);
    if (t.accepted) {
      ++waves;
      EXPECT_GT(t.enemiesAfter, t.enemiesBefore) << "first group on the picking tick";
      // If the last wave has only one group, it closes on the picking tick, and the closing pause
      // of 3000 replaces the kind's own interval.
      EXPECT_EQ(t.interval, t.wavesLeft <= 0 ? 3000 : kLevel1Intervals[t.kind]);
    }
    if (t.picked && !t.accepted) {
      ++refused;
      EXPECT_EQ(t.interval, 10);
      // A pick is refused only for repeating the last kind, so the tick before must show the same
      // one.
      EXPECT_EQ(t.kind, ticks[i - 1].kind);
    }
    if (i + 1 < ticks.size()) {
      EXPECT_TRUE(t.enabled);
      EXPECT_EQ(t.playerState, 1);
    }
  }
  EXPECT_EQ(waves + refused, 5) << "every wave and every refusal uses one up";
  const TickRecord& last = ticks.back();
  const TickRecord& lastGroup = ticks[ticks.size() - 2];
  EXPECT_EQ(lastGroup.wavesLeft, 0);
  EXPECT_EQ(lastGroup.interval, 3000);
  EXPECT_EQ(last.at - lastGroup.at, 3000);
  EXPECT_EQ(last.wavesLeft, -1);
  EXPECT_EQ(last.enemiesAfter, last.enemiesBefore);
  EXPECT_EQ(last.playerState, 2);
  EXPECT_FALSE(last.enabled);
  EXPECT_EQ(last.interval, 1000);
}

// Every tick of the first 19 seconds of a level, and where its sprites stand,
// with the platform clock starting at `startClock`.
std::vector<std::string> WaveLog(int64_t startClock) {
  // Declared before the simulator, so the directory is removed only after the simulator that reads
  // from it is gone.
  TempDir dir;
  WriteFixtureData(dir);
  SimOptions options;
  options.dataDir = dir.path().string();
  // Far above the 1200 steps taken by hand below.
  options.frames = 1 << 30;
  options.startClockMs = startClock;
  Simulator sim(options);
  sim.step();
  SetState("GameScreen", GameScreens::InGame);
  SetState("GamePhase", GamePhases::LevelSetUp);
  SetState("Level", 7);  // the kinds that draw in their constructors too
  SetState("WavesLeft", 20);
  SetState("BonusRoll", 1);
  SetState("Lives", 3);
  SetState("Energy", 100);
  SetState("MaxEnergy", 100);
  SetState("ScrollSpeed", 60);
  SetState("Difficulty", Difficulties::Normal);
  SetState("WeaponSwitchAllowed", 1);
  SetState("MiniGunLevel", 1);
  SetState("LaserLevel", 1);
  SetState("MisselLevel", 1);
  sim.form().GegnerT.SetInterval(1000);
  sim.form().DXMusikList.Items.LoadFromFile("Musik1.dxw");
  std::vector<std::string> log;
  sim.form().GegnerT.OnTimer = [&] {
    // The tick goes first, so each line shows its outcome, including where the newly created
    // sprites stand.
    GegnerTTimer();
    std::string line = std::to_string(sim.backend().nowMs()) + " kind " +
                       std::to_string(Waves().WaveKind) + " left " +
                       std::to_string(Waves().WaveEnemiesLeft) + " roll " +
                       std::to_string(Waves().BonusRoll) + ":";
    for (TSprite* s : sim.form().DXSprite.Engine->Sprites())
      line += " " + std::to_string(int(s->X)) + "," + std::to_string(int(s->Y));
    log.push_back(line);
  };
  // 1200 frames of about 16 ms make up the 19 seconds.
  for (int i = 0; i < 1200; ++i) sim.step();
  return log;
}

TEST(GegnerTTimer, TheSameStartClockGivesTheSameWaves) {
  const std::vector<std::string> a = WaveLog(5000);
  const std::vector<std::string> b = WaveLog(5000);
  // This clock starts one second short of 24 hours (86,400,000 ms), so the run also passes that
  // mark.
  const std::vector<std::string> c = WaveLog(86'399'000);
  // Two empty logs would be equal as well, so the comparison counts only if enough ticks were
  // recorded.
  ASSERT_GT(a.size(), 8u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
