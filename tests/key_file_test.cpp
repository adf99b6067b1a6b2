// Reading key files as the recorder leaves them: every line ends with a line
// break, so a last line without one was cut off while being written, and is
// left out instead of being refused or read with another meaning.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/key_script.h"
#include "support/param_name.h"

namespace {

// Both sources of a message, the warning and the exception, are expected to begin with this name
// followed by the line number.
constexpr const char* kOrigin = "game.keys";
constexpr const char* kLeftOut =
    ": left out: the last line has no line break (cut off while being written)";

// The beginning of a recording, in whole lines.
constexpr const char* kRecorded =
    "clock 86399999\n"
    "9239 lag 16\n"
    "9239 down Left\n"
    "9240 lag 17\n"
    "9240 up Space\n";
constexpr int kRecordedLines = 5;

// Turns parsed lines back into script text, so that expectations can be written as strings and a
// failed comparison prints readable lines.
std::vector<std::string> Formatted(const std::vector<ScriptLine>& lines) {
  std::vector<std::string> out;
  for (const ScriptLine& line : lines) out.push_back(FormatScriptLine(line));
  return out;
}

struct Parsed {
  std::vector<std::string> lines;
  std::vector<std::string> warnings;
};

// Passing a handler collects the warnings here in the order they are given; without one they would
// go to stderr, as the last test shows.
Parsed Parse(const std::string& text) {
  Parsed parsed;
  parsed.lines = Formatted(ParseKeyScript(
      text, kOrigin, [&](const std::string& warning) { parsed.warnings.push_back(warning); }));
  return parsed;
}

struct CutCase {
  std::string name;
  std::string whole;  // the whole lines before the cut
  std::string torn;   // what was written of the next line
  int tornLineNo;
};

class CutKeyFile : public ::testing::TestWithParam<CutCase> {};

// The expected lines come from parsing the whole part alone, so a case only has to state its torn
// text. Comparing the full list of warnings also demands that there is exactly one.
TEST_P(CutKeyFile, PlaysToTheLastWholeLineAndNamesTheTornOne) {
  const CutCase& c = GetParam();
  const Parsed cut = Parse(c.whole + c.torn);
  EXPECT_EQ(cut.lines, Parse(c.whole).lines);
  // The inner parentheses make a std::string first, since kOrigin and ":" are plain pointers and
  // cannot be added. For the first case the result begins "game.keys:6: left out".
  EXPECT_EQ(cut.warnings,
            std::vector<std::string>{kOrigin + (":" + std::to_string(c.tornLineNo)) + kLeftOut});
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, CutKeyFile,
    ::testing::Values(
        // Each would be read with another meaning, or refused, as it stands.
        CutCase{"InsideALag", kRecorded, "9241 lag 1", kRecordedLines + 1},
        CutCase{"InsideAFrameNumber", kRecorded, "92", kRecordedLines + 1},
        CutCase{"InsideAKeyName", kRecorded, "9241 up L", kRecordedLines + 1},
        CutCase{"InsideAVerb", kRecorded, "9241 u", kRecordedLines + 1},
        CutCase{"AfterTheVerb", kRecorded, "9240 up", kRecordedLines + 1},
        CutCase{"AfterTheVerbsBlank", kRecorded, "9240 up ", kRecordedLines + 1},
        CutCase{"InsideAPress", kRecorded, "9241 press", kRecordedLines + 1},
        CutCase{"AfterALineBreakOfTheWindowsKind", "9239 lag 16\r\n", "9240 lag 1", 2},
        CutCase{"AWholeFileOfOneLine", "", "9241 up Left", 1},
        CutCase{"AFileOfOneClockLine", "", "clock 8639", 1}),
    ByName());

struct WholeCase {
  std::string name;
  std::string text;
  std::vector<std::string> lines;
};

class WholeKeyFile : public ::testing::TestWithParam<WholeCase> {};

// The counterpart of the cut cases: a remainder of blanks or a comment has no line break either,
// yet it must not raise a warning.
TEST_P(WholeKeyFile, IsReadWithoutAWarning) {
  const WholeCase& c = GetParam();
  const Parsed parsed = Parse(c.text);
  EXPECT_EQ(parsed.lines, c.lines);
  EXPECT_EQ(parsed.warnings, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Ends, WholeKeyFile,
    ::testing::Values(WholeCase{"EndingInALineBreak",
                                "9239 down Left\n9240 up Left\n",
                                {"9239 down Left", "9240 up Left"}},
                      // Nothing that would play is left out.
                      WholeCase{"EndingInBlanks", "9239 down Left\n \t", {"9239 down Left"}},
                      WholeCase{
                          "EndingInAComment", "9239 down Left\n# the end", {"9239 down Left"}},
                      WholeCase{"Empty", "", {}}),
    ByName());

TEST(KeyFile, AnEarlierBadLineIsStillRefusedWithoutAWarning) {
  std::vector<std::string> warnings;
  try {
    ParseKeyScript("9239 down Shift\n9241 lag 1", kOrigin,
                   [&](const std::string& warning) { warnings.push_back(warning); });
    // Reached only if the parser returns normally; without it a missing exception would let the
    // test pass.
    ADD_FAILURE() << "a bad whole line was accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string(e.what()), std::string(kOrigin) + ":1: unknown key 'Shift'");
  }
  EXPECT_EQ(warnings, std::vector<std::string>{});
}

TEST(KeyFile, WithoutAWarningHandlerTheWarningGoesToStderr) {
  ::testing::internal::CaptureStderr();
  const std::vector<ScriptLine> lines = ParseKeyScript("9239 down Left\n9240 up", kOrigin);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            std::string(kOrigin) + ":2" + kLeftOut + "\n");
  EXPECT_EQ(Formatted(lines), std::vector<std::string>{"9239 down Left"});
}

}  // namespace
