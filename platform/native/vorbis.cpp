/*
 * Checks and decodes Ogg Vorbis streams held in memory. InspectVorbis works from the two ends and
 * decodes no audio: the headers at the front give channels and rate, the last page gives the
 * length. DecodeVorbis turns a whole stream into 16-bit samples at once, while VorbisDecoder hands
 * out floats piece by piece and can start again. Each of them puts the stream through
 * VorbisHeadersProblem before libvorbis parses it, and both decoders read through the MemoryFile
 * callbacks.
 */
#include "platform/vorbis.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "platform/vorbis_headers.h"

namespace {

// The largest Ogg page: header, a full segment table and 255 full segments.
constexpr size_t kMaxPageSize = 27 + 255 + 255 * 255;
// The first page alone holds the 30-byte identification header.
constexpr size_t kMinStreamSize = 27 + 1 + 30;
constexpr size_t kFeedChunk = 4096;

std::string byteCount(uint64_t n) {
  return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

// The libogg and libvorbis states of one header parse, released in any case.
class HeaderParse {
 public:
  HeaderParse() {
    ogg_sync_init(&sync_);
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
  }
  ~HeaderParse() {
    // stream_ is set up only once a first page has arrived, so a parse that failed earlier has
    // nothing there to clear.
    if (streamOpen_) ogg_stream_clear(&stream_);
    vorbis_comment_clear(&comment_);
    vorbis_info_clear(&info_);
    ogg_sync_clear(&sync_);
  }
  HeaderParse(const HeaderParse&) = delete;
  HeaderParse& operator=(const HeaderParse&) = delete;

  // Reads the identification, comment and setup headers from the start of
  // `bytes`, feeding libogg only as much as they need.
  std::string run(std::span<const uint8_t> bytes) {
    size_t fed = 0;
    int headers = 0;
    while (headers < 3) {
      ogg_page page;
      const int got = ogg_sync_pageout(&sync_, &page);
      if (got < 0) return "damaged Ogg page among the headers";
      // libogg has no whole page yet. It gets another chunk and is asked again; a stream of 10000
      // bytes would go in as 4096, 4096 and 1808. With everything fed and headers still due, the
      // stream is too short.
      if (got == 0) {
        if (fed == bytes.size()) return "ends inside its Vorbis headers";
        const size_t n = std::min(kFeedChunk, bytes.size() - fed);
        char* buffer = ogg_sync_buffer(&sync_, long(n));
        if (!buffer) return "libogg could not take the data";
        std::memcpy(buffer, bytes.data() + fed, n);
        ogg_sync_wrote(&sync_, long(n));
        fed += n;
        continue;
      }
      // The first page fixes the serial number that each later header page must carry, and that
      // readLastPage expects at the end.
      if (!streamOpen_) {
        if (!ogg_page_bos(&page)) return "the first page does not begin a stream";
        serial_ = ogg_page_serialno(&page);
        ogg_stream_init(&stream_, serial_);
        streamOpen_ = true;
      }
      if (ogg_page_serialno(&page) != serial_) return "holds more than one logical stream";
      if (ogg_stream_pagein(&stream_, &page) != 0) return "libogg refused a header page";
      ogg_packet packet;
      int out;
      // A page can complete several packets, or none when a header runs on into the next page; 0
      // then leads back for another page. The count is tested first, so no audio packet is taken
      // after the third header.
      while (headers < 3 && (out = ogg_stream_packetout(&stream_, &packet)) != 0) {
        if (out < 0) return "a header packet is missing";
        const int result = vorbis_synthesis_headerin(&info_, &comment_, &packet);
        if (result == OV_ENOTVORBIS) return "not a Vorbis stream";
        if (result != 0)
          return std::string("bad Vorbis ") +
                 (headers == 0   ? "identification"
                  : headers == 1 ? "comment"
                                 : "setup") +
                 " header";
        ++headers;
      }
    }
    return {};
  }

  int serial() const { return serial_; }
  const vorbis_info& info() const { return info_; }

 private:
  ogg_sync_state sync_;
  ogg_stream_state stream_;
  vorbis_info info_;
  vorbis_comment comment_;
  bool streamOpen_ = false;
  int serial_ = 0;
};

// Walks the pages of the stream's tail, which may begin in the middle of a
// page, and reads the last one: it must end the stream, at its last byte.
std::string readLastPage(std::span<const uint8_t> bytes, int serial, uint64_t& frames) {
  // A whole page of the largest size fits in this tail, so the last page is inside it wherever it
  // begins. Of 100000 bytes the last 65307 are read, from offset 34693; a shorter stream is read
  // whole.
  const std::span<const uint8_t> tail =
      bytes.subspan(bytes.size() - std::min(bytes.size(), kMaxPageSize));
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  char* buffer = ogg_sync_buffer(&sync, long(tail.size()));
  std::memcpy(buffer, tail.data(), tail.size());
  ogg_sync_wrote(&sync, long(tail.size()));
  size_t position = 0;
  bool found = false;
  ogg_int64_t granule = 0;
  bool endOfStream = false;
  int lastSerial = 0;
  std::string problem;
  while (position < tail.size()) {
    ogg_page page;
    // The result is the size of a whole page, minus the number of bytes skipped, or 0 when more
    // data is needed. position adds these up, so it stays at the place in the tail that libogg has
    // reached.
    const long step = ogg_sync_pageseek(&sync, &page);
    if (step == 0) {
      // libogg waits for more: a page begun but not finished, or too few
      // bytes of anything else to tell.
      const bool pageBegun =
          tail.size() - position >= 4 && std::memcmp(tail.data() + position, "OggS", 4) == 0;
      problem = pageBegun || !found ? "its last page is cut short"
                                    : byteCount(tail.size() - position) + " after its last page";
      break;
    }
    if (step < 0) {
      // Skipping is normal only before the first whole page, as the tail may begin inside one.
      // After that, pages must follow each other without a gap.
      if (found) {
        problem = byteCount(tail.size() - position) + " after its last page";
        break;
      }
      position += size_t(-step);  // still looking for the first whole page
      continue;
    }
    position += size_t(step);
    found = true;
    granule = ogg_page_granulepos(&page);
    endOfStream = ogg_page_eos(&page) != 0;
    lastSerial = ogg_page_serialno(&page);
  }
  ogg_sync_clear(&sync);
  if (!problem.empty()) return problem;
  if (!found) return "no whole Ogg page at its end";
  if (lastSerial != serial) return "its last page belongs to another logical stream";
  if (!endOfStream) return "its last page does not end the stream";
  // A Vorbis granule position counts the frames up to the end of the last packet finished on the
  // page, so the last page's value is the stream's length. It is -1 when no packet finishes there,
  // which is refused here too.
  if (granule <= 0)
    return "its last page holds no audio (granule position " + std::to_string(granule) + ")";
  frames = uint64_t(granule);
  return {};
}

// Read callbacks of libvorbisfile over a block of memory.
struct MemoryFile {
  std::span<const uint8_t> bytes;
  size_t position = 0;
};

// Works like fread: it returns whole items, and 0 at the end. memorySeek keeps position within the
// block, so the subtraction cannot wrap.
size_t memoryRead(void* out, size_t size, size_t count, void* source) {
  auto* file = static_cast<MemoryFile*>(source);
  const size_t wanted = size * count;
  const size_t n = std::min(wanted, file->bytes.size() - file->position);
  std::memcpy(out, file->bytes.data() + file->position, n);
  file->position += n;
  return size ? n / size : 0;
}

int memorySeek(void* source, ogg_int64_t offset, int whence) {
  auto* file = static_cast<MemoryFile*>(source);
  const ogg_int64_t base = whence == SEEK_SET   ? 0
                           : whence == SEEK_CUR ? ogg_int64_t(file->position)
                                                : ogg_int64_t(file->bytes.size());
  const ogg_int64_t target = base + offset;
  // The end itself is a valid target. In a block of 100 bytes, SEEK_END with -10 gives 90, while
  // 101 is refused and leaves the position as it was.
  if (target < 0 || target > ogg_int64_t(file->bytes.size())) return -1;
  file->position = size_t(target);
  return 0;
}

long memoryTell(void* source) {
  return long(static_cast<MemoryFile*>(source)->position);
}

// libvorbis is given only headers it can decode with safely, whoever made
// the stream.
void refuseUnsafeHeaders(std::span<const uint8_t> stream) {
  const std::string problem = VorbisHeadersProblem(stream);
  if (!problem.empty()) throw std::runtime_error(problem);
}

}  // namespace

// Returns an empty string for a good stream, otherwise what is wrong with it. info is written only
// after every check has passed. The size test comes first because the comparison below reads four
// bytes.
std::string InspectVorbis(std::span<const uint8_t> stream, VorbisStreamInfo& info) {
  if (stream.size() < kMinStreamSize)
    return "only " + byteCount(stream.size()) + ", too short for an Ogg Vorbis stream";
  if (std::memcmp(stream.data(), "OggS", 4) != 0) return "not an Ogg stream (no page at its start)";
  std::string problem = VorbisHeadersProblem(stream);
  if (!problem.empty()) return problem;
  HeaderParse headers;
  problem = headers.run(stream);
  if (!problem.empty()) return problem;
  uint64_t frames = 0;
  problem = readLastPage(stream, headers.serial(), frames);
  if (!problem.empty()) return problem;
  info.channels = headers.info().channels;
  info.sampleRate = int(headers.info().rate);
  info.frames = frames;
  return {};
}

std::vector<int16_t> DecodeVorbis(std::span<const uint8_t> stream) {
  refuseUnsafeHeaders(stream);
  MemoryFile file{stream, 0};
  OggVorbis_File vf;
  // There is no close callback: the bytes belong to the caller, so ov_clear frees only
  // libvorbisfile's own state.
  const ov_callbacks callbacks = {memoryRead, memorySeek, nullptr, memoryTell};
  if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0)
    throw std::runtime_error("not an Ogg Vorbis stream libvorbisfile can open");
  std::vector<int16_t> samples;
  const vorbis_info* info = ov_info(&vf, -1);
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  // Only saves reallocations; the loop below sizes the vector by what is really decoded.
  if (info && total > 0) samples.reserve(size_t(total) * size_t(info->channels));
  char buffer[16384];
  for (;;) {
    int section = 0;
    // Samples in the host's byte order, signed 16-bit.
    const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    // One call gives only part of the stream, counted in bytes with the channels interleaved: 4096
    // bytes are 2048 samples, or 1024 stereo frames. The arguments 2 and 1 ask for two-byte signed
    // samples.
    const long got = ov_read(&vf, buffer, sizeof buffer, bigEndian, 2, 1, &section);
    if (got == 0) break;
    if (got < 0) {
      // vf has no destructor of its own, so it is cleared by hand before the throw.
      ov_clear(&vf);
      throw std::runtime_error("the Vorbis stream is damaged (libvorbisfile error " +
                               std::to_string(got) + ")");
    }
    const size_t count = size_t(got) / 2;
    const size_t start = samples.size();
    samples.resize(start + count);
    std::memcpy(samples.data() + start, buffer, count * 2);
  }
  ov_clear(&vf);
  return samples;
}

