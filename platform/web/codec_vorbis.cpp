// The Vorbis codec of the web and Windows builds: stb_vorbis reads the three
// header packets, and the stream's pages are walked here to find its last
// one, as the desktop does with libogg (platform/native/vorbis.cpp); the
// mixer's decoder is stb_vorbis too. stb_vorbis trusts its headers, so they
// are checked first (platform/vorbis_headers.h), and it works in a buffer of
// a fixed size: no allocation beyond it, nothing for it to free.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/vorbis.h"
#include "platform/vorbis_headers.h"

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

// What stb_vorbis may use for its set-up and for decoding, besides the
// comment header's strings. The game's music takes 205 KB; the larger size,
// tried when the smaller is not enough, bounds what any stream may take (a
// setup at vorbis_limits could claim more: it is refused as out of memory).
constexpr size_t kStbWorkingMemory[] = {size_t(512) << 10, size_t(8) << 20};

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

// stb_vorbis over one stream whose headers passed the checks, in a buffer of
// its own.
class StbStream {
 public:
  // Leaves `problem` saying why when stb_vorbis cannot open the stream.
  StbStream(std::span<const uint8_t> stream, std::string& problem) {
    VorbisHeaderPackets headers;
    problem = VorbisHeadersProblem(stream, headers);
    if (!problem.empty()) return;
    if (stream.size() > size_t(INT32_MAX)) {
      problem = "too long for stb_vorbis";
      return;
    }
    const size_t comments = CommentHeaderAllocation(headers.comment);
    int error = 0;
    for (const size_t working : kStbWorkingMemory) {
      memory_.assign(comments + working, 0);
      const stb_vorbis_alloc alloc = {memory_.data(), int(memory_.size())};
      vorbis_ = stb_vorbis_open_memory(stream.data(), int(stream.size()), &error, &alloc);
      if (vorbis_ || error != VORBIS_outofmem) break;
    }
    if (!vorbis_) {
      memory_ = {};
      problem = headerProblem(error);
    }
  }
  ~StbStream() {
    if (vorbis_) stb_vorbis_close(vorbis_);
  }
  StbStream(const StbStream&) = delete;
  StbStream& operator=(const StbStream&) = delete;

  stb_vorbis* get() const { return vorbis_; }

 private:
  std::vector<char> memory_;
  stb_vorbis* vorbis_ = nullptr;
};

}  // namespace

std::string InspectVorbis(std::span<const uint8_t> stream, VorbisStreamInfo& info) {
  if (stream.size() < kMinStreamSize)
    return "only " + byteCount(stream.size()) + ", too short for an Ogg Vorbis stream";
  if (std::memcmp(stream.data(), "OggS", 4) != 0) return "not an Ogg stream (no page at its start)";
  stb_vorbis_info header;
  {
    std::string problem;
    StbStream vorbis(stream, problem);
    if (!vorbis.get()) return problem;
    header = stb_vorbis_get_info(vorbis.get());
  }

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
  std::string problem;
  StbStream vorbis(stream, problem);
  if (!vorbis.get())
    throw std::runtime_error("not an Ogg Vorbis stream stb_vorbis can decode: " + problem);
  const int channels = stb_vorbis_get_info(vorbis.get()).channels;
  constexpr int kChunkFrames = 4096;
  std::vector<short> chunk(size_t(kChunkFrames) * size_t(channels));
  std::vector<int16_t> samples;
  for (;;) {
    const int frames = stb_vorbis_get_samples_short_interleaved(vorbis.get(), channels,
                                                                chunk.data(), int(chunk.size()));
    if (frames <= 0) break;
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + ptrdiff_t(frames) * channels);
  }
  return samples;
}

struct VorbisDecoder::State {
  std::unique_ptr<StbStream> vorbis;
};

VorbisDecoder::VorbisDecoder(std::shared_ptr<const std::vector<uint8_t>> stream)
    : stream_(std::move(stream)), state_(std::make_unique<State>()) {
  std::string problem;
  state_->vorbis = std::make_unique<StbStream>(*stream_, problem);
  if (!state_->vorbis->get())
    throw std::runtime_error("not an Ogg Vorbis stream stb_vorbis can open: " + problem);
  const stb_vorbis_info info = stb_vorbis_get_info(state_->vorbis->get());
  channels_ = info.channels;
  sampleRate_ = int(info.sample_rate);
  if (channels_ <= 0 || sampleRate_ <= 0)
    throw std::runtime_error("the Vorbis stream has no channels or no rate");
}

VorbisDecoder::~VorbisDecoder() = default;

int VorbisDecoder::read(float* out, int frames) {
  return std::max(0, stb_vorbis_get_samples_float_interleaved(state_->vorbis->get(), channels_, out,
                                                              frames * channels_));
}

bool VorbisDecoder::rewind() {
  return stb_vorbis_seek_start(state_->vorbis->get()) != 0;
}
