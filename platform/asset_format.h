#pragma once
// Reader and writer of the game's two asset file kinds: image lists
// ("Grafik.dxg") and wave lists ("Sound.dxw", the music files). The byte
// layout is documented in docs/asset-formats.md.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/errors.h"
#include "platform/shared_bytes.h"

// One named picture: patternCount patterns of patternWidth x patternHeight,
// side by side in one strip, so the pixel rows are patternWidth * patternCount
// wide. Pixels are 0xAARRGGBB with straight (not premultiplied) alpha.
struct ImageEntry {
  std::string name;
  int patternWidth = 0;
  int patternHeight = 0;
  int patternCount = 0;
  std::vector<uint32_t> pixels;

  int stripWidth() const { return patternWidth * patternCount; }
};

// How a wave's sound is stored: PCM samples, or an Ogg Vorbis stream that
// the mixer decodes while it plays (the music).
enum class WaveCodec : uint8_t { Pcm = 0, Vorbis = 1 };

// One named sound. A PCM wave holds interleaved signed 16-bit samples; a
// Vorbis wave holds the encoded stream and the frame count it decodes to.
struct WaveEntry {
  WaveEntry() = default;
  // A PCM wave.
  WaveEntry(std::string name, bool loop, int sampleRate, int channels, std::vector<int16_t> samples)
      : name(std::move(name)),
        loop(loop),
        sampleRate(sampleRate),
        channels(channels),
        samples(std::move(samples)) {}

  std::string name;
  bool loop = false;
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // PCM only
  WaveCodec codec = WaveCodec::Pcm;
  SharedBytes vorbis;       // Vorbis only: one Ogg Vorbis stream
  size_t vorbisFrames = 0;  // Vorbis only

  size_t frameCount() const {
    if (codec == WaveCodec::Vorbis) return vorbisFrames;
    return channels > 0 ? samples.size() / channels : 0;
  }
  double seconds() const { return sampleRate > 0 ? double(frameCount()) / sampleRate : 0.0; }
};

// A Vorbis wave of `stream`, its rate, channels and length read from the
// stream's headers and last page; raises EPlatformError starting with
// `origin` if the stream is not one the reader would accept.
WaveEntry MakeVorbisWave(const std::string& name, bool loop, std::vector<uint8_t> stream,
                         const std::string& origin);

// Parsing checks every length against the data's real size; a bad file raises
// EPlatformError with a message that starts with `origin` (the file name).
std::vector<ImageEntry> parseImageList(std::span<const uint8_t> bytes, const std::string& origin);
// parseImageList an item at a time, for a page that spreads the reading over
// tasks of its own. `bytes` must outlive the reader; each step raises as
// parseImageList would.
class ImageListReader {
 public:
  ImageListReader(std::span<const uint8_t> bytes, std::string origin);
  ~ImageListReader();
  ImageListReader(const ImageListReader&) = delete;
  ImageListReader& operator=(const ImageListReader&) = delete;
  size_t count() const;
  bool done() const;
  ImageEntry readNext();
  // Once done: checks that nothing follows the last item.
  void finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};
std::vector<WaveEntry> parseWaveList(std::span<const uint8_t> bytes, const std::string& origin);
std::vector<uint8_t> encodeImageList(const std::vector<ImageEntry>& entries);
std::vector<uint8_t> encodeWaveList(const std::vector<WaveEntry>& entries);

// File helpers: raise EPlatformError naming the file and the reason
// ("Grafik.dxg: cannot open: No such file or directory").
// A file longer than `maxBytes` is refused before it is read.
std::vector<uint8_t> readWholeFile(const std::string& path, uint64_t maxBytes = UINT64_MAX);
void writeWholeFile(const std::string& path, std::span<const uint8_t> bytes);
std::vector<ImageEntry> readImageList(const std::string& path);
std::vector<WaveEntry> readWaveList(const std::string& path);
void writeImageList(const std::string& path, const std::vector<ImageEntry>& entries);
void writeWaveList(const std::string& path, const std::vector<WaveEntry>& entries);

// What a file is, told by its first four bytes.
enum class AssetKind { Unknown, ImageList, WaveList };
AssetKind detectAssetKind(std::span<const uint8_t> bytes);

// The bounds every item is checked against on load and on encode; a file
// outside them is rejected before anything is allocated for it.
namespace asset_limits {
constexpr uint16_t kImageFormatVersion = 1;
constexpr uint16_t kWaveFormatVersion = 2;  // version 1 (PCM only) is still read
constexpr size_t kMaxNameLength = 64;
constexpr int kMaxPatternSide = 4096;
constexpr int kMaxPatternCount = 256;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 24;  // one picture's whole strip
constexpr int kMinSampleRate = 4000;
constexpr int kMaxSampleRate = 192000;
constexpr int kMaxChannels = 2;
constexpr uint64_t kMaxWaveSamples = uint64_t(1) << 27;  // interleaved, all channels

// Budgets of one file, checked before anything is allocated for it. They
// hold the game's data at least twice over (docs/asset-formats.md has the
// figures), and the worst file they allow keeps the game under 200 MB.
// Pictures: a picture costs up to 12 bytes a pixel once loaded (its pixels,
// and its alpha runs where transparent and opaque pixels alternate). Twice
// the game's pictures, so that a file corrupt at its very end, which must be
// inflated up to there, is still refused quickly.
constexpr uint64_t kMaxImageListPixels = uint64_t(1) << 22;
// Effects: their PCM samples, and the frames they take in the mixer once
// converted to its rate (float in their own channels, up to 8 bytes a frame).
constexpr uint64_t kMaxWaveListSamples = uint64_t(1) << 22;
constexpr uint64_t kMaxWaveListMixedFrames = uint64_t(1) << 22;
// Music: the Vorbis streams' bytes, kept as they are and decoded as they play.
constexpr uint64_t kMaxWaveListVorbisBytes = uint64_t(1) << 25;
// A whole file, which is read into memory before it is parsed: the largest
// budget above, stored, with room for the items' headers.
constexpr uint64_t kMaxFileBytes = (uint64_t(1) << 25) + (uint64_t(1) << 20);
// The frames a wave of `frames` at `sampleRate` takes at the mixer's rate.
constexpr uint64_t MixedFrames(uint64_t frames, uint64_t sampleRate, uint64_t mixRate) {
  return sampleRate == 0 ? 0 : (frames * mixRate + sampleRate - 1) / sampleRate;
}
}  // namespace asset_limits
