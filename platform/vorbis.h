#pragma once
// Ogg Vorbis streams held in memory: what a stream is (read from its headers
// and its last page, without decoding), and a full decode for tools and tests.
// The game itself never decodes; the mixer streams the music while it plays.
#include <cstdint>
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
