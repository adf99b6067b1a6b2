// tessaril-loudness: loudness, true peak and clipped samples of the data's
// waves, or of a raw recording of the mixer's output.
//
//   tessaril-loudness --data DIR     every wave of Sound.dxw and the music files
//   tessaril-loudness --raw FILE     16-bit stereo at 44100 Hz (SDL's disk driver)
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/asset_format.h"
#include "platform/vorbis.h"
#include "tools/loudness/loudness.h"

namespace {

void Print(const std::string& what, const LoudnessFigures& f) {
  std::printf("%-24s %7.2f s  %6.1f LUFS  %6.1f dBTP  %6.1f dBFS  %lld clipped (%.1f per minute)\n",
              what.c_str(), f.seconds, f.integratedLufs, f.truePeakDbtp, f.samplePeakDbfs,
              static_cast<long long>(f.clippedSamples),
              f.seconds > 0 ? double(f.clippedSamples) * 60.0 / f.seconds : 0.0);
}

int Data(const std::string& dir) {
  for (const char* file :
       {"Sound.dxw", "Musik1.dxw", "Musik2.dxw", "Musik3.dxw", "ShopMusik.dxw", "EndMusik.dxw"}) {
    for (const WaveEntry& wave : readWaveList(dir + "/" + file)) {
      const std::vector<int16_t> samples =
          wave.codec == WaveCodec::Vorbis ? DecodeVorbis(wave.vorbis) : wave.samples;
      Print(std::string(file) + " " + wave.name,
            MeasureLoudness(samples, wave.channels, wave.sampleRate));
    }
  }
  return 0;
}

int Raw(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tessaril-loudness: %s: cannot open\n", path.c_str());
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  Print(path, MeasureLoudness(samples, 2, 44100));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3 && std::string(argv[1]) == "--data") return Data(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--raw") return Raw(argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessaril-loudness: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: tessaril-loudness --data DIR | --raw FILE\n");
  return 2;
}
