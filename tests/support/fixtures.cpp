/*
 * Builds the pictures, sounds and data files that tests run the game on, and starts either the
 * simulator program or a session inside the test process. WriteFixtureData fills a TempDir from
 * the in-memory entries made by the small builders. GameSession calls it on its own directory
 * before making the Simulator that is pointed there. Because the directory is declared before the
 * simulator, it is destroyed after it.
 */
#include "support/fixtures.h"

#include <strings.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>

#ifdef TESSARIL_FIXTURE_VORBIS_DIR
#include "platform/asset_format.h"
#include "platform/effect_table.h"
#else
#include "platform/vorbis_encoder.h"
#endif
#include "support/run_program.h"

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

std::string ShortVorbisFileName(int milliseconds) {
  return "short-vorbis-" + std::to_string(milliseconds) + ".ogg";
}

std::vector<uint8_t> EncodeShortVorbis(int milliseconds) {
#ifdef TESSARIL_FIXTURE_VORBIS_DIR
  // No encoder in this build: the native build encoded the same sound.
  return readWholeFile(std::string(TESSARIL_FIXTURE_VORBIS_DIR) + "/" +
                       ShortVorbisFileName(milliseconds));
#else
  const WaveEntry pcm = ShortWave("", false, milliseconds);
  return EncodeVorbis(pcm.samples, pcm.channels, pcm.sampleRate, {});
#endif
}

WaveEntry ShortVorbisWave(const std::string& name, bool loop, int milliseconds) {
  return MakeVorbisWave(name, loop, EncodeShortVorbis(milliseconds), name);
}

TempDir::TempDir() {
  static std::atomic<int> counter{0};
  // The process id keeps test programs running side by side apart, and the counter keeps apart the
  // directories of one process.
  path_ = std::filesystem::temp_directory_path() /
          ("tessaril-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // The overload with an error code reports a failed removal there instead of throwing out of the
  // destructor.
  std::filesystem::remove_all(path_, ec);
}

void WriteFixtureData(const TempDir& dir, const std::vector<ImageEntry>& extraImages) {
  std::vector<ImageEntry> images = extraImages;
  for (const PictureSize& p : GamePictures()) {
    bool replaced = false;
    // Case is ignored, so a test's "kampfani" stands in for "KampfAni" and the list never gets a
    // grey block beside it.
    for (const ImageEntry& e : extraImages)
      replaced = replaced || strcasecmp(e.name.c_str(), p.name) == 0;
    if (!replaced) images.push_back(SolidImage(p.name, p.width, p.height, p.patterns, 0xFF404040));
  }
  writeImageList(dir.file("Grafik.dxg"), images);
  std::vector<WaveEntry> effects;
  for (const SoundEffectRow& effect : kSoundEffects)
    effects.push_back(ShortWave(std::string(effect.name), false, 100));
  writeWaveList(dir.file("Sound.dxw"), effects);
  // Static, so the stream is encoded or read once per process and reused by later calls.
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
  const ProgramRun run = RunProgram(std::string(TESSARIL_SIM) + " " + args);
  return {run.status, run.out};
}
