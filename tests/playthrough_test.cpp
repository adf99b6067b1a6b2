// Whole stretches of a game through the real frame loop and wave timer, keys
// only (and a little help with the fighter's energy), from the menu on.
#include <gtest/gtest.h>

#include "enemies/gschuss.h"
#include "game/base/state.h"
#include "support/fixtures.h"
#include "support/game_screen.h"
#include "support/level_session.h"
#include "support/param_name.h"
#include "support/set_state.h"
#include "waves/bosses/endg3.h"

namespace {

// Runs frames, keeping the fighter alive, until pred() or `limit` frames.
template <typename Pred>
bool PlayUntil(GameSession& g, Pred pred, int limit) {
  for (int i = 0; i < limit && !pred(); ++i) {
    if (Fighter().Energy < 50) SetState("Energy", 100);
    g.frames(1);
  }
  return pred();
}

// From a cold start to the first level, through the logo and the menu.
void StartFromTheMenu(GameSession& g) {
  ASSERT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::TitleMenu; }, 400));
  g.frames(70);  // the pages come to rest on "Start"
  Hold(g, Key::Return, true);
  ASSERT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::InGame; }, 200));
  Hold(g, Key::Return, false);
}

TEST(Playthrough, FirstLevelToTheShopAndOnToLevelTwo) {
  GameSession g;
  StartFromTheMenu(g);
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "Musik1.dxw");
  SetState("WavesLeft", 3);  // a short first level
  Hold(g, Key::Space, true);
  ASSERT_TRUE(PlayUntil(
      g, [] { return Fighter().PlayerState == PlayerStates::Playing; }, 200));
  EXPECT_TRUE(g.form().GegnerT.Enabled());

  // The waves come and go; the fighter is sent off and the shop opens.
  ASSERT_TRUE(PlayUntil(
      g, [] { return Fighter().PlayerState == PlayerStates::FlyingOff; }, 3000));
  EXPECT_LE(Waves().WavesLeft, 0);
  ASSERT_TRUE(PlayUntil(
      g, [] { return Screens().GamePhase == GamePhases::ShopIntro; }, 300));
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "ShopMusik.dxw");
  Hold(g, Key::Space, false);
  ASSERT_TRUE(PlayUntil(
      g, [] { return Screens().GamePhase == GamePhases::ShopOpen; }, 1000));

  // The cursor starts on the next-level item: Return takes it.
  ASSERT_TRUE(PlayUntil(
      g, [] { return Shop().ShopCursorCreated == 1; }, 200));
  g.frames(20);
  EXPECT_EQ(Shop().ShopMessage, ShopMessages::NextLevel);
  Hold(g, Key::Return, true);
  ASSERT_TRUE(PlayUntil(
      g, [] { return Waves().Level == 2; }, 100));
  Hold(g, Key::Return, false);
  g.frames(1);
  EXPECT_TRUE(TheGameIsOn(GameScreens::InGame));
  EXPECT_EQ(Screens().GamePhase, GamePhases::LevelRunning);
  EXPECT_EQ(Waves().WavesLeft, 30);
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "Musik2.dxw");
  EXPECT_NE(The<TKampf>(g), nullptr);
  EXPECT_EQ(SpritesOf<THint>(g).size(), 3u);
}

TEST(Playthrough, LastBossToTheScoreScreenAndBackToTheTitle) {
  GameSession g;
  StartFromTheMenu(g);
  SetState("Level", 7);
  SetState("WavesLeft", 1);
  Hold(g, Key::Space, true);
  ASSERT_TRUE(PlayUntil(
      g, [&g] { return !SpritesOf<TEndG3>(g).empty(); }, 4000));
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "EndMusik.dxw");

  // Wear the boss down to its last hit point; the fighter's fire does the rest.
  SpritesOf<TEndG3>(g).front()->HitPoints = 1;
  ASSERT_TRUE(PlayUntil(
      g, [] { return Fighter().PlayerState == PlayerStates::Parked; }, 3000));
  ASSERT_TRUE(PlayUntil(
      g, [] { return Screens().GameScreen == GameScreens::Score; }, 3000));
  Hold(g, Key::Space, false);
  EXPECT_FALSE(g.form().DXMusikList.Items.Find("Musik")->Playing());

  // The lines come one by one; the back button, then Return, ends it.
  ASSERT_TRUE(g.runUntil([] { return Score().ScoreBackCreated == 1; }, 700));
  EXPECT_EQ(Score().ScoreTotal, Score().ScorePoints + Score().ScoreLaser + Score().ScoreMiniGun +
                                    Score().ScoreMissel + Score().ScorePower);
  Hold(g, Key::Return, true);
  ASSERT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::TitleMenu; }, 10));
  EXPECT_EQ(SpritesOf<TEndG3>(g).size(), 0u);
}

