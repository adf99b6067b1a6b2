#include "platform/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/audio.h"
#include "platform/blend_kernels.h"
#include "platform/image_list.h"
#include "platform/wave_list.h"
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
  // The 2 x 2 picture covers (1,1) to (2,2) of the 4 x 4 surface, so the corners (0,0) and (3,3)
  // must keep the fill.
  pictures.Find("p")->DrawAdd(s, Bounds(1, 1, 2, 2), 0, GetParam().alpha);
  EXPECT_EQ(s.Pixel(1, 1), GetParam().want);
  EXPECT_EQ(s.Pixel(2, 2), GetParam().want);
  EXPECT_EQ(s.Pixel(0, 0), 0x102030u);
  EXPECT_EQ(s.Pixel(3, 3), 0x102030u);
}

// Alphas outside 0 to 255 are part of the contract: -1 draws nothing and 889 acts like 255. At 255
// the red sum is 0x10 + 0xFF = 271, which stays at 0xFF instead of carrying into the next channel,
// while green gives 0x20 + 0x80 = 0xA0.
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
  // Two source columns over eight pixels: 0 to 3 repeat the blue one and 4 to 7 the red one, with
  // no mixing at the border.
  p->DrawAdd(s, Bounds(0, 0, 8, 2), 0, 255);
  EXPECT_EQ(s.Pixel(0, 0), 0x000010u);
  EXPECT_EQ(s.Pixel(3, 1), 0x000010u);
  EXPECT_EQ(s.Pixel(4, 0), 0x100000u);
  EXPECT_EQ(s.Pixel(7, 1), 0x100000u);
  EXPECT_EQ(s.Pixel(8, 0), 0u);
  EXPECT_EQ(s.Pixel(0, 2), 0u);
  // Zero width and negative height must draw nothing. Had either call reached (0,0), its blue
  // would have grown from 0x10 to 0x20.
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
  // White at alpha 0 would show at once if the colour were added without regard to its alpha.
  pictures.Find("clear")->DrawAdd(s, Bounds(0, 0, 4, 4), 0, 255);
  EXPECT_EQ(s.Pixel(1, 1), 0u);
  // The rectangle starts off the surface and ends far beyond it, so just a 4 x 4 window of the
  // enlarged picture is drawn.
  pictures.Find("big")->DrawAdd(s, Bounds(-100, -50, 1000, 1000), 0, 255);
  EXPECT_EQ(s.Pixel(3, 3), 0x010101u);
}

// DrawAdd against the plain per-pixel rule, for pictures with transparent,
// half-transparent and opaque runs, enlarged by odd factors, shrunk, at their
// own size and clipped by the surface's edges.
struct StretchCase {
  TRect dest;
  int alpha;
};

class DrawAddStretchTest : public ::testing::TestWithParam<StretchCase> {};

// Divides by 255, rounded to nearest, for products of two bytes. For 255 * 255 = 65025 the sum is
// 65153, plus 254 is 65407, and the shift gives 255.
uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

TEST_P(DrawAddStretchTest, MatchesThePerPixelRule) {
  const int w = 23, h = 7;
  ImageEntry picture = SolidImage("p", w, h, 1, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Transparent runs are three pixels wide and move along from row to row; elsewhere each
      // column divisible by 5 is half-transparent. The colours below stay within a byte: at most
      // 22 * 11 = 242 red, 6 * 37 = 222 green and 200 blue.
      const uint32_t a = (x / 3 + y) % 4 == 0 ? 0 : (x % 5 == 0 ? 128 : 255);
      picture.pixels[size_t(y) * w + x] =
          a << 24 | uint32_t(x * 11) << 16 | uint32_t(y * 37) << 8 | uint32_t(200 - x * 3);
    }
  TPictureCollection pictures;
  pictures.Assign({picture});
  const StretchCase c = GetParam();
  TSurface s(60, 30);
  s.Fill(0x203040);
  pictures.Find("p")->DrawAdd(s, c.dest, 0, c.alpha);
  const uint32_t strength = uint32_t(std::min(c.alpha, 255));
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) {
      uint32_t want = 0x203040;
      if (x >= c.dest.Left && x < c.dest.Right && y >= c.dest.Top && y < c.dest.Bottom) {
        // The source column is rounded down: at offset 49 of a width of 50, 49 * 23 / 50 gives
        // column 22, the last one. Offsets count from the unclipped left edge, so clipping must
        // not shift the picture.
        const int sx = int(int64_t(x - c.dest.Left) * w / c.dest.Width());
        const int sy = int(int64_t(y - c.dest.Top) * h / c.dest.Height());
        const uint32_t p = picture.pixels[size_t(sy) * w + sx];
        // The picture's alpha is scaled by the strength and rounded before it touches a colour:
        // 128 at strength 200 gives 100. A transparent pixel gives 0, and the sum below is then
        // the background again.
        const uint32_t f = ((p >> 24) * strength + 127) / 255;
        want = 0;
        for (int shift : {0, 8, 16}) {
          const uint32_t sum = ((0x203040u >> shift) & 0xFF) + Div255(((p >> shift) & 0xFF) * f);
          want |= std::min(sum, 255u) << shift;
        }
      }
      ASSERT_EQ(s.Pixel(x, y), want) << "at " << x << "," << y;
    }
}

