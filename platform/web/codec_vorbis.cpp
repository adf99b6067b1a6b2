// The Vorbis header check of the web build: stb_vorbis reads the three
// header packets, and the stream's pages are walked here to find its last
// one, as the desktop does with libogg (platform/native/vorbis.cpp).
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/vorbis.h"

#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb_vorbis.h>

namespace {

// The first page alone holds the 30-byte identification header.
constexpr size_t kMinStreamSize = 27 + 1 + 30;
// An Ogg page header: capture pattern, version, flags, granule position,
// serial number, sequence number, CRC and the segment count, then the
// segment table.
constexpr size_t kPageHeaderSize = 27;
constexpr size_t kFlagsAt = 5, kGranuleAt = 6, kSerialAt = 14, kSegmentCountAt = 26;
constexpr uint8_t kFlagEndOfStream = 0x04;

std::string byteCount(uint64_t n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

uint64_t littleEndian(const uint8_t* p, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | p[i];
  return value;
}

// stb_vorbis's error, in the words the desktop's check uses where they match.
std::string headerProblem(int error) {
  switch (error) {
    case VORBIS_unexpected_eof:
      return "ends inside its Vorbis headers";
    case VORBIS_invalid_first_page:
      return "the first page does not begin a stream";
    case VORBIS_incorrect_stream_serial_number:
      return "holds more than one logical stream";
    case VORBIS_missing_capture_pattern:
      return "damaged Ogg page among the headers";
    case VORBIS_bad_packet_type:
      return "not a Vorbis stream";
    case VORBIS_outofmem:
      return "out of memory while reading its Vorbis headers";
    case VORBIS_too_many_channels:
      return "too many channels";
    default:
      return "bad Vorbis headers (stb_vorbis error " + std::to_string(error) + ")";
  }
}

struct LastPage {
  uint64_t granule = 0;
  bool endOfStream = false;
};

// Walks every page from the first: each must follow the one before it with
// no gap, belong to the first page's stream, and the last must end at the
// stream's last byte.
std::string walkPages(std::span<const uint8_t> bytes, LastPage& last) {
  const uint64_t serial = littleEndian(bytes.data() + kSerialAt, 4);
  size_t position = 0;
  while (position < bytes.size()) {
    const size_t left = bytes.size() - position;
    const uint8_t* page = bytes.data() + position;
    if (left < 4 || std::memcmp(page, "OggS", 4) != 0)
      return byteCount(left) + " after its last page";
    if (left < kPageHeaderSize) return "its last page is cut short";
    const size_t segments = page[kSegmentCountAt];
    if (left < kPageHeaderSize + segments) return "its last page is cut short";
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += page[kPageHeaderSize + i];
    const size_t pageSize = kPageHeaderSize + segments + body;
    if (left < pageSize) return "its last page is cut short";
    if (littleEndian(page + kSerialAt, 4) != serial)
      return position + pageSize == bytes.size() ? "its last page belongs to another logical stream"
                                                 : "holds more than one logical stream";
    last.granule = littleEndian(page + kGranuleAt, 8);
    last.endOfStream = (page[kFlagsAt] & kFlagEndOfStream) != 0;
    position += pageSize;
  }
  return {};
}

}  // namespace

std::string InspectVorbis(std::span<const uint8_t> stream, VorbisStreamInfo& info) {
  if (stream.size() < kMinStreamSize)
    return "only " + byteCount(stream.size()) + ", too short for an Ogg Vorbis stream";
  if (std::memcmp(stream.data(), "OggS", 4) != 0) return "not an Ogg stream (no page at its start)";
  int error = 0;
  stb_vorbis* vorbis = stb_vorbis_open_memory(stream.data(), int(stream.size()), &error, nullptr);
  if (!vorbis) return headerProblem(error);
  const stb_vorbis_info header = stb_vorbis_get_info(vorbis);
  stb_vorbis_close(vorbis);

  LastPage last;
  std::string problem = walkPages(stream, last);
  if (!problem.empty()) return problem;
  if (!last.endOfStream) return "its last page does not end the stream";
  const int64_t granule = int64_t(last.granule);
  if (granule <= 0)
    return "its last page holds no audio (granule position " + std::to_string(granule) + ")";
  info.channels = header.channels;
  info.sampleRate = int(header.sample_rate);
  info.frames = uint64_t(granule);
  return {};
}

std::vector<int16_t> DecodeVorbis(std::span<const uint8_t> stream) {
  int channels = 0, sampleRate = 0;
  short* output = nullptr;
  const int frames =
      stb_vorbis_decode_memory(stream.data(), int(stream.size()), &channels, &sampleRate, &output);
  if (frames < 0 || !output)
    throw std::runtime_error("not an Ogg Vorbis stream stb_vorbis can decode");
  std::vector<int16_t> samples(output, output + size_t(frames) * size_t(channels));
  std::free(output);
  return samples;
}
