/*
 * Writes one wave as an uncompressed 16-bit PCM file: a 44-byte header, its sizes worked out from
 * the sample count beforehand, then the samples in order.
 */
#include "assets/synth/wav_file.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace synth {
namespace {

// Shifts the bytes out lowest first, as RIFF requires, whatever the host's byte order.
void put32(std::ofstream& out, uint32_t value) {
  const char bytes[4] = {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
  out.write(bytes, 4);
}

void put16(std::ofstream& out, uint16_t value) {
  const char bytes[2] = {char(value), char(value >> 8)};
  out.write(bytes, 2);
}

}  // namespace

void WriteWavFile(const std::string& path, const WaveEntry& wave) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error(path + ": cannot open for writing");
  const uint32_t dataBytes = uint32_t(wave.samples.size() * 2);
  const uint16_t blockAlign = uint16_t(wave.channels * 2);
  out.write("RIFF", 4);
  // Counts what follows this field: 4 bytes of form type, 24 of format chunk, 8 of data chunk
  // header, then the samples.
  put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  put32(out, 16);
  put16(out, 1);  // integer PCM
  put16(out, uint16_t(wave.channels));
  put32(out, uint32_t(wave.sampleRate));
  put32(out, uint32_t(wave.sampleRate) * blockAlign);
  put16(out, blockAlign);
  put16(out, 16);
  out.write("data", 4);
  put32(out, dataBytes);
  for (int16_t sample : wave.samples) put16(out, uint16_t(sample));
  if (!out) throw std::runtime_error(path + ": write failed");
}

}  // namespace synth
