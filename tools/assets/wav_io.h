#pragma once
// RIFF WAVE files of the asset tool: 16-bit PCM, mono or stereo, only.
#include <cstdint>
#include <string>
#include <vector>

struct PcmSound {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved
};

PcmSound readWav(const std::string& path);
void writeWav(const std::string& path, const PcmSound& sound);
