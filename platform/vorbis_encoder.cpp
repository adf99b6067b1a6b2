/*
 * Turns interleaved 16-bit samples into an Ogg Vorbis stream in memory. Samples pass through
 * libvorbis's analysis buffer into blocks, then packets, and libogg gathers these into pages that
 * append() adds to bytes_. The order of calls is fixed: headers once, then the audio in chunks,
 * then one write of 0 frames to mark the end, then take().
 */
#include "platform/vorbis_encoder.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace {

constexpr int kBlockFrames = 4096;

class Encoder {
 public:
  Encoder(int channels, int sampleRate, const VorbisEncoding& settings) {
    vorbis_info_init(&info_);
    if (vorbis_encode_init_vbr(&info_, channels, sampleRate, settings.quality) != 0) {
      // The destructor does not run when a constructor throws, so info_ is cleared by hand here.
      vorbis_info_clear(&info_);
      throw std::runtime_error("libvorbisenc refuses " + std::to_string(channels) +
                               " channels at " + std::to_string(sampleRate) + " Hz, quality " +
                               std::to_string(settings.quality));
    }
    vorbis_comment_init(&comment_);
    vorbis_analysis_init(&dsp_, &info_);
    vorbis_block_init(&dsp_, &block_);
    ogg_stream_init(&stream_, settings.serial);
  }
  ~Encoder() {
    ogg_stream_clear(&stream_);
    vorbis_block_clear(&block_);
    vorbis_dsp_clear(&dsp_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
  }
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  void writeHeaders() {
    ogg_packet id, comment, setup;
    vorbis_analysis_headerout(&dsp_, &comment_, &id, &comment, &setup);
    ogg_stream_packetin(&stream_, &id);
    ogg_stream_packetin(&stream_, &comment);
    ogg_stream_packetin(&stream_, &setup);
    // The audio begins on a page of its own, as players expect.
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) append(page);
  }

  // Hands `frames` frames to the encoder (0 marks the end) and writes out
  // every page that is complete.
  void write(std::span<const int16_t> interleaved, int channels, int frames) {
    if (frames > 0) {
      // Samples are split by channel and scaled to [-1, 1): -32768 becomes -1.0 and 16384 becomes
      // 0.5.
      float** buffer = vorbis_analysis_buffer(&dsp_, frames);
      for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
          buffer[c][f] = float(interleaved[size_t(f) * channels + c]) / 32768.0f;
    }
    vorbis_analysis_wrote(&dsp_, frames);
    // A call may yield no block or several, as libvorbis holds samples back until a block is full;
    // after the end mark this loop drains the rest.
    while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
      vorbis_analysis(&block_, nullptr);
      vorbis_bitrate_addblock(&block_);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp_, &packet) == 1) {
        ogg_stream_packetin(&stream_, &packet);
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0) append(page);
      }
    }
  }

  // Flushing forces out packets that have not filled a page. The bytes are moved out, so this is
  // called once, last.
  std::vector<uint8_t> take() {
    ogg_page page;
    while (ogg_stream_flush(&stream_, &page) != 0) append(page);
    return std::move(bytes_);
  }

 private:
  void append(const ogg_page& page) {
    // The page points into libogg's own buffers, which later calls on the stream may reuse, so it
    // is copied at once.
    bytes_.insert(bytes_.end(), page.header, page.header + page.header_len);
    bytes_.insert(bytes_.end(), page.body, page.body + page.body_len);
  }

  vorbis_info info_;
  vorbis_comment comment_;
  vorbis_dsp_state dsp_;
  vorbis_block block_;
  ogg_stream_state stream_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> EncodeVorbis(std::span<const int16_t> interleaved, int channels,
                                  int sampleRate, const VorbisEncoding& settings) {
  // Testing channels < 1 first keeps the modulo from dividing by zero.
  if (channels < 1 || interleaved.size() % size_t(channels) != 0)
    throw std::runtime_error(std::to_string(interleaved.size()) + " samples do not split into " +
                             std::to_string(channels) + " channels");
  Encoder encoder(channels, sampleRate, settings);
  encoder.writeHeaders();
  const size_t frames = interleaved.size() / size_t(channels);
  for (size_t done = 0; done < frames;) {
    // 10000 frames go in as 4096, 4096 and 1808. n is at least 1 here, so the loop cannot send the
    // end mark early.
    const int n = int(std::min<size_t>(kBlockFrames, frames - done));
    encoder.write(interleaved.subspan(done * channels), channels, n);
    done += size_t(n);
  }
  encoder.write({}, channels, 0);
  return encoder.take();
}
