#pragma once
// The simulator program run on the generated game data to write a
// screenshot for people to look at.
#include <string>
#include <vector>

// Whether the build has generated the game data (TESSARIL_DATA_DIR).
bool HaveGameData();

// The last non-empty line of `text`, and of the file at `path`.
std::string LastLine(const std::string& text);
std::string LastLineOfFile(const std::string& path);

struct ScreenshotRun {
  std::string name;               // <name>.png and <name>-trace.jsonl in TESSARIL_TEST_OUTPUT_DIR
  int frames;                     // the screenshot is of the last one
  int setFrame;                   // the frame at which each of `sets` is applied
  std::vector<std::string> sets;  // NAME=VALUE
  std::string keys = {};          // a key script, kept as <name>.keys; empty: none
};

struct Screenshot {
  std::string command;
  int status;  // the simulator's exit status
  std::string png;
  std::string lastTraceLine;
};

// Removes an old screenshot of that name first, so that a run which writes
// none is seen.
Screenshot RunScreenshot(const ScreenshotRun& run);
