#include "platform/web/web_loop.h"

#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/loop.h"

extern "C" {
double tessaril_now_ms();
void tessaril_frame_shown(double workMs);
void tessaril_replay_ended(int frames, const char* record);
}

namespace {

// A browser's animation frames come a little early or late; a frame due
// within this much of now runs in this callback rather than the next one.
constexpr double kEarlyMs = 4.0;
// A flat-out replay stops taking iterations into one callback after this.
constexpr double kFlatOutBudgetMs = 12.0;

class BrowserLoop {
 public:
  BrowserLoop(TDXTimer& frameClock, const FormEvents& events, const BrowserRunOptions& options)
      : options_(options),
        feed_(options.run.replay ? *options.run.replay : noScript_, kStartLagMs),
        lastFrame_(feed_.lastFrame()),
        loop_(*options.run.gameClock, frameClock, events),
        pace_(options.run.realClock->nowMs()),
        last_(options.run.realClock->nowMs()) {
    live_ = capture_.events(events.closeRequested);
    if (options_.run.replay) {
      // Only a way out: the recorded keys are the game's.
      live_ = FormEvents{};
      live_.keyDown = [](uint16_t virtualKey) {
        if (IsEscapeKey(virtualKey)) Application.Terminate();
      };
      live_.closeRequested = events.closeRequested;
    }
    loop_.recordTo(options_.run.record);
  }

  // One animation frame; false once the loop has ended.
  bool animationFrame() {
    Backend& backend = GetBackend();
    backend.pumpEvents(live_);
    if (Application.Terminated()) return false;
    Clock& real = *options_.run.realClock;
    if (!backend.canDraw()) {
      // Hidden: nothing would be drawn, and the game waits as if no time passed.
      last_ = real.nowMs();
      pace_.resume(last_);
      return true;
    }
    const double started = tessaril_now_ms();
    do {
      if (!iteration(real)) return false;
    } while (flatOut() && tessaril_now_ms() - started < kFlatOutBudgetMs);
    return true;
  }

  int iterations() const { return loop_.iterations(); }

 private:
  bool flatOut() const { return options_.run.replay && options_.replayFlatOut; }

  // Runs the next iteration if it is due; false once the loop has ended.
  bool iteration(Clock& real) {
    const bool replay = options_.run.replay != nullptr;
    const int frame = loop_.iterations() + 1;
    if (replay && frame > lastFrame_) return false;
    if (replay && replayLinesFrame_ != frame) {
      replayLines_ = feed_.take(frame);  // also this frame's lag
      replayLinesFrame_ = frame;
    }
    // A replay keeps the recording's pace; a game keeps sixty per second.
    if (!flatOut()) {
      const int64_t deadline = replay ? last_ + feed_.lagMs() : pace_.dueAt(real.nowMs());
      if (double(real.nowMs()) + kEarlyMs < double(deadline)) return true;
    }
    const double workStarted = tessaril_now_ms();
    const int64_t now = real.nowMs();
    const int liveLag = pace_.start(now);
    last_ = now;
    if (replay)
      loop_.run(feed_.lagMs(), std::move(replayLines_));
    else
      loop_.run(liveLag, capture_.take());
    if (options_.run.afterIteration) options_.run.afterIteration(frame);
    tessaril_frame_shown(tessaril_now_ms() - workStarted);
    return !Application.Terminated();
  }

  BrowserRunOptions options_;
  const std::vector<ScriptLine> noScript_;
  ScriptFeed feed_;
  int lastFrame_;
  LoopIteration loop_;
  KeyLineCapture capture_;
  FormEvents live_;
  LivePace pace_;
  int64_t last_;  // a replay's pace: its lags on real time
  std::vector<ScriptLine> replayLines_;
  int replayLinesFrame_ = 0;  // the frame replayLines_ belong to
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

void RunInBrowser(TDXTimer& frameClock, const FormEvents& events,
                  const BrowserRunOptions& options) {
  g_loop = std::make_unique<BrowserLoop>(frameClock, events, options);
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
