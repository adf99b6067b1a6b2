#include "platform/win32/win32_audio.h"

#include <windows.h>
// after windows.h, whose types it uses
#include <mmsystem.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/audio_mixer.h"

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = int(sizeof(int16_t));
// Four blocks of 10 ms: what the device holds at most, so that an effect is
// heard within about 40 ms of its frame.
constexpr int kBlockFrames = mix::kRate / 100;
constexpr int kBlocks = 4;

// The engine played through waveOut: a thread of its own refills each block
// the device hands back, woken by the device's event.
class WaveOutStream {
 public:
  // `engine` outlives the stream: the engine's deleter ends the stream first.
  static std::unique_ptr<WaveOutStream> Open(mix::MixEngine* engine, bool verbose) {
    auto stream = std::unique_ptr<WaveOutStream>(new WaveOutStream(engine, verbose));
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kChannels;
    format.nSamplesPerSec = mix::kRate;
    format.wBitsPerSample = 8 * kBytesPerSample;
    format.nBlockAlign = WORD(kChannels * kBytesPerSample);
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    const MMRESULT opened = waveOutOpen(&stream->device_, WAVE_MAPPER, &format,
                                        DWORD_PTR(stream->wake_), 0, CALLBACK_EVENT);
    if (opened != MMSYSERR_NOERROR) {
      if (verbose) std::fprintf(stderr, "tessaril: no sound on waveOut: error %u\n", opened);
      stream->device_ = nullptr;
      return nullptr;
    }
    if (verbose)
      std::fprintf(stderr, "tessaril: sound: waveOut, %d Hz, %d ms buffered\n", mix::kRate,
                   kBlocks * kBlockFrames * 1000 / mix::kRate);
    stream->start();
    return stream;
  }

  ~WaveOutStream() {
    stop_ = true;
    SetEvent(wake_);
    if (thread_.joinable()) thread_.join();
    if (verbose_)
      std::fprintf(stderr, "tessaril: sound: %lld ms mixed\n",
                   static_cast<long long>(blocksMixed_) * kBlockFrames * 1000 / mix::kRate);
    if (device_) {
      waveOutReset(device_);
      for (WAVEHDR& header : headers_)
        if (header.dwFlags & WHDR_PREPARED)
          waveOutUnprepareHeader(device_, &header, sizeof(header));
      waveOutClose(device_);
    }
    CloseHandle(wake_);
  }

 private:
  WaveOutStream(mix::MixEngine* engine, bool verbose)
      : engine_(engine), verbose_(verbose), wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

  void fill(WAVEHDR& header, std::vector<int16_t>& samples) {
    engine_->render(samples.data(), kBlockFrames);
    ++blocksMixed_;
    header.lpData = reinterpret_cast<LPSTR>(samples.data());
    header.dwBufferLength = DWORD(samples.size() * sizeof(int16_t));
    header.dwFlags &= WHDR_PREPARED;
    if (!(header.dwFlags & WHDR_PREPARED)) waveOutPrepareHeader(device_, &header, sizeof(header));
    waveOutWrite(device_, &header, sizeof(header));
  }

  void start() {
    for (int i = 0; i < kBlocks; ++i) {
      blocks_[i].assign(size_t(kBlockFrames) * kChannels, 0);
      headers_[i] = WAVEHDR{};
      fill(headers_[i], blocks_[i]);
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        WaitForSingleObject(wake_, INFINITE);
        for (int i = 0; i < kBlocks && !stop_; ++i)
          if (headers_[i].dwFlags & WHDR_DONE) fill(headers_[i], blocks_[i]);
      }
    });
  }

  mix::MixEngine* engine_;
  bool verbose_;
  int64_t blocksMixed_ = 0;  // written by the stream's thread only, read after it ends
  HANDLE wake_;
  HWAVEOUT device_ = nullptr;
  std::array<WAVEHDR, kBlocks> headers_{};
  std::array<std::vector<int16_t>, kBlocks> blocks_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The open stream lives as long as the engine the voices share.
struct StreamedEngine {
  std::unique_ptr<WaveOutStream> stream;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeWin32AudioDevice(const Win32AudioOptions& options) {
  auto holder = std::make_shared<StreamedEngine>();
  std::shared_ptr<mix::MixEngine> engine(new mix::MixEngine(), [holder](mix::MixEngine* e) {
    holder->stream.reset();  // stops the thread before the engine goes
    delete e;
  });
  holder->stream = WaveOutStream::Open(engine.get(), options.verbose);
  if (!holder->stream) {
    std::fprintf(stderr, "%s\n", kWin32NoSoundMessage);
    return MakeSilentAudioDevice();
  }
  return mix::MakeMixerAudioDevice(std::move(engine));
}
