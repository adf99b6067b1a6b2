/*
 * Steps the headless simulator frame by frame and checks what one frame does and in which order:
 * it flips the picture drawn before, reads the input, moves the sprites, clears, draws and lays
 * the overlay on top. Sessions begin on the logo, whose ScreenTicks count up from 150 and drive
 * its fade. Screens and keys work on global state, so tests write it with SetState and read it
 * back through the accessors. A probe sprite placed in the engine records the frame from inside.
 * Further tests cover the state variables, the section table and the names in the trace.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/base/overlay.h"
#include "game/base/sections.h"
#include "game/base/state.h"
#include "game/base/trace.h"
#include "support/fixtures.h"
#include "support/game_screen.h"
#include "support/level_session.h"
#include "support/set_state.h"

namespace {

// The alpha is not held to 0 to 255: it is -1 at 196 and 259 at 207, and FullStrength() is its
// value at 250.
TEST(Overlay, FadeAlphaReachesTheValuesTheScreensRelyOn) {
  const std::pair<int, int> table[] = {{196, -1},  {197, 22},  {198, 46},  {200, 95}, {203, 166},
                                       {206, 236}, {207, 259}, {250, 889}, {251, 892}};
  for (auto [n, alpha] : table) EXPECT_EQ(FadeAlpha(n), alpha) << n;
  EXPECT_EQ(FullStrength(), 889);
}

// A turn is 256 steps, so 350 counts as 350 - 256 = 94 and -1 as 255. The logo needs the wrap, as
// its ticks run on to 349. Step 64 is a quarter turn, where the cosine is zero up to rounding.
TEST(Overlay, Cos256UsesOnlyTheLowEightBits) {
  EXPECT_DOUBLE_EQ(Cos256(0), 1.0);
  EXPECT_DOUBLE_EQ(Cos256(256), 1.0);
  EXPECT_DOUBLE_EQ(Cos256(350), Cos256(94));
  EXPECT_DOUBLE_EQ(Cos256(-1), Cos256(255));
  EXPECT_NEAR(Cos256(64), 0.0, 1e-12);
}

// The fixture's logo is a solid 0x404040 block at (292, 228, 216, 144).
uint32_t LogoPixel(GameSession& g) {
  return g.form().DXDraw.Surface.Pixel(400, 300);
}

uint32_t ExpectedLogoPixel(int alpha) {
  // Also keeps a negative alpha from the unsigned cast below.
  if (alpha <= 0) return 0;
  const uint32_t a = uint32_t(std::min(alpha, 255));
  // 0x40 * alpha / 255 rounded to nearest, with both sides scaled by 255 so that half of 65025 can
  // be added: alpha 242 gives 60.7 and so 61, and 255 gives 0x40 unchanged.
  const uint32_t c = (0x40 * 255 * a + 32512) / 65025;
  return c << 16 | c << 8 | c;
}

TEST(Logo, RunsTwoHundredFramesWithItsFade) {
  GameSession g;
  g.frames(1);
  EXPECT_TRUE(TheGameIsOn(GameScreens::Logo));
  EXPECT_EQ(Screens().ScreenTicks, 151);
  EXPECT_EQ(Options().SoundOn, 1);
  EXPECT_EQ(Options().Difficulty, Difficulties::Normal);
  EXPECT_EQ(LogoPixel(g), 0u);  // the first logo frame is black
  // Its flip came before anything had been drawn.
  const TSurface* shown = g.sim().backend().lastPresented();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(
      std::all_of(shown->Pixels(), shown->Pixels() + 800 * 600, [](uint32_t p) { return p == 0; }));
  for (int frame = 2; frame <= 199; ++frame) {
    g.frames(1);
    ASSERT_TRUE(TheGameIsOn(GameScreens::Logo)) << frame;
    // The count starts from 150, so frame 199 stands at 349 and frame 200 reaches the 350 that
    // ends the logo.
    ASSERT_EQ(Screens().ScreenTicks, 150 + frame);
    const int alpha = int(std::trunc(Cos256(Screens().ScreenTicks) * 1000.0));
    ASSERT_EQ(LogoPixel(g), ExpectedLogoPixel(alpha)) << "ScreenTicks " << Screens().ScreenTicks;
  }
  g.frames(1);  // ScreenTicks 350 ends the logo; the title section follows
  // At least 2 rather than exactly 2, since the title section may already have run in this frame
  // and moved on.
  EXPECT_EQ(Screens().GameScreen >= 2, true);
}

TEST(Logo, AlphaMilestones) {
  const std::pair<int, int> milestones[] = {{192, 0},    {193, 24},  {202, 242}, {203, 255},
                                            {256, 1000}, {310, 242}, {319, 24},  {320, 0}};
  for (auto [ticks, alpha] : milestones) {
    const int a = int(std::trunc(Cos256(ticks) * 1000.0));
    // A row with 0 stands for no picture and a row with 255 for full strength reached, so those
    // take values beyond as well, such as 266 at 203; the others must match exactly.
    if (alpha <= 0)
      EXPECT_LE(a, 0) << ticks;
    else if (alpha == 255)
      EXPECT_GE(a, 255) << ticks;
    else
      EXPECT_EQ(a, alpha) << ticks;
  }
}

TEST(Frame, FlipPresentsWhatThePreviousFrameDrew) {
  GameSession g;
  g.frames(100);
  // A copy, as the next frame draws over the buffer.
  const TSurface drawn = g.form().DXDraw.Surface;
  EXPECT_NE(drawn.Pixel(400, 300), 0u);
  g.frames(1);
  const TSurface* shown = g.sim().backend().lastPresented();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(g.sim().backend().presentCount(), 101);
  EXPECT_TRUE(std::equal(drawn.Pixels(), drawn.Pixels() + 800 * 600, shown->Pixels()));
}

TEST(Frame, NothingHappensWhileTheDisplayCannotDraw) {
  GameSession g;
  g.frames(10);
  g.sim().backend().setCanDraw(false);
  g.frames(5);
  // Ten frames from 150; the five without a display neither count nor flip, and the next one
  // carries on at 161.
  EXPECT_EQ(Screens().ScreenTicks, 160);
  EXPECT_EQ(g.sim().backend().presentCount(), 10);
  g.sim().backend().setCanDraw(true);
  g.frames(1);
  EXPECT_EQ(Screens().ScreenTicks, 161);
}

ScriptLine Lag(int frame, int ms) {
  ScriptLine line;
  line.frame = frame;
  line.kind = ScriptLine::Kind::Lag;
  line.lagMs = ms;
  return line;
}

TEST(Frame, ALongLagMovesEverySpriteByThatMuchInOneStep) {
  // Frame 2 builds the level; its sprites first move in frame 3.
  GameSession g({Lag(3, 500), Lag(4, 16)});
  StartLevel(g);
  g.frames(1);
  TKampf* kampf = The<TKampf>(g);
  ASSERT_NE(kampf, nullptr);
  const std::vector<THint*> layers = SpritesOf<THint>(g);
  ASSERT_EQ(layers.size(), 3u);
  g.frames(1);
  // The fighter starts at -80 and flies 0.35 px/ms, so 500 ms bring it to 95. The lag is neither
  // cut short nor spread over later frames: the next 16 ms add just 5.6.
  EXPECT_DOUBLE_EQ(kampf->X, -80 + 0.35 * 500);
  const double shifts[] = {-60, -30, -15};  // 60 px/s times 2, 1 and 0.5
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(layers[i]->X, shifts[i]) << i;
  g.frames(1);
  EXPECT_DOUBLE_EQ(kampf->X, -80 + 0.35 * 516);
}

TEST(Frame, MissingAssetFileIsReportedByName) {
  TempDir empty;
  SimOptions options;
  options.dataDir = empty.path().string();
  options.frames = 1;
  // Built outside the try: the constructor accepts an empty directory, and the files are first
  // missed in step().
  Simulator sim(options);
  try {
    sim.step();
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("Sound.dxw"), std::string::npos) << e.what();
  }
}

// A game in progress without its sprites: the keys only look at the state.
class KeysDuringPlay : public ::testing::Test {
 protected:
  // The state is written after the first frame, since that frame still runs the startup and would
  // leave the logo showing. The music is loaded and started by hand so that music() finds an item
  // to ask.
  void SetUp() override {
    g.frames(1);  // loads the assets
    g.form().DXMusikList.Items.LoadFromFile("Musik1.dxw");
    g.form().DXMusikList.Items.Find("Musik")->Play(false);
    SetState("GameScreen", GameScreens::InGame);
    SetState("GamePhase", GamePhases::LevelRunning);
    SetState("PlayerState", PlayerStates::Playing);
    SetState("WavesLeft", 12);
    g.form().GegnerT.SetEnabled(true);
  }
  // Pause arrives as a character and Escape as a key code, so the two helpers are not
  // interchangeable.
  void press(char c) { g.form().Events().keyPress(c); }
  void keyDown(uint16_t vk) { g.form().Events().keyDown(vk); }
  bool frameClock() { return g.form().DXTimer.Enabled; }
  bool waveTimer() { return g.form().GegnerT.Enabled(); }
  bool music() { return g.form().DXMusikList.Items.Find("Musik")->Playing(); }
  GameSession g;
};

TEST_F(KeysDuringPlay, LowerCasePPausesAndResumes) {
  press('P');
  EXPECT_TRUE(frameClock());
  press('p');
  EXPECT_FALSE(frameClock());
  EXPECT_FALSE(waveTimer());
  const int ticks = Screens().ScreenTicks;
  g.frames(3);  // paused iterations run no frame
  EXPECT_EQ(Screens().ScreenTicks, ticks);
  press('p');
  EXPECT_TRUE(frameClock());
  EXPECT_TRUE(waveTimer());
}

// The pause remembers whether the timer was on and does not judge by WavesLeft: on with 0 waves
// comes back on, off with 5 stays off.
TEST_F(KeysDuringPlay, ResumeRestoresTheWaveTimerAsItWas) {
  // The last interval of a level without a boss: the timer must tick again.
  SetState("WavesLeft", 0);
  press('p');
  press('p');
  EXPECT_TRUE(waveTimer());
  // A boss fight: the timer was off and stays off.
  g.form().GegnerT.SetEnabled(false);
  SetState("WavesLeft", 5);
  press('p');
  press('p');
  EXPECT_FALSE(waveTimer());
}

TEST_F(KeysDuringPlay, EscapeWhilePausedReturnsAfterTheResume) {
  press('p');
  // Escape acts at once on the flag, the timer and the music, but leaving the screen waits for a
  // frame, and none runs until the resume.
  keyDown(27);
  EXPECT_EQ(Screens().ReturnToTitle, 1);
  EXPECT_FALSE(waveTimer());
  EXPECT_FALSE(music());
  press('p');
  EXPECT_TRUE(frameClock());
  EXPECT_FALSE(waveTimer());  // Escape forgot what the pause remembered
  g.frames(1);
  EXPECT_EQ(Screens().ReturnToTitle, 0);
  EXPECT_NE(Screens().GameScreen, GameScreens::InGame);
}

TEST_F(KeysDuringPlay, KeysDoNothingOutsidePlay) {
  struct Case {
    int screen, state;
  };
  // Each case breaks one of the two conditions for the keys: screens 2 to 4 with the player in
  // state 1, then the game screen 5 with other player states.
  for (Case c :
       {Case{2, 1}, Case{3, 1}, Case{4, 1}, Case{5, 0}, Case{5, 2}, Case{5, 9}, Case{5, 10}}) {
    SetState("GameScreen", uint8_t(c.screen));
    SetState("PlayerState", c.state);
    press('p');
    keyDown(27);
    EXPECT_TRUE(frameClock()) << c.screen << "/" << c.state;
    EXPECT_EQ(Screens().ReturnToTitle, 0) << c.screen << "/" << c.state;
    EXPECT_TRUE(waveTimer());
  }
  SetState("GameScreen", GameScreens::InGame);
  SetState("PlayerState", PlayerStates::Playing);
  keyDown(13);  // only Escape acts
  EXPECT_EQ(Screens().ReturnToTitle, 0);
}

TEST(GameState, VariablesKeepTheirWidths) {
  // The variables are global, so the test resets them before and after to leave nothing behind for
  // others.
  ResetGameState();
  FindStateVariable("SpawnTicks")->set(255);
  // 255 + 2 is 257, which a byte keeps as 1; likewise 261 below is 256 + 5 and reads as the game
  // screen.
  SetState("SpawnTicks", uint8_t(Waves().SpawnTicks + 2));
  EXPECT_EQ(Waves().SpawnTicks, 1);
  FindStateVariable("Lives")->set(-1);
  EXPECT_EQ(Fighter().Lives, -1);
  EXPECT_EQ(FindStateVariable("Lives")->get(), -1);
  FindStateVariable("GameScreen")->set(261);
  EXPECT_TRUE(TheGameIsOn(GameScreens::InGame));
  FindStateVariable("Money")->set(123456);
  EXPECT_EQ(Fighter().Money, 123456);
  EXPECT_EQ(FindStateVariable("Form1"), nullptr);
  EXPECT_EQ(StateVariables().size(), 52u);
  EXPECT_STREQ(StateVariables().front().name, "GameScreen");
  EXPECT_STREQ(StateVariables().back().name, "SpawnTicks");
  ResetGameState();
}

}  // namespace

namespace {

// Records what it sees of the frame around it.
class FrameProbe : public TSprite {
 public:
  explicit FrameProbe(TSpriteEngine* engine) : TSprite(engine) { Z = 50; }
  // Must be set before a frame runs, as DoMove reads through it.
  HeadlessBackend* backend = nullptr;
  int presentsAtMove = -1;
  bool returnHeldAtMove = false;
  uint32_t pixelBeforeDraw = 1;
  bool requestTitle = false;

 protected:
  void DoMove(int) override {
    presentsAtMove = backend->presentCount();
    returnHeldAtMove = Form1->DXInput.States.Contains(isButton2);
    if (requestTitle) ScreenRoom::RequestReturnToTitle();
  }
  void DoDraw(TSurface& surface) override {
    pixelBeforeDraw = surface.Pixel(400, 300);
    // Row 300, column 400 of the 800-wide buffer. The logo adds 0x404040 here and gives 0x504040;
    // a logo that replaced the pixel would give 0x404040.
    surface.Pixels()[300 * 800 + 400] = 0x100000;  // under the logo
  }
};

TEST(Frame, StepsRunInTheirFixedOrder) {
  GameSession g;
  g.frames(150);  // the logo is at full strength
  auto* probe = new FrameProbe(g.form().DXSprite.Engine);
  probe->backend = &g.sim().backend();
  g.form().Events().keyChanged(Key::Return, true);
  g.frames(1);
  EXPECT_EQ(probe->presentsAtMove, 151);  // flipped before the sprites move
  EXPECT_TRUE(probe->returnHeldAtMove);   // input read before the sprites move
  EXPECT_EQ(probe->pixelBeforeDraw, 0u);  // cleared before the draw
  // The overlay is added on top of what the sprites drew.
  EXPECT_EQ(g.form().DXDraw.Surface.Pixel(400, 300), 0x504040u);
}

TEST(Frame, AReturnRequestedDuringTheMoveIsHandledInTheSameFrame) {
  GameSession g;
  g.frames(1);
  SetState("GameScreen", GameScreens::InGame);
  SetState("GamePhase", GamePhases::LevelRunning);
  auto* probe = new FrameProbe(g.form().DXSprite.Engine);
  probe->backend = &g.sim().backend();
  probe->requestTitle = true;
  // The probe must not be read after this: the return takes it off the engine.
  g.frames(1);
  EXPECT_EQ(Screens().ReturnToTitle, 0);
  EXPECT_EQ(Screens().GameScreen >= 2 && Screens().GameScreen != GameScreens::InGame, true);
  EXPECT_GE(Screens().ScreenTicks, 250);
  for (TSprite* s : g.form().DXSprite.Engine->Sprites())
    EXPECT_EQ(dynamic_cast<FrameProbe*>(s), nullptr);
  EXPECT_EQ(Screens().GamePhase,
            GamePhases::LevelRunning);  // the return keeps the rest of the state
}

TEST(Frame, AReturnAskedForOnTheLogoShowsTheTitleAtFullStrength) {
  // Only the logo's own end fades the title in; a return comes from any screen.
  GameSession g;
  g.frames(1);
  ASSERT_TRUE(TheGameIsOn(GameScreens::Logo));
  ScreenRoom::RequestReturnToTitle();
  g.frames(1);
  // The title section ran once from 250 and brought the menu pages at once.
  EXPECT_TRUE(TheGameIsOn(GameScreens::TitleMenu));
  EXPECT_EQ(Screens().ScreenTicks, 251);
  EXPECT_EQ(Screens().ReturnToTitle, 0);
}

TEST(Frame, SectionsRunInTheScreensThenPhasesThenScoreOrder) {
  struct Expected {
    ScreenRow::Of of;
    uint8_t value;
  };
  using Of = ScreenRow::Of;
  const Expected order[] = {
      {Of::Screen, GameScreens::Startup},      {Of::Screen, GameScreens::Logo},
      {Of::Screen, GameScreens::TitleFade},    {Of::Screen, GameScreens::TitleMenu},
      {Of::Screen, GameScreens::Options},      {Of::Screen, GameScreens::InGame},
      {Of::Phase, GamePhases::LeavingForShop}, {Of::Phase, GamePhases::ShopOpen},
      {Of::Screen, GameScreens::Score}};
  std::vector<const ScreenRow*> withSections;
  for (const ScreenRow& row : ScreenRows())
    if (row.section) withSections.push_back(&row);
  ASSERT_EQ(withSections.size(), std::size(order));
  for (size_t i = 0; i < std::size(order); ++i) {
    EXPECT_EQ(withSections[i]->of, order[i].of) << i;
    EXPECT_EQ(withSections[i]->value, order[i].value) << i;
  }
  // Every screen and every phase has one row: entering it looks there.
  const size_t screens = GameScreens::Score + 1, phases = GamePhases::ShopOpen + 1;
  EXPECT_EQ(ScreenRows().size(), screens + phases);
  for (const ScreenRow& row : ScreenRows())
    EXPECT_EQ(std::count_if(ScreenRows().begin(), ScreenRows().end(),
                            [&](const ScreenRow& other) {
                              return other.of == row.of && other.value == row.value;
                            }),
              1)
        << int(row.value);
}

}  // namespace

namespace {

// A class whose C++ name is not the name it gives the trace.
class RenamedInCode : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
  const char* TraceName() const override { return "TDesignName"; }
};

// A class that gives no name of its own.
class Unnamed : public TImageSprite {
 public:
  using TImageSprite::TImageSprite;
};

TEST(Trace, NamesEachSpriteByItsTraceNameNotItsCxxClass) {
  GameSession g;
  g.frames(1);
  // The pointers are dropped: being made with the engine is what puts the sprites in the record.
  new RenamedInCode(g.form().DXSprite.Engine);
  new Unnamed(g.form().DXSprite.Engine);
  const std::string record = TraceRecord(g.form(), 1, 0, {});
  EXPECT_NE(record.find("{\"class\":\"TDesignName\""), std::string::npos) << record;
  // Without a TraceName() of its own a class is recorded under the name it inherits.
  EXPECT_NE(record.find("{\"class\":\"TImageSprite\""), std::string::npos) << record;
  EXPECT_EQ(record.find("RenamedInCode"), std::string::npos) << record;
  EXPECT_EQ(record.find("Unnamed"), std::string::npos) << record;
}

}  // namespace
