// The desktop's codecs. libdeflate inflates and computes the CRC-32, at
// several times zlib's speed: a music file is checked inside a frame, and a
// large image list damaged at its very end is inflated whole before it can be
// refused. zlib deflates, and names what is wrong with a stream libdeflate
// refuses. The Windows build has zlib alone (TESSARIL_CRC_FROM_ZLIB), which
// then inflates too.
#ifndef TESSARIL_CRC_FROM_ZLIB
#include <libdeflate.h>
#include <sys/mman.h>

#include <cstring>
#include <memory>
#endif
#include <zlib.h>

#include <algorithm>

#include "platform/codec.h"
#include "platform/errors.h"

namespace codec {

namespace {

constexpr int kCompressionLevel = 9;

// A zlib stream inflating `packed`, ended when it goes.
class ZlibInflater {
 public:
  explicit ZlibInflater(std::span<const uint8_t> packed) : ready_(inflateInit(&stream_) == Z_OK) {
    stream_.next_in = const_cast<Bytef*>(packed.data());
    stream_.avail_in = uInt(packed.size());
  }
  ~ZlibInflater() {
    if (ready_) inflateEnd(&stream_);
  }
  ZlibInflater(const ZlibInflater&) = delete;
  ZlibInflater& operator=(const ZlibInflater&) = delete;

  bool Ready() const { return ready_; }
  z_stream& Stream() { return stream_; }

  // How the stream ended after `produced` bytes, inflate() having returned
  // `status` last; `outputFull` when the stream went on past the room.
  Inflated Outcome(int status, uint64_t produced, bool outputFull) const {
    Inflated result;
    result.reason = std::string("zlib: ") + (stream_.msg ? stream_.msg : "no message");
    result.unusedInput = stream_.avail_in;
    result.produced = produced;
    if (outputFull)
      result.status = Inflated::Status::OutputFull;
    else if (status == Z_STREAM_END)
      result.status = Inflated::Status::Complete;
    else if (status == Z_DATA_ERROR || status == Z_NEED_DICT)
      result.status = Inflated::Status::Corrupt;
    else if (status == Z_MEM_ERROR)
      result.status = Inflated::Status::OutOfMemory;
    else
      result.status = Inflated::Status::InputEnded;
    return result;
  }

 private:
  z_stream stream_{};
  bool ready_;
};

Inflated OutOfMemory() {
  Inflated result;
  result.status = Inflated::Status::OutOfMemory;
  return result;
}

// zlib into `out` in one call.
Inflated ZlibInflate(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  ZlibInflater inflater(packed);
  if (!inflater.Ready()) return OutOfMemory();
  z_stream& stream = inflater.Stream();
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  const int status = inflate(&stream, Z_FINISH);
  const uint64_t produced = out.size() - stream.avail_out;
  const bool goesOn = status == Z_OK || status == Z_BUF_ERROR;
  return inflater.Outcome(status, produced,
                          goesOn && produced == out.size() && stream.avail_in > 0);
}

#ifdef TESSARIL_CRC_FROM_ZLIB

// zlib into room that grows as output comes.
Inflated ZlibInflateGrowing(std::span<const uint8_t> packed, size_t limit, const GrowOutput& grow) {
  ZlibInflater inflater(packed);
  if (!inflater.Ready()) return OutOfMemory();
  z_stream& stream = inflater.Stream();
  size_t room = 0;
  int status = Z_OK;
  // One byte past the limit tells a stream that goes on from one that ends
  // exactly there.
  uint8_t beyond = 0;
  bool pastLimit = false;
  while (status == Z_OK) {
    if (stream.avail_out == 0) {
      if (room == limit) {
        if (pastLimit) break;
        pastLimit = true;
        stream.next_out = &beyond;
        stream.avail_out = 1;
      } else {
        const size_t produced = room - stream.avail_out;
        room = std::min(limit, std::max(kInflateFirstStep, room * 2));
        const std::span<uint8_t> out = grow(room);
        stream.next_out = out.data() + produced;
        stream.avail_out = uInt(room - produced);
      }
    }
    status = inflate(&stream, Z_NO_FLUSH);
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // input ended
    if (status == Z_BUF_ERROR) status = Z_OK;
  }
  const bool wentBeyond = pastLimit && stream.avail_out == 0;
  return inflater.Outcome(status, pastLimit ? limit : room - stream.avail_out, wentBeyond);
}

#else

// A stream libdeflate refuses is given to zlib for its words, but only as
// far as this much output: a fault further in would cost zlib, slower than
// libdeflate, the whole stream again to be named.
constexpr size_t kNamedFaultWithin = size_t(64) << 10;

// libdeflate says only that a stream is bad; zlib says how (corrupt, and
// where, or ended early) when it finds the fault near the start.
Inflated Refused(std::span<const uint8_t> packed) {
  std::vector<uint8_t> scratch(kNamedFaultWithin);
  Inflated named = ZlibInflate(packed, scratch);
  if (named.status == Inflated::Status::Corrupt || named.status == Inflated::Status::InputEnded ||
      named.status == Inflated::Status::OutOfMemory)
    return named;
  Inflated result;
  result.status = Inflated::Status::Corrupt;
  result.reason = "libdeflate: bad data beyond the first " + std::to_string(kNamedFaultWithin) +
                  " bytes inflated";
  return result;
}

struct DecompressorFree {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// libdeflate into `out` in one call.
Inflated LibdeflateInflate(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
      libdeflate_alloc_decompressor());
  if (!decompressor) return OutOfMemory();
  size_t read = 0, written = 0;
  const libdeflate_result status = libdeflate_zlib_decompress_ex(
      decompressor.get(), packed.data(), packed.size(), out.data(), out.size(), &read, &written);
  Inflated result;
  switch (status) {
    case LIBDEFLATE_SUCCESS:
      result.status = Inflated::Status::Complete;
      result.produced = written;
      result.unusedInput = packed.size() - read;
      return result;
    case LIBDEFLATE_INSUFFICIENT_SPACE:
      result.status = Inflated::Status::OutputFull;
      result.produced = out.size();
      return result;
    default:
      return Refused(packed);
  }
}

// Memory of its own from the system, whose pages are given only as they are
// written: a stream that claims more than it gives never costs its claim.
class UntouchedRoom {
 public:
  explicit UntouchedRoom(size_t bytes) : bytes_(bytes) {
    void* at = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE,
                    MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) return;
    at_ = static_cast<uint8_t*>(at);
    // Pages of 2 MiB where the system has them: a few hundred faults fewer a
    // large picture, and never more than one such page beyond the output.
    madvise(at_, bytes_, MADV_HUGEPAGE);
  }
  ~UntouchedRoom() {
    if (at_) munmap(at_, bytes_);
  }
  UntouchedRoom(const UntouchedRoom&) = delete;
  UntouchedRoom& operator=(const UntouchedRoom&) = delete;

