/*
 * Turns time and recorded key lines into single steps of the game. LivePace asks FramePacer when a
 * frame is due and measures the lag since the one before, while ScriptFeed supplies both lag and
 * key lines from a script. Either way they end in LoopIteration::run, which numbers the iteration,
 * records it if asked and then runs it.
 */
#include "platform/loop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/application.h"
#include "platform/wave_list.h"

int64_t FramePacer::nextDeadline(int64_t nowMs) {
  if (deadline_ < 0 || double(nowMs) - deadline_ > periodMs_)
    deadline_ = double(nowMs);  // fell behind
  // deadline_ keeps its fraction and only the answer is rounded up, so rounding does not add up:
  // after a frame due at 1000, the next two fall at 1016.67 and 1033.33 and are given as 1017 and
  // 1034.
  return int64_t(std::ceil(deadline_));
}

void FramePacer::frameStarted(int64_t nowMs) {
  deadline_ += periodMs_;
  if (deadline_ < double(nowMs) - periodMs_) deadline_ = double(nowMs);
}

int LivePace::start(int64_t nowMs) {
  pacer_.frameStarted(nowMs);
  const int lag = int(std::clamp<int64_t>(nowMs - last_, 1, kMaxFrameMs));
  last_ = nowMs;
  return lag;
}

void LivePace::resume(int64_t nowMs) {
  last_ = nowMs;
  pacer_ = FramePacer();
}

ScriptFeed::ScriptFeed(const std::vector<ScriptLine>& lines, int startLagMs)
    : lines_(lines), lagMs_(startLagMs) {}

// at_ only moves forward, so a frame asked for a second time gives no lines. A frame without a lag
// line keeps the lag of an earlier one.
std::vector<ScriptLine> ScriptFeed::take(int frame) {
  while (at_ < lines_.size() && lines_[at_].frame < frame) ++at_;
  std::vector<ScriptLine> lines;
  for (; at_ < lines_.size() && lines_[at_].frame == frame; ++at_) {
    if (lines_[at_].kind == ScriptLine::Kind::Lag)
      lagMs_ = lines_[at_].lagMs;
    else
      lines.push_back(lines_[at_]);
  }
  return lines;
}

int ScriptFeed::lastFrame() const {
  int last = 0;
  for (const ScriptLine& line : lines_) last = std::max(last, line.frame);
  return last;
}

namespace {

void WriteLine(std::FILE* out, const ScriptLine& line) {
  std::fprintf(out, "%s\n", FormatScriptLine(line).c_str());
}

}  // namespace

LoopIteration::LoopIteration(ManualClock& gameClock, TDXTimer& frameClock, FormEvents events)
    : gameClock_(gameClock), frameClock_(frameClock), events_(std::move(events)) {}

void LoopIteration::recordTo(std::FILE* out) {
  record_ = out;
  if (!record_) return;
  // The clock the recording starts on: it seeds the game's random numbers.
  ScriptLine clock;
  clock.kind = ScriptLine::Kind::Clock;
  clock.clockMs = gameClock_.now();
  WriteLine(record_, clock);
  std::fflush(record_);
}

void LoopIteration::run(int lagMs, std::vector<ScriptLine> lines,
                        const std::function<void()>& beforeFrame) {
  const int frame = ++iterations_;
  // Whatever frame the lines carried, they are recorded under the iteration that plays them.
  for (ScriptLine& line : lines) line.frame = frame;
  // Written before the frame runs, so that a crash in it is recorded too.
  if (record_) {
    ScriptLine lag;
    lag.frame = frame;
    lag.kind = ScriptLine::Kind::Lag;
    lag.lagMs = lagMs;
    WriteLine(record_, lag);
    for (const ScriptLine& line : lines) WriteLine(record_, line);
    std::fflush(record_);
  }
  PlayLog::started().clear();
  // Window timers tick between frames at their due times, once each at most.
  TTimer::TickBeforeFrame(gameClock_, gameClock_.now() + lagMs);
  for (const ScriptLine& line : lines) ApplyScriptLine(line, events_);
  if (beforeFrame) beforeFrame();
  // Tested after the timers and key lines, so an end they ask for already skips this frame.
  if (frameClock_.Enabled && !Application.Terminated() && frameClock_.OnTimer)
    frameClock_.OnTimer(lagMs);
}
