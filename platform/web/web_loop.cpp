#include "platform/web/web_loop.h"

#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop_driver.h"
#include "platform/wave_list.h"

extern "C" {
double tessaril_now_ms();
void tessaril_frame_shown(double workMs);
void tessaril_replay_ended(int frames, const char* record);
void tessaril_file_awaited(const char* name);
void tessaril_files_arrived();
}

namespace {

// A browser's animation frames come a little early or late; a frame due
// within this much of now runs in this callback rather than the next one.
constexpr double kEarlyMs = 4.0;
// A flat-out replay stops taking iterations into one callback after this.
constexpr double kFlatOutBudgetMs = 12.0;

class BrowserLoop {
 public:
  BrowserLoop(TDXTimer& frameClock, TDXDraw& display, const FormEvents& events,
              const BrowserRunOptions& options)
      : options_(options), driver_(frameClock, display, events, options_.run) {}

  // One animation frame; false once the loop has ended.
  bool animationFrame() {
    Backend& backend = GetBackend();
    backend.pumpEvents(driver_.windowEvents());
    if (driver_.ended()) return false;
    Clock& real = *options_.run.realClock;
    if (!backend.canDraw() || !filesArrived()) {
      // Hidden, or waiting for a file: the game waits as if no time passed.
      driver_.standStill(real.nowMs());
      return true;
    }
    const double started = tessaril_now_ms();
    do {
      if (!iteration(real)) return !driver_.ended();
    } while (flatOut() && tessaril_now_ms() - started < kFlatOutBudgetMs);
    return true;
  }

  int iterations() const { return driver_.iterations(); }

 private:
  bool flatOut() const { return options_.run.replay && options_.replayFlatOut; }

  // Runs the next iteration if it is due; false when none ran and none is
  // due before the next animation frame.
  bool iteration(Clock& real) {
    const std::optional<int64_t> deadline = driver_.nextDeadline(real.nowMs());
    if (!deadline) return false;
    if (!flatOut() && double(real.nowMs()) + kEarlyMs < double(*deadline)) return false;
    const double workStarted = tessaril_now_ms();
    driver_.runIteration(real.nowMs());
    tessaril_frame_shown(tessaril_now_ms() - workStarted);
    if (awaitFiles()) return false;
    return !driver_.ended();
  }

  // The iteration asked for files still on their way (the page's music):
  // the page says so over the last frame, and no iteration runs until they
  // are here. True when there are such files.
  bool awaitFiles() {
    const std::vector<std::string> files = AwaitedWaveFiles();
    if (files.empty()) return false;
    for (const std::string& file : files) tessaril_file_awaited(file.c_str());
    return true;
  }

  // Loads what has arrived of the awaited files; false while some are still
  // on their way. The game's clock has not moved since it asked for them.
  // The wave lists know what they await: with nothing awaited the list is
  // empty and costs no allocation.
  bool filesArrived() {
    if (AwaitedWaveFiles().empty()) return true;
    if (!LoadArrivedWaveLists()) return false;
    tessaril_files_arrived();
    return true;
  }

  BrowserRunOptions options_;
  LoopDriver driver_;
};

std::unique_ptr<BrowserLoop> g_loop;
std::function<void(int)> g_ended;
std::function<std::string(int)> g_probe;
std::string g_probeText;

void AnimationFrame() {
  bool goOn = false;
  try {
    goOn = g_loop->animationFrame();
  } catch (const std::exception& e) {
    // A missing or broken asset: say which, once, instead of failing every frame.
    emscripten_cancel_main_loop();
    GetBackend().showError(std::string("tessaril: ") + e.what());
    return;
  }
  if (goOn) return;
  emscripten_cancel_main_loop();
  if (g_ended) g_ended(g_loop->iterations());
}

}  // namespace

void RunInBrowser(TDXTimer& frameClock, TDXDraw& display, const FormEvents& events,
                  const BrowserRunOptions& options) {
  g_loop = std::make_unique<BrowserLoop>(frameClock, display, events, options);
  g_ended = options.ended;
  // Frames per second 0: once per requestAnimationFrame. Returns at once;
  // main() ends and the page calls back.
  emscripten_set_main_loop(&AnimationFrame, 0, 0);
}

void SetPageProbe(std::function<std::string(int)> probe) {
  g_probe = std::move(probe);
}

void ReportReplayEnded(int frames, const std::string& lastRecord) {
  tessaril_replay_ended(frames, lastRecord.c_str());
}

// The page calls this as Module._tessaril_probe(); the text lives until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tessaril_probe() {
  g_probeText = g_probe && g_loop ? g_probe(g_loop->iterations()) : std::string();
  return g_probeText.c_str();
}
