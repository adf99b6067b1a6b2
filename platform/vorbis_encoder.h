#pragma once
// Ogg Vorbis encoding of generated sounds, for the build-time generators and
// the tests. The game never encodes.
#include <cstdint>
#include <span>
#include <vector>

// The game's music: about 160 kbit/s for stereo at 44100 Hz, clean for
// the synthesizer's pieces at an eighth of the PCM's size.
constexpr float kMusicVorbisQuality = 0.5f;

struct VorbisEncoding {
  float quality = kMusicVorbisQuality;  // libvorbisenc's VBR quality, -0.1 to 1
  // The stream's serial number; a fixed one keeps the output the same bytes
  // on every build.
  int serial = 1;
};

// One logical stream that decodes to exactly samples.size() / channels
// frames: the last page's granule position trims the codec's padding.
// Raises std::runtime_error if libvorbisenc refuses the settings.
std::vector<uint8_t> EncodeVorbis(std::span<const int16_t> interleaved, int channels,
                                  int sampleRate, const VorbisEncoding& settings);
