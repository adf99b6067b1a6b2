#include "platform/application.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/wave_list.h"

TApplication Application;

int64_t FramePacer::nextDeadline(int64_t nowMs) {
  if (deadline_ < 0 || nowMs - deadline_ > periodMs_) deadline_ = double(nowMs);  // fell behind
  return int64_t(std::ceil(deadline_));
}

void FramePacer::frameStarted(int64_t nowMs) {
  deadline_ += periodMs_;
  if (deadline_ < double(nowMs) - periodMs_) deadline_ = double(nowMs);
}

namespace {

void WriteLine(std::FILE* out, const ScriptLine& line) {
  if (out) std::fprintf(out, "%s\n", FormatScriptLine(line).c_str());
}

}  // namespace

void TApplication::Run(TDXTimer& frameClock, const FormEvents& events, const RunOptions& options) {
  Backend& backend = GetBackend();
  Clock& real = *options.realClock;
  ManualClock& game = *options.gameClock;
  const std::vector<ScriptLine>* replay = options.replay;

  KeyLineCapture capture;
  FormEvents live = capture.events(events.closeRequested);
  if (replay) {
    // Only a way out: the recorded keys are the game's.
    live = FormEvents{};
    live.keyDown = [this](uint16_t virtualKey) {
      if (virtualKey == VirtualKeyCode(Key::Escape)) Terminate();
    };
    live.closeRequested = events.closeRequested;
  }
  int lastFrame = 0;
  if (replay)
    for (const ScriptLine& line : *replay) lastFrame = std::max(lastFrame, line.frame);
  size_t replayAt = 0;  // the first line of a frame not run yet

  if (options.record) {
    // The clock the recording starts on: it seeds the game's random numbers.
    ScriptLine clock;
    clock.kind = ScriptLine::Kind::Clock;
    clock.clockMs = game.now();
    WriteLine(options.record, clock);
    std::fflush(options.record);
  }

  FramePacer pacer;
  int64_t last = real.nowMs();
  int lagMs = 16;
  iterations_ = 0;
  while (!terminated_) {
    backend.pumpEvents(live);
    if (terminated_) break;
    if (!backend.canDraw()) {
      // Minimised or hidden: nothing would be drawn, and a recording could
      // not say so; the game waits as if no time passed.
      backend.waitEvents(real.nowMs() + 100);
      last = real.nowMs();
      pacer = FramePacer();
      continue;
    }
    const int frame = iterations_ + 1;
    if (replay && frame > lastFrame) break;
    if (replay) {
      while (replayAt < replay->size() && (*replay)[replayAt].frame < frame) ++replayAt;
      // This frame's lag, if the recording changes it here.
      for (size_t i = replayAt; i < replay->size() && (*replay)[i].frame == frame; ++i)
        if ((*replay)[i].kind == ScriptLine::Kind::Lag) lagMs = (*replay)[i].lagMs;
    }
    // A replay keeps the recording's pace; a game keeps sixty per second.
    const int64_t deadline = replay ? last + lagMs : pacer.nextDeadline(real.nowMs());
    if (real.nowMs() < deadline) {
      backend.waitEvents(deadline);
      if (real.nowMs() < deadline) continue;  // woken by an event: handle it first
      if (!backend.canDraw()) continue;
    }
    const int64_t now = real.nowMs();
    pacer.frameStarted(now);
    std::vector<ScriptLine> lines;
    if (replay) {
      for (; replayAt < replay->size() && (*replay)[replayAt].frame == frame; ++replayAt)
        if ((*replay)[replayAt].kind != ScriptLine::Kind::Lag) lines.push_back((*replay)[replayAt]);
    } else {
      // A key file holds lags up to a minute; a longer stall (a suspended
      // process) counts as one.
      lagMs = int(std::clamp<int64_t>(now - last, 1, kMaxFrameMs));
      lines = capture.take();
    }
    last = now;
    iterations_ = frame;

    // Written before the frame runs, so that a crash in it is recorded too.
    if (options.record) {
      ScriptLine lag;
      lag.frame = frame;
      lag.kind = ScriptLine::Kind::Lag;
      lag.lagMs = lagMs;
      WriteLine(options.record, lag);
      for (ScriptLine& line : lines) {
        line.frame = frame;
        WriteLine(options.record, line);
      }
      std::fflush(options.record);
    }
    PlayLog::started().clear();
    TTimer::TickBeforeFrame(game, game.now() + lagMs);
    for (const ScriptLine& line : lines) ApplyScriptLine(line, events);
    if (frameClock.Enabled && !terminated_ && frameClock.OnTimer) frameClock.OnTimer(lagMs);
    if (options.afterIteration) options.afterIteration(frame);
  }
}
