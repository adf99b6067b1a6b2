/*
 * Turns the argument list into a CommandLine in one pass from left to right, and supplies the help
 * and version texts. ParseCommandLine starts from the struct's defaults and overwrites fields as
 * it meets options, so a repeated option keeps its last value. The first bad argument ends the
 * pass through Failed. Rules that involve two options are checked after the loop, so the order in
 * which the two are given does not matter.
 */
#include "game/base/command_line.h"

#include <filesystem>
#include <fstream>

#include "platform/file_names.h"

#ifndef TESSARIL_VERSION
#define TESSARIL_VERSION "unknown"
#endif

namespace {

// Builds a new result, so options read before the error are dropped and the other fields hold
// their defaults.
CommandLine Failed(std::string message) {
  CommandLine c;
  c.action = CommandLine::Action::Error;
  c.error = std::move(message);
  return c;
}

}  // namespace

std::string CommandLineUsage() {
  return "usage: tessaril [--window | --fullscreen] [--scale smooth|sharp] [--data DIR]\n"
         "                [--record FILE | --replay FILE [--exit-at-end]] [--trace FILE]\n"
         "                [--verbose]\n"
         "\n"
         "  --window       start in an 800 x 600 window\n"
         "  --fullscreen   start full screen (the default)\n"
         "  --scale smooth the picture scaled to the screen bilinearly (the default)\n"
         "  --scale sharp  crisp pixels: enlarged by a whole number, the rest linear\n"
         "  --data DIR     read the data files from DIR instead of beside the program\n"
         "  --record FILE  write the game being played to FILE as a key script\n"
         "  --replay FILE  watch a recorded game, at its pace; its last frame stays until\n"
         "                 Escape or closing the window, which also end it sooner\n"
         "  --exit-at-end  with --replay: leave as soon as the recording ends\n"
         "  --trace FILE   write the simulator's trace record of every frame to FILE\n"
         "  --verbose      say on standard error how the frames reach the screen and\n"
         "                 why a sound device did not open\n"
         "                 (also with TESSARIL_VERBOSE=1)\n"
         "  --version      print the version and exit\n"
         "  --help         print this text and exit\n"
         "\n"
         "Alt+Enter or F11 switches between window and full screen while the game runs.\n"
         "A recording replays frame for frame in the simulator: tessaril-sim --keys FILE.\n";
}

std::string VersionText() {
  return std::string("tessaril ") + TESSARIL_VERSION + "\n";
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool takesValue = arg == "--data" || arg == "--record" || arg == "--replay" ||
                            arg == "--trace" || arg == "--scale";
    // Checked before any args[++i] below, which keeps those reads in range; a new option with a
    // value must be added to takesValue too. An empty value is refused because an empty path
    // stands for an option not given. The next argument is taken whatever it looks like: --record
    // --window records to a file named --window.
    if (takesValue && (i + 1 >= args.size() || args[i + 1].empty()))
      return Failed(arg + " needs a value");
    if (arg == "--help" || arg == "-h") {
      // Returns at once, so later arguments are not looked at, but an error earlier in the list
      // still wins.
      c.action = CommandLine::Action::Help;
      return c;
    } else if (arg == "--version") {
      c.action = CommandLine::Action::Version;
      return c;
    } else if (arg == "--window") {
      c.fullScreen = false;
    } else if (arg == "--fullscreen") {
      c.fullScreen = true;
    } else if (arg == "--data") {
      c.dataDir = args[++i];
      // With an error code the test does not throw; a path that cannot be examined counts as no
      // directory.
      std::error_code ec;
      if (!std::filesystem::is_directory(PathFromUtf8(c.dataDir), ec))
        return Failed("--data: '" + c.dataDir + "' is not a directory");
    } else if (arg == "--record") {
      c.recordPath = args[++i];
    } else if (arg == "--replay") {
      c.replayPath = args[++i];
      std::error_code ec;
      // Tested before the open below, because on some platforms opening a directory as a stream
      // succeeds.
      if (std::filesystem::is_directory(PathFromUtf8(c.replayPath), ec))
        return Failed("--replay: '" + c.replayPath + "' is a directory");
      if (!std::ifstream(PathFromUtf8(c.replayPath)))
        return Failed("--replay: cannot read '" + c.replayPath + "'");
    } else if (arg == "--trace") {
      c.tracePath = args[++i];
    } else if (arg == "--scale") {
      const std::string& mode = args[++i];
      if (mode == "smooth")
        c.scale = ScaleMode::Smooth;
      else if (mode == "sharp")
        c.scale = ScaleMode::Sharp;
      else
        return Failed("--scale: '" + mode + "' is neither smooth nor sharp");
    } else if (arg == "--exit-at-end") {
      c.exitAtEnd = true;
    } else if (arg == "--verbose") {
      c.verbose = true;
    } else {
      return Failed("unknown option '" + arg + "' (try --help)");
    }
  }
  // Recording a replay would only copy the file.
  if (!c.recordPath.empty() && !c.replayPath.empty())
    return Failed("--record and --replay cannot be used together");
  if (c.exitAtEnd && c.replayPath.empty()) return Failed("--exit-at-end goes with --replay");
  return c;
}
