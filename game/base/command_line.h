#pragma once
// The game's command line: what the player asked for, or why it makes no sense.
#include <string>
#include <vector>

#include "platform/picture_scaler.h"

struct CommandLine {
  enum class Action { Play, Help, Version, Error };
  Action action = Action::Play;
  bool fullScreen = true;
  std::string dataDir;     // empty: look beside the program
  std::string recordPath;  // empty: no recording
  std::string replayPath;  // empty: play, not watch
  bool exitAtEnd = false;  // leave when the replay ends, instead of showing its last frame
  std::string tracePath;   // empty: no trace
  ScaleMode scale = ScaleMode::Smooth;
  bool verbose = false;  // say on stderr how the frames are shown and why there is no sound
  std::string error;     // one line, for Action::Error
};

// Reads the arguments after the program name. Checks what can be checked
// before the window opens: --data must name a directory, --replay a
// readable file.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The text of --help and of --version.
std::string CommandLineUsage();
std::string VersionText();