// libvorbisfile keeps the address of `file` as its source, so the two live together on the heap
// for as long as the decoder.
struct VorbisDecoder::State {
  MemoryFile file;
  OggVorbis_File vf;
};

VorbisDecoder::VorbisDecoder(std::shared_ptr<const std::vector<uint8_t>> stream)
    : stream_(std::move(stream)), state_(std::make_unique<State>()) {
  refuseUnsafeHeaders(*stream_);
  // The span only views the bytes; stream_ shares their ownership and keeps them alive while vf
  // reads them.
  state_->file = MemoryFile{std::span<const uint8_t>(*stream_), 0};
  const ov_callbacks callbacks = {memoryRead, memorySeek, nullptr, memoryTell};
  if (ov_open_callbacks(&state_->file, &state_->vf, nullptr, 0, callbacks) != 0)
    throw std::runtime_error("not an Ogg Vorbis stream libvorbisfile can open");
  const vorbis_info* info = ov_info(&state_->vf, -1);
  channels_ = info ? info->channels : 0;
  sampleRate_ = info ? int(info->rate) : 0;
  if (channels_ <= 0 || sampleRate_ <= 0) {
    // A constructor that throws never reaches the destructor, so the opened vf has to be cleared
    // here.
    ov_clear(&state_->vf);
    throw std::runtime_error("the Vorbis stream has no channels or no rate");
  }
}

VorbisDecoder::~VorbisDecoder() {
  ov_clear(&state_->vf);
}

// `out` needs room for frames * channels_ floats. The count returned is in frames; fewer than
// asked means that the stream ended or an error stopped it.
int VorbisDecoder::read(float* out, int frames) {
  int done = 0;
  while (done < frames) {
    float** pcm = nullptr;
    int section = 0;
    const long got = ov_read_float(&state_->vf, &pcm, frames - done, &section);
    if (got <= 0) break;
    // libvorbisfile gives one array per channel, in buffers of its own that the next call may
    // reuse, so they are interleaved into `out` at once. In stereo, frame 5 of channel 1 goes to
    // index 11.
    for (long i = 0; i < got; ++i)
      for (int c = 0; c < channels_; ++c) out[(done + i) * channels_ + c] = pcm[c][i];
    done += int(got);
  }
  return done;
}

// After true, read() continues from the first frame without the stream being opened again.
bool VorbisDecoder::rewind() {
  return ov_pcm_seek(&state_->vf, 0) == 0;
}