// Enemies of the waves, without their shots.
int Enemies(GameSession& g) {
  int n = 0;
  for (TGegner* e : SpritesOf<TGegner>(g))
    if (!dynamic_cast<TGSchuss*>(e)) ++n;
  return n;
}

// Runs frames with the fighter out of the enemies' way until pred() or
// `limit` frames: nothing but the test decides when it explodes.
template <typename Pred>
bool RunUntouched(GameSession& g, Pred pred, int limit) {
  for (int i = 0; i < limit && !pred(); ++i) {
    if (Fighter().PlayerState == PlayerStates::Playing)
      if (TKampf* fighter = The<TKampf>(g)) fighter->Collisioned = false;
    g.frames(1);
  }
  return pred();
}

// The fighter is hit `explosions` times, each 150 ms before a tick of the
// wave timer, from the tick that would end its one-wave level on.
struct ExplodingAtTheEndCase {
  const char* name;
  int level;
  int lives;
  int explosions;
  bool gameOver;
};

void PrintTo(const ExplodingAtTheEndCase& c, std::ostream* os) {
  *os << c.name;
}

class LevelEnd : public ::testing::TestWithParam<ExplodingAtTheEndCase> {};

TEST_P(LevelEnd, AFighterExplodingWhenTheWavesRunOutStillEndsTheLevel) {
  const ExplodingAtTheEndCase& c = GetParam();
  GameSession g;
  StartFromTheMenu(g);
  SetState("Level", uint8_t(c.level));
  SetState("WavesLeft", 1);
  SetState("Lives", int8_t(c.lives));
  TTimer& timer = g.form().GegnerT;
  ASSERT_TRUE(RunUntouched(
      g, [] { return Waves().WavesLeft == 0; }, 3000))
      << "the last group is out";
  const int waveKind = Waves().WaveKind;

  for (int i = 0; i < c.explosions; ++i) {
    SCOPED_TRACE("explosion " + std::to_string(i + 1));
    ASSERT_TRUE(timer.Enabled());
    ASSERT_TRUE(RunUntouched(
        g, [&] { return timer.DueMs() - g.sim().backend().nowMs() <= 150; }, 300));
    ASSERT_EQ(Fighter().PlayerState, PlayerStates::Playing);
    The<TKampf>(g)->Explode();
    const int64_t tickAt = timer.DueMs();
    const int wavesLeft = Waves().WavesLeft;
    const int enemies = Enemies(g);
    ASSERT_TRUE(g.runUntil([&] { return Waves().WavesLeft != wavesLeft; }, 20)) << "the tick came";
    EXPECT_EQ(Fighter().PlayerState, PlayerStates::Exploding);
    EXPECT_EQ(Waves().WaveActive, 1) << "no wave is picked";
    EXPECT_EQ(Waves().Spawning, 0);
    EXPECT_EQ(Waves().WaveKind, waveKind);
    EXPECT_TRUE(timer.Enabled()) << "the level end is tried again";
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_EQ(timer.DueMs(), tickAt + 1000);
    // The explosion runs its course; nothing new comes meanwhile.
    ASSERT_TRUE(g.runUntil(
        [&] { return Fighter().PlayerState != PlayerStates::Exploding || Enemies(g) > enemies; },
        100));
    EXPECT_LE(Enemies(g), enemies);
    EXPECT_EQ(Fighter().PlayerState, c.gameOver && i + 1 == c.explosions ? 9 : 1);
  }

  // The next tick, a second after the last, ends the level as usual.
  const int wavesLeft = Waves().WavesLeft;
  ASSERT_TRUE(RunUntouched(
      g, [&] { return Waves().WavesLeft != wavesLeft; }, 80));
  EXPECT_EQ(Waves().WavesLeft, -1 - c.explosions);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000);
  EXPECT_EQ(Waves().WaveActive, 0);
  EXPECT_EQ(Waves().WaveKind, waveKind);
  if (c.gameOver) {
    EXPECT_EQ(Fighter().PlayerState, PlayerStates::GameOver);
    Hold(g, Key::Return, true);
    EXPECT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::TitleMenu; }, 400))
        << "back to the title";
    return;
  }
  EXPECT_EQ(Fighter().PlayerState, PlayerStates::FlyingOff) << "sent off";
  ASSERT_TRUE(g.runUntil([] { return Screens().GamePhase == GamePhases::ShopIntro; }, 300))
      << "the shop opens";
  EXPECT_EQ(g.form().DXMusikList.Items.LoadedFile(), "ShopMusik.dxw");
}

