/*
 * Makes small pictures and sounds in memory, writes them as the data files the game loads, and
 * runs the game on them. A GameSession fills its own TempDir through WriteFixtureData before it
 * creates the Simulator. The directory member is declared before the simulator, so the simulator
 * is destroyed first and its files are removed after it. RunSim starts the simulator program in a
 * shell instead.
 */
#include "support/fixtures.h"

#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "platform/vorbis_encoder.h"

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
  // At 8000 Hz a millisecond is 8 samples, so 100 ms gives 800.
  w.samples.resize(size_t(8 * milliseconds));
  for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = int16_t(1000 * std::sin(i * 0.1));
  return w;
}

WaveEntry ShortVorbisWave(const std::string& name, bool loop, int milliseconds) {
  const WaveEntry pcm = ShortWave(name, loop, milliseconds);
  return MakeVorbisWave(name, loop, EncodeVorbis(pcm.samples, pcm.channels, pcm.sampleRate, {}),
                        name);
}

TempDir::TempDir() {
  // The process id keeps test programs running side by side apart, the counter the directories
  // within one of them.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("tessaril-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void WriteFixtureData(const TempDir& dir, const std::vector<ImageEntry>& extraImages) {
  std::vector<ImageEntry> images = extraImages;
  for (const PictureSize& p : GamePictures()) {
    bool replaced = false;
    // A picture given by the caller takes the place of the grey default of that name, whatever its
    // case.
    for (const ImageEntry& e : extraImages)
      replaced = replaced || strcasecmp(e.name.c_str(), p.name) == 0;
    if (!replaced) images.push_back(SolidImage(p.name, p.width, p.height, p.patterns, 0xFF404040));
  }
  writeImageList(dir.file("Grafik.dxg"), images);
  std::vector<WaveEntry> effects;
  for (const char* name : {"Select", "Lock", "MiniGun", "Laser", "Missell", "Explow"})
    effects.push_back(ShortWave(name, false, 100));
  writeWaveList(dir.file("Sound.dxw"), effects);
  // Static, so the encoding is done once per process and later sessions reuse it.
  static const WaveEntry music = ShortVorbisWave("Musik", true, 200);
  for (const char* file :
       {"Musik1.dxw", "Musik2.dxw", "Musik3.dxw", "ShopMusik.dxw", "EndMusik.dxw"})
    writeWaveList(dir.file(file), {music});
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
  // A program ended by a signal has no exit status and is reported as -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