// Bounds takes a width and a height, so Bounds(-17, -5, 85, 26) runs from x = -17 to 68 and is cut
// at the left, the right and the top of the 60 x 30 surface.
INSTANTIATE_TEST_SUITE_P(Scales, DrawAddStretchTest,
                         ::testing::Values(StretchCase{Bounds(0, 0, 23, 7), 255},
                                           StretchCase{Bounds(3, 2, 23, 7), 128},
                                           StretchCase{Bounds(0, 0, 60, 30), 255},
                                           StretchCase{Bounds(1, 1, 50, 17), 200},
                                           StretchCase{Bounds(-17, -5, 85, 26), 255},
                                           StretchCase{Bounds(40, 20, 47, 15), 90},
                                           StretchCase{Bounds(2, 3, 11, 5), 255},
                                           StretchCase{Bounds(-4, 0, 9, 30), 255}));

TEST(PictureCollection, FindIgnoresCaseAndNamesTheMissingPicture) {
  TPictureCollection pictures;
  pictures.Assign({SolidImage("KampfAni", 80, 50, 7, 0), SolidImage("MiniGunSE", 1, 1, 1, 0)});
  // Both spellings must lead to the same item, not merely to equal ones.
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
  // A count of 1 shows that the second load replaced the first list instead of adding to it.
  EXPECT_EQ(pictures.Count(), 1);
  EXPECT_THROW(pictures.Find("One"), EPlatformError);
  try {
    pictures.LoadFromFile(dir.file("missing.dxg"));
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("missing.dxg"), std::string::npos) << e.what();
  }
}

// Read ahead, a list loads without its file: the page reads each file as its
// download arrives, so that the frame that loads it does not read it. A file
// read ahead that was bad still fails when loaded, with its own message.
TEST(ReadAhead, ListsLoadFromWhatWasReadAhead) {
  TempDir dir;
  writeImageList(dir.file("a.dxg"), {SolidImage("One", 2, 1, 1, 0xFF000000)});
  writeWaveList(dir.file("m.dxw"), {ShortWave("Musik", true, 20)});
  ReadImageListAhead(dir.file("a.dxg"));
  ReadWaveListAhead(dir.file("m.dxw"));
  // With the files gone, the loads below can succeed only from what was read ahead.
  std::filesystem::remove(dir.file("a.dxg"));
  std::filesystem::remove(dir.file("m.dxw"));

  TPictureCollection pictures;
  pictures.LoadFromFile(dir.file("a.dxg"));
  EXPECT_EQ(pictures.Find("One")->Width(), 2);
  // The pictures were taken over; the file is read again next time.
  EXPECT_THROW(pictures.LoadFromFile(dir.file("a.dxg")), EPlatformError);

  // A music file is loaded again and again.
  for (int load = 0; load < 2; ++load) {
    TWaveCollection waves;
    waves.LoadFromFile(dir.file("m.dxw"));
    EXPECT_TRUE(waves.Find("Musik")->Looped());
  }

  writeWholeFile(dir.file("bad.dxw"), std::vector<uint8_t>(40, 7));
  // This call stands outside the try block, so it must return normally even for a bad file; the
  // error has to wait for the load.
  ReadWaveListAhead(dir.file("bad.dxw"));
  TWaveCollection waves;
  try {
    waves.LoadFromFile(dir.file("bad.dxw"));
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.dxw"), std::string::npos) << e.what();
  }
}

// Records what it is handed; its voices are silent.
class RecordingAudioDevice : public AudioDevice {
 public:
  std::unique_ptr<SoundVoice> load(WaveEntry wave) override {
    // The copy is recorded first, because the wave is moved into the silent device afterwards.
    loaded.push_back(wave);
    return silent_->load(std::move(wave));
  }
  void prepare(const WaveEntry& wave) override { prepared.push_back(wave); }

  std::vector<WaveEntry> prepared, loaded;

 private:
  std::unique_ptr<AudioDevice> silent_ = MakeSilentAudioDevice();
};

// The audio device gets ready for each wave as its list is read ahead (the
// page copies the music out for the browser's decoder then), and every later
// load hands it the very stream it got ready for, not a copy.
TEST(ReadAhead, TheDeviceGetsReadyForEachWaveAndEveryLoadSharesTheMusicStream) {
  TempDir dir;
  writeWaveList(dir.file("m.dxw"),
                {ShortWave("Select", false, 20), ShortVorbisWave("Musik", true, 300)});
  RecordingAudioDevice device;
  // Installed before the list is read ahead, since that is when prepare is called. It is taken out
  // again before the local device goes out of scope.
  SetAudioDevice(&device);
  ReadWaveListAhead(dir.file("m.dxw"));
  for (int load = 0; load < 2; ++load) {
    TWaveCollection waves;
    waves.LoadFromFile(dir.file("m.dxw"));
  }
  SetAudioDevice(nullptr);

  // Two waves prepared in all: loading the list twice must not prepare them again. The four loads
  // arrive in list order, so 0 and 2 are "Select" and 1 and 3 are "Musik".
  ASSERT_EQ(device.prepared.size(), 2u);
  EXPECT_EQ(device.prepared[0].name, "Select");
  EXPECT_EQ(device.prepared[1].name, "Musik");
  ASSERT_FALSE(device.prepared[1].vorbis.empty());
  ASSERT_EQ(device.loaded.size(), 4u);
  // The recorder copies each WaveEntry, so equal addresses also need copies of an entry to share
  // one stream rather than duplicate its bytes.
  for (size_t load : {size_t(1), size_t(3)})
    EXPECT_EQ(device.loaded[load].vorbis.data(), device.prepared[1].vorbis.data()) << load;
  EXPECT_EQ(device.loaded[2].samples, device.prepared[0].samples);
}