INSTANTIATE_TEST_SUITE_P(Playthrough, LevelEnd,
                         ::testing::Values(ExplodingAtTheEndCase{"Level1", 1, 3, 1, false},
                                           ExplodingAtTheEndCase{"Level3", 3, 3, 1, false},
                                           ExplodingAtTheEndCase{"Level5", 5, 3, 1, false},
                                           ExplodingAtTheEndCase{"Level6", 6, 3, 1, false},
                                           ExplodingAtTheEndCase{"TwiceInARow", 1, 3, 2, false},
                                           ExplodingAtTheEndCase{"LastLifeLost", 1, 0, 1, true}),
                         ByName());

// From the end of a level into the shop, until its cursor can be moved.
void IntoTheShop(GameSession& g) {
  ASSERT_TRUE(PlayUntil(
      g, [] { return Screens().GamePhase == GamePhases::ShopIntro; }, 3000));
  ASSERT_TRUE(g.runUntil([] { return Shop().ShopCursorCreated == 1; }, 1000));
}

// A key of the shop cursor pressed once, after the cursor's 200 ms lock.
void Tap(GameSession& g, Key key) {
  g.frames(13);
  Hold(g, key, true);
  g.frames(1);
  Hold(g, key, false);
}

// The cursor on the next-level item; `level` stands for the level just played.
void NextLevel(GameSession& g, int level) {
  SetState("Level", uint8_t(level));
  ASSERT_EQ(Shop().ShopMessage, ShopMessages::NextLevel) << "on the next-level item";
  Tap(g, Key::Return);
  ASSERT_EQ(Waves().Level, level + 1);
  ASSERT_EQ(Screens().GamePhase, GamePhases::LevelRunning)
      << "built in the frame the shop was left";
}

void ThroughTheShop(GameSession& g, int level) {
  IntoTheShop(g);
  NextLevel(g, level);
}

// Level 7 on a single wave; the boss is worn down to its last hit point and
// the fighter's fire does the rest, until the score screen begins.
void BeatTheLastBoss(GameSession& g) {
  ASSERT_EQ(Waves().Level, 7);
  SetState("WavesLeft", 1);
  Hold(g, Key::Space, true);
  ASSERT_TRUE(PlayUntil(
      g, [&g] { return !SpritesOf<TEndG3>(g).empty(); }, 4000));
  SpritesOf<TEndG3>(g).front()->HitPoints = 1;
  ASSERT_TRUE(PlayUntil(
      g, [] { return Screens().GameScreen == GameScreens::Score; }, 6000));
  Hold(g, Key::Space, false);
}

// The game left with Escape, back on the title's menu.
void LeaveWithEscape(GameSession& g) {
  g.form().Events().keyDown(VirtualKeyCode(Key::Escape));
  ASSERT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::TitleMenu; }, 400));
}

// Crossing shots of level 3 made in this frame: they still stand at X 800.
int NewCrossingShots(GameSession& g) {
  int n = 0;
  for (TGSchuss* s : SpritesOf<TGSchuss>(g)) n += s->X == 800 && s->Motion == 2;
  return n;
}

TEST(Playthrough, Level3OfASecondGameGetsItsCrossingShotsAfterAGameThatReachedLevel7) {
  GameSession g;
  StartFromTheMenu(g);
  SetState("WavesLeft", 1);
  ThroughTheShop(g, 6);
  ASSERT_EQ(Waves().Level, 7);
  // Level 7 counts its extra attackers one a frame; it is left on an odd count.
  ASSERT_TRUE(PlayUntil(
      g, [] { return Fighter().PlayerState == PlayerStates::Playing; }, 200));
  ASSERT_TRUE(PlayUntil(
      g, [] { return Waves().SpawnTicks % 2 == 1; }, 2));
  LeaveWithEscape(g);
  const int leftOver = Waves().SpawnTicks;
  EXPECT_EQ(leftOver % 2, 1);

  StartFromTheMenu(g);
  EXPECT_EQ(Waves().Level, 1);
  EXPECT_EQ(Waves().SpawnTicks, 0) << "the first level starts from 0";
  SetState("WavesLeft", 1);
  ThroughTheShop(g, 2);
  ASSERT_EQ(Waves().Level, 3);
  // Counting the frame that built the level as the first: a shot every 75.
  std::vector<int> arrivals;
  if (NewCrossingShots(g) > 0) arrivals.push_back(1);
  for (int frame = 2; frame <= 160; ++frame) {
    if (Fighter().Energy < 50) SetState("Energy", 100);
    g.frames(1);
    for (int n = NewCrossingShots(g); n > 0; --n) arrivals.push_back(frame);
  }
  EXPECT_EQ(arrivals, (std::vector<int>{75, 150}));
}

