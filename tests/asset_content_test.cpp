// Checks the generated data files against what the game looks up in them:
// every name, every pattern size and count that positions and animations
// depend on, the effects and the music.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "platform/asset_format.h"
#include "platform/effect_table.h"
#include "platform/image_list.h"
#include "platform/vorbis.h"
#include "support/pictures.h"

namespace {

std::string dataFile(const char* name) {
  return std::string(TESSARIL_DATA_DIR) + "/" + name;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

const std::vector<PictureSize>& kPictures = GamePictures();

// Grafik.dxg, read once for all tests, keyed by lower-case name.
struct LoadedPictures {
  std::string error;
  size_t count = 0;
  std::map<std::string, ImageEntry> byName;
};

const LoadedPictures& loadedPictures() {
  static const LoadedPictures loaded = [] {
    LoadedPictures result;
    try {
      for (ImageEntry& e : readImageList(dataFile("Grafik.dxg"))) {
        ++result.count;
        const std::string key = lowerCase(e.name);
        result.byName[key] = std::move(e);
      }
    } catch (const EPlatformError& e) {
      result.error = e.what();
    }
    return result;
  }();
  return loaded;
}

class AssetContentTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(loadedPictures().error, ""); }

  static const ImageEntry* image(const char* name) {
    const auto& byName = loadedPictures().byName;
    const auto found = byName.find(lowerCase(name));
    return found == byName.end() ? nullptr : &found->second;
  }
};

TEST(AssetContentTableTest, PictureTableHas104DistinctNames) {
  std::set<std::string> names;
  for (const PictureSize& p : kPictures) names.insert(lowerCase(p.name));
  EXPECT_EQ(names.size(), std::size(kPictures));
  EXPECT_EQ(names.size(), 104u);
}

TEST_F(AssetContentTest, ImageListHoldsExactlyTheGamesPictures) {
  EXPECT_EQ(loadedPictures().count, std::size(kPictures));
  for (const PictureSize& p : kPictures)
    EXPECT_NE(image(p.name), nullptr) << p.name << " is missing";
  std::set<std::string> wanted;
  for (const PictureSize& p : kPictures) wanted.insert(lowerCase(p.name));
  for (const auto& [key, entry] : loadedPictures().byName)
    EXPECT_TRUE(wanted.count(key)) << entry.name << " is not a picture the game uses";
}

TEST_F(AssetContentTest, PicturesHaveTheirPatternSizesAndCounts) {
  for (const PictureSize& p : kPictures) {
    const ImageEntry* e = image(p.name);
    if (!e) continue;  // reported above
    SCOPED_TRACE(p.name);
    EXPECT_EQ(e->patternWidth, p.width);
    EXPECT_EQ(e->patternHeight, p.height);
    if (p.atLeast)
      EXPECT_GE(e->patternCount, p.patterns);
    else
      EXPECT_EQ(e->patternCount, p.patterns);
  }
}

// Positions and timings in the game that rely on these counts.
TEST_F(AssetContentTest, AnimationsHaveThePatternCountsTheGameReliesOn) {
  const struct {
    const char* name;
    int patterns;
  } exact[] = {{"Explob", 8}, {"Antrieb", 6}, {"Explok", 4}};
  for (const auto& c : exact) {
    const ImageEntry* e = image(c.name);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->patternCount, c.patterns) << c.name;
  }
  const ImageEntry* fighter = image("KampfAni");
  ASSERT_NE(fighter, nullptr);
  EXPECT_GE(fighter->patternCount, 7);  // the fly-in plays patterns 0 to 6
  const ImageEntry* charger = image("Gegner14");
  ASSERT_NE(charger, nullptr);
  EXPECT_NE(charger->patternCount, 8);
}

// Enemies are removed when their looping animation reaches pattern 7; a
// looping picture with 8 or more patterns would remove them early.
TEST_F(AssetContentTest, NoLoopingEnemyPictureReachesPattern7) {
  int checked = 0;
  for (const PictureSize& p : kPictures) {
    if (!p.enemySide || p.anim != Anim::Loop) continue;
    const ImageEntry* e = image(p.name);
    ASSERT_NE(e, nullptr) << p.name;
    EXPECT_LT(e->patternCount, 8) << p.name;
    ++checked;
  }
  EXPECT_EQ(checked, 13);
}

TEST_F(AssetContentTest, LookupIgnoresLetterCase) {
  TPictureCollection pictures;
  pictures.Assign(readImageList(dataFile("Grafik.dxg")));
  EXPECT_EQ(pictures.Count(), 104);
  const struct {
    const char* asked;
    const char* stored;
  } cases[] = {
      {"Kampfani", "KampfAni"}, {"MinigunSE", "MiniGunSE"}, {"EXPLOB", "Explob"}, {"1up", "1Up"}};
  for (const auto& c : cases) {
    TPictureCollectionItem* item = pictures.Find(c.asked);
    ASSERT_NE(item, nullptr) << c.asked;
    EXPECT_EQ(strcasecmp(item->Name().c_str(), c.stored), 0) << c.asked;
    EXPECT_EQ(item, pictures.Find(c.stored));
  }
  try {
    pictures.Find("Gegner17");
    ADD_FAILURE() << "Gegner17 was found";
  } catch (const EPlatformError& e) {
    EXPECT_STREQ(e.what(), "Image 'Gegner17' not found");
  }
}