// Read ahead in parts, a file takes one part per picture or wave once each
// is larger than a part, and its lists load from what was read: the
// pictures, and the waves the device got ready for; a broken file ends its
// parts at once and is left to the load, which says why.
TEST(ReadAhead, AFileReadInPartsLoadsAsOneReadWhole) {
  TempDir dir;
  constexpr size_t kTinyPart = 1;
  writeImageList(dir.file("a.dxg"),
                 {SolidImage("One", 2, 1, 1, 0xFF000000), SolidImage("Two", 3, 2, 2, 0xFF102030),
                  SolidImage("Three", 1, 1, 1, 0x80FFFFFF)});
  writeWaveList(dir.file("s.dxw"), {ShortWave("Select", false, 20), ShortWave("Shot", false, 30)});
  writeWholeFile(dir.file("bad.dxg"), std::vector<uint8_t>(40, 7));
  RecordingAudioDevice device;
  SetAudioDevice(&device);
  int pictureParts = 1;
  while (!ReadImageListAheadPart(dir.file("a.dxg"), kTinyPart)) ++pictureParts;
  int waveParts = 1;
  while (!ReadWaveListAheadPart(dir.file("s.dxw"), kTinyPart)) ++waveParts;
  EXPECT_TRUE(ReadImageListAheadPart(dir.file("bad.dxg"), kTinyPart));
  EXPECT_EQ(pictureParts, 3);
  EXPECT_EQ(waveParts, 1 + 2) << "the file, then each wave";
  ASSERT_EQ(device.prepared.size(), 2u);
  EXPECT_EQ(device.prepared[1].name, "Shot");
  std::filesystem::remove(dir.file("a.dxg"));
  std::filesystem::remove(dir.file("s.dxw"));

  TPictureCollection pictures;
  pictures.LoadFromFile(dir.file("a.dxg"));
  ASSERT_EQ(pictures.Count(), 3);
  EXPECT_EQ(pictures.Find("Two")->Width(), 3);
  EXPECT_EQ(pictures.Find("Two")->PatternCount(), 2);
  EXPECT_TRUE(pictures.Find("One")->Opaque());
  EXPECT_FALSE(pictures.Find("Three")->Opaque());
  TWaveCollection waves;
  waves.LoadFromFile(dir.file("s.dxw"));
  EXPECT_EQ(waves.Count(), 2);
  SetAudioDevice(nullptr);
  EXPECT_EQ(device.loaded[0].samples, device.prepared[0].samples);
  try {
    pictures.LoadFromFile(dir.file("bad.dxg"));
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.dxg"), std::string::npos) << e.what();
  }
}

// A wave list whose file is still on its way (a page's download) is awaited:
// the game's asks are kept meanwhile, and once the file has come its waves
// are loaded, named and looped as in the file, and what was asked to play
// plays.
TEST(WaveCollection, AFileInTransitIsLoadedWhenItHasComeAndPlaysWhatWasAsked) {
  TempDir dir;
  const std::string file = dir.file("m.dxw");
  writeWaveList(file, {ShortWave("Select", false, 20), ShortWave("Musik", true, 20)});
  bool coming = true;
  SetFilesInTransit([&](const std::string& path) { return coming && path == file; });
  RecordingAudioDevice device;
  SetAudioDevice(&device);
  TWaveCollection waves;
  waves.LoadFromFile(file);
  EXPECT_EQ(waves.LoadedFile(), file);
  EXPECT_EQ(AwaitedWaveFiles(), std::vector<std::string>{file});
  waves.Find("MUSIK")->Play(false);
  waves.Find("Select")->Play(false);
  waves.Find("select")->Stop();
  EXPECT_TRUE(waves.Find("Musik")->Playing());
  EXPECT_FALSE(waves.Find("Select")->Playing());
  EXPECT_FALSE(LoadArrivedWaveLists());
  EXPECT_TRUE(device.loaded.empty()) << "nothing is read before the file has come";

  coming = false;
  EXPECT_TRUE(LoadArrivedWaveLists());
  SetFilesInTransit(nullptr);
  SetAudioDevice(nullptr);
  EXPECT_TRUE(AwaitedWaveFiles().empty());
  EXPECT_TRUE(waves.AwaitedPath().empty());
  ASSERT_EQ(waves.Count(), 2);
  EXPECT_EQ(device.loaded.size(), 2u);
  EXPECT_EQ(waves[0]->Name(), "Select");
  EXPECT_EQ(waves[1]->Name(), "Musik");
  EXPECT_TRUE(waves[1]->Looped());
  EXPECT_TRUE(waves[1]->Playing());
  EXPECT_FALSE(waves[0]->Playing());
  EXPECT_EQ(waves.LoadedFile(), file);
}