  bool Held() const { return at_ != nullptr; }
  std::span<uint8_t> Bytes() const { return {at_, bytes_}; }

 private:
  uint8_t* at_ = nullptr;
  size_t bytes_;
};

#endif

}  // namespace

uint32_t Crc32(std::span<const uint8_t> bytes) {
#ifdef TESSARIL_CRC_FROM_ZLIB
  uLong crc = crc32(0, Z_NULL, 0);
  // zlib takes at most 4 GiB a call.
  constexpr size_t kMaxChunk = size_t(1) << 30;
  for (size_t at = 0; at < bytes.size(); at += kMaxChunk)
    crc = crc32(crc, bytes.data() + at, uInt(std::min(kMaxChunk, bytes.size() - at)));
  return uint32_t(crc);
#else
  return uint32_t(libdeflate_crc32(0, bytes.data(), bytes.size()));
#endif
}

Inflated Inflate(std::span<const uint8_t> packed, std::span<uint8_t> out) {
#ifdef TESSARIL_CRC_FROM_ZLIB
  return ZlibInflate(packed, out);
#else
  return LibdeflateInflate(packed, out);
#endif
}

// libdeflate inflates only whole streams into room of their full size: the
// claim, in memory the system fills in only where the stream really writes,
// then copied into the caller's room once the stream proved whole. A small
// claim goes straight into the caller's room.
Inflated InflateGrowing(std::span<const uint8_t> packed, size_t limit, const GrowOutput& grow) {
#ifdef TESSARIL_CRC_FROM_ZLIB
  return ZlibInflateGrowing(packed, limit, grow);
#else
  if (limit <= kInflateFirstStep) return LibdeflateInflate(packed, grow(limit));
  const UntouchedRoom room(limit);
  if (!room.Held()) return OutOfMemory();
  Inflated result = LibdeflateInflate(packed, room.Bytes());
  if (result.status == Inflated::Status::Complete && result.produced > 0)
    std::memcpy(grow(result.produced).data(), room.Bytes().data(), result.produced);
  return result;
#endif
}

std::vector<uint8_t> Deflate(std::span<const uint8_t> raw) {
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), kCompressionLevel) !=
      Z_OK)
    throw EPlatformError("zlib failed to compress " + std::to_string(raw.size()) +
                         (raw.size() == 1 ? " byte" : " bytes"));
  // compress2 has put the real size into packedSize, replacing the worst case the buffer was made
  // for.
  packed.resize(packedSize);
  return packed;
}

}  // namespace codec
