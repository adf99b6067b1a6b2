// Start-up in a web page: the page has put the data files into the program's
// file system and passes `--data DIR` and, for `?replay=FILE`, `--replay
// FILE`; then the form and its components, and the loop, one iteration per
// animation frame. main() returns at once; what the loop uses lives on.
#include <algorithm>
#include <cstdio>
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
#include "platform/key_script.h"
#include "platform/wave_list.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_loop.h"

namespace {

constexpr const char* kFlatOutOption = "--flat-out";

// Everything the loop uses, alive for as long as the page.
struct Game {
  std::unique_ptr<Backend> backend;
  std::unique_ptr<ManualClock> clock;
  std::vector<ScriptLine> replay;
  std::FILE* record = nullptr;  // the page reads it back to download it
  std::unique_ptr<GameStartup> started;
  bool replayReported = false;

  // Tells the page once that the replay is over: played to its end, or left.
  void reportReplay(int lastIteration) {
    if (replayReported) return;
    replayReported = true;
    ReportReplayEnded(lastIteration, TraceRecord(started->form(), lastIteration, clock->now(),
                                                 PlayLog::started()));
  }
};

Game& TheGame() {
  static Game* game = new Game();
  return *game;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The page's own option: a replay as fast as it can draw, for its tests.
  const auto flatOut = std::find(args.begin(), args.end(), std::string(kFlatOutOption));
  const bool replayFlatOut = flatOut != args.end();
  if (replayFlatOut) args.erase(flatOut);
  const CommandLine command = ParseCommandLine(args);
  Game& game = TheGame();
  game.backend = std::make_unique<WebBackend>();
  SetBackend(game.backend.get());
  if (command.action != CommandLine::Action::Play) {
    game.backend->showError("tessaril: " + command.error);
    return 2;
  }
  if (!command.dataDir.empty()) SetAssetDirectory(command.dataDir);

  int64_t startClockMs = WebClock().timeOfDayMs();
  const bool replaying = !command.replayPath.empty();
  if (replaying) {
    try {
      // The page's console shows what the program writes to stderr.
      game.replay = ParseKeyScript(ReadKeyFile(command.replayPath), command.replayPath,
                                   [](const std::string& warning) {
                                     std::fprintf(stderr, "tessaril: %s\n", warning.c_str());
                                   });
    } catch (const std::invalid_argument& e) {
      game.backend->showError(std::string("tessaril: ") + e.what());
      return 2;
    }
    startClockMs = 0;
    for (const ScriptLine& line : game.replay)
      if (line.kind == ScriptLine::Kind::Clock) startClockMs = line.clockMs;
  }

  if (!command.recordPath.empty()) {
    game.record = std::fopen(command.recordPath.c_str(), "wb");
    if (!game.record) {
      game.backend->showError("tessaril: " + command.recordPath + ": cannot write");
      return 2;
    }
    std::fputs("# A game recorded in the page. Watch it with: tessaril --replay FILE\n",
               game.record);
  }

  game.clock = std::make_unique<ManualClock>(startClockMs);
  try {
    game.started = std::make_unique<GameStartup>(*game.backend, *game.clock, MakeWebAudioDevice());
  } catch (const std::exception& e) {
    game.backend->showError(std::string("tessaril: ") + e.what());
    return 1;
  }
  TForm1& form = game.started->form();

  SetPageProbe([&game](int iteration) {
    return TraceRecord(game.started->form(), iteration, game.clock->now(), PlayLog::started());
  });
  BrowserRunOptions options;
  options.run.realClock = &WebClock();
  options.run.gameClock = game.clock.get();
  options.run.replay = replaying ? &game.replay : nullptr;
  options.run.exitAtEnd = command.exitAtEnd;
  options.run.replayEnded = [&game](int lastIteration) { game.reportReplay(lastIteration); };
  options.run.record = game.record;
  options.replayFlatOut = replayFlatOut;
  options.ended = [&game, replaying](int lastIteration) {
    if (replaying)
      game.reportReplay(lastIteration);
    else
      game.backend->showError("Tessaril has ended. Reload the page to play again.");
  };
  RunInBrowser(form.DXTimer, form.DXDraw, form.Events(), options);
  return 0;
}