// What an awaited file lacks, or a broken file, is said when it has come,
// as a load would have said it; a list that goes awaits nothing.
TEST(WaveCollection, AnAwaitedFileThatLacksAnAskedWaveOrIsBrokenSaysSoWhenItComes) {
  TempDir dir;
  const std::string file = dir.file("m.dxw");
  const std::string broken = dir.file("bad.dxw");
  writeWaveList(file, {ShortWave("Musik", true, 20)});
  writeWholeFile(broken, std::vector<uint8_t>(40, 7));
  bool coming = true;
  SetFilesInTransit([&](const std::string&) { return coming; });
  TWaveCollection lacking;
  lacking.LoadFromFile(file);
  lacking.Find("Boom")->Play(false);
  TWaveCollection bad;
  bad.LoadFromFile(broken);
  {
    TWaveCollection gone;
    gone.LoadFromFile(file);
  }
  EXPECT_EQ(AwaitedWaveFiles(), (std::vector<std::string>{file, broken}));
  coming = false;
  try {
    LoadArrivedWaveLists();
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_STREQ(e.what(), "Wave 'Boom' not found");
  }
  try {
    LoadArrivedWaveLists();
    FAIL() << "no error";
  } catch (const EPlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("bad.dxw"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(LoadArrivedWaveLists());
  SetFilesInTransit(nullptr);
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

namespace {

// Channel by channel, what an alpha blend and an additive blit must give:
// rounded to nearest, saturating at 255.
uint32_t Rounded(uint32_t numerator, uint32_t denominator) {
  // Adds half the denominator in doubled terms, which avoids fractions: 127 / 255 becomes 509 /
  // 510 = 0, and 128 / 255 becomes 511 / 510 = 1.
  return (2 * numerator + denominator) / (2 * denominator);
}
// Channel 0 is blue, 1 green and 2 red; the callers loop over these three and leave the alpha byte
// out.
uint32_t Channel(uint32_t p, int c) {
  return (p >> (8 * c)) & 0xFF;
}

// A 256 x 256 block whose column x has source channels x, 255 - x and
// x ^ 0x5A at alpha a, over a destination whose row y has y, y ^ 0xA5, 255 - y.
std::vector<uint32_t> SourceBlock(uint32_t a) {
  std::vector<uint32_t> src(256 * 256);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      src[y * 256 + x] = a << 24 | x << 16 | (255 - x) << 8 | (x ^ 0x5A);
  return src;
}
// Indexes with a fixed row length of 256, so the surface must be 256 pixels wide and at least as
// high.
void FillDestinationBlock(TSurface& s) {
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x)
      s.Pixels()[y * 256 + x] = y << 16 | (y ^ 0xA5) << 8 | (255 - y);
}

// Within a channel, each source value stands in its own column and each destination value in its
// own row. One 256 x 256 block thus holds all pairs of the two, and the outer loop repeats them
// for all 256 alphas.
TEST(BlendAlpha, EveryAlphaSourceAndDestinationRoundsToNearest) {
  TSurface plain(256, 256), byRuns(256, 256);
  for (uint32_t a = 0; a < 256; ++a) {
    const std::vector<uint32_t> src = SourceBlock(a);
    // Blending overwrites the destination, so both surfaces are filled afresh for each alpha.
    FillDestinationBlock(plain);
    FillDestinationBlock(byRuns);
    plain.BlendAlpha(0, 0, src.data(), 256, 256, 256);
    byRuns.BlendAlpha(0, 0, src.data(), 256, AlphaRuns(src.data(), 256, 256, 256));
    for (uint32_t y = 0; y < 256; ++y) {
      for (uint32_t x = 0; x < 256; ++x) {
        const uint32_t s = src[y * 256 + x], d = y << 16 | (y ^ 0xA5) << 8 | (255 - y);
        uint32_t want = 0;
        for (int c = 0; c < 3; ++c)
          want |= Rounded(Channel(s, c) * a + Channel(d, c) * (255 - a), 255) << (8 * c);
        ASSERT_EQ(plain.Pixel(x, y), want) << "alpha " << a << " at " << x << "," << y;
        ASSERT_EQ(byRuns.Pixel(x, y), want) << "alpha " << a << " at " << x << "," << y;
      }
    }
  }
}

// The two roundings are part of the expected result. For channel 200, alpha 128 and strength 77,
// 128 * 77 / 255 rounds to 39 and 200 * 39 / 255 to 31, while a single division at the end would
// give 30.
TEST(DrawAdd, EveryAlphaAndSourceIsScaledTwiceAndRounded) {
  TSurface s(256, 256);
  for (const int strength : {1, 77, 128, 200, 254, 255, 889}) {
    std::vector<uint32_t> src(256 * 256);
    for (uint32_t a = 0; a < 256; ++a)
      for (uint32_t x = 0; x < 256; ++x)
        src[a * 256 + x] = a << 24 | x << 16 | (255 - x) << 8 | (x ^ 0x5A);
    // The product wraps around in unsigned arithmetic and scatters the destination colours; the
    // mask keeps the top byte zero.
    for (int i = 0; i < 256 * 256; ++i) s.Pixels()[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    // The expected sum needs the destination as it was, and DrawAdd changes it in place.
    const TSurface before = s;
    s.DrawAdd(Bounds(0, 0, 256, 256), src.data(), 256, 256, 256, strength);
    const uint32_t st = uint32_t(std::min(strength, 255));
    for (uint32_t y = 0; y < 256; ++y) {
      for (uint32_t x = 0; x < 256; ++x) {
        const uint32_t p = src[y * 256 + x], f = Rounded((p >> 24) * st, 255);
        uint32_t want = 0;
        for (int c = 0; c < 3; ++c)
          want |= std::min<uint32_t>(
                      255, Channel(before.Pixel(x, y), c) + Rounded(Channel(p, c) * f, 255))
                  << (8 * c);
        ASSERT_EQ(s.Pixel(x, y), want) << "strength " << strength << " at " << x << "," << y;
      }
    }
  }
}

// A strip with every kind of stretch: long and short transparent gaps, long
// and short opaque runs, soft edges.
// Transparent, opaque and half-transparent stretches of many lengths; a
// sparse strip is transparent for three quarters.
std::vector<uint32_t> MixedStrip(int w, int h, bool sparse = false) {
  std::vector<uint32_t> src(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The pattern repeats every 40 pixels and moves by 3 per row, so runs meet the clipping
      // edges at different points.
      const int band = (x + 3 * y) % 40;
      // Of 40 pixels, 12 are transparent in a mixed strip and 33 in a sparse one. The last branch
      // exceeds a byte from band 31 on, where 257 is masked to 1 below; the soft edge is therefore
      // 250 at band 30 and then climbs from 1 to 57.
      const uint32_t a = band < 10 || (sparse && band >= 15 && band < 36) ? 0
                         : band < 13                                      ? 255
                         : band < 15                                      ? 0
                         : band < 30                                      ? 255
                                                                          : 40 + 7 * band;
      src[size_t(y) * w + x] =
          (a & 0xFF) << 24 | ((uint32_t(x * 7 + y) << 8) & 0xFFFF00) | (uint32_t(x ^ y) & 0xFF);
    }
  }
  return src;
}

class BlendAlphaRunsTest : public ::testing::TestWithParam<bool> {};

TEST_P(BlendAlphaRunsTest, GiveTheSamePictureAsEveryPixelAtAnyClipping) {
  const bool sparse = GetParam();
  const int w = 120, h = 30;
  const std::vector<uint32_t> src = MixedStrip(w, h, sparse);
  const AlphaRuns runs(src.data(), w, w, h);
  // Packed() must be non-null for the sparse strip and null for the mixed one. If both gave the
  // same answer, one of the two situations would no longer be drawn by this test.
  EXPECT_EQ(runs.Packed() != nullptr, sparse);
  // The strip is wider than the surface, so even (0,0) is cut at the right. At x = -119 a single
  // column is left, and at y = -29 a single row.
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{0, 0}, {-37, -11}, {25, 5}, {-119, 20}, {60, -29}}) {
    TSurface plain(100, 40), byRuns(100, 40);
    // 4000 is 100 * 40, all pixels of the surface. Both start with the same varied background, so
    // any later difference comes from the drawing.
    for (int i = 0; i < 4000; ++i)
      plain.Pixels()[i] = byRuns.Pixels()[i] = uint32_t(i * 40503u) & 0xFFFFFF;
    plain.BlendAlpha(x, y, src.data(), w, w, h);
    byRuns.BlendAlpha(x, y, src.data(), w, runs);
    EXPECT_TRUE(std::equal(plain.Pixels(), plain.Pixels() + 4000, byRuns.Pixels()))
        << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Strips, BlendAlphaRunsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "Sparse" : "Mixed";
                         });

#ifdef TESSARIL_WIDE_BLEND
// The AVX2 kernel (which the test above holds to the rule for every alpha,
// where the processor has it) and SSE2 alone give the same pixels for every
// length of run, its tail included, and at every clipping.
TEST(BlendAlpha, WideAndNarrowKernelsMakeTheSamePicture) {
  if (!blend::HasWideBlend()) GTEST_SKIP() << "no AVX2 on this processor";
  constexpr int kWidth = 64, kHeight = 40;  // every run length up to 40 and beyond
  std::vector<uint32_t> src(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 2654435761u);
  // Rows of one run each, 1 .. kHeight pixels long, at every alpha.
  for (int y = 0; y < kHeight; ++y)
    for (int x = y + 1; x < kWidth; ++x) src[size_t(y) * kWidth + x] &= 0x00FFFFFF;
  const AlphaRuns runs(src.data(), kWidth, kWidth, kHeight);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {3, 1}, {-5, -2}, {61, 7}}) {
    TSurface pictures[2] = {TSurface(kWidth, kHeight), TSurface(kWidth, kHeight)};
    for (int wide = 0; wide < 2; ++wide) {
      TSurface& picture = pictures[wide];
      for (int i = 0; i < kWidth * kHeight; ++i)
        picture.Pixels()[i] = uint32_t(i * 40503u) & 0xFFFFFF;
      const bool was = blend::AllowWideBlend(wide != 0);
      picture.BlendAlpha(x, y, src.data(), kWidth, runs);
      picture.BlendAlpha(x + 1, y, src.data(), kWidth, kWidth - 1, kHeight);
      // Each row again by itself, its one run's length without runs.
      for (int row = 0; row < kHeight; ++row)
        picture.BlendAlpha(x, y + row, src.data() + size_t(row) * kWidth, kWidth, row + 1, 1);
      blend::AllowWideBlend(was);
    }
    EXPECT_TRUE(std::equal(pictures[0].Pixels(), pictures[0].Pixels() + kWidth * kHeight,
                           pictures[1].Pixels()))
        << "at " << x << "," << y;
  }
}
#endif

