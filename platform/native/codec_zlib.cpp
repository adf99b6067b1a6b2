// The desktop's codecs: zlib inflates and deflates, libdeflate computes the
// CRC-32 at several times zlib's speed (a music file is checked inside a
// frame). The Windows build has zlib alone (TESSARIL_CRC_FROM_ZLIB).
#ifndef TESSARIL_CRC_FROM_ZLIB
#include <libdeflate.h>
#endif
#include <zlib.h>

#include <algorithm>

#include "platform/codec.h"
#include "platform/errors.h"

namespace codec {

namespace {
constexpr int kCompressionLevel = 9;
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
  Inflated result;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    result.status = Inflated::Status::OutOfMemory;
    return result;
  }
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = uInt(packed.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  const int status = inflate(&stream, Z_FINISH);
  result.reason = std::string("zlib: ") + (stream.msg ? stream.msg : "no message");
  result.unusedInput = stream.avail_in;
  result.produced = out.size() - stream.avail_out;
  inflateEnd(&stream);

  if (status == Z_STREAM_END)
    result.status = Inflated::Status::Complete;
  else if (status == Z_DATA_ERROR || status == Z_NEED_DICT)
    result.status = Inflated::Status::Corrupt;
  else if (status == Z_MEM_ERROR)
    result.status = Inflated::Status::OutOfMemory;
  else if (result.produced == out.size() && result.unusedInput > 0)
    result.status = Inflated::Status::OutputFull;
  else
    result.status = Inflated::Status::InputEnded;
  return result;
}

Inflated InflateGrowing(std::span<const uint8_t> packed, size_t limit, const GrowOutput& grow) {
  Inflated result;
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) {
    result.status = Inflated::Status::OutOfMemory;
    return result;
  }
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = uInt(packed.size());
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
  result.reason = std::string("zlib: ") + (stream.msg ? stream.msg : "no message");
  result.unusedInput = stream.avail_in;
  result.produced = pastLimit ? limit + (1 - stream.avail_out) : room - stream.avail_out;
  inflateEnd(&stream);

  if (pastLimit && result.produced > limit) {
    result.status = Inflated::Status::OutputFull;
    result.produced = limit;
  } else if (status == Z_STREAM_END)
    result.status = Inflated::Status::Complete;
  else if (status == Z_DATA_ERROR || status == Z_NEED_DICT)
    result.status = Inflated::Status::Corrupt;
  else if (status == Z_MEM_ERROR)
    result.status = Inflated::Status::OutOfMemory;
  else
    result.status = Inflated::Status::InputEnded;
  return result;
}

std::vector<uint8_t> Deflate(std::span<const uint8_t> raw) {
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), kCompressionLevel) !=
      Z_OK)
    throw EPlatformError("zlib failed to compress " + std::to_string(raw.size()) +
                         (raw.size() == 1 ? " byte" : " bytes"));
  packed.resize(packedSize);
  return packed;
}

}  // namespace codec
