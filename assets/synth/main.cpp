// tessaril-synth: renders "Sound.dxw" and the five music files.
//
//   tessaril-synth --music <dir of the note files> --out <data dir> [--wav <dir>]
//
// With --wav every wave is also written as <file>-<wave>.wav for listening.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assets/synth/score.h"
#include "assets/synth/song_renderer.h"
#include "assets/synth/sound_effects.h"
#include "assets/synth/wav_file.h"
#include "platform/asset_format.h"
#include "platform/vorbis.h"
#include "platform/vorbis_encoder.h"

namespace {

constexpr int kEffectRate = 44100;
constexpr int kMusicRate = 44100;
// Effects are stored near full scale and set in the mix by the mixer's
// gains; the music is stored at the loudness it plays at, with headroom left
// for the effects above it.
constexpr float kEffectPeak = 0.89f;      // -1 dBFS
// A target rather than a promise: a piece whose peaks would pass kMusicPeakLimit is stored
// quieter.
constexpr float kMusicLoudness = -18.8f;  // LUFS
constexpr float kMusicPeakLimit = 0.5f;   // -6 dBFS

struct Piece {
  const char* file;
  const char* notes;
};
// Piece i becomes job i + 1, and the job number also goes into the Vorbis stream as its serial.
// Reordering the table therefore changes the files' bytes.
constexpr Piece kPieces[] = {{"Musik1.dxw", "musik1.txt"},
                             {"Musik2.dxw", "musik2.txt"},
                             {"Musik3.dxw", "musik3.txt"},
                             {"ShopMusik.dxw", "shopmusik.txt"},
                             {"EndMusik.dxw", "endmusik.txt"}};

// Filled by one thread and read by run() after the join, so it needs no lock.
struct Job {
  std::string file;
  std::vector<WaveEntry> waves;
  // Stays empty unless --wav was given.
  std::vector<WaveEntry> listening;  // the music as rendered, before encoding
  double seconds = 0.0;              // time spent rendering
  // Set when the job failed; its waves may then be incomplete and are not described.
  std::exception_ptr error;
};

// Binary mode keeps the bytes as they are on each platform. A failure to open throws with the path
// in front, and the job's thread stores the exception.
std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot open");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Zero has no logarithm, so silence is shown as -120. A level of 0.5 gives about -6.0.
double decibels(double level) {
  return level > 0.0 ? 20.0 * std::log10(level) : -120.0;
}

// Level and seam figures of one wave, for the build log; a Vorbis wave is
// measured as it decodes.
void describe(const std::string& file, const WaveEntry& wave) {
  const std::vector<int16_t> s =
      wave.codec == WaveCodec::Vorbis ? DecodeVorbis(wave.vorbis) : wave.samples;
  const int channels = wave.channels;
  int peak = 0;
  double energy = 0.0;
  long largestStep = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::abs(int(s[i])));
    energy += double(s[i]) * s[i];
    // Samples are interleaved, so the previous sample of the same channel lies `channels` entries
    // back. Comparing direct neighbours would measure the difference between left and right
    // instead.
    if (i >= size_t(channels))
      largestStep = std::max<long>(largestStep, std::labs(long(s[i]) - s[i - channels]));
  }
  const double rms = s.empty() ? 0.0 : std::sqrt(energy / s.size()) / 32767.0;
  std::printf("  %-13s %-8s %6.2f s  %dch %5d Hz  peak %6.1f dBFS  rms %6.1f dBFS", file.c_str(),
              wave.name.c_str(), wave.seconds(), channels, wave.sampleRate,
              decibels(peak / 32767.0), decibels(rms));
  if (wave.codec == WaveCodec::Vorbis)
    std::printf("  vorbis %zu kB, %zu frames decoded", wave.vorbis.size() / 1024,
                s.size() / size_t(channels));
  // The seam is the jump from the last frame back to the first, channel by channel: with 8 stereo
  // samples, s[6] to s[0] and s[7] to s[1]. Set beside the largest step inside the wave, it shows
  // whether the loop point stands out.
  if (wave.loop && s.size() >= size_t(2 * channels)) {
    long seam = 0;
    for (int c = 0; c < channels; ++c)
      seam = std::max<long>(seam, std::labs(long(s[c]) - s[s.size() - channels + c]));
    std::printf("  loop seam step %ld (largest step %ld)", seam, largestStep);
  } else if (!s.empty()) {
    std::printf("  ends %d / %d", int(s.front()), int(s.back()));
  }
  std::printf("\n");
}

