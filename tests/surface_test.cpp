#include "platform/surface.h"

#include <gtest/gtest.h>

#include "platform/image_list.h"
#include "support/fixtures.h"

namespace {

struct AddCase {
  int alpha;
  uint32_t want;  // 0x102030 plus a 0xFF8040 picture at that alpha
};

class DrawAddTest : public ::testing::TestWithParam<AddCase> {};

TEST_P(DrawAddTest, AddsScaledByAlphaAndSaturates) {
  TSurface s(4, 4);
  s.Fill(0x102030);
  TPictureCollection pictures;
  pictures.Assign({SolidImage("p", 2, 2, 1, 0xFFFF8040)});
  pictures.Find("p")->DrawAdd(s, Bounds(1, 1, 2, 2), 0, GetParam().alpha);
  EXPECT_EQ(s.Pixel(1, 1), GetParam().want);
  EXPECT_EQ(s.Pixel(2, 2), GetParam().want);
  EXPECT_EQ(s.Pixel(0, 0), 0x102030u);
  EXPECT_EQ(s.Pixel(3, 3), 0x102030u);
}

INSTANTIATE_TEST_SUITE_P(Alphas, DrawAddTest,
                         ::testing::Values(AddCase{-1, 0x102030}, AddCase{0, 0x102030},
                                           AddCase{128, 0x906050},  // 0xFF8040 * 128/255 added
                                           AddCase{255, 0xFFA070}, AddCase{889, 0xFFA070}));

TEST(DrawAdd, StretchesIntoTheRectangleAndSkipsEmptyOnes) {
  TSurface s(10, 4);
  s.Fill(0);
  ImageEntry two = SolidImage("two", 2, 1, 1, 0xFF000010);
  two.pixels[1] = 0xFF100000;  // left half blue, right half red
  TPictureCollection pictures;
  pictures.Assign({two});
  TPictureCollectionItem* p = pictures.Find("TWO");
  p->DrawAdd(s, Bounds(0, 0, 8, 2), 0, 255);
  EXPECT_EQ(s.Pixel(0, 0), 0x000010u);
  EXPECT_EQ(s.Pixel(3, 1), 0x000010u);
  EXPECT_EQ(s.Pixel(4, 0), 0x100000u);
  EXPECT_EQ(s.Pixel(7, 1), 0x100000u);
  EXPECT_EQ(s.Pixel(8, 0), 0u);
  EXPECT_EQ(s.Pixel(0, 2), 0u);
  p->DrawAdd(s, Bounds(0, 0, 0, 2), 0, 255);
  p->DrawAdd(s, Bounds(0, 0, 5, -1), 0, 255);
  EXPECT_EQ(s.Pixel(0, 0), 0x000010u);
}

TEST(DrawAdd, TransparentPixelsAddNothingAndClippingIsSafe) {
  TSurface s(4, 4);
  s.Fill(0);
  TPictureCollection pictures;
  pictures.Assign(
      {SolidImage("clear", 3, 3, 1, 0x00FFFFFF), SolidImage("big", 3, 3, 1, 0xFF010101)});
  pictures.Find("clear")->DrawAdd(s, Bounds(0, 0, 4, 4), 0, 255);
  EXPECT_EQ(s.Pixel(1, 1), 0u);
  pictures.Find("big")->DrawAdd(s, Bounds(-100, -50, 1000, 1000), 0, 255);
  EXPECT_EQ(s.Pixel(3, 3), 0x010101u);
}

TEST(PictureCollection, FindIgnoresCaseAndNamesTheMissingPicture) {
  TPictureCollection pictures;
  pictures.Assign({SolidImage("KampfAni", 80, 50, 7, 0), SolidImage("MiniGunSE", 1, 1, 1, 0)});
  EXPECT_EQ(pictures.Find("Kampfani"), pictures.Find("KampfAni"));
  EXPECT_EQ(pictures.Find("MinigunSE")->Name(), "MiniGunSE");
  EXPECT_EQ(pictures.Find("kampfani")->PatternCount(), 7);
  try {
    pictures.Find("Gegner17");
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_STREQ(e.what(), "Image 'Gegner17' not found");
  }
}

TEST(PictureCollection, LoadReplacesTheListAndNamesAMissingFile) {
  TempDir dir;
  writeImageList(dir.file("a.dxg"), {SolidImage("One", 1, 1, 1, 0)});
  writeImageList(dir.file("b.dxg"), {SolidImage("Two", 1, 1, 1, 0)});
  TPictureCollection pictures;
  pictures.LoadFromFile(dir.file("a.dxg"));
  pictures.LoadFromFile(dir.file("b.dxg"));
  EXPECT_EQ(pictures.Count(), 1);
  EXPECT_THROW(pictures.Find("One"), EPlatformError);
  try {
    pictures.LoadFromFile(dir.file("missing.dxg"));
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.dxg"), std::string::npos) << e.what();
  }
}

TEST(WaveCollection, FindIgnoresCaseAndNamesTheMissingWave) {
  TWaveCollection waves;
  waves.Assign({ShortWave("Explow", false, 10)});
  EXPECT_EQ(waves.Find("EXPLOW")->Name(), "Explow");
  try {
    waves.Find("Boom");
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_STREQ(e.what(), "Wave 'Boom' not found");
  }
}

}  // namespace
