/*
 * Plays the shop between two levels through a headless game session and checks its state, sprites,
 * pixels and music. Most tests write the state of a finished level, run a frame to enter the
 * shop's intro and often jump ahead by setting GamePhase and PhaseTicks. The cursor sprite then
 * turns keys into moves and purchases, leaving its decision in ShopMessage and ItemCost, which the
 * overlay draws. Choosing the next level rebuilds the level in the same frame. State is written
 * between frames, so it takes effect in the next one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/base/form.h"
#include "game/base/overlay.h"
#include "game/base/state.h"
#include "game/screens/hint.h"
#include "player/kampf.h"
#include "player/waffenlevel.h"
#include "player/waffenwahl.h"
#include "shop/shop_sprites.h"
#include "support/fixtures.h"
#include "support/game_screen.h"
#include "support/level_session.h"
#include "support/screen_checks.h"
#include "support/set_state.h"
#include "support/sim_screenshot.h"

namespace {

// Frames of 10 ms keep the cursor's 200 ms lock at exactly 20 frames.
constexpr int kFrameMs = 10;

// Tells which music file is loaded, whether or not it plays; MusicPlaying answers that separately.
const std::string& MusicFile(GameSession& g) {
  return g.form().DXMusikList.Items.LoadedFile();
}

// The state a finished level leaves behind, on level `level`: the next frame
// opens the shop.
void FinishLevel(GameSession& g, int level) {
  g.frames(1);  // loads the data
  // Written after the first frame, so that loading the data cannot overwrite it. The values below
  // are set in full, so the tests do not depend on what a new session starts with.
  SetState("GameScreen", GameScreens::InGame);
  SetState("GamePhase", GamePhases::LeavingForShop);
  SetState("Level", uint8_t(level));
  SetState("LevelComplete", 1);
  SetState("PlayerState", PlayerStates::FlyingOff);
  SetState("SoundOn", 1);
  SetState("MiniGunLevel", 1);
  SetState("LaserLevel", 1);
  SetState("MisselLevel", 1);
  SetState("MegaOwned", 0);
  SetState("MaxEnergy", 100);
  SetState("Energy", 100);
  SetState("Money", 0);
  SetState("ShopMessage", ShopMessages::NextLevel);
  SetState("ItemCost", 0);
  SetState("ScrollSpeed", 60);
  // The level's music plays until the shop opens.
  g.form().DXMusikList.Items.LoadFromFile("Musik1.dxw");
  g.form().DXMusikList.Items.Find("Musik")->Play(false);
}

// The shop of level 1, opened with the cursor just created: the shop
// fighter's landing is skipped by opening the shop directly.
TBuy* OpenShopWithCursor(GameSession& g) {
  // The sequence is: one frame enters the intro and creates the backdrop and the shop fighter,
  // then the phase is moved on by hand to just before the cursor's tick. The returned cursor
  // belongs to the sprite engine and is gone once a next level is chosen.
  FinishLevel(g, 1);
  g.frames(1);
  SetState("GamePhase", GamePhases::ShopOpen);
  SetState("PhaseTicks", 198);
  g.frames(1);  // PhaseTicks 199
  g.frames(1);  // PhaseTicks 200: the cursor appears
  return The<TBuy>(g);
}

// One press of `key`: waits until the cursor's lock has run out, holds the
// key for one frame and lets it go. The cursor may be gone afterwards.
void Press(GameSession& g, Key key) {
  TBuy* cursor = The<TBuy>(g);
  ASSERT_NE(cursor, nullptr);
  // The limit of 100 frames is one second at 10 ms, five times the lock. With a new cursor, Clock
  // and LastKey are both 0, so this waits 20 frames.
  ASSERT_TRUE(g.runUntil([&] { return cursor->Clock - cursor->LastKey >= 200; }, 100));
  g.form().Events().keyChanged(key, true);
  g.frames(1);
  g.form().Events().keyChanged(key, false);
  // A frame with the key up keeps one press from running into the next. The cursor pointer is not
  // used after the key goes down, because Return may have removed the sprite.
  g.frames(1);
}

// --- Leaving the level -------------------------------------------------------

TEST(ShopOpening, TheLevelsSpritesGiveWayToTheShopsInOneFrame) {
  GameSession g({}, kFrameMs);
  StartLevel(g);
  g.frames(1);
  // The level's sprites: the fighter, the weapon level, the weapon choice and three hints.
  ASSERT_EQ(g.form().DXSprite.Engine->Count(), 6);
  SetState("ShopCursorCreated", 1);  // left from the last visit
  SetState("PhaseTicks", 0);
  SetState("LevelComplete", 1);
  g.frames(1);
  EXPECT_TRUE(TheGameIsOn(GameScreens::InGame));
  EXPECT_EQ(Screens().GamePhase, GamePhases::ShopIntro);
  // The phase counter jumps from 0 to 150 on entering the intro. It then waits there until the
  // shop opens and counts on from 151.
  EXPECT_EQ(Screens().PhaseTicks, 150);
  EXPECT_EQ(Shop().ShopCursorCreated, 0);
  const auto& sprites = g.form().DXSprite.Engine->Sprites();
  // Exactly two sprites in this order: the backdrop is created before the fighter, and nothing of
  // the level survives.
  ASSERT_EQ(sprites.size(), 2u);
  EXPECT_NE(dynamic_cast<TShop*>(sprites[0]), nullptr);
  EXPECT_NE(dynamic_cast<TGKampf*>(sprites[1]), nullptr);
  EXPECT_EQ(MusicFile(g), "ShopMusik.dxw");
  EXPECT_TRUE(MusicPlaying(g));
  EXPECT_TRUE(Played(g, "Musik"));
}

TEST(ShopOpening, ShopMusicOnlyWithSound) {
  for (int sound : {0, 1}) {
    GameSession g({}, kFrameMs);
    FinishLevel(g, 3);
    g.form().DXMusikList.Items.LoadFromFile("Musik3.dxw");
    g.form().DXMusikList.Items.Find("Musik")->Play(false);
    // No delete is needed here: the sprite hands itself to the engine given to it, and entering
    // the shop must clear it away.
    new TKampf(g.form().DXSprite.Engine);
    SetState("SoundOn", uint8_t(sound));
    g.frames(1);
    // The shop's file replaces the level's music even when sound is off; only the playing depends
    // on SoundOn.
    EXPECT_EQ(MusicFile(g), "ShopMusik.dxw") << sound;
    EXPECT_EQ(MusicPlaying(g), sound == 1) << sound;
    EXPECT_TRUE(SpritesOf<TKampf>(g).empty());
    EXPECT_EQ(Screens().GamePhase, GamePhases::ShopIntro);
  }
}

TEST(ShopOpening, SpritesStartWhereTheyShould) {
  GameSession g({}, kFrameMs);
  FinishLevel(g, 1);
  g.frames(1);
  struct Expected {
    const char* image;
    int z;
    double x, y;
    int width, height;
  };
  // The image's name goes into each message because one lambda checks several sprites. A failed
  // ASSERT leaves just the lambda, which protects the lines after it from a null sprite.
  const auto check = [](TImageSprite* s, const Expected& e) {
    ASSERT_NE(s, nullptr) << e.image;
    EXPECT_EQ(s->Image->Name(), e.image);
    EXPECT_EQ(s->Z, e.z) << e.image;
    EXPECT_EQ(s->X, e.x) << e.image;
    EXPECT_EQ(s->Y, e.y) << e.image;
    EXPECT_EQ(s->Width, e.width) << e.image;
    EXPECT_EQ(s->Height, e.height) << e.image;
    EXPECT_EQ(s->AnimSpeed, 0) << e.image;
  };
  // Created in this frame: they move first in the next.
  check(The<TShop>(g), {"Shop", 1, -300, 400, 800, 200});
  check(The<TGKampf>(g), {"GKampf", 2, 950, 430, 120, 60});
  EXPECT_EQ(The<TGKampf>(g)->Phase, 0);

  SetState("GamePhase", GamePhases::ShopOpen);
  // The next frame counts to 200, the tick at which the cursor is created. Its clock still reads
  // 0, since it has not moved yet.
  SetState("PhaseTicks", 199);
  g.frames(1);
  check(The<TBuy>(g), {"BuySelect", 2, 517, 227, 86, 59});
  EXPECT_EQ(The<TBuy>(g)->Clock, 0);
  EXPECT_EQ(The<TBuy>(g)->LastKey, 0);
}

// --- The shop's intro ----------------------------------------------------------

TEST(ShopIntro, BackdropSlidesInAndStopsAtZero) {
  GameSession g({}, kFrameMs);
  FinishLevel(g, 1);
  g.frames(1);
  TShop* shop = The<TShop>(g);
  ASSERT_NE(shop, nullptr);
  // 100 frames of 10 ms at 0.05 px/ms make 50 pixels, from -300 to -250. The 500 frames after that
  // cover the remaining 250.
  g.frames(100);  // one second at 0.05 px/ms
  EXPECT_NEAR(shop->X, -250, 1e-9);
  EXPECT_EQ(shop->Y, 400);
  g.frames(500);
  EXPECT_NEAR(shop->X, 0, 1e-9);
  // Compared exactly from here on: once stopped, the backdrop must not creep or jitter, not even
  // by a rounding error.
  const double stopped = shop->X;
  g.frames(50);
  EXPECT_EQ(shop->X, stopped);
  EXPECT_GE(shop->X, 0);
}

TEST(ShopIntro, FighterFliesLeftSinksAndOpensTheShop) {
  // Different frame lengths make the fighter overshoot its limits by different amounts, so landing
  // must depend on the steps taken and not on one lucky frame rate.
  for (int frameMs : {10, 16, 33}) {
    GameSession g({}, frameMs);
    FinishLevel(g, 2);
    g.frames(1);
    TGKampf* fighter = The<TGKampf>(g);
    ASSERT_NE(fighter, nullptr);
    // The same steps worked out here: when it should stop and land.
    double x = 950, y = 430;
    int phase = 0, landingFrame = 0;
    // At 33 ms a step is 4.95 pixels left, so x passes 50 in frame 182, at 49.1. Sinking 1.65
    // pixels a frame from that same frame on, y passes 473 with its 27th step, in frame 208.
    for (int frame = 1; phase < 2; ++frame) {
      if (phase == 0) {
        x = x - 0.15 * frameMs;
        if (x <= 50) phase = 1;
      }
      // A separate if, not an else: the frame that ends the flight also takes the first step down.
      if (phase == 1) {
        y = y + 0.05 * frameMs;
        if (y >= 473) {
          phase = 2;
          landingFrame = frame;
        }
      }
    }
    // Runs up to the frame before the landing. Until then the shop must stay closed, the height
    // must not change during the flight, and sinking may begin only at or left of 50.
    for (int frame = 1; frame < landingFrame; ++frame) {
      g.frames(1);
      ASSERT_EQ(Screens().GamePhase, GamePhases::ShopIntro) << frameMs << " frame " << frame;
      ASSERT_NE(fighter->Phase, 2);
      if (fighter->Phase == 0) {
        ASSERT_EQ(fighter->Y, 430);
      }
      if (fighter->Phase == 1) {
        ASSERT_LE(fighter->X, 50);
      }
    }
    g.frames(1);
    EXPECT_EQ(fighter->Phase, 2) << frameMs;
    EXPECT_EQ(Screens().GamePhase, GamePhases::ShopOpen) << frameMs;
    EXPECT_NEAR(fighter->X, x, 1e-9);
    EXPECT_NEAR(fighter->Y, y, 1e-9);
    EXPECT_EQ(Screens().PhaseTicks, 151);  // the shop section ran in the landing frame
    // A landed fighter stays where it is, overshoot included, so the positions are compared
    // exactly.
    const double landedX = fighter->X, landedY = fighter->Y;
    g.frames(10);
    EXPECT_EQ(fighter->X, landedX);
    EXPECT_EQ(fighter->Y, landedY);
  }
}

TEST(ShopIntro, SinkingStartsInTheFrameTheFighterStops) {
  GameSession g({}, 10);
  FinishLevel(g, 1);
  g.frames(1);
  TGKampf* fighter = The<TGKampf>(g);
  ASSERT_NE(fighter, nullptr);
  ASSERT_TRUE(g.runUntil([&] { return fighter->Phase == 1; }, 1000));
  EXPECT_LE(fighter->X, 50);
  // A step is 1.5 pixels, so the stop lies less than that beyond 50. The height of 430.5 already
  // includes one sinking step of 0.05 * 10.
  EXPECT_GT(fighter->X, 48);
  EXPECT_NEAR(fighter->Y, 430.5, 1e-9);
}

// --- The shop screen -------------------------------------------------------------

// Each picture of the shop in a colour of its own, so that the back buffer
// tells which picture is drawn where.
struct ShopPicture {
  // Name, place, size and test colour of one overlay picture. The colours leave the blue byte at
  // 0, so the text can be checked apart from the pictures.
  const char* name;
  int x, y, w, h;
  uint32_t colour;
};
const std::vector<ShopPicture>& ShopPictures() {
  // The two bars cross at x 700 to 769 and y 30 to 99. Pictures are added there, so 0x100800 and
  // 0x200400 make 0x300C00.
  static const std::vector<ShopPicture> pictures = {
      {"BalkenO", 0, 30, 800, 70, 0x100800},     {"BalkenR", 700, 0, 70, 400, 0x200400},
      {"MiniGunBuy", 20, 230, 80, 53, 0x301000}, {"Laserbuy", 120, 230, 80, 53, 0x401800},
      {"MisselBuy", 220, 230, 80, 53, 0x502000}, {"MegaBuy", 320, 230, 80, 53, 0x602800},
      {"BuyPower", 420, 230, 80, 53, 0x703000},  {"NextLev", 520, 230, 80, 53, 0x803800},
      {"Cost", 50, 180, 49, 16, 0x904000},
  };
  return pictures;
}
// By ShopMessage; 0 has none.
const char* const kMessagePictures[] = {nullptr, "UMiniGun", "ULaser",  "UMissel",
                                        "UMega", "MaxUpg",   "NoMoney", "UPower"};
// A distinct colour for each message, again without blue: message 1 gives 0x086000 and message 7
// gives 0x38C000. Red and green stay within a byte for the range 1 to 7.
uint32_t MessageColour(int message) {
  return uint32_t(0x08 * message) << 16 | uint32_t(0x50 + 0x10 * message) << 8;
}

// Assign replaces the whole image list, so every game picture is made again at its own size and
// pattern count; those outside the shop turn grey. Call it after FinishLevel, whose first frame
// loads the data.
void RecolourShopPictures(GameSession& g) {
  std::vector<ImageEntry> images;
  for (const PictureSize& p : GamePictures()) {
    uint32_t colour = 0x404040;
    for (const ShopPicture& s : ShopPictures())
      if (std::string(s.name) == p.name) colour = s.colour;
    // Starts at 1 because entry 0 is null, and building a string from it would be undefined.
    for (int m = 1; m <= 7; ++m)
      if (std::string(kMessagePictures[m]) == p.name) colour = MessageColour(m);
    images.push_back(SolidImage(p.name, p.width, p.height, p.patterns, 0xFF000000 | colour));
  }
  g.form().DXImageList.Items.Assign(std::move(images));
}

// Adds each colour channel on its own and stops it at 255, so an overflow cannot spill into the
// next one: 0xF0 + 0x20 gives 0xFF, not a carry.
uint32_t AddSaturated(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift : {0, 8, 16})
    out |= std::min<uint32_t>(255, ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) << shift;
  return out;
}

// What the shop's pictures at full strength make of a black screen, red
// and green only (the text is pure blue).
std::vector<uint32_t> ExpectedShopPictures(int message) {
  std::vector<uint32_t> expected(800 * 600, 0);
  auto paint = [&](int x, int y, int w, int h, uint32_t colour) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i)
        expected[size_t(j) * 800 + i] = AddSaturated(expected[size_t(j) * 800 + i], colour);
  };
  for (const ShopPicture& p : ShopPictures()) paint(p.x, p.y, p.w, p.h, p.colour);
  // The message picture sits below the items. Message 0 adds nothing, so that screen shows the
  // fixed pictures alone.
  if (message >= 1 && message <= 7) paint(50, 300, 200, 30, MessageColour(message));
  return expected;
}

::testing::AssertionResult RedAndGreenMatch(const TSurface& s,
                                            const std::vector<uint32_t>& expected) {
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      // The mask drops blue, which belongs to the text. The first differing pixel ends the search
      // and is named in the message.
      const uint32_t got = s.Pixel(x, y) & 0xFFFF00, want = expected[size_t(y) * 800 + x];
      if (got != want)
        return ::testing::AssertionFailure()
               << "pixel (" << x << "," << y << ") is " << std::hex << got << ", expected " << want;
    }
  return ::testing::AssertionSuccess();
}

// Right and Bottom are outside the rectangle. A single pixel with any blue counts as text.
bool NoBlueIn(const TSurface& s, TRect r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (s.Pixel(x, y) & 0xFF) return false;
  return true;
}

// An open shop (GamePhase 4) over a black screen: the shop's own sprites
// are hidden, so only the overlay is seen.
class ShopScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    FinishLevel(g, 1);
    RecolourShopPictures(g);
    // This frame enters the intro and leaves PhaseTicks at 150, so after the switch to ShopOpen
    // the first frame of a test shows 151.
    frame();
    SetState("GamePhase", GamePhases::ShopOpen);
  }
  void frame() {
    g.frames(1);
    // Repeated after each frame because a frame may create sprites; they are hidden before the
    // next one is drawn.
    for (TSprite* s : g.form().DXSprite.Engine->Sprites()) s->Visible = false;
  }
  const TSurface& screen() { return BackBuffer(g); }
  GameSession g{{}, kFrameMs};
};

TEST_F(ShopScreen, PhaseTicksCountsTo251AndStops) {
  // One step per frame from the 150 of the intro. At 251 the counter holds, so a long visit cannot
  // run it out of range.
  for (int expected = 151; expected <= 251; ++expected) {
    frame();
    ASSERT_EQ(Screens().PhaseTicks, expected);
  }
  frame();
  frame();
  EXPECT_EQ(Screens().PhaseTicks, 251);
}

TEST_F(ShopScreen, FullStrengthPicturesForEveryMessage) {
  // Late enough for the pictures to be at full strength, and past 200, so the next frame creates
  // the cursor.
  SetState("PhaseTicks", 240);
  SetState("Money", 4321);
  frame();  // the cursor appears
  ASSERT_NE(The<TBuy>(g), nullptr);
  for (int message = 0; message <= 7; ++message) {
    // The cursor decides ShopMessage and ItemCost in its move; this frame's
    // pictures and text show what it decided.
    g.form().DXSprite.Engine->Clear();
    // Claims that a cursor already exists. Without this the next frame would create a new one,
    // which could replace the message and price set here.
    SetState("ShopCursorCreated", 1);
    SetState("ShopMessage", uint8_t(message));
    SetState("ItemCost", 10 * message);
    frame();
    EXPECT_TRUE(RedAndGreenMatch(screen(), ExpectedShopPictures(message))) << message;
    EXPECT_TRUE(ShowsText(screen(), 300, 177, "$ 4321", 14)) << message;
    EXPECT_TRUE(ShowsText(screen(), 110, 177, "$ " + std::to_string(10 * message), 14)) << message;
  }
}

TEST_F(ShopScreen, FadesInFromBlack) {
  // The minigun item's colour at its centre, by the alpha of the frame.
  const uint32_t full = 0x301000;
  // The centre pixel's colour at a given alpha, with 32512 as the rounding half of 65025. At alpha
  // 128 the red 48 becomes (48 * 255 * 128 + 32512) / 65025 = 24; at 255 it stays 48. Blue is left
  // out, as the comparison masks it.
  const auto scaled = [&](int alpha) -> uint32_t {
    if (alpha <= 0) return 0;
    const uint32_t a = uint32_t(std::min(alpha, 255));
    uint32_t out = 0;
    for (int shift : {8, 16}) {
      const uint32_t c = (full >> shift) & 0xFF;
      out |= ((c * 255 * a + 32512) / 65025) << shift;
    }
    return out;
  };
  for (int ticks = 151; ticks <= 251; ++ticks) {
    frame();
    ASSERT_EQ(Screens().PhaseTicks, ticks);
    const uint32_t pixel = screen().Pixel(60, 256) & 0xFFFF00;
    ASSERT_EQ(pixel, scaled(FadeAlpha(ticks))) << "PhaseTicks " << ticks;
    // Fixed points that do not rely on FadeAlpha: still black at 196 and at full strength from
    // 207. In between, only the computed value decides.
    if (ticks <= 196) {
      ASSERT_EQ(pixel, 0u) << ticks;
    }
    if (ticks >= 207) {
      ASSERT_EQ(pixel, full) << ticks;
    }
  }
}

TEST_F(ShopScreen, TextCursorAndMessageFromPhaseTicks200) {
  SetState("Money", 77);
  SetState("ShopMessage", ShopMessages::NextLevel);
  for (int ticks = 151; ticks <= 230; ++ticks) {
    frame();
    ASSERT_EQ(Screens().PhaseTicks, ticks);
    // Cursor and text must start in the same frame, 200, neither a frame early nor late.
    const bool open = ticks >= 200;
    ASSERT_EQ(Shop().ShopCursorCreated, open ? 1 : 0) << ticks;
    ASSERT_EQ(SpritesOf<TBuy>(g).size(), open ? 1u : 0u) << ticks;
    if (open) {
      ASSERT_TRUE(ShowsText(screen(), 300, 177, "$ 77", 14)) << ticks;
      ASSERT_TRUE(ShowsText(screen(), 110, 177, "$ 0", 14)) << ticks;
    } else {
      // The rectangle covers the places of both amounts, at x 110 and 300, so any text drawn too
      // early would show as blue.
      ASSERT_TRUE(NoBlueIn(screen(), TRect{100, 170, 400, 200})) << ticks;
    }
  }
}

TEST_F(ShopScreen, MessageWaitsForPhaseTicks200) {
  SetState("ShopMessage", ShopMessages::NoMoney);
  SetState("PhaseTicks", 197);
  frame();  // 198: the items show, faint; no message yet
  EXPECT_NE(screen().Pixel(60, 256) & 0xFFFF00, 0u);
  // This point lies inside the message picture, which spans x 50 to 249 and y 300 to 329.
  EXPECT_EQ(screen().Pixel(100, 315) & 0xFFFF00, 0u);
  EXPECT_EQ(Shop().ShopCursorCreated, 0);
}

TEST(ShopVisit, CursorOncePerVisitAndAgainOnTheNext) {
  GameSession g({}, kFrameMs);
  FinishLevel(g, 1);
  g.frames(1);
  SetState("GamePhase", GamePhases::ShopOpen);
  SetState("PhaseTicks", 199);
  // Sixty frames with the counter past 200: the ShopCursorCreated flag has to keep further cursors
  // from appearing.
  g.frames(60);
  EXPECT_EQ(SpritesOf<TBuy>(g).size(), 1u);
  // The next visit: the level after is left again.
  g.form().DXSprite.Engine->Clear();
  // Leaving a level is what clears the flag. Without that reset the second visit would have no
  // cursor.
  SetState("GamePhase", GamePhases::LeavingForShop);
  g.frames(1);
  EXPECT_EQ(Shop().ShopCursorCreated, 0);
  SetState("GamePhase", GamePhases::ShopOpen);
  SetState("PhaseTicks", 199);
  g.frames(1);
  EXPECT_EQ(SpritesOf<TBuy>(g).size(), 1u);
  EXPECT_EQ(Shop().ShopCursorCreated, 1);
}

// --- The cursor ----------------------------------------------------------------

struct Stop {
  // One resting place of the cursor, with the ShopMessage and ItemCost it must set on arrival.
  double x;
  int message;
  int cost;  // at upgrade level 1, an energy maximum of 100, no mega weapon
};
// Stop i lies at 17 + 100 * i, and the last one starts the next level. Energy has message 7
// because 5 and 6 mean "at maximum" and "not enough money".
const Stop kStops[] = {{17, 1, 100},  {117, 2, 200}, {217, 3, 150},
                       {317, 4, 700}, {417, 7, 250}, {517, 0, 0}};

TEST(ShopCursor, HeldLeftWalksTheStopsEvery200Ms) {
  GameSession g({}, kFrameMs);
  TBuy* cursor = OpenShopWithCursor(g);
  ASSERT_NE(cursor, nullptr);
  g.form().Events().keyChanged(Key::Left, true);
  // The first step 200 ms after the cursor appeared (its 21st move), then
  // one every 20 moves: 517, 417, ..., 17, 517, 417 ...
  int index = 5, moves = 0;
  // Fourteen steps go round the six stops twice and two further, so the wrap from 17 back to 517
  // is passed more than once.
  for (int step = 0; step < 14; ++step) {
    const int wait = step == 0 ? 21 : 20;
    for (int i = 1; i <= wait; ++i) {
      g.frames(1);
      ++moves;
      if (i < wait) {
        ASSERT_EQ(cursor->X, kStops[index].x) << "move " << moves;
      }
    }
    // Adding 5 modulo 6 is one step left without a negative index: 5 becomes 4, and 0 becomes 5.
    index = (index + 5) % 6;
    ASSERT_EQ(cursor->X, kStops[index].x) << "move " << moves;
    ASSERT_EQ(cursor->Y, 227);
    ASSERT_EQ(Shop().ShopMessage, kStops[index].message) << cursor->X;
    ASSERT_EQ(Shop().ItemCost, kStops[index].cost) << cursor->X;
  }
}

TEST(ShopCursor, HeldRightWalksTheOtherWay) {
  GameSession g({}, kFrameMs);
  TBuy* cursor = OpenShopWithCursor(g);
  ASSERT_NE(cursor, nullptr);
  // The cursor starts on the next-level stop, so the first step right wraps round to the minigun.
  int index = 5;
  for (int step = 0; step < 8; ++step) {
    Press(g, Key::Right);
    index = (index + 1) % 6;
    ASSERT_EQ(cursor->X, kStops[index].x);
    ASSERT_EQ(Shop().ShopMessage, kStops[index].message);
    ASSERT_EQ(Shop().ItemCost, kStops[index].cost);
  }
}

TEST(ShopCursor, OtherKeysAndTheKeypad) {
  struct Case {
    Key key;
    double x;
  };
  // One press from 517: the left keys lead to 417, the right keys wrap to 17.
  const Case cases[] = {{Key::H, 417}, {Key::KP4, 417}, {Key::L, 17}, {Key::KP6, 17}};
  for (const Case& c : cases) {
    GameSession g({}, kFrameMs);
    TBuy* cursor = OpenShopWithCursor(g);
    ASSERT_NE(cursor, nullptr);
    Press(g, c.key);
    EXPECT_EQ(cursor->X, c.x);
  }
}

TEST(ShopCursor, OneLockForAllKeys) {
  struct Case {
    std::vector<Key> held;
    double x;
    int level;  // minigun level after
  };
  // From the minigun stop with money to spare: left wins over right and
  // Return, right over Return.
  const Case cases[] = {{{Key::Left, Key::Right}, 517, 1},
                        {{Key::Left, Key::Return}, 517, 1},
                        {{Key::Right, Key::Return}, 117, 1},
                        {{Key::Return}, 17, 2}};
  for (const Case& c : cases) {
    GameSession g({}, kFrameMs);
    TBuy* cursor = OpenShopWithCursor(g);
    ASSERT_NE(cursor, nullptr);
    SetState("Money", 5000);
    Press(g, Key::Right);
    ASSERT_EQ(cursor->X, 17);
    // Waits for the lock first, so that all the keys go down together with the cursor free to act.
    // Otherwise the lock, not the order of priority, would decide.
    ASSERT_TRUE(g.runUntil([&] { return cursor->Clock - cursor->LastKey >= 200; }, 100));
    for (Key k : c.held) g.form().Events().keyChanged(k, true);
    g.frames(1);
    EXPECT_EQ(cursor->X, c.x);
    EXPECT_EQ(Fighter().MiniGunLevel, c.level);
    // Held on: nothing more until the lock has run out.
    g.frames(19);
    EXPECT_EQ(cursor->X, c.x);
    EXPECT_EQ(Fighter().MiniGunLevel, c.level);
  }
}

TEST(ShopCursor, MaxedItemsShowMaxUpgAndNoPrice) {
  GameSession g({}, kFrameMs);
  TBuy* cursor = OpenShopWithCursor(g);
  ASSERT_NE(cursor, nullptr);
  // Each item exactly at its maximum. Message 5 must then replace the offer, and the price of 0
  // must not linger from the stop before.
  SetState("MiniGunLevel", 4);
  SetState("LaserLevel", 4);
  SetState("MisselLevel", 4);
  SetState("MegaOwned", 1);
  SetState("MaxEnergy", 150);
  for (int step = 0; step < 6; ++step) {
    Press(g, Key::Right);
    const bool nextLevel = cursor->X == 517;
    EXPECT_EQ(Shop().ShopMessage, nextLevel ? 0 : 5) << cursor->X;
    EXPECT_EQ(Shop().ItemCost, 0) << cursor->X;
  }
}

// --- Purchases -----------------------------------------------------------------

struct Stock {
  // What the player owns, with the state after FinishLevel as the default. The tables and
  // CurrentStock fill it by position, so a change in the order of the fields breaks them without
  // an error.
  int miniGun = 1, laser = 1, missel = 1, mega = 0, maxEnergy = 100, money = 0;
};

void SetStock(const Stock& s) {
  SetState("MiniGunLevel", uint8_t(s.miniGun));
  SetState("LaserLevel", uint8_t(s.laser));
  SetState("MisselLevel", uint8_t(s.missel));
  SetState("MegaOwned", uint8_t(s.mega));
  SetState("MaxEnergy", s.maxEnergy);
  SetState("Money", s.money);
}

Stock CurrentStock() {
  // Braces by position: the order must match the declaration of Stock.
  return {Fighter().MiniGunLevel, Fighter().LaserLevel, Fighter().MisselLevel,
          Fighter().MegaOwned,    Fighter().MaxEnergy,  Fighter().Money};
}

std::string Describe(const Stock& s) {
  return "minigun " + std::to_string(s.miniGun) + " laser " + std::to_string(s.laser) + " missel " +
         std::to_string(s.missel) + " mega " + std::to_string(s.mega) + " max energy " +
         std::to_string(s.maxEnergy) + " money " + std::to_string(s.money);
}

// Equality goes through the text, so a field added to Stock counts only once Describe prints it.
bool operator==(const Stock& a, const Stock& b) {
  return Describe(a) == Describe(b);
}

// One visit to a stop followed by one Return. Buying takes more money than the price: 101 for a
// price of 100 buys and leaves 1, exactly 100 changes nothing and keeps the offer, and less than
// the price brings message 6. After a purchase the message and cost are those of the next step, so
// minigun level 2 shows 400 at once.
struct PurchaseCase {
  const char* what;
  int stop;  // index into kStops
  Stock before;
  // On arrival at the stop:
  int offer, price;
  // After one Return:
  Stock after;
  int message, cost;
};

// clang-format off
const PurchaseCase kPurchases[] = {
  // what                    stop  before: mg la mi me  maxE money  offer price  after: mg la mi me maxE money  msg cost
  {"minigun 1 to 2",           0, {1, 1, 1, 0, 100, 101},   1,  100, {2, 1, 1, 0, 100,    1},   1,  400},
  {"minigun 2 to 3",           0, {2, 1, 1, 0, 100, 1000},  1,  400, {3, 1, 1, 0, 100,  600},   1,  800},
  {"minigun 3 to 4",           0, {3, 1, 1, 0, 100, 1000},  1,  800, {4, 1, 1, 0, 100,  200},   5,    0},
  {"minigun at 4",             0, {4, 1, 1, 0, 100, 1000},  5,    0, {4, 1, 1, 0, 100, 1000},   5,    0},
  {"minigun, money = price",   0, {1, 1, 1, 0, 100, 100},   1,  100, {1, 1, 1, 0, 100,  100},   1,  100},
  {"minigun, too little",      0, {2, 1, 1, 0, 100, 399},   1,  400, {2, 1, 1, 0, 100,  399},   6,  400},
  {"laser 1 to 2",             1, {1, 1, 1, 0, 100, 1000},  2,  200, {1, 2, 1, 0, 100,  800},   2,  700},
  {"laser 2 to 3",             1, {1, 2, 1, 0, 100, 1000},  2,  700, {1, 3, 1, 0, 100,  300},   2, 1500},
  {"laser 3 to 4",             1, {1, 3, 1, 0, 100, 1501},  2, 1500, {1, 4, 1, 0, 100,    1},   5,    0},
  {"laser at 4",               1, {1, 4, 1, 0, 100, 9999},  5,    0, {1, 4, 1, 0, 100, 9999},   5,    0},
  {"laser, too little",        1, {1, 1, 1, 0, 100, 0},     2,  200, {1, 1, 1, 0, 100,    0},   6,  200},
  {"missile 1 to 2",           2, {1, 1, 1, 0, 100, 1000},  3,  150, {1, 1, 2, 0, 100,  850},   3,  550},
  {"missile 2 to 3",           2, {1, 1, 2, 0, 100, 1000},  3,  550, {1, 1, 3, 0, 100,  450},   3, 1100},
  {"missile 3 to 4",           2, {1, 1, 3, 0, 100, 2000},  3, 1100, {1, 1, 4, 0, 100,  900},   5,    0},
  {"missile, money = price",   2, {1, 1, 3, 0, 100, 1100},  3, 1100, {1, 1, 3, 0, 100, 1100},   3, 1100},
  {"mega weapon",              3, {1, 1, 1, 0, 100, 701},   4,  700, {1, 1, 1, 1, 100,    1},   5,    0},
  {"mega, money = price",      3, {1, 1, 1, 0, 100, 700},   4,  700, {1, 1, 1, 0, 100,  700},   4,  700},
  {"mega, too little",         3, {1, 1, 1, 0, 100, 699},   4,  700, {1, 1, 1, 0, 100,  699},   6,  700},
  {"mega owned",               3, {1, 1, 1, 1, 100, 5000},  5,    0, {1, 1, 1, 1, 100, 5000},   5,    0},
  {"energy 100 to 110",        4, {1, 1, 1, 0, 100, 1000},  7,  250, {1, 1, 1, 0, 110,  750},   7,  250},
  {"energy 130 to 140",        4, {1, 1, 1, 0, 130, 251},   7,  250, {1, 1, 1, 0, 140,    1},   7,  250},
  {"energy 140 to 150",        4, {1, 1, 1, 0, 140, 1000},  7,  250, {1, 1, 1, 0, 150,  750},   5,    0},
  {"energy at 150",            4, {1, 1, 1, 0, 150, 1000},  5,    0, {1, 1, 1, 0, 150, 1000},   5,    0},
  {"energy, too little",       4, {1, 1, 1, 0, 120, 10},    7,  250, {1, 1, 1, 0, 120,   10},   6,  250},
  // Values off the steps: only the maximum itself shows "MaxUpg".
  {"energy 145 to 155",        4, {1, 1, 1, 0, 145, 1000},  7,  250, {1, 1, 1, 0, 155,  750},   7,  250},
  {"energy above 150",         4, {1, 1, 1, 0, 160, 1000},  7,  250, {1, 1, 1, 0, 160, 1000},   7,  250},
  {"minigun above 4",          0, {5, 1, 1, 0, 100, 1000},  1,  800, {5, 1, 1, 0, 100, 1000},   1,  800},
  {"mega flag 2",              3, {1, 1, 1, 2, 100, 1000},  4,  700, {1, 1, 1, 2, 100, 1000},   4,  700},
};
// clang-format on

// Moves the cursor from the next-level stop to `stop`, going right.
void MoveTo(GameSession& g, int stop) {
  // One press more than the index, because the first one wraps from the next-level stop to stop 0.
  // It holds only while the cursor is still on that stop.
  for (int i = 0; i <= stop; ++i) Press(g, Key::Right);
}

TEST(ShopPurchase, EveryItemByTheTable) {
  for (const PurchaseCase& c : kPurchases) {
    SCOPED_TRACE(c.what);
    GameSession g({}, kFrameMs);
    TBuy* cursor = OpenShopWithCursor(g);
    ASSERT_NE(cursor, nullptr);
    // Set before moving: the cursor works out message and price from the stock when it arrives.
    SetStock(c.before);
    SetState("Energy", 60);
    MoveTo(g, c.stop);
    ASSERT_EQ(cursor->X, kStops[c.stop].x);
    EXPECT_EQ(Shop().ShopMessage, c.offer);
    EXPECT_EQ(Shop().ItemCost, c.price);
    // Only arriving at a stop must cost nothing and change nothing.
    EXPECT_TRUE(CurrentStock() == c.before);
    Press(g, Key::Return);
    EXPECT_EQ(Describe(CurrentStock()), Describe(c.after));
    EXPECT_EQ(Shop().ShopMessage, c.message);
    EXPECT_EQ(Shop().ItemCost, c.cost);
    EXPECT_EQ(Fighter().Energy, 60);  // refilled only by the next level
    EXPECT_EQ(Screens().GamePhase, GamePhases::ShopOpen);
    EXPECT_EQ(cursor->X, kStops[c.stop].x);
    // Away and back: the item's own message and price again.
    Press(g, Key::Left);
    Press(g, Key::Right);
    // Away from the maximum only the message is compared, since the price depends on the level
    // just reached. A refusal must have given way to the item's offer again.
    const bool maxed = c.message == 5;
    EXPECT_EQ(Shop().ShopMessage, maxed ? 5 : kStops[c.stop].message);
    if (maxed) {
      EXPECT_EQ(Shop().ItemCost, 0);
    }
  }
}

TEST(ShopPurchase, ReturnKeepsRefusingUntilTheCursorMoves) {
  GameSession g({}, kFrameMs);
  TBuy* cursor = OpenShopWithCursor(g);
  ASSERT_NE(cursor, nullptr);
  MoveTo(g, 1);  // laser, 200
  SetState("Money", 150);
  // Refused more than once: the price must stay at 200 and the message at NoMoney, each time
  // without touching the money.
  for (int i = 0; i < 3; ++i) {
    Press(g, Key::Return);
    EXPECT_EQ(Shop().ShopMessage, ShopMessages::NoMoney);
    EXPECT_EQ(Shop().ItemCost, 200);
  }
  SetState("Money", 500);  // enough now, but the message is no longer the laser's
  Press(g, Key::Return);
  EXPECT_EQ(Fighter().LaserLevel, 1);
  EXPECT_EQ(Fighter().Money, 500);
  EXPECT_EQ(Shop().ShopMessage, ShopMessages::NoMoney);
  // Leaving and coming back makes the cursor set the laser's offer again, and only then does
  // Return buy: 500 - 200 leaves 300.
  Press(g, Key::Right);
  Press(g, Key::Left);
  EXPECT_EQ(Shop().ShopMessage, ShopMessages::LaserOffer);
  Press(g, Key::Return);
  EXPECT_EQ(Fighter().LaserLevel, 2);
  EXPECT_EQ(Fighter().Money, 300);
}

TEST(ShopPurchase, BuyingEveryStepOfAllItems) {
  GameSession g({}, kFrameMs);
  TBuy* cursor = OpenShopWithCursor(g);
  ASSERT_NE(cursor, nullptr);
  SetState("Money", 100000);
  Press(g, Key::Right);  // minigun
  for (int stop = 0; stop < 5; ++stop) {
    // Six presses are more than any item needs: energy takes five steps, a weapon three and the
    // mega weapon one. The spare ones must be refused without a charge.
    for (int i = 0; i < 6; ++i) Press(g, Key::Return);
    EXPECT_EQ(Shop().ShopMessage, ShopMessages::Maxed) << stop;
    Press(g, Key::Right);
  }
  EXPECT_EQ(Fighter().MiniGunLevel, 4);
  EXPECT_EQ(Fighter().LaserLevel, 4);
  EXPECT_EQ(Fighter().MisselLevel, 4);
  EXPECT_EQ(Fighter().MegaOwned, 1);
  EXPECT_EQ(Fighter().MaxEnergy, 150);
  // The steps add up to 1300 + 2400 + 1800 + 700 + 1250 = 7450, so 92550 must be left.
  const int spent = (100 + 400 + 800) + (200 + 700 + 1500) + (150 + 550 + 1100) + 700 + 5 * 250;
  EXPECT_EQ(Fighter().Money, 100000 - spent);
}

// --- The next level --------------------------------------------------------------

struct NextLevelCase {
  // The level left, the level entered, the waves it starts with and its music file.
  int from, to, wavesLeft;
  const char* music;
};
// Level 7 differs from the others listed: it has 20 waves instead of 30, and its music is not the
// next in the row of three files.
const NextLevelCase kNextLevels[] = {
    {1, 2, 30, "Musik2.dxw"}, {2, 3, 30, "Musik3.dxw"}, {3, 4, 30, "Musik1.dxw"},
    {4, 5, 30, "Musik2.dxw"}, {5, 6, 30, "Musik3.dxw"}, {6, 7, 20, "Musik2.dxw"},
};

TEST(ShopNextLevel, AdvancesTheLevelAndBuildsItInTheSameFrame) {
  for (const NextLevelCase& c : kNextLevels) {
    SCOPED_TRACE("from level " + std::to_string(c.from));
    GameSession g({}, kFrameMs);
    FinishLevel(g, c.from);
    g.frames(1);
    SetState("GamePhase", GamePhases::ShopOpen);
    SetState("PhaseTicks", 199);
    g.frames(1);
    TBuy* cursor = The<TBuy>(g);
    ASSERT_NE(cursor, nullptr);
    // Leftovers that building the level has to reset: spent waves, low energy, mega weapon flags
    // and a blocked weapon switch. MegaOwned is set as well, but it must survive.
    SetState("WavesLeft", -3);
    SetState("MaxEnergy", 130);
    SetState("Energy", 12);
    SetState("MegaReady", 1);
    SetState("MegaBarrage", 1);
    SetState("WeaponSwitchAllowed", 0);
    SetState("BonusRoll", 0);
    SetState("MegaOwned", 1);
    // An odd interval, so that the check below notices if entering the level touches this timer.
    g.form().GegnerT.SetInterval(321);
    // The lock has to be open already, because everything after it is judged on the single frame
    // in which Return goes down.
    ASSERT_TRUE(g.runUntil([&] { return cursor->Clock - cursor->LastKey >= 200; }, 100));
    // A stale price below the money: nothing is bought, and the cursor's
    // last price step still runs.
    SetState("Money", 100);
    SetState("ItemCost", 55);
    g.form().Events().keyChanged(Key::Return, true);
    g.frames(1);
    EXPECT_EQ(Waves().Level, c.to);
    EXPECT_EQ(Waves().WavesLeft, c.wavesLeft);
    EXPECT_EQ(MusicFile(g), c.music);
    EXPECT_TRUE(MusicPlaying(g));
    EXPECT_TRUE(Played(g, "Musik"));
    // The in-game section of the same frame has built the level.
    EXPECT_EQ(Screens().GamePhase, GamePhases::LevelRunning);
    const auto& sprites = g.form().DXSprite.Engine->Sprites();
    ASSERT_EQ(sprites.size(), 6u);
    EXPECT_NE(dynamic_cast<TKampf*>(sprites[0]), nullptr);
    EXPECT_NE(dynamic_cast<TWaffenlevel*>(sprites[1]), nullptr);
    EXPECT_NE(dynamic_cast<TWaffenwahl*>(sprites[2]), nullptr);
    for (int i = 3; i < 6; ++i) EXPECT_NE(dynamic_cast<THint*>(sprites[i]), nullptr);
    EXPECT_EQ(Fighter().MegaReady, 0);
    EXPECT_EQ(Screens().LevelComplete, 0);
    EXPECT_EQ(Fighter().MegaBarrage, 0);
    // Energy is filled up to the maximum of 130, not to the 100 a game starts with.
    EXPECT_EQ(Fighter().Energy, 130);
    EXPECT_EQ(Fighter().MaxEnergy, 130);
    EXPECT_EQ(Fighter().WeaponSwitchAllowed, 1);
    EXPECT_EQ(Waves().BonusRoll, 1);
    EXPECT_EQ(Fighter().MegaOwned, 1);  // owned for the rest of the game
    EXPECT_EQ(Shop().ItemCost, 0);
    EXPECT_EQ(Shop().ShopMessage, ShopMessages::NextLevel);
    EXPECT_EQ(Fighter().Money, 100);
    EXPECT_EQ(g.form().GegnerT.Interval(), 321);
    // Return still held: the new level goes on, nothing is bought or skipped.
    g.frames(30);
    EXPECT_EQ(Waves().Level, c.to);
    EXPECT_EQ(Screens().GamePhase, GamePhases::LevelRunning);
  }
}

TEST(ShopNextLevel, NoMusicWithoutSound) {
  GameSession g({}, kFrameMs);
  OpenShopWithCursor(g);
  // Turned off only after the shop is open: the new level must still load its own file but not
  // start it.
  SetState("SoundOn", 0);
  Press(g, Key::Return);
  EXPECT_EQ(Waves().Level, 2);
  EXPECT_EQ(MusicFile(g), "Musik2.dxw");
  EXPECT_FALSE(MusicPlaying(g));
}

TEST(ShopNextLevel, WhateverTheMoney) {
  // Going on is free, so even an empty purse must do, and the amount must come through unchanged.
  for (int money : {0, 1, 700, 99999}) {
    GameSession g({}, kFrameMs);
    OpenShopWithCursor(g);
    SetState("Money", money);
    Press(g, Key::Return);
    EXPECT_EQ(Waves().Level, 2) << money;
    EXPECT_EQ(Fighter().Money, money);
    EXPECT_EQ(Screens().GamePhase, GamePhases::LevelRunning);
  }
}

// --- A whole visit ---------------------------------------------------------------

TEST(ShopVisit, FromTheEndOfLevelOneIntoLevelTwo) {
  // Unlike the tests above, this one lets the intro run in full, at 16 ms a frame.
  GameSession g({}, 16);
  TKampf* kampf = FlyIn(g);
  ASSERT_NE(kampf, nullptr);
  SetState("Money", 1000);
  // Puts the fighter so far to the right that a single frame of flying off ends the level, as the
  // check below demands.
  kampf->X = 899;
  SetState("PlayerState", PlayerStates::FlyingOff);
  g.frames(1);
  ASSERT_EQ(Screens().GamePhase, GamePhases::ShopIntro);
  // The flight takes about 375 frames at 2.4 pixels each and the sinking about 54 at 0.8, so the
  // limit of 1000 leaves ample room. The cursor follows some 50 frames after the landing.
  ASSERT_TRUE(g.runUntil([] { return Screens().GamePhase == GamePhases::ShopOpen; }, 1000));
  ASSERT_TRUE(g.runUntil([&] { return The<TBuy>(g) != nullptr; }, 100));
  Press(g, Key::Left);  // energy maximum
  Press(g, Key::Return);
  EXPECT_EQ(Fighter().MaxEnergy, 110);
  // The energy step costs 250 of the 1000, and the next level then starts with the raised maximum
  // of 110 as its energy.
  EXPECT_EQ(Fighter().Money, 750);
  Press(g, Key::Right);
  Press(g, Key::Return);
  EXPECT_EQ(Waves().Level, 2);
  EXPECT_EQ(Waves().WavesLeft, 30);
  EXPECT_EQ(Fighter().Energy, 110);
  EXPECT_EQ(Screens().GamePhase, GamePhases::LevelRunning);
  EXPECT_NE(The<TKampf>(g), nullptr);
  EXPECT_TRUE(SpritesOf<TShop>(g).empty());
  EXPECT_TRUE(SpritesOf<TGKampf>(g).empty());
  EXPECT_TRUE(SpritesOf<TBuy>(g).empty());
}

// --- A look at the real thing ------------------------------------------------------

TEST(ShopScreenshot, ShopWithTheLaserOffered) {
  // Skipped, not failed, where the game's data has not been generated.
  if (!HaveGameData()) GTEST_SKIP() << "no generated data in " << TESSARIL_DATA_DIR;
  // A new game from the title first, so that a level's music is loaded
  // (Return at frame 370, the level begins at about 430). At frame 450 the
  // level is taken as finished; the shop fighter lands about 430 frames
  // later and the cursor comes 50 frames after that; then two steps right.
  const Screenshot shot = RunScreenshot(
      {"shop",
       1020,
       450,
       {"GamePhase=2", "Level=2", "LevelComplete=1", "PlayerState=2", "Money=1730",
        "MiniGunLevel=2", "LaserLevel=1", "MisselLevel=3", "MaxEnergy=110", "ShopMessage=0"},
       "370 down Return\n375 up Return\n"
       "960 down Right\n961 up Right\n985 down Right\n986 up Right\n"});
  // Checked first: if the run failed, the picture and the trace are worthless, and the command in
  // the message lets it be repeated by hand.
  ASSERT_EQ(shot.status, 0) << shot.command;
  EXPECT_TRUE(std::filesystem::exists(shot.png));
  const std::string& last = shot.lastTraceLine;
  // The comma after the number keeps 4 from matching 40 or the like. Message 2 shows that both
  // steps to the right were taken, by way of the minigun to the laser.
  EXPECT_NE(last.find("\"GamePhase\":4,"), std::string::npos) << last.substr(0, 400);
  EXPECT_NE(last.find("\"ShopMessage\":2,"), std::string::npos) << last.substr(0, 400);
  EXPECT_NE(last.find("\"class\":\"TBuy\""), std::string::npos);
  EXPECT_NE(last.find("\"class\":\"TGKampf\""), std::string::npos);
}

}  // namespace
