/*
 * Each function reads one of the game's lists, adds up what its items use of a budget, appends
 * ballast for the rest and encodes the result. Fixed seeds make the noise the same on every run.
 */
#include "support/worst_assets.h"

#include <algorithm>

#include "platform/asset_format.h"
#include "platform/mix_levels.h"

namespace {

using namespace asset_limits;

uint32_t nextRandom(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return state;
}

constexpr uint32_t kOpaque = 0xff000000u;
constexpr uint32_t kColourBits = 0x00ffffffu;

}  // namespace

std::vector<uint8_t> WorstImageList(const std::string& dataDir) {
  std::vector<ImageEntry> entries = readImageList(dataDir + "/Grafik.dxg");
  uint64_t used = 0;
  for (const ImageEntry& e : entries) used += e.pixels.size();
  const int width = kMaxPatternSide;
  // Whole rows only: room for 10.5 rows gives 10, and the side limit caps it.
  const int height = int(std::min<uint64_t>((kMaxImageListPixels - used) / uint64_t(width),
                                            uint64_t(kMaxPatternSide)));
  ImageEntry ballast{"Ballast", width, height, 1, {}};
  ballast.pixels.resize(size_t(width) * size_t(height));
  uint32_t state = 1;
  for (size_t i = 0; i < ballast.pixels.size(); ++i)
    ballast.pixels[i] = (nextRandom(state) & kColourBits) | (i % 2 ? kOpaque : 0);
  entries.push_back(std::move(ballast));
  return encodeImageList(entries);
}

std::vector<uint8_t> WorstEffectsList(const std::string& dataDir) {
  std::vector<WaveEntry> entries = readWaveList(dataDir + "/Sound.dxw");
  uint64_t samples = 0, mixed = 0;
  for (const WaveEntry& e : entries) {
    samples += e.samples.size();
    mixed += MixedFrames(e.frameCount(), uint64_t(e.sampleRate), mix::kRate);
  }
  // The ballast is mono at the mixer's rate, so one length must fit both budgets: 500 samples and
  // 300 mixed frames left give 300.
  const size_t frames =
      size_t(std::min(kMaxWaveListSamples - samples, kMaxWaveListMixedFrames - mixed));
  std::vector<int16_t> noise(frames);
  uint32_t state = 2;
  // The upper half is used because the low bits of such a generator repeat after short periods.
  for (int16_t& s : noise) s = int16_t(nextRandom(state) >> 16);
  entries.emplace_back("Ballast", false, mix::kRate, 1, std::move(noise));
  return encodeWaveList(entries);
}

std::vector<uint8_t> WorstMusicList(const std::string& dataDir, const std::string& musicFile) {
  std::vector<WaveEntry> entries = readWaveList(dataDir + "/" + musicFile);
  // Held by value, since push_back below may move the entries and leave a reference dangling.
  const WaveEntry music = entries.at(0);
  uint64_t bytes = music.vorbis.size();
  // With a budget of 10 and a stream of 3, copies 2 and 3 bring the total to 9, and a fourth would
  // exceed it.
  for (int copy = 2; bytes + music.vorbis.size() <= kMaxWaveListVorbisBytes; ++copy) {
    WaveEntry again = music;
    again.name = music.name + std::to_string(copy);
    entries.push_back(std::move(again));
    bytes += music.vorbis.size();
  }
  return encodeWaveList(entries);
}
