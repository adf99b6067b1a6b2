// Checks the generated data files against what the game looks up in them:
// every name, every pattern size and count that positions and animations
// depend on, the effects and the music.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/asset_format.h"
#include "platform/image_list.h"

namespace {

std::string dataFile(const char* name) {
  return std::string(TESSARIL_DATA_DIR) + "/" + name;
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

enum class Anim { None, Loop, Once };

// One picture the game uses: pattern size, pattern count and how it animates.
struct Picture {
  const char* name;
  int width, height, patterns;
  Anim anim = Anim::None;
  bool atLeast = false;    // the count is a minimum, not exact
  bool enemySide = false;  // used by an enemy, a boss or a pickup
};

constexpr Anim L = Anim::Loop;
constexpr Anim O = Anim::Once;
constexpr Anim N = Anim::None;

const Picture kPictures[] = {
    // Overlay pictures.
    {"Morwick", 216, 144, 1},
    {"Titel", 216, 144, 1},
    {"Start", 120, 80, 1},
    {"Option", 120, 80, 1},
    {"Exit", 120, 80, 1},
    {"Easy", 120, 80, 1},
    {"Normal", 120, 80, 1},
    {"Hard", 120, 80, 1},
    {"Soundon", 120, 80, 1},
    {"Soundoff", 120, 80, 1},
    {"Back", 120, 80, 1},
    {"Lock", 120, 30, 1},
    {"Megaauf", 100, 30, 1},
    {"Mega", 100, 30, 1},
    {"PowerBar", 150, 20, 1},
    {"Licon", 30, 29, 1},
    {"BalkenO", 800, 70, 1},
    {"BalkenR", 70, 400, 1},
    {"MiniGunBuy", 80, 53, 1},
    {"Laserbuy", 80, 53, 1},
    {"MisselBuy", 80, 53, 1},
    {"MegaBuy", 80, 53, 1},
    {"BuyPower", 80, 53, 1},
    {"NextLev", 80, 53, 1},
    {"Cost", 49, 16, 1},
    {"UMiniGun", 200, 30, 1},
    {"ULaser", 200, 30, 1},
    {"UMissel", 200, 30, 1},
    {"UMega", 200, 30, 1},
    {"UPower", 200, 30, 1},
    {"MaxUpg", 200, 30, 1},
    {"NoMoney", 200, 30, 1},
    {"Extro", 98, 93, 1},
    {"Points", 100, 40, 1},
    {"Total", 100, 40, 1},
    {"PowerP", 100, 40, 1},
    {"MegaP", 100, 40, 1},
    // Sprites.
    {"Seite1", 40, 100, 1},
    {"Seite2", 40, 100, 1},
    {"Pfeil", 40, 20, 8, L},
    {"MiniGunSE", 100, 40, 1},
    {"LaserSE", 100, 40, 1},
    {"MisselSE", 100, 40, 1},
    {"WL1", 50, 36, 1},
    {"WL2", 50, 36, 1},
    {"WL3", 50, 36, 1},
    {"WL4", 50, 36, 1},
    {"Hint3", 800, 600, 1},
    {"Hint2", 512, 512, 1},
    {"Hint1", 512, 512, 1},
    {"KampfAni", 80, 50, 7, O, true},
    {"GameOver", 230, 66, 1},
    {"Explob", 80, 80, 8, O, false, true},
    {"Minigun1", 12, 4, 1},
    {"MiniGun2", 16, 6, 1},
    {"Laser1", 40, 6, 4, L},
    {"Laser2", 50, 8, 4, L},
    {"Laser3", 60, 10, 4, L},
    {"Laser4", 70, 14, 4, L},
    {"MegaLaser", 160, 40, 4, L},
    {"Rakete", 20, 7, 1},
    {"Raketegr", 26, 10, 1},
    {"MegaMissel", 40, 16, 1},
    {"Explok", 24, 24, 4, O},
    {"Antrieb", 14, 8, 6, O},
    {"Gegner1", 60, 40, 4, L, false, true},
    {"Gegner2", 56, 40, 1, N, false, true},
    {"Gegner3", 50, 36, 4, L, false, true},
    {"Gegner4", 64, 68, 4, L, false, true},
    {"Gegner5", 50, 50, 4, L, false, true},
    {"Gegner6", 60, 50, 1, N, false, true},
    {"Gegner7", 56, 44, 4, L, false, true},
    {"Gegner8", 36, 20, 1, N, false, true},
    {"Gegner9", 120, 70, 1, N, false, true},
    {"Gegner10", 70, 70, 1, N, false, true},
    {"Gegner11", 80, 56, 4, L, false, true},
    {"Gegner12", 90, 80, 1, N, false, true},
    {"Gegner13", 70, 50, 4, L, false, true},
    {"Gegner14", 80, 50, 6, O, false, true},
    {"Gegner15", 50, 50, 4, L, false, true},
    {"Gegner16", 64, 64, 4, L, false, true},
    {"G4S", 14, 6, 1, N, false, true},
    {"G5S", 12, 12, 1, N, false, true},
    {"G6S", 10, 4, 1, N, false, true},
    {"G7S", 16, 8, 1, N, false, true},
    {"G9S", 24, 16, 1, N, false, true},
    {"G10S", 12, 12, 1, N, false, true},
    {"G11S", 16, 16, 1, N, false, true},
    {"G12S", 20, 10, 1, N, false, true},
    {"G13S", 18, 18, 1, N, false, true},
    {"G15S", 10, 10, 1, N, false, true},
    {"E1S", 20, 8, 1, N, false, true},
    {"EndG1", 150, 110, 1, N, false, true},
    {"EndG2", 170, 90, 1, N, false, true},
    {"EndG3", 140, 140, 1, N, false, true},
    {"EndGT", 40, 40, 4, L, false, true},
    {"BonusG", 60, 40, 1, N, false, true},
    {"Energy", 28, 28, 6, L, false, true},
    {"Money", 28, 28, 6, L, false, true},
    {"1Up", 28, 28, 6, L, false, true},
    {"Shop", 800, 200, 1},
    {"GKampf", 120, 60, 1},
    {"BuySelect", 86, 59, 1},
    {"BackGame", 90, 40, 1},
};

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
  for (const Picture& p : kPictures) names.insert(lowerCase(p.name));
  EXPECT_EQ(names.size(), std::size(kPictures));
  EXPECT_EQ(names.size(), 104u);
}

TEST_F(AssetContentTest, ImageListHoldsExactlyTheGamesPictures) {
  EXPECT_EQ(loadedPictures().count, std::size(kPictures));
  for (const Picture& p : kPictures) EXPECT_NE(image(p.name), nullptr) << p.name << " is missing";
  std::set<std::string> wanted;
  for (const Picture& p : kPictures) wanted.insert(lowerCase(p.name));
  for (const auto& [key, entry] : loadedPictures().byName)
    EXPECT_TRUE(wanted.count(key)) << entry.name << " is not a picture the game uses";
}

TEST_F(AssetContentTest, PicturesHaveTheirPatternSizesAndCounts) {
  for (const Picture& p : kPictures) {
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
  for (const Picture& p : kPictures) {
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

TEST(AssetContentSoundTest, EveryMusicFileHoldsOneLongLoopingMusik) {
  for (const char* file :
       {"Musik1.dxw", "Musik2.dxw", "Musik3.dxw", "ShopMusik.dxw", "EndMusik.dxw"}) {
    SCOPED_TRACE(file);
    const std::vector<WaveEntry> waves = readWaveList(dataFile(file));
    ASSERT_EQ(waves.size(), 1u);
    EXPECT_EQ(lowerCase(waves[0].name), "musik") << waves[0].name;
    EXPECT_TRUE(waves[0].loop);
    EXPECT_GE(waves[0].seconds(), 60.0);
  }
}

}  // namespace
