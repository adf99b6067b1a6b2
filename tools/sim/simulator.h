#pragma once
// The game on a virtual clock with no window and no sound device: the real
// form, frame handler and timers, driven by scripted keys.
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/base/form.h"
#include "game/base/state.h"
#include "game/top/startup.h"
#include "platform/headless_backend.h"
#include "platform/input.h"
#include "platform/key_script.h"
#include "platform/loop.h"

struct StateAssignment {
  int frame = 0;
  const StateVariable* variable = nullptr;
  int64_t value = 0;
};

struct ScreenshotRequest {
  int frame = 0;
  std::string path;
};

struct SimOptions {
  std::string dataDir;
  int frames = 0;
  int frameMs = kStartLagMs;
  // Unset: the key script's clock line, or 0 without one.
  std::optional<int64_t> startClockMs;
  std::vector<ScriptLine> script;
  std::vector<StateAssignment> assignments;
  std::vector<ScreenshotRequest> screenshots;
  // Off: only the frames of a screenshot are composed; the game plays the
  // same, as it never reads its pictures back.
  bool composeEveryFrame = true;
};

// Parsers for the command-line pieces; they raise std::invalid_argument with
// a one-line message.
StateAssignment ParseAssignment(const std::string& text);
ScreenshotRequest ParseScreenshot(const std::string& text);
// The clock the run starts at: --start-clock if given, else the script's
// clock line, else 0.
int64_t StartClock(const SimOptions& options);

class Simulator {
 public:
  explicit Simulator(SimOptions options);
  ~Simulator();

  // One iteration of the idle loop: lag lines, window timers due before the
  // frame, key lines, assignments, then the frame (unless paused).
  void step();
  // Runs the remaining iterations, writing a trace record after each if
  // `trace` is set. Stops early when the game terminates itself.
  void run(std::ostream* trace);

  int iteration() const { return iteration_; }
  bool finished() const { return iteration_ >= options_.frames || terminated(); }
  bool terminated() const;
  TForm1& form() { return *form_; }
  HeadlessBackend& backend() { return backend_; }
  // Sounds started during the last iteration.
  const std::vector<std::string>& sounds() const { return sounds_; }
  std::string traceRecord() const;

 private:
  SimOptions options_;
  HeadlessBackend backend_;
  std::unique_ptr<GameStartup> game_;
  TForm1* form_ = nullptr;
  std::unique_ptr<ScriptFeed> feed_;
  std::unique_ptr<LoopIteration> loop_;
  int iteration_ = 0;
  std::vector<std::string> sounds_;
};
