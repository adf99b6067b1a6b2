#include "platform/win32/win32_audio.h"

#include <windows.h>
// after windows.h, whose types they use
#include <audioclient.h>
#include <mmdeviceapi.h>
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

// What the mixer writes, 16-bit stereo at its rate: both devices are opened
// with it.
WAVEFORMATEX MixFormat() {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = kChannels;
  format.nSamplesPerSec = mix::kRate;
  format.wBitsPerSample = 8 * kBytesPerSample;
  format.nBlockAlign = WORD(kChannels * kBytesPerSample);
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  return format;
}

// The engine played through waveOut: a thread of its own refills each block
// the device hands back, woken by the device's event.
class WaveOutStream {
 public:
  // `engine` outlives the stream: the engine's deleter ends the stream first.
  static std::unique_ptr<WaveOutStream> Open(mix::MixEngine* engine, bool verbose) {
    auto stream = std::unique_ptr<WaveOutStream>(new WaveOutStream(engine, verbose));
    WAVEFORMATEX format = MixFormat();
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

// The engine played through WASAPI in shared mode, event-driven: the system
// wakes the stream's thread whenever room is free in a buffer of about
// 40 ms, and the thread mixes exactly that much. The system converts the
// engine's 16-bit 44.1 kHz stereo to the device's format.
class WasapiStream {
 public:
  static std::unique_ptr<WasapiStream> Open(mix::MixEngine* engine, bool verbose) {
    auto stream = std::unique_ptr<WasapiStream>(new WasapiStream(engine, verbose));
    // Opened on the stream's own thread, which COM then belongs to; the
    // answer comes back before Open returns.
    stream->thread_ = std::thread([s = stream.get()] { s->run(); });
    WaitForSingleObject(stream->ready_, INFINITE);
    if (!stream->opened_) {
      if (verbose) std::fprintf(stderr, "tessaril: no sound on WASAPI: %s\n", stream->why_);
      return nullptr;
    }
    return stream;
  }

  ~WasapiStream() {
    stop_ = true;
    SetEvent(wake_);
    if (thread_.joinable()) thread_.join();
    if (verbose_ && opened_)
      std::fprintf(stderr, "tessaril: sound: %lld ms mixed\n",
                   static_cast<long long>(framesMixed_ * 1000 / mix::kRate));
    CloseHandle(wake_);
    CloseHandle(ready_);
  }

 private:
  WasapiStream(mix::MixEngine* engine, bool verbose)
      : engine_(engine),
        verbose_(verbose),
        wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  template <typename T>
  static void Release(T*& p) {
    if (p) p->Release();
    p = nullptr;
  }

  // Returns "" or what failed.
  const char* open(IAudioClient*& client, IAudioRenderClient*& render, UINT32& bufferFrames) {
    IMMDeviceEnumerator* devices = nullptr;
    if (FAILED(CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&devices))))
      return "no device enumerator";
    IMMDevice* device = nullptr;
    const HRESULT found = devices->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    Release(devices);
    if (FAILED(found)) return "no output device";
    const HRESULT activated = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                               reinterpret_cast<void**>(&client));
    Release(device);
    if (FAILED(activated)) return "the device does not open";
    WAVEFORMATEX format = MixFormat();
    const REFERENCE_TIME buffered = REFERENCE_TIME(kBufferedMs) * kHundredNsPerMs;
    if (FAILED(client->Initialize(AUDCLNT_SHAREMODE_SHARED,
                                  AUDCLNT_STREAMFLAGS_EVENTCALLBACK |
                                      AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                                      AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY,
                                  buffered, 0, &format, nullptr)))
      return "the device takes no 16-bit 44.1 kHz stereo";
    if (FAILED(client->SetEventHandle(wake_))) return "no event for the device";
    if (FAILED(client->GetBufferSize(&bufferFrames))) return "no buffer size";
    if (FAILED(client->GetService(__uuidof(IAudioRenderClient), reinterpret_cast<void**>(&render))))
      return "no render client";
    return "";
  }

  void run() {
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    IAudioClient* client = nullptr;
    IAudioRenderClient* render = nullptr;
    UINT32 bufferFrames = 0;
    why_ = com ? open(client, render, bufferFrames) : "COM does not start";
    opened_ = *why_ == '\0' && SUCCEEDED(client->Start());
    if (opened_ && verbose_)
      std::fprintf(stderr, "tessaril: sound: WASAPI shared, %d Hz, %u ms buffered\n", mix::kRate,
                   unsigned(bufferFrames * 1000 / mix::kRate));
    SetEvent(ready_);
    while (opened_ && !stop_) {
      WaitForSingleObject(wake_, INFINITE);
      UINT32 padding = 0;
      if (stop_ || FAILED(client->GetCurrentPadding(&padding))) continue;
      const UINT32 frames = bufferFrames - padding;
      BYTE* data = nullptr;
      if (frames == 0 || FAILED(render->GetBuffer(frames, &data))) continue;
      engine_->render(reinterpret_cast<int16_t*>(data), int(frames));
      render->ReleaseBuffer(frames, 0);
      framesMixed_ += frames;
    }
    if (client) client->Stop();
    Release(render);
    Release(client);
    if (com) CoUninitialize();
  }

  static constexpr int kBufferedMs = kBlocks * kBlockFrames * 1000 / mix::kRate;
  static constexpr int64_t kHundredNsPerMs = 10000;
  mix::MixEngine* engine_;
  bool verbose_;
  HANDLE wake_;
  HANDLE ready_;
  const char* why_ = "";
  bool opened_ = false;
  int64_t framesMixed_ = 0;  // written by the stream's thread only, read after it ends
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The open stream lives as long as the engine the voices share.
struct StreamedEngine {
  std::unique_ptr<WasapiStream> wasapi;
  std::unique_ptr<WaveOutStream> waveOut;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeWin32AudioDevice(const Win32AudioOptions& options) {
  auto holder = std::make_shared<StreamedEngine>();
  std::shared_ptr<mix::MixEngine> engine(new mix::MixEngine(), [holder](mix::MixEngine* e) {
    holder->wasapi.reset();  // stops the thread before the engine goes
    holder->waveOut.reset();
    delete e;
  });
  // WASAPI where the system has it (Vista on), winmm's waveOut elsewhere.
  if (options.wasapi)
    holder->wasapi = WasapiStream::Open(engine.get(), options.verbose);
  else if (options.verbose)
    std::fprintf(stderr, "tessaril: no sound on WASAPI: switched off\n");
  if (!holder->wasapi) holder->waveOut = WaveOutStream::Open(engine.get(), options.verbose);
  if (!holder->wasapi && !holder->waveOut) {
    std::fprintf(stderr, "%s\n", kWin32NoSoundMessage);
    return MakeSilentAudioDevice();
  }
  return mix::MakeMixerAudioDevice(std::move(engine));
}
