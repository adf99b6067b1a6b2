// Start-up in a web page: the page has put the data files into the program's
// file system and passes `--data DIR` and, for `?replay=FILE`, `--replay
// FILE`; then the form and its components, and the loop, one iteration per
// animation frame. main() returns at once; what the loop uses lives on.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>

#include "game/command_line.h"
#include "game/form.h"
#include "game/state.h"
#include "game/trace.h"
#include "platform/application.h"
#include "platform/asset_path.h"
#include "platform/key_script.h"
#include "platform/text_rasterizer.h"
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
  std::unique_ptr<AudioDevice> audio;
  std::unique_ptr<TextRasterizer> text;
  std::vector<ScriptLine> replay;
  std::unique_ptr<TForm1> form;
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

  game.clock = std::make_unique<ManualClock>(startClockMs);
  SetClock(game.clock.get());
  game.audio = MakeWebAudioDevice();
  SetAudioDevice(game.audio.get());
  try {
    game.text = MakeTextRasterizer();
    SetTextRasterizer(game.text.get());
    game.form = std::make_unique<TForm1>();
    Form1 = game.form.get();
    game.form->FormCreate();
  } catch (const std::exception& e) {
    game.backend->showError(std::string("tessaril: ") + e.what());
    return 1;
  }

  SetPageProbe([&game](int iteration) {
    return TraceRecord(*game.form, iteration, game.clock->now(), PlayLog::started());
  });
  BrowserRunOptions options;
  options.run.realClock = &WebClock();
  options.run.gameClock = game.clock.get();
  options.run.replay = replaying ? &game.replay : nullptr;
  options.replayFlatOut = replayFlatOut;
  options.ended = [&game, replaying](int lastIteration) {
    if (replaying)
      ReportReplayEnded(lastIteration, TraceRecord(*game.form, lastIteration, game.clock->now(),
                                                   PlayLog::started()));
    else
      game.backend->showError("Tessaril has ended. Reload the page to play again.");
  };
  RunInBrowser(game.form->DXTimer, game.form->Events(), options);
  return 0;
}