#ifdef TESSARIL_WIDE_BLEND
// The opaque copy by AVX2 and by SSE2 alone: the source's colours without
// its alpha, for every length of opaque run and at every clipping.
TEST(BlendAlpha, WideAndNarrowCopiesOfOpaqueRunsAreTheSource) {
  if (!blend::HasWideBlend()) GTEST_SKIP() << "no AVX2 on this processor";
  constexpr int kWidth = 80, kHeight = 72;  // opaque runs of 8 .. 79 pixels
  constexpr int kShortestOpaque = 8;
  std::vector<uint32_t> src(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 2654435761u) & 0x00FFFFFF;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kShortestOpaque + y; ++x) src[size_t(y) * kWidth + x] |= 0xFF000000u;
  const AlphaRuns runs(src.data(), kWidth, kWidth, kHeight);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {3, 1}, {-5, -2}, {61, 7}}) {
    for (int wide = 0; wide < 2; ++wide) {
      TSurface picture(kWidth, kHeight);
      for (int i = 0; i < kWidth * kHeight; ++i)
        picture.Pixels()[i] = uint32_t(i * 40503u) & 0xFFFFFF;
      const TSurface before = picture;
      const bool was = blend::AllowWideBlend(wide != 0);
      picture.BlendAlpha(x, y, src.data(), kWidth, runs);
      blend::AllowWideBlend(was);
      for (int py = 0; py < kHeight; ++py) {
        for (int px = 0; px < kWidth; ++px) {
          const int sx = px - x, sy = py - y;
          const bool covered =
              sx >= 0 && sy >= 0 && sx < kWidth && sy < kHeight && sx < kShortestOpaque + sy;
          const uint32_t want =
              covered ? src[size_t(sy) * kWidth + sx] & 0xFFFFFF : before.Pixel(px, py);
          ASSERT_EQ(picture.Pixel(px, py), want)
              << (wide ? "wide" : "narrow") << " at " << x << "," << y << ": " << px << "," << py;
        }
      }
    }
  }
}
#endif

