// libFuzzer: the wave list loader with the items' and Ogg pages' CRCs made
// right, then what the game does with a list it accepted: the mixer takes
// the effects over at its rate and decodes the music as it would play.
// Built twice, with the desktop's codecs (libvorbis) and with stb_vorbis.
#include <cstddef>
#include <cstdint>

#include "checksum_repair.h"
#include "platform/asset_format.h"
#include "platform/audio_mixer.h"
#include "platform/vorbis.h"

namespace {
constexpr int kChunkFrames = 1024;
// Enough to reach every packet of a short stream, and more than a frame of
// the game's music takes, without letting one long input time out.
constexpr int kMostChunks = 64;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  fuzz::RepairChecksums(bytes);
  std::vector<WaveEntry> waves;
  try {
    waves = parseWaveList(bytes, "Sound.dxw");
  } catch (const EPlatformError&) {
    return 0;
  }
  for (const WaveEntry& wave : waves) {
    if (wave.codec == WaveCodec::Pcm) {
      mix::MixEngine engine;
      engine.removeEffect(engine.addEffect(wave));
      continue;
    }
    try {
      VorbisDecoder decoder(wave.vorbis.shared());
      std::vector<float> out(size_t(kChunkFrames) * size_t(decoder.channels()));
      for (int chunk = 0; chunk < kMostChunks && decoder.read(out.data(), kChunkFrames) > 0;)
        ++chunk;
    } catch (const std::runtime_error&) {
    }
  }
  return 0;
}
