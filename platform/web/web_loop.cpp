#include "platform/web/web_loop.h"

#include <emscripten.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/wave_list.h"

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

void WriteLine(std::FILE* out, const ScriptLine& line) {
  if (out) std::fprintf(out, "%s\n", FormatScriptLine(line).c_str());
}

class BrowserLoop {
 public:
  BrowserLoop(TDXTimer& frameClock, const FormEvents& events, const BrowserRunOptions& options)
      : frameClock_(frameClock), events_(events), options_(options) {
    const std::vector<ScriptLine>* replay = options_.run.replay;
    live_ = capture_.events(events_.closeRequested);
    if (replay) {
      // Only a way out: the recorded keys are the game's.
      live_ = FormEvents{};
      live_.keyDown = [](uint16_t virtualKey) {
        if (virtualKey == VirtualKeyCode(Key::Escape)) Application.Terminate();
      };
      live_.closeRequested = events_.closeRequested;
      for (const ScriptLine& line : *replay) lastFrame_ = std::max(lastFrame_, line.frame);
    }
    if (options_.run.record) {
      ScriptLine clock;
      clock.kind = ScriptLine::Kind::Clock;
      clock.clockMs = options_.run.gameClock->now();
      WriteLine(options_.run.record, clock);
      std::fflush(options_.run.record);
    }
    last_ = options_.run.realClock->nowMs();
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
      pacer_ = FramePacer();
      return true;
    }
    const double started = tessaril_now_ms();
    do {
      if (!iteration(real)) return false;
    } while (options_.run.replay && options_.replayFlatOut &&
             tessaril_now_ms() - started < kFlatOutBudgetMs);
    return true;
  }

  int iterations() const { return iterations_; }

 private:
  // Runs the iteration if it is due; false once the loop has ended.
  bool iteration(Clock& real) {
    const std::vector<ScriptLine>* replay = options_.run.replay;
    const int frame = iterations_ + 1;
    if (replay && frame > lastFrame_) return false;
    if (replay) {
      while (replayAt_ < replay->size() && (*replay)[replayAt_].frame < frame) ++replayAt_;
      for (size_t i = replayAt_; i < replay->size() && (*replay)[i].frame == frame; ++i)
        if ((*replay)[i].kind == ScriptLine::Kind::Lag) lagMs_ = (*replay)[i].lagMs;
    }
    // A replay keeps the recording's pace; a game keeps sixty per second.
    if (!(replay && options_.replayFlatOut)) {
      const int64_t deadline = replay ? last_ + lagMs_ : pacer_.nextDeadline(real.nowMs());
      if (double(real.nowMs()) + kEarlyMs < double(deadline)) return true;
    }
    const double workStarted = tessaril_now_ms();
    const int64_t now = real.nowMs();
    pacer_.frameStarted(now);
    std::vector<ScriptLine> lines;
    if (replay) {
      for (; replayAt_ < replay->size() && (*replay)[replayAt_].frame == frame; ++replayAt_)
        if ((*replay)[replayAt_].kind != ScriptLine::Kind::Lag)
          lines.push_back((*replay)[replayAt_]);
    } else {
      lagMs_ = int(std::clamp<int64_t>(now - last_, 1, kMaxFrameMs));
      lines = capture_.take();
    }
    last_ = now;
    iterations_ = frame;
    if (std::FILE* record = options_.run.record) {
      ScriptLine lag;
      lag.frame = frame;
      lag.kind = ScriptLine::Kind::Lag;
      lag.lagMs = lagMs_;
      WriteLine(record, lag);
      for (ScriptLine& line : lines) {
        line.frame = frame;
        WriteLine(record, line);
      }
      std::fflush(record);
    }
    ManualClock& game = *options_.run.gameClock;
    PlayLog::started().clear();
    TTimer::TickBeforeFrame(game, game.now() + lagMs_);
    for (const ScriptLine& line : lines) ApplyScriptLine(line, events_);
    if (frameClock_.Enabled && !Application.Terminated() && frameClock_.OnTimer)
      frameClock_.OnTimer(lagMs_);
    if (options_.run.afterIteration) options_.run.afterIteration(frame);
    tessaril_frame_shown(tessaril_now_ms() - workStarted);
    return !Application.Terminated();
  }

  TDXTimer& frameClock_;
  FormEvents events_;
  BrowserRunOptions options_;
  KeyLineCapture capture_;
  FormEvents live_;
  FramePacer pacer_;
  int64_t last_ = 0;
  int lagMs_ = 16;
  int iterations_ = 0;
  int lastFrame_ = 0;
  size_t replayAt_ = 0;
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
