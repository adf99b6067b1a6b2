/*
 * Checks in which order and at what moment a sprite engine moves, draws, frees and collides its
 * sprites. Most tests put Probe sprites into the fixture's engine, run Move, Draw, Dead or Clear,
 * and compare the names gathered in g_log with an expected sequence. The hooks on a Probe let a
 * test act in the middle of a pass, where adding, killing or clearing sprites matters most.
 * Drawing is checked by reading pixels back from the surface instead. Two last tests build their
 * own engine and use it again after an exception. Sprites are made with new and left for the
 * engine to free.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/sprite.h"
#include "support/fixtures.h"

namespace {

// Shared by the probes and the tests. The fixture empties it before a test; the SpriteEngineErrors
// tests have no fixture, so they leave entries behind and must not compare it.
std::vector<std::string> g_log;

// A sprite that logs its moves and draws and runs an optional action.
class Probe : public TImageSprite {
 public:
  // Inside the initializer, name means the parameter, not the member. Z is inherited, so it can
  // only be set in the body, when the base constructor has already joined the sprite to the
  // engine.
  Probe(TSpriteEngine* engine, std::string name, int z = 0)
      : TImageSprite(engine), name(std::move(name)) {
    Z = z;
  }
  std::string name;
  std::function<void(Probe&)> onMove;
  // Setting the bool to true ends the caller's collision pass.
  std::function<void(TSprite*, bool&)> onCollision;
  using TSprite::Collision;

 protected:
  // The inherited step comes first, because the animation tests measure it through a Probe. The
  // entry is logged before the action runs, so whatever the action causes stands after it: "move
  // me", then "hit other".
  void DoMove(int MoveCount) override {
    TImageSprite::DoMove(MoveCount);
    g_log.push_back("move " + name);
    if (onMove) onMove(*this);
  }
  // Replaces the inherited drawing, so a Probe leaves no pixels. Tests that look at the surface
  // use TImageSprite or TBackgroundSprite instead.
  void DoDraw(TSurface&) override { g_log.push_back("draw " + name); }
  // The cast is unchecked: a sprite that a Probe can hit must itself be a Probe.
  void DoCollision(TSprite* Sprite, bool& Done) override {
    g_log.push_back("hit " + static_cast<Probe*>(Sprite)->name);
    if (onCollision) onCollision(Sprite, Done);
  }
};

class SpriteEngineTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  // Declared before the engine, which takes its address, and therefore destroyed after it.
  TSurface surface{800, 600};
  TSpriteEngine engine{&surface};
};

TEST_F(SpriteEngineTest, MovesInCreationOrderAndNewSpritesMoveNextFrame) {
  auto* a = new Probe(&engine, "a");
  a->onMove = [this](Probe& self) {
    // The count is 2 only during the first pass. The second Move finds 3 sprites and adds no
    // further one.
    if (self.name == "a" && engine.Count() == 2) new Probe(&engine, "c", 5);
  };
  new Probe(&engine, "b");
  engine.Move(16);
  engine.Draw();
  // "c" was made during the pass: not moved, but drawn in the same frame.
  // Of the equal-Z pair, "b" was placed last and is drawn first.
  EXPECT_EQ(g_log, (std::vector<std::string>{"move a", "move b", "draw b", "draw a", "draw c"}));
  g_log.clear();
  engine.Move(16);
  // "c" moves last although its Z is 5: moving follows creation, not Z.
  EXPECT_EQ(g_log, (std::vector<std::string>{"move a", "move b", "move c"}));
}

TEST_F(SpriteEngineTest, DrawsByZAndTheLastPlacedUnderneathAmongEqualZ) {
  new Probe(&engine, "front", 7);
  new Probe(&engine, "first3", 3);
  new Probe(&engine, "second3", 3);
  new Probe(&engine, "back", -12);
  engine.Draw();
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"draw back", "draw second3", "draw first3", "draw front"}));

  // Changing Z gives a sprite a new place: it goes under the others of that Z.
  g_log.clear();
  // Index 0 is "front", the first one created. Indexing therefore doesn't follow the drawing
  // order, which would have given "back" here. With its new Z of 3, "front" lands beneath both
  // older sprites of that Z.
  auto* mover = static_cast<Probe*>(engine[0]);
  mover->Z = 3;
  engine.Draw();
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"draw back", "draw front", "draw second3", "draw first3"}));
}

TEST_F(SpriteEngineTest, InvisibleSpritesAreNotDrawnButStillMove) {
  auto* p = new Probe(&engine, "p");
  p->Visible = false;
  engine.Move(1);
  engine.Draw();
  EXPECT_EQ(g_log, (std::vector<std::string>{"move p"}));
}

TEST_F(SpriteEngineTest, DeadSpritesAreDrawnInTheirLastFrameThenFreed) {
  auto* a = new Probe(&engine, "a");
  new Probe(&engine, "b");
  // Dead() on a sprite only marks it. The log below still has "draw a" after this move.
  a->onMove = [](Probe& self) { self.Dead(); };
  engine.Move(1);
  engine.Draw();
  // The engine's Dead() is what takes marked sprites out, so a game must call it after drawing if
  // the last frame is to be seen. The count goes from 2 to 1.
  engine.Dead();
  EXPECT_EQ(g_log, (std::vector<std::string>{"move a", "move b", "draw b", "draw a"}));
  ASSERT_EQ(engine.Count(), 1);
  EXPECT_EQ(static_cast<Probe*>(engine[0])->name, "b");
}

TEST_F(SpriteEngineTest, ClearFromInsideAMoveStopsThePassSafely) {
  auto* a = new Probe(&engine, "a");
  new Probe(&engine, "b");
  // The lambda that is running is stored in self.onMove. If Clear freed the sprite at once, both
  // self and the lambda's own captured pointer would be gone by the next statement.
  a->onMove = [this](Probe& self) {
    engine.Clear();
    self.X = 5;  // the caller is still alive until the pass ends
    // Made after the Clear, so it survives it, but like other newcomers it waits for the next
    // pass. "b" was cleared before its turn and never logs a move.
    new Probe(&engine, "fresh");
  };
  engine.Move(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"move a"}));
  ASSERT_EQ(engine.Count(), 1);
  EXPECT_EQ(static_cast<Probe*>(engine[0])->name, "fresh");
  g_log.clear();
  engine.Move(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"move fresh"}));
}

TEST_F(SpriteEngineTest, ClearOutsideAPassFreesAtOnce) {
  new Probe(&engine, "a");
  engine.Clear();
  EXPECT_EQ(engine.Count(), 0);
  // Both passes must cope with an engine that holds no sprites.
  engine.Move(1);
  engine.Draw();
  EXPECT_TRUE(g_log.empty());
}

// Place and size of the second sprite, and whether it should hit the first, which covers pixels 10
// to 19 both ways.
struct OverlapCase {
  double x, y;
  int w, h;
  bool hits;
};

// WithParamInterface is used in place of TestWithParam because the fixture already derives from
// testing::Test, which must not be inherited twice.
class CollisionRectTest : public SpriteEngineTest,
                          public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(CollisionRectTest, RectanglesCutTowardsZeroMustShareAPixel) {
  const OverlapCase c = GetParam();
  auto* me = new Probe(&engine, "me");
  me->X = 10;
  me->Y = 10;
  me->Width = 10;
  me->Height = 10;  // covers pixels 10..19
  auto* other = new Probe(&engine, "other");
  other->X = c.x;
  other->Y = c.y;
  other->Width = c.w;
  other->Height = c.h;
  // Collision returns the number of sprites hit, here one at most.
  EXPECT_EQ(me->Collision(), c.hits ? 1 : 0);
}

// The position is cut first and the size added afterwards: 5.9 becomes 5, and 5 + 5 ends at pixel
// 9, just short of 10. The case at -0.5 tells cutting from flooring: cut to 0, a width of 11
// reaches pixel 10 and hits; floored to -1 it would end at 9 and miss.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollisionRectTest,
    ::testing::Values(OverlapCase{19.9, 10, 5, 5, true},    // 19.9 cuts to 19: one pixel shared
                      OverlapCase{20, 10, 5, 5, false},     // touching edges share nothing
                      OverlapCase{5, 5, 5, 5, false},       // ends at pixel 9
                      OverlapCase{5.9, 5.9, 5, 5, false},   // cut to 5: still ends at 9
                      OverlapCase{6, 6, 5, 5, true},        // reaches pixel 10
                      OverlapCase{-0.5, 10, 11, 5, true},   // -0.5 cuts to 0, towards zero
                      OverlapCase{-0.9, 10, 10, 5, false},  // cut to 0: ends at pixel 9
                      OverlapCase{12, 12, 0, 0, false}));   // an empty sprite touches nothing

TEST_F(SpriteEngineTest, CollisionVisitsCollidableOthersInEngineOrderIncludingDeadOnes) {
  auto* me = new Probe(&engine, "me");
  auto* dead = new Probe(&engine, "dead");
  auto* off = new Probe(&engine, "off");
  auto* last = new Probe(&engine, "last");
  // Nobody gets a position, so the four lie on top of one another and only the flags decide who is
  // hit.
  for (Probe* p : {me, dead, off, last}) {
    p->Width = 10;
    p->Height = 10;
  }
  // Marked but not yet freed, as engine.Dead() isn't called; such a sprite can still be hit,
  // though it can't start a pass itself.
  dead->Dead();
  off->Collisioned = false;
  EXPECT_EQ(me->Collision(), 2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"hit dead", "hit last"}));
}

TEST_F(SpriteEngineTest, CollisionOfADeadOrNonCollidableCallerDoesNothing) {
  auto* me = new Probe(&engine, "me");
  auto* other = new Probe(&engine, "other");
  me->Width = other->Width = 10;
  me->Height = other->Height = 10;
  me->Collisioned = false;
  EXPECT_EQ(me->Collision(), 0);
  // Switched back on so that the second check fails for one reason alone, the caller being dead.
  me->Collisioned = true;
  me->Dead();
  EXPECT_EQ(me->Collision(), 0);
  EXPECT_TRUE(g_log.empty());
}

TEST_F(SpriteEngineTest, CollisionStopsWhenAHandlerSetsDone) {
  auto* me = new Probe(&engine, "me");
  for (const char* n : {"one", "two"}) new Probe(&engine, n);
  for (TSprite* s : engine.Sprites()) {
    s->Width = 10;
    s->Height = 10;
  }
  // Done is set during the first hit, which still counts: the result is 1, and "two" is never
  // tested.
  me->onCollision = [](TSprite*, bool& Done) { Done = true; };
  EXPECT_EQ(me->Collision(), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"hit one"}));
}

// A handler that moves its own sprite: the rest of the pass tests the new place.
TEST_F(SpriteEngineTest, CollisionTestsTheNewPlaceOfASpriteItsHandlerMoved) {
  auto* me = new Probe(&engine, "me");
  auto* near = new Probe(&engine, "near");
  new Probe(&engine, "alsoNear");
  auto* far = new Probe(&engine, "far");
  for (TSprite* s : engine.Sprites()) {
    s->Width = 10;
    s->Height = 10;
  }
  // Covers 300 to 309, out of reach of the others at the start.
  far->X = 300;
  me->onCollision = [&](TSprite* other, bool&) {
    if (other != near) return;
    // The sprite now covers 295 to 304. It shares 300 to 304 with far and nothing with alsoNear,
    // so the pass makes two hits, near and far, out of three candidates.
    me->X = 295;  // away from alsoNear, onto far
  };
  EXPECT_EQ(me->Collision(), 2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"hit near", "hit far"}));
}

TEST_F(SpriteEngineTest, ClearInsideACollisionHandlerIsSafe) {
  auto* me = new Probe(&engine, "me");
  new Probe(&engine, "other");
  for (TSprite* s : engine.Sprites()) {
    s->Width = 10;
    s->Height = 10;
  }
  // Nests a collision pass inside a move pass, so the Clear in the handler happens while both are
  // still using their sprites.
  me->onMove = [](Probe& self) { self.Collision(); };
  me->onCollision = [this](TSprite*, bool&) { engine.Clear(); };
  engine.Move(1);
  EXPECT_EQ(engine.Count(), 0);
  // "other" has no move entry, because the Clear also ended the move pass around the collision.
  EXPECT_EQ(g_log, (std::vector<std::string>{"move me", "hit other"}));
}

// One animation step: the state before it, the move count, and the position and speed wanted after
// it. The speed is checked too because an animation that isn't looped sets it to 0 at its end.
struct AnimCase {
  const char* what;
  int count;
  bool looped;
  double pos, speed;
  int moveCount;
  double wantPos, wantSpeed;
};

class AnimationTest : public SpriteEngineTest, public ::testing::WithParamInterface<AnimCase> {};

TEST_P(AnimationTest, InheritedStep) {
  const AnimCase c = GetParam();
  auto* p = new Probe(&engine, "p");
  p->AnimCount = c.count;
  p->AnimLooped = c.looped;
  p->AnimPos = c.pos;
  p->AnimSpeed = c.speed;
  // Reaches the step through Probe::DoMove, which calls the inherited one.
  engine.Move(c.moveCount);
  EXPECT_DOUBLE_EQ(p->AnimPos, c.wantPos) << c.what;
  EXPECT_DOUBLE_EQ(p->AnimSpeed, c.wantSpeed) << c.what;
}

// A step adds speed times move count. Looped, 3.5 + 0.015 * 100 = 5 wraps by the count of 4 to 1.
// Not looped, 6.5 + 1.5 = 8 reaches the count of 8, so the position rests on 7, the last pattern,
// and the speed drops to 0. Landing exactly on the count is already the end: 2 + 0.01 * 200 = 4
// gives 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnimationTest,
    ::testing::Values(AnimCase{"looped steps", 4, true, 0, 0.015, 100, 1.5, 0.015},
                      AnimCase{"looped wraps", 4, true, 3.5, 0.015, 100, 1.0, 0.015},
                      AnimCase{"once steps", 8, false, 6.5, 0.015, 20, 6.8, 0.015},
                      AnimCase{"once rests on the last pattern", 8, false, 6.5, 0.015, 100, 7, 0},
                      AnimCase{"exactly reaching the end stops", 4, false, 2.0, 0.01, 200, 3, 0},
                      AnimCase{"no speed, no step", 8, false, 3.25, 0, 100, 3.25, 0}));

TEST_F(SpriteEngineTest, ImageSpriteDrawsItsPatternWithAlpha) {
  // Three patterns of 2 by 2 side by side make rows of 6 pixels, so pattern n starts at column 2 *
  // n. Pattern 2 has its lower left pixel at 1 * 6 + 4 = 10.
  ImageEntry strip = SolidImage("strip", 2, 2, 3, 0);
  // Pattern 1 opaque red, pattern 2 half-transparent green.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      strip.pixels[y * 6 + 2 + x] = 0xFFFF0000;
      strip.pixels[y * 6 + 4 + x] = 0x8000FF00;
    }
  TPictureCollection pictures;
  pictures.Assign({strip});
  auto* s = new TImageSprite(&engine);
  // Found although the case differs from the name it was stored under.
  s->Image = pictures.Find("STRIP");
  s->X = 3.7;
  s->Y = 4.2;
  // Cut to pattern 1. The position is cut as well, to (3, 4), so the red covers columns 3 and 4
  // and leaves column 5 blue.
  s->AnimPos = 1.9;
  surface.Fill(0x0000FF);
  engine.Draw();
  EXPECT_EQ(surface.Pixel(3, 4), 0xFF0000u);
  EXPECT_EQ(surface.Pixel(4, 5), 0xFF0000u);
  EXPECT_EQ(surface.Pixel(5, 4), 0x0000FFu);
  s->AnimPos = 2;
  // Needed because the next pattern is half transparent and would otherwise blend with the red
  // already there.
  surface.Fill(0x0000FF);
  engine.Draw();
  // With alpha 128 of 255, green gives 128, which is 0x80, and the blue beneath keeps 127, which
  // is 0x7F.
  EXPECT_EQ(surface.Pixel(3, 4), 0x00807Fu);  // green over blue, half and half
}

TEST_F(SpriteEngineTest, TiledBackgroundRepeatsWithoutEnd) {
  ImageEntry tile = SolidImage("tile", 4, 4, 1, 0);
  tile.pixels[0] = 0xFFFFFFFF;  // one marked pixel per copy
  TPictureCollection pictures;
  pictures.Assign({tile});
  auto* bg = new TBackgroundSprite(&engine);
  // Backgrounds start out not collidable, so collision passes skip them.
  EXPECT_FALSE(bg->Collisioned);
  bg->Image = pictures.Find("tile");
  bg->SetMapSize(200, 10);
  bg->Tile = true;
  bg->X = -1000001.5;  // far scrolled: floor gives -1000002, which is 2 mod 4
  bg->Y = 21;
  surface.Fill(0);
  engine.Draw();
  // 21 mod 4 is 1, so marked rows run 1, 5 and on to 597, and marked columns 2, 6 and on to 798:
  // both ends of the surface are covered.
  for (int y : {1, 5, 597})
    for (int x : {2, 6, 798}) EXPECT_EQ(surface.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
  // Cutting X towards zero would give -1000001, which is 3 mod 4, and put a mark here.
  EXPECT_EQ(surface.Pixel(3, 1), 0u);
  EXPECT_EQ(surface.Pixel(2, 2), 0u);
}

// Layers drawn together a band of rows at a time, with a sprite between two
// of them in the drawing order: the picture is each one drawn over the whole
// surface in turn, and the surface draws into every row afterwards.
TEST_F(SpriteEngineTest, LayersDrawnInBandsMakeThePictureOfOneAfterAnother) {
  ImageEntry far = SolidImage("far", 96, 70, 1, 0), near = SolidImage("near", 50, 90, 1, 0),
             ship = SolidImage("ship", 40, 300, 1, 0);
  // The largest product, 6719 * 977, stays below 2^24, so the alpha remains 0xFF and no two pixels
  // are alike. A copy shifted by one pixel would show.
  for (size_t i = 0; i < far.pixels.size(); ++i) far.pixels[i] = 0xFF000000u | uint32_t(i * 977u);
  // Two pixels in three keep only the top bit of their alpha, making them fully or half
  // transparent; the third keeps whatever alpha the product gave. Blending is thus tested with
  // many values.
  for (size_t i = 0; i < near.pixels.size(); ++i)
    near.pixels[i] = uint32_t(i * 2654435761u) & (i % 3 ? 0x80FFFFFFu : 0xFFFFFFFFu);
  for (uint32_t& p : ship.pixels) p = 0xC0FF8000;
  TPictureCollection pictures;
  pictures.Assign({far, near, ship});
  struct Layer {
    const char* picture;
    int z;
    double x, y;
  };
  const Layer layers[] = {{"far", -3, -7.5, 13}, {"near", -2, 11, -40}, {"near", 4, -30, 2}};
  for (const Layer& l : layers) {
    auto* layer = new TBackgroundSprite(&engine);
    layer->Image = pictures.Find(l.picture);
    layer->SetMapSize(200, 10);
    layer->Tile = true;
    layer->Z = l.z;
    layer->X = l.x;
    layer->Y = l.y;
  }
  auto* between = new TImageSprite(&engine);
  between->Image = pictures.Find("ship");
  between->X = 700;
  between->Y = 150;
  surface.Fill(0x123456);
  engine.Draw();

  TSurface oneByOne(800, 600);
  oneByOne.Fill(0x123456);
  auto tiled = [&](const Layer& l) {
    const TPictureCollectionItem* picture = pictures.Find(l.picture);
    const int w = picture->Width(), h = picture->Height();
    // The % operator keeps the sign of the dividend, hence the added w and second %. Subtracting w
    // then starts one copy outside the surface. For x = -7.5 and w = 96: floor -8, then 88, then
    // -8.
    const int x0 = (int(std::floor(l.x)) % w + w) % w - w,
              y0 = (int(std::floor(l.y)) % h + h) % h - h;
    for (int y = y0; y < 600; y += h)
      for (int x = x0; x < 800; x += w) picture->Draw(oneByOne, x, y, 0);
  };
  // The reference must be drawn in rising Z, with the ship between the layers at -2 and 4, since
  // blending depends on the order.
  tiled(layers[0]);
  tiled(layers[1]);
  pictures.Find("ship")->Draw(oneByOne, 700, 150, 0);
  tiled(layers[2]);
  ASSERT_TRUE(std::equal(surface.Pixels(), surface.Pixels() + 800 * 600, oneByOne.Pixels()));

  // Had the drawing area stayed narrowed to one band, one of these two corners would miss the new
  // colour.
  surface.FillRect(Bounds(0, 0, 800, 600), 0xABCDEF);
  EXPECT_EQ(surface.Pixel(0, 0), 0xABCDEFu);
  EXPECT_EQ(surface.Pixel(799, 599), 0xABCDEFu);
}

}  // namespace

namespace {

// The base constructor has finished when this throws, so the engine already knows the sprite. C++
// then runs the base destructor and releases the memory.
class Throwing : public TImageSprite {
 public:
  explicit Throwing(TSpriteEngine* engine) : TImageSprite(engine) {
    throw EPlatformError("Image 'WL9' not found");
  }
};

TEST(SpriteEngineErrors, ASpriteWhoseConstructorThrowsLeavesNoTrace) {
  TSurface surface(10, 10);
  TSpriteEngine engine(&surface);
  new Probe(&engine, "before");
  EXPECT_THROW(new Throwing(&engine), EPlatformError);
  EXPECT_EQ(engine.Count(), 1);
  // The passes would run into a leftover pointer to the failed sprite, if there were one.
  engine.Move(1);
  engine.Draw();
  engine.Dead();
}

TEST(SpriteEngineErrors, AnErrorInsideAMoveLeavesTheEngineUsable) {
  TSurface surface(10, 10);
  TSpriteEngine engine(&surface);
  auto* p = new Probe(&engine, "p");
  // The exception leaves Move while a Clear made inside the pass is still pending. The engine must
  // finish both the pass and the clearing on the way out, hence the count of 0 below.
  p->onMove = [&engine](Probe&) {
    engine.Clear();
    throw EPlatformError("Wave 'Boom' not found");
  };
  EXPECT_THROW(engine.Move(1), EPlatformError);
  EXPECT_EQ(engine.Count(), 0);
  new Probe(&engine, "q");
  engine.Move(1);
  engine.Clear();  // outside a pass again: frees at once
  EXPECT_EQ(engine.Count(), 0);
}

}  // namespace