// Stars of one to five soft pixels, alone, at the rows' ends and beside
// opaque stretches: their runs take in transparent neighbours to whole
// steps of the blend kernels where there is room, and the picture stays the
// same, plain and added, at any clipping.
TEST(AlphaRuns, ShortSoftRunsTakeInTransparentNeighbours) {
  constexpr int kWidth = 90, kHeight = 6, kStep = 4;
  constexpr uint32_t kSoft = 0x60u << 24, kOpaque = 0xFFu << 24;
  std::vector<uint32_t> src(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
  auto paint = [&](int y, int from, int length, uint32_t alpha) {
    for (int x = from; x < from + length; ++x) src[size_t(y) * kWidth + x] |= alpha;
  };
  for (int y = 0; y < kHeight; ++y) {
    paint(y, 0, 1 + y % 3, kSoft);                 // at the left end
    paint(y, 20 + y, 1 + y, kSoft);                // alone
    paint(y, 40, 10, kOpaque);                     // an opaque stretch ...
    paint(y, 50, 1 + y % 4, kSoft);                // ... and a star right of it
    paint(y, 70 - (1 + y % 2), 1 + y % 2, kSoft);  // a star left of an opaque one
    paint(y, 70, 12, kOpaque);
    paint(y, kWidth - 1 - y % 3, 1 + y % 3, kSoft);  // at the right end
  }
  const AlphaRuns runs(src.data(), kWidth, kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    for (const AlphaRuns::Run* r = runs.RowBegin(y); r != runs.RowEnd(y); ++r) {
      if (r->kind == AlphaRuns::Kind::Blend) {
        EXPECT_EQ(r->length % kStep, 0) << "row " << y << " run at " << r->start;
      }
    }
  }
  for (const auto& [x, y] :
       std::vector<std::pair<int, int>>{{0, 0}, {-3, -1}, {7, 2}, {-87, 0}, {11, -5}}) {
    TSurface plain(100, 10), byRuns(100, 10);
    for (int i = 0; i < 1000; ++i)
      plain.Pixels()[i] = byRuns.Pixels()[i] = uint32_t(i * 40503u) & 0xFFFFFF;
    plain.BlendAlpha(x, y, src.data(), kWidth, kWidth, kHeight);
    byRuns.BlendAlpha(x, y, src.data(), kWidth, runs);
    plain.DrawAdd(Bounds(x, y, kWidth, kHeight), src.data(), kWidth, kWidth, kHeight, 130);
    byRuns.DrawAdd(Bounds(x, y, kWidth, kHeight), src.data(), kWidth, runs, 130);
    EXPECT_TRUE(std::equal(plain.Pixels(), plain.Pixels() + 1000, byRuns.Pixels()))
        << x << "," << y;
  }
}

TEST(DrawAdd, RunsGiveTheSamePictureAsEveryPixelStretchedAndClipped) {
  const int w = 120, h = 30;
  const std::vector<uint32_t> src = MixedStrip(w, h);
  const AlphaRuns runs(src.data(), w, w, h);
  // These enlarge, shrink and clip the 120 x 30 strip. Bounds(99, 39, 500, 5) leaves just the
  // bottom right pixel of the surface, and the last one squeezes the whole strip into one pixel.
  const std::vector<TRect> rects{Bounds(0, 0, 120, 30),  Bounds(-50, -7, 400, 90),
                                 Bounds(10, 3, 37, 11),  Bounds(-3, 20, 95, 200),
                                 Bounds(99, 39, 500, 5), Bounds(5, 5, 1, 1)};
  for (const TRect& r : rects) {
    for (const int alpha : {96, 255}) {
      TSurface plain(100, 40), byRuns(100, 40);
      for (int i = 0; i < 4000; ++i)
        plain.Pixels()[i] = byRuns.Pixels()[i] = uint32_t(i * 40503u) & 0xFFFFFF;
      plain.DrawAdd(r, src.data(), w, w, h, alpha);
      byRuns.DrawAdd(r, src.data(), w, runs, alpha);
      EXPECT_TRUE(std::equal(plain.Pixels(), plain.Pixels() + 4000, byRuns.Pixels()))
          << r.Left << "," << r.Top << " " << r.Width() << "x" << r.Height() << " alpha " << alpha;
    }
  }
}

// A mostly transparent picture is held in its runs alone, without its
// strip, and still draws every pattern as its pixels do, plain and added,
// stretched and clipped.
TEST(PictureCollection, APictureHeldInItsRunsDrawsAsItsPixels) {
  constexpr int kWidth = 60, kHeight = 30, kPatterns = 2;
  constexpr int kStride = kWidth * kPatterns;
  constexpr int kSurfaceW = 100, kSurfaceH = 40, kPixels = kSurfaceW * kSurfaceH;
  for (const bool sparse : {true, false}) {
    const std::vector<uint32_t> strip = MixedStrip(kStride, kHeight, sparse);
    TPictureCollection pictures;
    pictures.Assign({ImageEntry{"Stars", kWidth, kHeight, kPatterns, strip}});
    const TPictureCollectionItem* picture = pictures[0];
    EXPECT_EQ(picture->HeldInRuns(), sparse);
    auto background = [](TSurface& s) {
      for (int i = 0; i < kPixels; ++i) s.Pixels()[i] = uint32_t(i * 40503u) & 0xFFFFFF;
    };
    for (int p = 0; p < kPatterns; ++p) {
      const uint32_t* pixels = strip.data() + size_t(p) * kWidth;
      for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {-37, -11}, {55, 25}}) {
        TSurface plain(kSurfaceW, kSurfaceH), drawn(kSurfaceW, kSurfaceH);
        background(plain), background(drawn);
        plain.BlendAlpha(x, y, pixels, kStride, kWidth, kHeight);
        picture->Draw(drawn, x, y, p);
        EXPECT_TRUE(std::equal(plain.Pixels(), plain.Pixels() + kPixels, drawn.Pixels()))
            << "sparse " << sparse << " pattern " << p << " at " << x << "," << y;
      }
      for (const TRect& r : {Bounds(0, 0, kWidth, kHeight), Bounds(-50, -7, 400, 90),
                             Bounds(10, 3, 37, 11), Bounds(99, 39, 500, 5)}) {
        TSurface plain(kSurfaceW, kSurfaceH), drawn(kSurfaceW, kSurfaceH);
        background(plain), background(drawn);
        plain.DrawAdd(r, pixels, kStride, kWidth, kHeight, 200);
        picture->DrawAdd(drawn, r, p, 200);
        EXPECT_TRUE(std::equal(plain.Pixels(), plain.Pixels() + kPixels, drawn.Pixels()))
            << "sparse " << sparse << " pattern " << p << " added into " << r.Left << "," << r.Top
            << " " << r.Width() << "x" << r.Height();
      }
    }
  }
}

