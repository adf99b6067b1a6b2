/*
 * Parses frame-numbered requests and plays the game one iteration at a time on a virtual clock.
 * The constructor turns the options into a sorted script, a game and the loop that drives it.
 * run() then repeats step(), which takes the frame's script lines, hands them to the loop with a
 * callback for assignments and composing, and afterwards writes screenshots and keeps the sounds.
 * Frames count from 1.
 */
#include "tools/sim/simulator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "game/base/trace.h"
#include "platform/application.h"
#include "platform/asset_path.h"
#include "platform/audio.h"
#include "platform/loop.h"
#include "platform/png_writer.h"
#include "platform/wave_list.h"

namespace {}  // namespace

int64_t StartClock(const SimOptions& options) {
  // Tests that the option was given, not its value, so --start-clock 0 still overrides a clock
  // line.
  if (options.startClockMs) return *options.startClockMs;
  for (const ScriptLine& line : options.script)
    if (line.kind == ScriptLine::Kind::Clock) return line.clockMs;
  return 0;
}

StateAssignment ParseAssignment(const std::string& text) {
  const auto colon = text.find(':'), equals = text.find('=');
  // Ruling out '=' before ':' keeps the unsigned length equals - colon - 1 from wrapping;
  // '5:NAME=3' gives 6 - 1 - 1 = 4.
  if (colon == std::string::npos || equals == std::string::npos || equals < colon)
    throw std::invalid_argument("--set expects F:NAME=VALUE, got '" + text + "'");
  StateAssignment a;
  a.frame = int(ParseInteger(text.substr(0, colon), "--set's frame number", 1, kMaxFrames));
  const std::string name = text.substr(colon + 1, equals - colon - 1);
  a.variable = FindStateVariable(name);
  if (!a.variable) throw std::invalid_argument("--set: unknown game-state variable '" + name + "'");
  a.value = ParseInteger(text.substr(equals + 1), "--set " + name, a.variable->minimum(),
                         a.variable->maximum());
  return a;
}

ScreenshotRequest ParseScreenshot(const std::string& text) {
  const auto colon = text.find(':');
  if (colon == std::string::npos || colon + 1 == text.size())
    throw std::invalid_argument("--screenshot expects F:PATH.png, got '" + text + "'");
  ScreenshotRequest r;
  r.frame = int(ParseInteger(text.substr(0, colon), "--screenshot's frame number", 1, kMaxFrames));
  r.path = text.substr(colon + 1);
  return r;
}

// options_ is declared before backend_, so StartClock reads the member already filled, not the
// moved-from argument.
Simulator::Simulator(SimOptions options)
    : options_(std::move(options)), backend_(StartClock(options_)) {
  // Stable, so lines for one frame keep the order they were given in.
  std::stable_sort(options_.script.begin(), options_.script.end(),
                   [](const ScriptLine& a, const ScriptLine& b) { return a.frame < b.frame; });
  SetAssetDirectory(options_.dataDir);
  game_ = std::make_unique<GameStartup>(backend_, backend_, MakeSilentAudioDevice());
  form_ = &game_->form();
  feed_ = std::make_unique<ScriptFeed>(options_.script, options_.frameMs);
  loop_ = std::make_unique<LoopIteration>(backend_, form_->DXTimer, form_->Events());
}

Simulator::~Simulator() {
  // Reset by hand so that the asset directory is cleared only once the loop and the game are gone.
  loop_.reset();
  game_.reset();
  SetAssetDirectory("");
}

bool Simulator::terminated() const {
  return Application.Terminated();
}

void Simulator::step() {
  const int frame = loop_->iterations() + 1;
  iteration_ = frame;
  std::vector<ScriptLine> lines = feed_->take(frame);  // also this frame's lag
  bool shotHere = false;
  for (const ScreenshotRequest& shot : options_.screenshots) shotHere |= shot.frame == frame;
  loop_->run(feed_->lagMs(), std::move(lines), [&] {
    // Assignments for one frame apply in the order given, so the last one to a variable wins.
    for (const StateAssignment& a : options_.assignments)
      if (a.frame == frame) a.variable->set(a.value);
    form_->DXDraw.Surface.SetComposing(options_.composeEveryFrame || shotHere);
  });
  for (const ScreenshotRequest& shot : options_.screenshots)
    if (shot.frame == frame) WritePng(form_->DXDraw.Surface, shot.path);
  sounds_ = PlayLog::started();
}

void Simulator::run(std::ostream* trace) {
  // With frames = 3 this steps frames 1 to 3, with 0 none; a frame in which the game terminates is
  // still recorded.
  while (!finished()) {
    step();
    if (trace) *trace << traceRecord() << '\n';
  }
  if (trace) trace->flush();
}

std::string Simulator::traceRecord() const {
  return TraceRecord(*form_, iteration_, backend_.now(), sounds_);
}
