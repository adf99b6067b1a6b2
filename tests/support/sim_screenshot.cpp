/*
 * Builds a command line for the simulator, runs it through the shell and gathers what a test
 * reports: the command, exit status, picture path and last line of the trace. All files it writes
 * are named after the run.
 */
#include "support/sim_screenshot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_program.h"

bool HaveGameData() {
  return std::filesystem::exists(std::filesystem::path(TESSARIL_DATA_DIR) / "Grafik.dxg");
}

std::string LastLine(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line))
    if (!line.empty()) last = line;
  return last;
}

std::string LastLineOfFile(const std::string& path) {
  // A file that cannot be opened reads as empty text, so the result is an empty string.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return LastLine(text.str());
}

Screenshot RunScreenshot(const ScreenshotRun& run) {
  const std::string out = TESSARIL_TEST_OUTPUT_DIR;
  Screenshot shot;
  shot.png = out + "/" + run.name + ".png";
  const std::string trace = out + "/" + run.name + "-trace.jsonl";
  std::filesystem::remove(shot.png);
  std::string& command = shot.command;
  command = ShellQuoted(TESSARIL_SIM) + " --data " + ShellQuoted(TESSARIL_DATA_DIR) + " --frames " +
            std::to_string(run.frames);
  for (const std::string& set : run.sets)
    command += " --set " + std::to_string(run.setFrame) + ":" + set;
  if (!run.keys.empty()) {
    const std::string keys = out + "/" + run.name + ".keys";
    // The temporary stream closes at the end of this statement, so the script is complete before
    // the simulator starts.
    std::ofstream(keys) << run.keys;
    command += " --keys " + ShellQuoted(keys);
  }
  command += " --screenshot " + std::to_string(run.frames) + ":" + ShellQuoted(shot.png) +
             " --trace " + ShellQuoted(trace);
  const ProgramRun ran = RunProgram(command);
  shot.status = ran.status;
  // The output joins the command, so printing that one field also shows why the run failed.
  if (ran.status != 0) shot.command += "\n" + ran.out;
  shot.lastTraceLine = LastLineOfFile(trace);
  return shot;
}
