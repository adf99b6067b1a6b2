#pragma once
// Ogg Vorbis streams held in memory: what a stream is (read from its headers
// and its last page, without decoding), and a full decode for tools and tests.
// The game itself never decodes; the mixer streams the music while it plays,
// through a VorbisDecoder.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

struct VorbisStreamInfo {
  int channels = 0;
  int sampleRate = 0;
  uint64_t frames = 0;  // the granule position of the last page
};

// Checks the three Vorbis header packets and the last page (one logical
// stream that starts at granule 0, ends on an end-of-stream page and has
// nothing after it). Returns "" and fills `info`, or says what is wrong.
std::string InspectVorbis(std::span<const uint8_t> stream, VorbisStreamInfo& info);

// Decodes the whole stream into interleaved signed 16-bit samples; raises
// std::runtime_error with the reason if it cannot.
std::vector<int16_t> DecodeVorbis(std::span<const uint8_t> stream);

// Decodes a stream held in memory piece by piece, as it plays. It keeps the
// stream alive, so a music may fade out after its wave list is gone.
class VorbisDecoder {
 public:
  // Raises std::runtime_error when libvorbisfile cannot open the stream.
  explicit VorbisDecoder(std::shared_ptr<const std::vector<uint8_t>> stream);
  ~VorbisDecoder();
  VorbisDecoder(const VorbisDecoder&) = delete;
  VorbisDecoder& operator=(const VorbisDecoder&) = delete;

  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  // Up to `frames` frames, interleaved, into `out` (room for frames x
  // channels()); 0 at the end of the stream or on damage.
  int read(float* out, int frames);
  // Back to the first sample, for a loop without a gap.
  bool rewind();

 private:
  struct State;
  std::shared_ptr<const std::vector<uint8_t>> stream_;
  std::unique_ptr<State> state_;
  int channels_ = 0;
  int sampleRate_ = 0;
};
