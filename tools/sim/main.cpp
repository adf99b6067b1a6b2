// tessaril-sim: the game without a window, on a virtual clock.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "platform/asset_path.h"
#include "platform/errors.h"
#include "platform/file_names.h"
#include "tools/sim/simulator.h"

namespace {

// Standard output's buffer for a trace written there.
constexpr size_t kTraceBufferBytes = size_t(1) << 16;

constexpr const char* kUsage =
    "usage: tessaril-sim [--data DIR] --frames N [--frame-ms MS] [--start-clock MS] [--keys FILE]\n"
    "                    [--set F:NAME=VALUE]... [--trace FILE|-] [--screenshot F:PATH.png]...\n"
    "A key file has lines 'F down KEY', 'F up KEY', 'F press CHAR' and 'F lag MS', each acting\n"
    "just before frame F, and at most one 'clock MS', which starts the clock at MS as\n"
    "--start-clock does (the option wins when both are given).\n"
    "Frame numbers are 1 to 2147483647 (--frames from 0), --frame-ms and lags 1 to 60000,\n"
    "the clock 0 to 10^18; a --set VALUE must fit the variable's width and sign.";

// Hands back exit code 2, so a caller can report and leave in one statement.
int Fail(const std::string& message) {
  std::fprintf(stderr, "tessaril-sim: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Without --data the files are looked for as the game does: in the current
  // directory, then beside the executable.
  SetExecutablePath(argv[0]);
  UseBinaryStandardStreams();
  SimOptions options;
  // Only the frames of a --screenshot are looked at.
  options.composeEveryFrame = false;
  std::string tracePath;
  bool haveFrames = false;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      auto value = [&]() -> const char* {
        if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
        return argv[++i];
      };
      if (arg == "--data") {
        options.dataDir = value();
      } else if (arg == "--frames") {
        options.frames = int(ParseInteger(value(), "--frames", 0, kMaxFrames));
        haveFrames = true;
      } else if (arg == "--frame-ms") {
        options.frameMs = int(ParseInteger(value(), "--frame-ms", 1, kMaxFrameMs));
      } else if (arg == "--start-clock") {
        options.startClockMs = ParseInteger(value(), "--start-clock", 0, kMaxStartClockMs);
      } else if (arg == "--keys") {
        const std::string path = value();
        auto lines = ParseKeyScript(ReadKeyFile(path), path, [](const std::string& warning) {
          std::fprintf(stderr, "tessaril-sim: %s\n", warning.c_str());
        });
        const auto isClock = [](const ScriptLine& l) { return l.kind == ScriptLine::Kind::Clock; };
        if (std::any_of(lines.begin(), lines.end(), isClock) &&
            std::any_of(options.script.begin(), options.script.end(), isClock))
          throw std::invalid_argument(path + ": a clock line, but an earlier key file has one");
        options.script.insert(options.script.end(), lines.begin(), lines.end());
      } else if (arg == "--set") {
        options.assignments.push_back(ParseAssignment(value()));
      } else if (arg == "--trace") {
        tracePath = value();
      } else if (arg == "--screenshot") {
        options.screenshots.push_back(ParseScreenshot(value()));
      } else if (arg == "--help" || arg == "-h") {
        std::puts(kUsage);
        return 0;
      } else {
        throw std::invalid_argument("unknown option '" + arg + "' (see --help)");
      }
    }
    if (!haveFrames) throw std::invalid_argument("--frames is required (see --help)");
  } catch (const std::invalid_argument& e) {
    return Fail(e.what());
  }

  std::ofstream traceFile;
  std::ostream* trace = nullptr;
  if (tracePath == "-") {
    // Fully buffered, whatever standard output is: Windows' C library
    // writes to an unbuffered character device (NUL, wine's /dev/null) a
    // byte at a time, which made a replay's trace take seconds.
    std::setvbuf(stdout, nullptr, _IOFBF, kTraceBufferBytes);
    trace = &std::cout;
  } else if (!tracePath.empty()) {
    traceFile.open(PathFromUtf8(tracePath), std::ios::binary);
    if (!traceFile) return Fail(tracePath + ": cannot write: " + std::strerror(errno));
    trace = &traceFile;
  }
  try {
    Simulator sim(std::move(options));
    sim.run(trace);
  } catch (const EPlatformError& e) {
    return Fail(e.what());
  }
  return 0;
}
