// The game's command line: the parser, and the program itself run without a
// display for what needs none.
#include "game/base/command_line.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/param_name.h"

namespace {

// One parser case. For an Error the test looks at action and errorPart, for Play at fullScreen and
// the three paths; a Help or Version case compares the action alone.
struct ParseCase {
  std::string name;
  std::vector<std::string> args;
  CommandLine::Action action;
  bool fullScreen = true;
  std::string record, replay, data;
  std::string errorPart;  // for errors: what the message must contain
};

// Placeholders filled in by the test: an existing directory and file.
constexpr const char* kDir = "@DIR";
// The test swaps either marker only where it is a whole argument, so an option and its value have
// to be separate elements of args.
constexpr const char* kFile = "@FILE";

class CommandLineParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, ReadsOptionsAndRejectsNonsense) {
  TempDir dir;
  const std::string file = dir.file("game.keys");
  // The temporary stream closes at the end of this statement, so the recording is complete on disk
  // before the parser is handed its path.
  std::ofstream(file) << "clock 5\n1 lag 16\n";
  const ParseCase& c = GetParam();
  // The temporary paths don't exist yet when the table is built. The same fill serves the
  // arguments and the expected paths below, so both sides name the same place.
  auto fill = [&](std::string s) {
    return s == kDir ? dir.path().string() : s == kFile ? file : s;
  };
  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(fill(a));

  const CommandLine got = ParseCommandLine(args);
  EXPECT_EQ(got.action, c.action) << got.error;
  if (c.action == CommandLine::Action::Error) {
    EXPECT_NE(got.error.find(c.errorPart), std::string::npos) << got.error;
    // The message must hold no newline of its own; the runs of the real program further down
    // expect exactly one, at the very end of the printed line.
    EXPECT_EQ(got.error.find('\n'), std::string::npos) << "one line: " << got.error;
    return;
  }
  if (c.action != CommandLine::Action::Play) return;
  EXPECT_EQ(got.fullScreen, c.fullScreen);
  EXPECT_EQ(got.recordPath, fill(c.record));
  EXPECT_EQ(got.replayPath, fill(c.replay));
  EXPECT_EQ(got.dataDir, fill(c.data));
}

using A = CommandLine::Action;
// Defaults left out here are still compared for Play, so a case without paths also checks that
// none was set.
ParseCase Ok(std::string name, std::vector<std::string> args, A action, bool fullScreen = true,
             std::string record = "", std::string replay = "", std::string data = "") {
  return {std::move(name), std::move(args), action, fullScreen, record, replay, data, ""};
}
// The true and the empty strings just fill the fields between action and errorPart, which the test
// does not compare for an error.
ParseCase Bad(std::string name, std::vector<std::string> args, std::string errorPart) {
  return {std::move(name), std::move(args), A::Error, true, "", "", "", std::move(errorPart)};
}

// Reading order shows in the pairs: a later screen mode replaces an earlier one, and "--bogus"
// before "--help" is an error while "--window --help" gives Help. "--record out.keys" passes
// although no such file was made, whereas a replay file must be readable already.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    testing::Values(Ok("Nothing", {}, A::Play), Ok("Window", {"--window"}, A::Play, false),
                    Ok("LastScreenModeWins", {"--window", "--fullscreen"}, A::Play, true),
                    Ok("FullscreenThenWindow", {"--fullscreen", "--window"}, A::Play, false),
                    Ok("DataDirectory", {"--data", kDir}, A::Play, true, "", "", kDir),
                    Ok("Record", {"--record", "out.keys", "--window"}, A::Play, false, "out.keys"),
                    Ok("Replay", {"--replay", kFile}, A::Play, true, "", kFile),
                    Ok("Help", {"--help"}, A::Help), Ok("ShortHelp", {"-h"}, A::Help),
                    Ok("HelpAfterOtherOptions", {"--window", "--help"}, A::Help),
                    Ok("Version", {"--version"}, A::Version),
                    Bad("Unknown", {"--windowed"}, "'--windowed'"),
                    Bad("BareWord", {"level1"}, "'level1'"),
                    Bad("UnknownBeforeHelp", {"--bogus", "--help"}, "--bogus"),
                    Bad("DataWithoutValue", {"--data"}, "--data needs"),
                    Bad("EmptyData", {"--data", ""}, "--data needs"),
                    Bad("DataNotADirectory", {"--data", kFile}, "not a directory"),
                    Bad("DataMissing", {"--data", "/no/such/dir"}, "/no/such/dir"),
                    Bad("RecordWithoutValue", {"--record"}, "--record needs"),
                    Bad("ReplayMissingFile", {"--replay", "/no/such.keys"},
                        "cannot read '/no/such.keys'"),
                    Bad("ReplayADirectory", {"--replay", kDir}, "is a directory"),
                    Bad("RecordAndReplay", {"--record", "x.keys", "--replay", kFile}, "together"),
                    Bad("ExitAtEndWithoutReplay", {"--exit-at-end"}, "goes with --replay"),
                    Bad("ScaleWithoutValue", {"--scale"}, "--scale needs"),
                    Bad("ScaleUnknown", {"--scale", "blurry"}, "'blurry'")),
    ByName());