// Each Fill is followed by a different first use: a read, a blend that needs the colour beneath, a
// full opaque cover, and a cover that misses one column. A fill put off until needed must give the
// same result as one done at once.
TEST(Fill, IsSeenByEveryDrawAndReadButAnOpaqueCoverHidesIt) {
  TPictureCollection pictures;
  pictures.Assign(
      {SolidImage("cover", 4, 3, 1, 0xFF102030), SolidImage("half", 4, 3, 1, 0x80FFFFFF)});
  TSurface s(4, 3);
  s.Fill(0x0000FF);
  EXPECT_EQ(s.Pixel(3, 2), 0x0000FFu);
  s.Fill(0x00FF00);
  // White at alpha 0x80 over pure green lifts red and blue from 0 to 0x80, while green stays at
  // 0xFF.
  pictures.Find("half")->Draw(s, 0, 0, 0);
  EXPECT_EQ(s.Pixel(0, 0), 0x80FF80u);
  s.Fill(0x00FF00);
  pictures.Find("cover")->Draw(s, 0, 0, 0);
  EXPECT_EQ(s.Pixel(2, 1), 0x102030u);
  s.Fill(0x00FF00);
  pictures.Find("cover")->Draw(s, 1, 0, 0);  // leaves a column of the fill
  EXPECT_EQ(s.Pixel(0, 1), 0x00FF00u);
  EXPECT_EQ(s.Pixel(1, 1), 0x102030u);
}

class CountingLender : public PixelLender {
 public:
  void SurfaceGone(const TSurface&) override { ++gone; }
  int gone = 0;
};

