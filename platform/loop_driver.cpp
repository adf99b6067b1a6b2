#include "platform/loop_driver.h"

#include <utility>

#include "platform/application.h"
#include "platform/surface.h"

namespace {

// The end line: its size and colours, and the band behind it.
constexpr int kEndLinePoints = 14;
constexpr int kEndBandHeight = 32;
constexpr int kEndLineMarginLeft = 16;
constexpr int kEndLineMarginTop = 7;
constexpr TColor kEndLineColour = 0xFFFFFF;
constexpr uint32_t kEndBandRgb = 0x000000;

}  // namespace

LoopDriver::LoopDriver(TDXTimer& frameClock, TDXDraw& display, const FormEvents& events,
                       const RunOptions& options)
    : options_(options),
      display_(display),
      feed_(options.replay ? *options.replay : noScript_, kStartLagMs),
      lastFrame_(feed_.lastFrame()),
      loop_(*options.gameClock, frameClock, events),
      capture_(GetBackend().keyHolders()),
      pace_(options.realClock->nowMs()),
      last_(options.realClock->nowMs()) {
  window_ = capture_.events(events.closeRequested);
  if (replaying()) {
    // Only a way out: the recorded keys are the game's.
    window_ = FormEvents{};
    window_.keyDown = [](uint16_t virtualKey) {
      if (IsEscapeKey(virtualKey)) Application.Terminate();
    };
    window_.closeRequested = events.closeRequested;
  }
  loop_.recordTo(options_.record);
}

bool LoopDriver::ended() const {
  return finished_ || Application.Terminated();
}

std::optional<int64_t> LoopDriver::nextDeadline(int64_t nowMs) {
  if (ended() || replayOver_) return std::nullopt;
  const int frame = loop_.iterations() + 1;
  if (!replaying()) return pace_.dueAt(nowMs);
  if (frame > lastFrame_) {
    endReplay();
    return std::nullopt;
  }
  if (replayLinesFrame_ != frame) {
    replayLines_ = feed_.take(frame);  // also this frame's lag
    replayLinesFrame_ = frame;
  }
  // A replay keeps the recording's pace; a game keeps sixty per second.
  return last_ + feed_.lagMs();
}

void LoopDriver::runIteration(int64_t nowMs) {
  const int frame = loop_.iterations() + 1;
  const int liveLag = pace_.start(nowMs);
  last_ = nowMs;
  if (replaying()) {
    if (replayLinesFrame_ != frame) nextDeadline(nowMs);  // takes the frame's lines
    loop_.run(feed_.lagMs(), std::move(replayLines_));
  } else {
    loop_.run(liveLag, capture_.take());
  }
  if (options_.afterIteration) options_.afterIteration(frame);
}

void LoopDriver::standStill(int64_t nowMs) {
  last_ = nowMs;
  pace_.resume(nowMs);
}

void LoopDriver::endReplay() {
  replayOver_ = true;
  if (options_.replayEnded) options_.replayEnded(loop_.iterations());
  if (options_.exitAtEnd) {
    finished_ = true;
    return;
  }
  // The back buffer holds the last frame the game composed, which no frame
  // after it has shown: shown now, with the line over it. The game draws
  // nothing more, so the trace is the recording's.
  DrawEndLine(display_.Surface, kEndOfReplayLine);
  display_.Flip();
}

void DrawEndLine(TSurface& surface, const std::string& line) {
  const bool composing = surface.Composing();
  surface.SetComposing(true);
  const int top = surface.Height() - kEndBandHeight;
  surface.FillRect(Bounds(0, top, surface.Width(), kEndBandHeight), kEndBandRgb);
  TCanvas& canvas = surface.Canvas();
  const TBrush brush = canvas.Brush;
  const TFont font = canvas.Font;
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font.Size = kEndLinePoints;
  canvas.Font.Color = kEndLineColour;
  canvas.TextOut(kEndLineMarginLeft, top + kEndLineMarginTop, line);
  canvas.Brush = brush;
  canvas.Font = font;
  surface.SetComposing(composing);
}