TEST(CommandLineScale, SmoothUnlessSharpIsAsked) {
  EXPECT_EQ(ParseCommandLine({}).scale, ScaleMode::Smooth);
  EXPECT_EQ(ParseCommandLine({"--scale", "sharp"}).scale, ScaleMode::Sharp);
  // A repeated --scale is no error; the later value replaces the earlier one.
  EXPECT_EQ(ParseCommandLine({"--scale", "sharp", "--scale", "smooth"}).scale, ScaleMode::Smooth);
  EXPECT_FALSE(ParseCommandLine({}).verbose);
  EXPECT_TRUE(ParseCommandLine({"--window", "--verbose"}).verbose);
}

TEST(CommandLineReplay, WaitsAtTheEndUnlessExitAtEndIsAsked) {
  TempDir dir;
  const std::string file = dir.file("game.keys");
  std::ofstream(file) << "1 lag 16\n";
  EXPECT_FALSE(ParseCommandLine({"--replay", file}).exitAtEnd);
  EXPECT_TRUE(ParseCommandLine({"--replay", file, "--exit-at-end"}).exitAtEnd);
  // Here --exit-at-end comes before the --replay it depends on, so the parser can't judge the pair
  // until it has read all the arguments.
  EXPECT_TRUE(ParseCommandLine({"--exit-at-end", "--replay", file}).exitAtEnd);
}

struct ProgramRun {
  int status;
  std::string out, err;
};

// The real program with no display at all: what it prints and its status.
ProgramRun RunGame(const std::string& args) {
  TempDir dir;
  // With both display variables removed and SDL told to use x11, a run that tried to open a window
  // would find no display. The args reach the shell unquoted, so it splits them at spaces.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " +
                              std::string(TESSARIL_GAME) + " " + args + " >" + dir.file("out") +
                              " 2>" + dir.file("err");
  const int status = std::system(command.c_str());
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // A status of -1 stands for a command that did not exit normally, a value no test here accepts.
  // Both files are read before dir goes out of scope.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(dir.file("out")),
          slurp(dir.file("err"))};
}

TEST(GameCommandLine, HelpNamesEveryOption) {
  const ProgramRun r = RunGame("--help");
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* option : {"--window", "--fullscreen", "--data DIR", "--version", "--record FILE",
                             "--replay FILE", "--scale smooth", "--scale sharp", "--verbose"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option << "\n" << r.out;
  EXPECT_NE(r.out.find("F11"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(GameCommandLine, VersionIsOneLine) {
  const ProgramRun r = RunGame("--version");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("tessaril ", 0), 0u) << r.out;
  ASSERT_FALSE(r.out.empty());
  // The first newline has to be the last character. The check for empty output above matters:
  // without it find would give npos and size() - 1 would wrap round to the same value, so printing
  // nothing would pass.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << r.out;
}

class GameBadCommandLine : public testing::TestWithParam<const char*> {};

TEST_P(GameBadCommandLine, IsOneLineOnStandardErrorAndStatusTwo) {
  const ProgramRun r = RunGame(GetParam());
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(r.out, "");
  ASSERT_FALSE(r.err.empty());
  EXPECT_EQ(r.err.rfind("tessaril: ", 0), 0u) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
}

// TESSARIL_DATA_DIR must expand to a string literal, since it is joined with its neighbours at
// compile time.
INSTANTIATE_TEST_SUITE_P(Cases, GameBadCommandLine,
                         testing::Values("--bogus", "--data", "--data /no/such/dir",
                                         "--replay /no/such.keys", "--replay /",
                                         "--record /no/such/dir/x.keys",
                                         "--record a.keys --replay /etc/hostname",
                                         "--replay " TESSARIL_DATA_DIR "/Sound.dxw"));

}  // namespace