int run(const std::filesystem::path& musicDir, const std::filesystem::path& outDir,
        const std::filesystem::path& wavDir) {
  const auto started = std::chrono::steady_clock::now();
  // Sized once before any thread starts. The threads keep references into this vector, so it must
  // not grow while they run.
  std::vector<Job> jobs(1 + std::size(kPieces));
  jobs[0].file = "Sound.dxw";
  for (size_t i = 0; i < std::size(kPieces); ++i) jobs[i + 1].file = kPieces[i].file;

  // Each job owns its data; the output does not depend on thread timing.
  std::vector<std::thread> threads;
  for (size_t index = 0; index < jobs.size(); ++index) {
    // The index is captured by value because the loop goes on changing its own; everything else is
    // shared by reference and outlives the threads, which are joined below.
    threads.emplace_back([&, index] {
      Job& job = jobs[index];
      const auto begin = std::chrono::steady_clock::now();
      try {
        if (index == 0) {
          job.waves = synth::RenderSoundEffects(kEffectRate, kEffectPeak);
        } else {
          const auto path = musicDir / kPieces[index - 1].notes;
          const synth::Score score = synth::ParseScore(readText(path), path.string());
          synth::RenderSettings settings;
          settings.sampleRate = kMusicRate;
          settings.loudness = kMusicLoudness;
          settings.peak = kMusicPeakLimit;
          WaveEntry pcm = synth::RenderSong(score, "Musik", settings);
          VorbisEncoding encoding;
          encoding.quality = kMusicVorbisQuality;
          // Fixed per piece, 1 to 5, so repeated runs use the same serial.
          encoding.serial = int(index);
          std::vector<uint8_t> stream =
              EncodeVorbis(pcm.samples, pcm.channels, pcm.sampleRate, encoding);
          // Only after encoding, which still reads the samples: the move empties them. Without
          // --wav they are freed at the end of this block.
          if (!wavDir.empty()) job.listening.push_back(std::move(pcm));
          job.waves.push_back(MakeVorbisWave("Musik", true, std::move(stream), job.file));
        }
        writeWaveList((outDir / job.file).string(), job.waves);
        if (!wavDir.empty()) {
          const std::string stem = std::filesystem::path(job.file).stem().string();
          // The sound effects are written from their stored waves, the music from the samples kept
          // before encoding.
          for (const auto& wave : index == 0 ? job.waves : job.listening)
            synth::WriteWavFile((wavDir / (stem + "-" + wave.name + ".wav")).string(), wave);
        }
      } catch (...) {
        // An exception leaving a thread would end the program. Keeping it here lets the other jobs
        // finish and run() report it.
        job.error = std::current_exception();
      }
      // Also set after a failure, and includes parsing, encoding and writing.
      job.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    });
  }
  // From here on the jobs can be read without synchronization, and the log comes out in job order
  // whichever thread ended first.
  for (auto& thread : threads) thread.join();

  int failures = 0;
  for (const Job& job : jobs) {
    if (job.error) {
      try {
        std::rethrow_exception(job.error);
      } catch (const std::exception& error) {
        std::fprintf(stderr, "tessaril-synth: %s: %s\n", job.file.c_str(), error.what());
      }
      ++failures;
      continue;
    }
    std::printf("%s: rendered in %.2f s\n", job.file.c_str(), job.seconds);
    for (const auto& wave : job.waves) describe(job.file, wave);
  }
  const double total =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("tessaril-synth: %zu files in %.2f s\n", jobs.size() - failures, total);
  // One failed file makes the whole run fail, though the others are written. Usage errors return 2
  // from main() instead.
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path musicDir, outDir, wavDir;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    // Each option takes a value, so checking here once keeps every argv[++i] below in range.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "tessaril-synth: %s needs a directory\n", option.c_str());
      return 2;
    }
    if (option == "--music")
      musicDir = argv[++i];
    else if (option == "--out")
      outDir = argv[++i];
    else if (option == "--wav")
      wavDir = argv[++i];
    else {
      std::fprintf(stderr, "usage: tessaril-synth --music <dir> --out <dir> [--wav <dir>]\n");
      return 2;
    }
  }
  if (musicDir.empty() || outDir.empty()) {
    std::fprintf(stderr, "usage: tessaril-synth --music <dir> --out <dir> [--wav <dir>]\n");
    return 2;
  }
  try {
    // Done before the threads start, as they write straight into these directories. Existing ones
    // are no error.
    std::filesystem::create_directories(outDir);
    if (!wavDir.empty()) std::filesystem::create_directories(wavDir);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tessaril-synth: %s\n", error.what());
    return 1;
  }
  return run(musicDir, outDir, wavDir);
}
