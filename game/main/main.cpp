// Program start: the command line, the application, the form and its
// components, then the application's loop until Exit or the window is closed.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>

#include "game/base/command_line.h"
#include "game/base/form.h"
#include "game/base/state.h"
#include "game/base/trace.h"
#include "game/top/startup.h"
#include "platform/application.h"
#include "platform/asset_path.h"
#include "platform/desktop.h"
#include "platform/errors.h"
#include "platform/key_script.h"
#include "platform/wave_list.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "tessaril: %s\n", message.c_str());
  return 2;
}

void WriteRecordingHeader(std::FILE* out) {
  std::fprintf(out,
               "# A game recorded by tessaril. Watch it with: tessaril --replay FILE\n"
               "# or replay it headless with: tessaril-sim --keys FILE --frames N\n");
}

}  // namespace

int main(int argc, char** argv) {
  SetExecutablePath(argv[0]);
  const CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case CommandLine::Action::Help:
      std::fputs(CommandLineUsage().c_str(), stdout);
      return 0;
    case CommandLine::Action::Version:
      std::fputs(VersionText().c_str(), stdout);
      return 0;
    case CommandLine::Action::Error:
      return Fail(command.error);
    case CommandLine::Action::Play:
      break;
  }
  if (!command.dataDir.empty()) SetAssetDirectory(command.dataDir);

  // The game's clock starts at the time of day, which seeds its random
  // numbers; a replay starts it where the recording did.
  int64_t startClockMs = DesktopClock().timeOfDayMs();
  std::vector<ScriptLine> replay;
  if (!command.replayPath.empty()) {
    try {
      replay = ParseKeyScript(ReadKeyFile(command.replayPath), command.replayPath,
                              [](const std::string& warning) {
                                std::fprintf(stderr, "tessaril: %s\n", warning.c_str());
                              });
    } catch (const std::invalid_argument& e) {
      return Fail(e.what());
    }
    startClockMs = 0;
    for (const ScriptLine& line : replay)
      if (line.kind == ScriptLine::Kind::Clock) startClockMs = line.clockMs;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> record(nullptr, std::fclose);
  if (!command.recordPath.empty()) {
    record.reset(std::fopen(command.recordPath.c_str(), "wb"));
    if (!record) return Fail(command.recordPath + ": cannot write: " + std::strerror(errno));
    WriteRecordingHeader(record.get());
  }

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, std::fclose);
  if (!command.tracePath.empty()) {
    trace.reset(std::fopen(command.tracePath.c_str(), "wb"));
    if (!trace) return Fail(command.tracePath + ": cannot write: " + std::strerror(errno));
  }

  std::unique_ptr<Backend> backend;
  try {
    DesktopWindowOptions window;
    window.fullScreen = command.fullScreen;
    window.scale = command.scale;
    window.verbose = command.verbose;
    backend = OpenDesktopWindow("Veltrane 2 - Tessaril", window);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  ManualClock gameClock(startClockMs);
  RunOptions run;
  run.realClock = &DesktopClock();
  run.gameClock = &gameClock;
  run.replay = command.replayPath.empty() ? nullptr : &replay;
  run.exitAtEnd = command.exitAtEnd;
  run.record = record.get();
  try {
    GameStartup game(*backend, gameClock, OpenDesktopSound(command.verbose));
    TForm1& form = game.form();
    if (trace) {
      run.afterIteration = [&](int iteration) {
        const std::string record =
            TraceRecord(form, iteration, gameClock.now(), PlayLog::started());
        std::fprintf(trace.get(), "%s\n", record.c_str());
        std::fflush(trace.get());
      };
    }
    Application.Run(form.DXTimer, form.DXDraw, form.Events(), run);
  } catch (const std::exception& e) {
    // A missing or broken asset: say which, once, instead of failing every frame.
    backend->showError(std::string("tessaril: ") + e.what());
    return 2;
  }
  if (record && std::ferror(record.get()))
    return Fail(command.recordPath + ": the recording could not be written completely");
  return 0;
}
