/*
 * Converts between WAVE files and PcmSound in memory, for 16-bit PCM only. readWav loads the whole
 * file, walks its chunks, lets readFormat vet the fmt chunk and returns at the first data chunk,
 * so fmt has to come before data. writeWav builds the complete file image in a byte vector before
 * passing it to writeWholeFile. Both directions handle integers byte by byte, low byte first, so
 * the host's byte order does not matter. Input that breaks a rule raises EPlatformError with the
 * path in front.
 */
#include "tools/assets/wav_io.h"

#include <cstring>

#include "platform/asset_format.h"

namespace {

uint16_t le16(const uint8_t* p) {
  return uint16_t(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
  // Each byte is widened before its shift: a top byte of 0x80 or more, promoted to plain int,
  // would be shifted into the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, uint16_t(v));
  put16(out, uint16_t(v >> 16));
}
// Copies exactly four characters and no terminator.
void putTag(std::vector<uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xfffe;

std::string formatName(uint16_t tag) {
  switch (tag) {
    case 2:
      return "ADPCM";
    case kFormatFloat:
      return "IEEE float";
    case 6:
      return "A-law";
    case 7:
      return "mu-law";
    default:
      return "format " + std::to_string(tag);
  }
}

struct FormatChunk {
  uint16_t channels = 0;
  uint32_t sampleRate = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};

// The caller has checked that size bytes are present; the 16-byte minimum covers the last basic
// field, bits per sample at offset 14. On return blockAlign is twice a channel count of at least
// 1, so readWav can divide by it.
FormatChunk readFormat(const std::string& path, const uint8_t* p, uint32_t size) {
  if (size < 16)
    throw EPlatformError(path + ": fmt chunk is only " + std::to_string(size) + " bytes");
  uint16_t tag = le16(p);
  FormatChunk fmt{le16(p + 2), le32(p + 4), le16(p + 12), le16(p + 14)};
  // WAVE_FORMAT_EXTENSIBLE carries the real format in the first two bytes
  // of its sub-format GUID.
  if (tag == kFormatExtensible && size >= 40) tag = le16(p + 24);
  // An extensible chunk under 40 bytes keeps the tag 0xfffe and is refused here as format 65534.
  if (tag != kFormatPcm)
    throw EPlatformError(path + ": " + formatName(tag) +
                         " encoding is not supported (only 16-bit PCM)");
  if (fmt.bitsPerSample != 16)
    throw EPlatformError(path + ": " + std::to_string(fmt.bitsPerSample) +
                         "-bit PCM is not supported (only 16-bit PCM)");
  if (fmt.channels < 1 || fmt.channels > asset_limits::kMaxChannels)
    throw EPlatformError(path + ": " + std::to_string(fmt.channels) +
                         " channels are not supported (only mono or stereo)");
  if (fmt.sampleRate < uint32_t(asset_limits::kMinSampleRate) ||
      fmt.sampleRate > uint32_t(asset_limits::kMaxSampleRate))
    throw EPlatformError(path + ": sample rate " + std::to_string(fmt.sampleRate) + " is outside " +
                         std::to_string(asset_limits::kMinSampleRate) + ".." +
                         std::to_string(asset_limits::kMaxSampleRate));
  if (fmt.blockAlign != fmt.channels * 2)
    throw EPlatformError(path + ": block size " + std::to_string(fmt.blockAlign) +
                         " does not match " + std::to_string(fmt.channels) +
                         " channels of 16 bits");
  return fmt;
}

}  // namespace

PcmSound readWav(const std::string& path) {
  const std::vector<uint8_t> bytes = readWholeFile(path);
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    throw EPlatformError(path + ": not a RIFF WAVE file");
  // Chunks are walked within the real file size; a RIFF size that claims
  // more than the file holds is common in the wild and harmless here.
  size_t pos = 12;
  bool haveFormat = false;
  FormatChunk fmt;
  // A full 8-byte header must remain, which also keeps the subtraction for available from
  // wrapping. Fewer than 8 trailing bytes just end the walk.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* header = bytes.data() + pos;
    const uint32_t size = le32(header + 4);
    const size_t available = bytes.size() - pos - 8;
    if (std::memcmp(header, "fmt ", 4) == 0) {
      if (size > available) throw EPlatformError(path + ": truncated in the fmt chunk");
      fmt = readFormat(path, header + 8, size);
      haveFormat = true;
    } else if (std::memcmp(header, "data", 4) == 0) {
      if (!haveFormat) throw EPlatformError(path + ": data chunk comes before the fmt chunk");
      if (size > available)
        throw EPlatformError(path + ": truncated: the data chunk claims " + std::to_string(size) +
                             " bytes, " + std::to_string(available) + " are present");
      if (size % fmt.blockAlign != 0)
        throw EPlatformError(path + ": data chunk of " + std::to_string(size) +
                             " bytes is not a whole number of frames");
      // Zero passes the remainder test above, so an empty data chunk needs its own check.
      if (size == 0) throw EPlatformError(path + ": holds no samples");
      PcmSound sound;
      sound.sampleRate = int(fmt.sampleRate);
      sound.channels = fmt.channels;
      sound.samples.resize(size / 2);
      const uint8_t* data = header + 8;
      for (size_t i = 0; i < sound.samples.size(); ++i)
        sound.samples[i] = int16_t(le16(data + i * 2));
      return sound;
    }
    // Chunks are padded to an even size.
    pos += 8 + size_t(size) + (size & 1);
  }
  // Also reached when a skipped chunk claims more bytes than remain, since that moves pos past the
  // end.
  throw EPlatformError(path + (haveFormat ? ": has no data chunk" : ": has no fmt chunk"));
}

void writeWav(const std::string& path, const PcmSound& sound) {
  // Two bytes per sample make this even, so no pad byte has to follow the data.
  const uint32_t dataSize = uint32_t(sound.samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 header bytes less 8, plus the data.
  // For 100 stereo frames dataSize is 400 and this is 436.
  put32(out, 36 + dataSize);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, uint16_t(sound.channels));
  put32(out, uint32_t(sound.sampleRate));
  put32(out, uint32_t(sound.sampleRate * sound.channels * 2));
  put16(out, uint16_t(sound.channels * 2));
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataSize);
  for (int16_t s : sound.samples) put16(out, uint16_t(s));
  writeWholeFile(path, out);
}