struct ScoreLines {
  int32_t miniGun, laser, missel, power, mega;
};

// What the score screen shows once all its lines are out.
ScoreLines ShownScore(GameSession& g) {
  EXPECT_TRUE(g.runUntil([] { return Score().ScoreBackCreated == 1; }, 700));
  EXPECT_EQ(Score().ScorePoints, Fighter().Money);
  EXPECT_EQ(Score().ScoreTotal, Fighter().Money + Score().ScoreMiniGun + Score().ScoreLaser +
                                    Score().ScoreMissel + Score().ScorePower);
  return {Score().ScoreMiniGun, Score().ScoreLaser, Score().ScoreMissel, Score().ScorePower,
          Score().ScoreMega};
}

bool operator==(const ScoreLines& a, const ScoreLines& b) {
  return a.miniGun == b.miniGun && a.laser == b.laser && a.missel == b.missel &&
         a.power == b.power && a.mega == b.mega;
}

void PrintTo(const ScoreLines& s, std::ostream* os) {
  *os << "minigun " << s.miniGun << ", laser " << s.laser << ", missiles " << s.missel
      << ", energy " << s.power << ", mega " << s.mega;
}

TEST(Playthrough, TheSecondGameOfARunIsScoredOnItsOwnUpgrades) {
  GameSession g;
  // The first game buys everything after level 1 and is played to its end.
  StartFromTheMenu(g);
  SetState("WavesLeft", 1);
  IntoTheShop(g);
  SetState("Money", 10000);
  for (int i = 0; i < 5; ++i) Tap(g, Key::Left);  // to the minigun
  for (int item = 0; item < 5; ++item) {
    if (item > 0) Tap(g, Key::Right);
    for (int i = 0; i < 5 && Shop().ShopMessage != ShopMessages::Maxed; ++i) Tap(g, Key::Return);
    EXPECT_EQ(Shop().ShopMessage, ShopMessages::Maxed) << "item " << item << " at its maximum";
  }
  EXPECT_EQ(Fighter().Money, 10000 - 1300 - 2400 - 1800 - 700 - 1250);
  Tap(g, Key::Right);
  NextLevel(g, 6);
  BeatTheLastBoss(g);
  EXPECT_EQ(ShownScore(g), (ScoreLines{1300, 2400, 1800, 1250, 700}));
  Hold(g, Key::Return, true);
  ASSERT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::TitleMenu; }, 400));
  Hold(g, Key::Return, false);

  // The second game buys nothing.
  StartFromTheMenu(g);
  SetState("WavesLeft", 1);
  ThroughTheShop(g, 6);
  BeatTheLastBoss(g);
  EXPECT_EQ(Score().ScoreTotal, 0) << "the score screen opens on no total";
  EXPECT_EQ(ShownScore(g), (ScoreLines{0, 0, 0, 0, 0}));
}

// In the shop after level 1: the mega weapon bought with what the level
// earned, then on to the level after `level`.
void BuyTheMegaWeaponAndGoOn(GameSession& g, int level) {
  SetState("WavesLeft", 1);
  IntoTheShop(g);
  SetState("Money", 800);
  Tap(g, Key::Left);
  Tap(g, Key::Left);
  ASSERT_EQ(Shop().ShopMessage, ShopMessages::MegaOffer) << "on the mega weapon";
  Tap(g, Key::Return);
  ASSERT_EQ(Fighter().MegaOwned, 1);
  ASSERT_EQ(Fighter().Money, 100);
  Tap(g, Key::Right);
  Tap(g, Key::Right);
  NextLevel(g, level);
  ASSERT_TRUE(RunUntouched(
      g, [] { return Fighter().PlayerState == PlayerStates::Playing; }, 200));
}

