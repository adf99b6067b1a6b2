#include "support/fixtures.h"

#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>

ImageEntry SolidImage(const std::string& name, int w, int h, int patterns, uint32_t argb) {
  ImageEntry e;
  e.name = name;
  e.patternWidth = w;
  e.patternHeight = h;
  e.patternCount = patterns;
  e.pixels.assign(size_t(w) * patterns * h, argb);
  return e;
}

WaveEntry ShortWave(const std::string& name, bool loop, int milliseconds) {
  WaveEntry w;
  w.name = name;
  w.loop = loop;
  w.sampleRate = 8000;
  w.channels = 1;
  w.samples.resize(size_t(8 * milliseconds));
  for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = int16_t(1000 * std::sin(i * 0.1));
  return w;
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("tessaril-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

const std::vector<PictureSize>& GamePictures() {
  static const std::vector<PictureSize> pictures = {
      // Overlays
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
      // Sprites
      {"Seite1", 40, 100, 1},
      {"Seite2", 40, 100, 1},
      {"Pfeil", 40, 20, 8},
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
      {"KampfAni", 80, 50, 7},
      {"GameOver", 230, 66, 1},
      {"Explob", 80, 80, 8},
      {"Minigun1", 12, 4, 1},
      {"MiniGun2", 16, 6, 1},
      {"Laser1", 40, 6, 4},
      {"Laser2", 50, 8, 4},
      {"Laser3", 60, 10, 4},
      {"Laser4", 70, 14, 4},
      {"MegaLaser", 160, 40, 4},
      {"Rakete", 20, 7, 1},
      {"Raketegr", 26, 10, 1},
      {"MegaMissel", 40, 16, 1},
      {"Explok", 24, 24, 4},
      {"Antrieb", 14, 8, 6},
      {"Gegner1", 60, 40, 4},
      {"Gegner2", 56, 40, 1},
      {"Gegner3", 50, 36, 4},
      {"Gegner4", 64, 68, 4},
      {"Gegner5", 50, 50, 4},
      {"Gegner6", 60, 50, 1},
      {"Gegner7", 56, 44, 4},
      {"Gegner8", 36, 20, 1},
      {"Gegner9", 120, 70, 1},
      {"Gegner10", 70, 70, 1},
      {"Gegner11", 80, 56, 4},
      {"Gegner12", 90, 80, 1},
      {"Gegner13", 70, 50, 4},
      {"Gegner14", 80, 50, 6},
      {"Gegner15", 50, 50, 4},
      {"Gegner16", 64, 64, 4},
      {"G4S", 14, 6, 1},
      {"G5S", 12, 12, 1},
      {"G6S", 10, 4, 1},
      {"G7S", 16, 8, 1},
      {"G9S", 24, 16, 1},
      {"G10S", 12, 12, 1},
      {"G11S", 16, 16, 1},
      {"G12S", 20, 10, 1},
      {"G13S", 18, 18, 1},
      {"G15S", 10, 10, 1},
      {"E1S", 20, 8, 1},
      {"EndG1", 150, 110, 1},
      {"EndG2", 170, 90, 1},
      {"EndG3", 140, 140, 1},
      {"EndGT", 40, 40, 4},
      {"BonusG", 60, 40, 1},
      {"Energy", 28, 28, 6},
      {"Money", 28, 28, 6},
      {"1Up", 28, 28, 6},
      {"Shop", 800, 200, 1},
      {"GKampf", 120, 60, 1},
      {"BuySelect", 86, 59, 1},
      {"BackGame", 90, 40, 1},
  };
  return pictures;
}

void WriteFixtureData(const TempDir& dir, const std::vector<ImageEntry>& extraImages) {
  std::vector<ImageEntry> images = extraImages;
  for (const PictureSize& p : GamePictures()) {
    bool replaced = false;
    for (const ImageEntry& e : extraImages)
      replaced = replaced || strcasecmp(e.name.c_str(), p.name) == 0;
    if (!replaced) images.push_back(SolidImage(p.name, p.width, p.height, p.patterns, 0xFF404040));
  }
  writeImageList(dir.file("Grafik.dxg"), images);
  std::vector<WaveEntry> effects;
  for (const char* name : {"Select", "Lock", "MiniGun", "Laser", "Missell", "Explow"})
    effects.push_back(ShortWave(name, false, 100));
  writeWaveList(dir.file("Sound.dxw"), effects);
  for (const char* file :
       {"Musik1.dxw", "Musik2.dxw", "Musik3.dxw", "ShopMusik.dxw", "EndMusik.dxw"})
    writeWaveList(dir.file(file), {ShortWave("Musik", true, 200)});
}

GameSession::GameSession(std::vector<ScriptLine> script, int frameMs) {
  WriteFixtureData(dir_);
  SimOptions options;
  options.dataDir = dir_.path().string();
  options.frames = 1 << 30;
  options.frameMs = frameMs;
  options.script = std::move(script);
  sim_ = std::make_unique<Simulator>(std::move(options));
}

void GameSession::frames(int n) {
  for (int i = 0; i < n; ++i) sim_->step();
}

SimRun RunSim(const std::string& args) {
  const std::string command = std::string(TESSARIL_SIM) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, "cannot start " + command};
  std::string out;
  std::array<char, 65536> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) out.append(buf.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