// The lender and the lent vector are declared outside the block because the surface still uses
// both there and reports to the lender when it is destroyed.
TEST(TSurface, ComposesIntoLentMemoryAndTakesThePictureBack) {
  CountingLender lender;
  std::vector<uint32_t> lent(6, 0x111111);
  {
    TSurface s(3, 2);
    s.ComposeInto(lent.data(), &lender);
    EXPECT_TRUE(s.ComposesIntoLentMemory());
    // Lending does not clear the memory: what it already holds becomes the surface's picture.
    EXPECT_EQ(s.Pixel(2, 1), 0x111111u);
    s.Canvas().Brush.Style = TBrushStyle::bsSolid;
    s.FillRect(Bounds(1, 0, 1, 2), 0x222222);
    // Rows are 3 pixels long, so index 4 is (1,1), inside the filled column.
    EXPECT_EQ(lent[4], 0x222222u);
    s.ComposeIntoOwnMemory();
    EXPECT_FALSE(s.ComposesIntoLentMemory());
    // Wiping the lent memory shows that the surface now reads from a copy of its own.
    lent.assign(6, 0);
    EXPECT_EQ(s.Pixel(1, 1), 0x222222u);
    EXPECT_EQ(s.Pixel(0, 1), 0x111111u);
    s.ComposeInto(lent.data(), &lender);
    // Taking the picture back and lending again must not count as the surface being gone; only its
    // destruction at the end of the block does.
    EXPECT_EQ(lender.gone, 0);
  }
  EXPECT_EQ(lender.gone, 1);
}

TEST(TSurface, HandsItsOwnMemoryWithThePictureToTheLender) {
  CountingLender lender;
  std::vector<uint32_t> lent(6, 0x111111);
  TSurface s(3, 2);
  s.Fill(0x333333);  // pending: lands in the memory handed over
  // The vector returned is the surface's former memory, with the waiting fill carried out in it
  // first.
  const std::vector<uint32_t> own = s.ComposeIntoInExchange(lent.data(), &lender);
  EXPECT_EQ(own, std::vector<uint32_t>(6, 0x333333));
  EXPECT_TRUE(s.ComposesIntoLentMemory());
  s.Canvas().Brush.Style = TBrushStyle::bsSolid;
  s.FillRect(Bounds(0, 0, 1, 1), 0x222222);
  EXPECT_EQ(lent[0], 0x222222u);
  // Composing in lent memory, it has none of its own to hand over.
  std::vector<uint32_t> other(6, 0);
  EXPECT_TRUE(s.ComposeIntoInExchange(other.data(), &lender).empty());
  s.FillRect(Bounds(1, 0, 1, 1), 0x444444);
  EXPECT_EQ(other[1], 0x444444u);
  // The vector `other` is declared after `s` and so destroyed before it; the surface has to leave
  // that memory while it still exists.
  s.ComposeIntoOwnMemory();
}

TEST(TSurface, LeavesLentMemoryThatIsGoneWithoutTouchingIt) {
  CountingLender lender;
  std::vector<uint32_t> lent(6, 0x111111);
  TSurface s(3, 2);
  s.ComposeInto(lent.data(), &lender);
  s.Fill(0x333333);  // pending: must not land in the memory that is gone
  // Assigning the same number of elements reuses the vector's storage, so a stray write through
  // the old pointer would show up in the comparison below.
  lent.assign(6, 0x444444);
  s.LeaveLentMemory();
  EXPECT_FALSE(s.ComposesIntoLentMemory());
  EXPECT_EQ(lent, std::vector<uint32_t>(6, 0x444444));
  EXPECT_EQ(s.Pixel(0, 0), 0x333333u);  // the pending fill still applies
  // Drawing after the surface has left goes to its own memory, so the lent pixel keeps its value.
  s.FillRect(Bounds(0, 0, 1, 1), 0x555555);
  EXPECT_EQ(lent[0], 0x444444u);
}

TEST(TSurface, ExchangesPicturesWithPendingFillsDoneFirst) {
  TSurface shown(3, 2), next(3, 2);
  shown.FillRect(Bounds(0, 0, 3, 2), 0x111111);
  const uint32_t* nextMemory = next.Pixels();
  next.Fill(0x222222);  // pending: belongs to the picture that moves
  shown.ExchangePictures(next);
  EXPECT_EQ(shown.Pixels(), nextMemory);  // moved, not copied
  EXPECT_EQ(shown.Pixel(2, 1), 0x222222u);
  EXPECT_EQ(next.Pixel(0, 0), 0x111111u);
  next.FillRect(Bounds(0, 0, 1, 1), 0x333333);
  EXPECT_EQ(shown.Pixel(0, 0), 0x222222u);
}

// The vector kernel and the pixel-by-pixel formula agree for every alpha
// and strength, at every length of row, its tail included.
TEST(DrawAdd, ScaledRowsAreThePixelFormulasAtEveryLength) {
  constexpr int kLongest = 11;
  std::vector<uint32_t> src(256 * kLongest);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = uint32_t(i / kLongest) << 24 | (uint32_t(i * 2654435761u) & 0xFFFFFF);
  for (const uint32_t strength : {0u, 1u, 77u, 128u, 254u, 255u}) {
    for (int n = 0; n <= kLongest; ++n) {
      for (int a = 0; a < 256; ++a) {
        const uint32_t* from = src.data() + size_t(a) * kLongest;
        std::vector<uint32_t> wide(kLongest, 0xDEADBEEF), plain(kLongest, 0xDEADBEEF);
        blend::ScaleRow(wide.data(), from, n, strength);
        blend::ScalePixels(plain.data(), from, n, strength);
        ASSERT_EQ(wide, plain) << "strength " << strength << ", " << n << " pixels, alpha " << a;
      }
    }
  }
}

}  // namespace