// M held until the mega weapon is ready; M stays held.
void ChargeTheMegaWeapon(GameSession& g) {
  Hold(g, Key::M, true);
  ASSERT_TRUE(RunUntouched(
      g, [] { return Fighter().MegaReady == 1; }, 600));
  ASSERT_EQ(Fighter().MegaCharge, 500);
}

// Space with the minigun and the weapon ready: the barrage starts.
void StartTheBarrage(GameSession& g) {
  ASSERT_EQ(Fighter().SelectedWeapon, Weapons::MiniGun);
  Hold(g, Key::Space, true);
  g.frames(1);
  ASSERT_EQ(Fighter().MegaBarrage, 1);
  ASSERT_EQ(Fighter().MegaOwned, 0);
  ASSERT_EQ(Fighter().MegaCharge, 500) << "M is still held";
}

TEST(Playthrough, ABarrageRunningWhenTheWavesEndIsFinishedWhenTheShopOpens) {
  GameSession g;
  StartFromTheMenu(g);
  BuyTheMegaWeaponAndGoOn(g, 4);
  ChargeTheMegaWeapon(g);
  SetState("WavesLeft", 1);  // the last wave
  ASSERT_TRUE(RunUntouched(
      g, [] { return Waves().WavesLeft == 0; }, 3000));
  StartTheBarrage(g);
  ASSERT_TRUE(RunUntouched(
      g, [] { return Fighter().PlayerState == PlayerStates::FlyingOff; }, 300));
  ASSERT_EQ(Fighter().MegaBarrage, 1) << "still running as the fighter flies off";
  EXPECT_GT(The<TKampf>(g)->BarrageLeft, 0);
  Hold(g, Key::Space, false);
  Hold(g, Key::M, false);

  ASSERT_TRUE(g.runUntil([] { return Screens().GamePhase == GamePhases::ShopIntro; }, 300));
  EXPECT_EQ(Fighter().MegaBarrage, 0);
  EXPECT_EQ(Fighter().MegaCharge, 0);
  EXPECT_EQ(Fighter().MegaOwned, 1);
  // The shop shows the weapon as owned and takes nothing for it.
  ASSERT_TRUE(g.runUntil([] { return Shop().ShopCursorCreated == 1; }, 1000));
  SetState("Money", 1000);
  Tap(g, Key::Left);
  Tap(g, Key::Left);
  EXPECT_EQ(Shop().ShopMessage, ShopMessages::Maxed) << "the mega weapon is at its maximum";
  Tap(g, Key::Return);
  EXPECT_EQ(Fighter().Money, 1000);
  Tap(g, Key::Right);
  Tap(g, Key::Right);
  NextLevel(g, 5);
  // And it charges again on the next level.
  ASSERT_TRUE(RunUntouched(
      g, [] { return Fighter().PlayerState == PlayerStates::Playing; }, 200));
  ChargeTheMegaWeapon(g);
}

TEST(Playthrough, ABarrageRunningWhenTheLastBossFallsCountsOnTheScoreScreen) {
  GameSession g;
  StartFromTheMenu(g);
  BuyTheMegaWeaponAndGoOn(g, 6);
  ASSERT_EQ(Waves().Level, 7);
  ChargeTheMegaWeapon(g);
  SetState("WavesLeft", 1);
  ASSERT_TRUE(RunUntouched(
      g, [&g] { return !SpritesOf<TEndG3>(g).empty(); }, 4000));
  StartTheBarrage(g);
  SpritesOf<TEndG3>(g).front()->HitPoints = 1;
  ASSERT_TRUE(RunUntouched(
      g, [] { return Fighter().PlayerState == PlayerStates::Parked; }, 1000));
  ASSERT_EQ(Fighter().MegaBarrage, 1) << "still running as the boss breaks up";
  Hold(g, Key::Space, false);
  Hold(g, Key::M, false);

  ASSERT_TRUE(g.runUntil([] { return Screens().GameScreen == GameScreens::Score; }, 3000));
  EXPECT_EQ(Fighter().MegaBarrage, 0);
  EXPECT_EQ(Fighter().MegaCharge, 0);
  EXPECT_EQ(Fighter().MegaOwned, 1);
  ASSERT_TRUE(g.runUntil([] { return Score().ScoreBackCreated == 1; }, 700));
  EXPECT_EQ(Score().ScoreMega, 700);
}

}  // namespace