std::vector<std::string> waveNames(const std::vector<WaveEntry>& waves) {
  std::vector<std::string> names;
  for (const WaveEntry& w : waves) names.push_back(lowerCase(w.name));
  return names;
}

TEST(AssetContentSoundTest, SoundFileHoldsExactlyTheSixEffects) {
  const std::vector<WaveEntry> waves = readWaveList(dataFile("Sound.dxw"));
  std::vector<std::string> names = waveNames(waves);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"explow", "laser", "lock", "minigun", "missell", "select"}));
  // Effects are started with Play and never stopped, so none may repeat.
  for (const WaveEntry& w : waves) EXPECT_FALSE(w.loop) << w.name;
}

TEST(AssetContentSoundTest, TheSoundFileHoldsTheEffectTableInItsOrder) {
  const std::vector<WaveEntry> waves = readWaveList(dataFile("Sound.dxw"));
  ASSERT_EQ(waves.size(), kSoundEffectCount);
  // The game finds each effect it plays by the table's name.
  for (size_t i = 0; i < kSoundEffectCount; ++i) EXPECT_EQ(waves[i].name, kSoundEffects[i].name);
}

TEST(AssetContentSoundTest, EveryMusicFileHoldsOneLongLoopingMusik) {
  for (const char* file :
       {"Musik1.dxw", "Musik2.dxw", "Musik3.dxw", "ShopMusik.dxw", "EndMusik.dxw"}) {
    SCOPED_TRACE(file);
    const std::vector<WaveEntry> waves = readWaveList(dataFile(file));
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(lowerCase(waves[0].name), "musik") << waves[0].name;
    EXPECT_TRUE(waves[0].loop);
    EXPECT_GE(waves[0].seconds(), 60.0);
    // Streamed by the mixer, never held as PCM.
    EXPECT_EQ(waves[0].codec, WaveCodec::Vorbis);
  }
}

constexpr const char* kMusicFiles[] = {"Musik1.dxw", "Musik2.dxw", "Musik3.dxw", "ShopMusik.dxw",
                                       "EndMusik.dxw"};

// The music as the player hears it loop: decoded, its last frame followed by
// its first. A click there would be a jump far beyond what the music itself
// does from one frame to the next around the seam; padding by the codec
// would show as more frames than the header says (and as silence).
TEST(AssetContentSoundTest, MusicLoopsWithoutAClickAtItsSeam) {
  for (const char* file : kMusicFiles) {
    SCOPED_TRACE(file);
    const std::vector<WaveEntry> waves = readWaveList(dataFile(file));
    ASSERT_EQ(waves.size(), 1u);
    const WaveEntry& music = waves[0];
    ASSERT_EQ(music.codec, WaveCodec::Vorbis);
    const std::vector<int16_t> s = DecodeVorbis(music.vorbis);
    const int channels = music.channels;
    ASSERT_EQ(s.size(), music.frameCount() * channels);
    const long frames = long(music.frameCount());
    // Frame i of the loop played over and over (i may be negative).
    auto at = [&](long i, int c) {
      return long(s[size_t((i % frames + frames) % frames) * channels + c]);
    };
    const long window = music.sampleRate / 100;  // 10 ms either side
    for (int c = 0; c < channels; ++c) {
      SCOPED_TRACE("channel " + std::to_string(c));
      const long seamStep = std::labs(at(0, c) - at(-1, c));
      const long seamBend = std::max(std::labs(at(-2, c) - 2 * at(-1, c) + at(0, c)),
                                     std::labs(at(-1, c) - 2 * at(0, c) + at(1, c)));
      long step = 0, bend = 0;
      for (long i = -window; i <= window; ++i) {
        if (i == 0 || i == -1) continue;
        step = std::max(step, std::labs(at(i, c) - at(i - 1, c)));
        bend = std::max(bend, std::labs(at(i - 1, c) - 2 * at(i, c) + at(i + 1, c)));
      }
      EXPECT_LE(seamStep, step);
      EXPECT_LE(seamBend, bend);
      // Not a seam between two silences that would hide a gap.
      EXPECT_GT(step, 100);
    }
  }
}

TEST(AssetContentSoundTest, AllDataFilesTogetherStayUnderTenMegabytes) {
  uintmax_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TESSARIL_DATA_DIR))
    if (entry.is_regular_file()) total += entry.file_size();
  EXPECT_LT(total, 10u * 1000 * 1000);
}

}  // namespace
