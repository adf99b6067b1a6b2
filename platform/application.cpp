#include "platform/application.h"

TApplication Application;

void TApplication::Run(TDXTimer& frameClock, const FormEvents& events, const RunOptions& options) {
  Backend& backend = GetBackend();
  Clock& real = *options.realClock;
  const std::vector<ScriptLine>* replay = options.replay;

  KeyLineCapture capture;
  FormEvents live = capture.events(events.closeRequested);
  if (replay) {
    // Only a way out: the recorded keys are the game's.
    live = FormEvents{};
    live.keyDown = [this](uint16_t virtualKey) {
      if (IsEscapeKey(virtualKey)) Terminate();
    };
    live.closeRequested = events.closeRequested;
  }
  const std::vector<ScriptLine> noScript;
  ScriptFeed feed(replay ? *replay : noScript, kStartLagMs);
  const int lastFrame = feed.lastFrame();

  LoopIteration loop(*options.gameClock, frameClock, events);
  loop.recordTo(options.record);
  LivePace pace(real.nowMs());
  int64_t last = real.nowMs();  // a replay's pace: its lags on real time
  std::vector<ScriptLine> replayLines;
  int replayLinesFrame = 0;  // the frame replayLines belong to
  iterations_ = 0;
  while (!terminated_) {
    backend.pumpEvents(live);
    if (terminated_) break;
    if (!backend.canDraw()) {
      // Minimised or hidden: nothing would be drawn, and a recording could
      // not say so; the game waits as if no time passed.
      backend.waitEvents(real.nowMs() + 100);
      last = real.nowMs();
      pace.resume(last);
      continue;
    }
    const int frame = loop.iterations() + 1;
    if (replay && frame > lastFrame) break;
    if (replay && replayLinesFrame != frame) {
      replayLines = feed.take(frame);  // also this frame's lag
      replayLinesFrame = frame;
    }
    // A replay keeps the recording's pace; a game keeps sixty per second.
    const int64_t deadline = replay ? last + feed.lagMs() : pace.dueAt(real.nowMs());
    if (real.nowMs() < deadline) {
      backend.waitEvents(deadline);
      if (real.nowMs() < deadline) continue;  // woken by an event: handle it first
      if (!backend.canDraw()) continue;
    }
    const int64_t now = real.nowMs();
    const int liveLag = pace.start(now);
    last = now;
    iterations_ = frame;
    if (replay)
      loop.run(feed.lagMs(), std::move(replayLines));
    else
      loop.run(liveLag, capture.take());
    if (options.afterIteration) options.afterIteration(frame);
  }
}
