// The simulator as a program: its options, its trace and its screenshots.
#include <gtest/gtest.h>
#ifdef _WIN32
// No libpng in the Windows build: its screenshots are read with stb_image.
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#else
#include <png.h>
#endif

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/file_names.h"
#include "support/fixtures.h"
#include "support/run_program.h"

namespace {

// Splits on line feeds. std::getline drops the break and gives no extra entry after a final one,
// so the size of the result is the number of trace records, and empty text gives an empty vector.
// A carriage return would stay at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The integer after "name": in a trace record, or -999999.
int Field(const std::string& record, const std::string& name) {
  // The quotes and the colon make the search match a whole name: "frame" does not hit
  // "frame_clock_enabled". The first hit in the record wins, even one inside a nested object.
  const std::string key = "\"" + name + "\":";
  const size_t at = record.find(key);
  if (at == std::string::npos) return -999999;
  // Twelve characters hold the longest int, -2147483648, with its sign, and std::stoi stops at the
  // comma or brace after the digits. It throws on a value that is no number, such as true or null,
  // and on one too large for an int, so those are checked by searching the record's text instead.
  return std::stoi(record.substr(at + key.size(), 12));
}

// Mean brightness of a PNG written by the simulator.
double MeanBrightness(const std::string& path) {
#ifdef _WIN32
  int width = 0, height = 0, channels = 0;
  constexpr int kGray = 1;
  // Asking for one channel makes the library convert to gray, so the buffer holds one byte per
  // pixel whatever the file stores; channels receives the file's own count and is not used.
  uint8_t* pixels = stbi_load(path.c_str(), &width, &height, &channels, kGray);
  // A mean lies between 0 and 255, so -1 cannot pass for one: an unreadable screenshot fails both
  // the test for black and the test for a lit picture.
  if (!pixels) return -1;
  double sum = 0;
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) sum += pixels[i];
  stbi_image_free(pixels);
  return sum / (double(width) * height);
#else
  png_image image{};
  // The simplified libpng interface refuses an image whose version field is not set before the
  // first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
  // Must stand between the two read calls: the first fills in the file's own format, and both
  // PNG_IMAGE_SIZE and the final read go by the value set here, one byte per pixel.
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, which matches the buffer size computed
  // above.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  double sum = 0;
  for (uint8_t p : pixels) sum += p;
  return sum / pixels.size();
#endif
}

// Runs against the game's own data instead of the fixture. For 199 frames the screen stays 1 while
// ScreenTicks climbs by one a frame, from 151 at frame 1 to 349 at frame 199; from frame 200 on
// the screen must be 2 or higher.
TEST(SimProgram, LogoTimelineWithTheGameData) {
  TempDir out;
  const SimRun r = RunSim(std::string("--data ") + TESSARIL_DATA_DIR + " --frames 300 --trace - " +
                          "--screenshot 20:" + out.file("f20.png") +
                          " --screenshot 100:" + out.file("f100.png"));
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
  const auto lines = Lines(r.out);
  // Has to be an ASSERT: the loops below index up to lines[299]. Frames count from 1 and the
  // vector from 0, hence f - 1.
  ASSERT_EQ(lines.size(), 300u);
  for (int f = 1; f <= 199; ++f) {
    ASSERT_EQ(Field(lines[f - 1], "frame"), f);
    ASSERT_EQ(Field(lines[f - 1], "GameScreen"), 1) << f;
    ASSERT_EQ(Field(lines[f - 1], "ScreenTicks"), 150 + f) << f;
  }
  // A missing GameScreen fails here too, since Field then returns -999999.
  for (int f = 200; f <= 300; ++f) ASSERT_GE(Field(lines[f - 1], "GameScreen"), 2) << f;
  // With no clock options the clock starts at 0 and a frame lasts 16 ms. A record shows the clock
  // after its frame's step, so the first one reads 16, not 0.
  EXPECT_EQ(Field(lines[0], "clock"), 16);
  // A mean of exactly 0 means that every pixel is black, so the exact comparison of doubles is
  // sound here.
  EXPECT_EQ(MeanBrightness(out.file("f20.png")), 0.0);
  EXPECT_GT(MeanBrightness(out.file("f100.png")), 1.0);
  // Keeps a copy of the picture outside the temporary folder. Without overwrite_existing,
  // copy_file throws when an earlier run has left a logo.png there.
  std::filesystem::copy_file(out.file("f100.png"),
                             std::string(TESSARIL_TEST_OUTPUT_DIR) + "/logo.png",
                             std::filesystem::copy_options::overwrite_existing);
}

TEST(SimProgram, TraceIsDeterministicAndReadsTheStartClock) {
  TempDir dir;
  WriteFixtureData(dir);
  const std::string base = "--data " + dir.path().string() + " --frames 5 --trace - ";
  const SimRun a = RunSim(base + "--start-clock 5000 --frame-ms 20");
  const SimRun b = RunSim(base + "--start-clock 5000 --frame-ms 20");
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_EQ(a.out, b.out);
  const auto lines = Lines(a.out);
  ASSERT_EQ(lines.size(), 5u);
  // The first record already includes one frame: 5000 + 20 = 5020, and the fifth gives 5000 + 5 *
  // 20 = 5100.
  EXPECT_EQ(Field(lines[0], "clock"), 5020);
  EXPECT_EQ(Field(lines[4], "clock"), 5100);
  // Field reads only integers, so nested objects, booleans and null are compared as literal text.
  // This ties the test to the order of the keys and the lack of spaces in the trace.
  EXPECT_NE(lines[0].find("\"gegner_timer\":{\"enabled\":false,\"interval\":3000}"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("\"frame_clock_enabled\":true"), std::string::npos);
  EXPECT_NE(lines[0].find("\"music\":{\"loaded\":null,\"playing\":false}"), std::string::npos);
  // The sense is reversed from the lines above: npos is the wanted result, so this text must not
  // occur in the first record.
  EXPECT_EQ(lines[0].find("Form1"), std::string::npos);
}

// Four runs are compared in pairs. A clock line must give the same output as --start-clock with
// the same number, and with both present the output must equal that of the option alone.
TEST(SimProgram, AKeyFileClockLineStartsTheClockUnlessTheOptionIsGiven) {
  TempDir dir;
  WriteFixtureData(dir);
  {
    std::ofstream keys(dir.file("clock.keys"));
    // The clock line stands after a line for frame 2 on purpose: it sets the clock from before
    // frame 1 wherever it is in the file.
    keys << "2 lag 20\n# recorded on this clock\nclock 123456789\n3 down Return\n4 up Return\n";
    std::ofstream plain(dir.file("plain.keys"));
    plain << "2 lag 20\n3 down Return\n4 up Return\n";
  }
  const std::string base = "--data " + dir.path().string() + " --frames 240 --trace - --keys ";
  const SimRun fromFile = RunSim(base + dir.file("clock.keys"));
  const SimRun fromOption = RunSim(base + dir.file("plain.keys") + " --start-clock 123456789");
  const SimRun both = RunSim(base + dir.file("clock.keys") + " --start-clock 777");
  const SimRun optionOnly = RunSim(base + dir.file("plain.keys") + " --start-clock 777");
  ASSERT_EQ(fromFile.status, 0) << fromFile.out.substr(0, 500);
  ASSERT_EQ(both.status, 0) << both.out.substr(0, 500);
  EXPECT_EQ(fromFile.out, fromOption.out);
  EXPECT_EQ(both.out, optionOnly.out);
  // Guards the two equalities above: if the start clock had no effect on the trace, both would
  // hold without proving anything.
  EXPECT_NE(fromFile.out, both.out);
  const auto lines = Lines(fromFile.out);
  ASSERT_EQ(lines.size(), 240u);
  EXPECT_EQ(Field(lines[0], "clock"), 123456789 + 16);
  // Frame 1 lasts the default 16 ms and frame 2 the 20 ms of its lag line, so the offset is 16 +
  // 20 = 36.
  EXPECT_EQ(Field(lines[1], "clock"), 123456789 + 36);
  EXPECT_EQ(Field(Lines(both.out)[0], "clock"), 777 + 16);
}

TEST(SimProgram, SetAndLagLinesTakeEffectBeforeTheirFrame) {
  TempDir dir;
  WriteFixtureData(dir);
  {
    std::ofstream keys(dir.file("keys.txt"));
    // The line for frame 3 comes before the one for frame 2, and a comment and a blank line are
    // mixed in; the script must be accepted all the same.
    keys << "# comment\n3 lag 40\n\n2 down Return\n4 up Return\n";
  }
  const SimRun r = RunSim("--data " + dir.path().string() + " --frames 4 --trace - --keys " +
                          dir.file("keys.txt") + " --set 2:Money=77 --set 3:SpawnTicks=255");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  // Money is 0 before its --set at frame 2, which shows that the value is not applied early. The
  // record of frame 2 itself already has 77.
  EXPECT_EQ(Field(lines[0], "Money"), 0);
  EXPECT_EQ(Field(lines[1], "Money"), 77);
  EXPECT_EQ(Field(lines[2], "SpawnTicks"), 255);
  // Frames 1 and 2 take 16 ms each, giving 32. The lag of 40 counts from frame 3 itself, giving
  // 72, and still holds in frame 4, giving 112.
  EXPECT_EQ(Field(lines[1], "clock"), 32);
  EXPECT_EQ(Field(lines[2], "clock"), 72);
  EXPECT_EQ(Field(lines[3], "clock"), 112);
}

struct RefusedCase {
  std::string args;     // after --data DIR
  std::string message;  // the one line printed after "tessaril-sim: "
};

TEST(SimProgram, BadArgumentsAndFilesGiveOneLineAndStatusTwo) {
  TempDir dir;
  WriteFixtureData(dir);
  // Writes a key file and returns its path, so a case can create its file inside its own argument
  // string. The unnamed stream is destroyed at the end of its statement, which flushes and closes
  // the file before the simulator reads it. Each name must be used once, or the later text
  // replaces the earlier.
  const auto keys = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.file(name)) << text;
    return dir.file(name);
  };
  const std::string bad = keys("bad.txt", "5 down Shift\n");
  const std::string clock = keys("clock.keys", "clock 5\n");
  std::filesystem::create_directory(dir.file("keys.d"));
  // Many of the large numbers would look valid if cut to 32 bits: 4294967312 would become a 16 ms
  // frame, 4294967301 frame 5 and 4294967297 frame 1. Others sit one step outside a limit, such as
  // 128 for Lives. All the key files are written while this array is built, before the first run.
  const RefusedCase cases[] = {
      {"", "--frames is required (see --help)"},
      {"--frames x", "--frames must be a whole number, got 'x'"},
      {"--frames 3 --bogus", "unknown option '--bogus' (see --help)"},
      {"--frames", "--frames needs a value"},
      {"--frames 3 --set 1:NoSuchVar=1", "--set: unknown game-state variable 'NoSuchVar'"},
      {"--frames 3 --set Money=1", "--set expects F:NAME=VALUE, got 'Money=1'"},
      {"--frames 3 --keys " + dir.file("missing.txt"),
       dir.file("missing.txt") + ": cannot open: No such file or directory"},
      {"--frames 3 --keys " + bad, bad + ":1: unknown key 'Shift'"},
      // Numbers out of their range, which would otherwise wrap.
      {"--frames 4294967296", "--frames must be from 0 to 2147483647, got '4294967296'"},
      {"--frames -1", "--frames must be from 0 to 2147483647, got '-1'"},
      {"--frames 3 --frame-ms 4294967312", "--frame-ms must be from 1 to 60000, got '4294967312'"},
      {"--frames 3 --frame-ms 0", "--frame-ms must be from 1 to 60000, got '0'"},
      {"--frames 3 --frame-ms 99999999999999999999",
       "--frame-ms must be from 1 to 60000, got '99999999999999999999'"},
      {"--frames 3 --keys " + keys("frame.keys", "\n4294967301 down Up\n"),
       dir.file("frame.keys") +
           ":2: the frame number must be from 1 to 2147483647, got '4294967301'"},
      {"--frames 3 --keys " + keys("zero.keys", "0 down Up\n"),
       dir.file("zero.keys") + ":1: the frame number must be from 1 to 2147483647, got '0'"},
      {"--frames 3 --keys " + keys("lag.keys", "5 lag 4294967313\n"),
       dir.file("lag.keys") + ":1: the lag must be from 1 to 60000, got '4294967313'"},
      {"--frames 3 --keys " + keys("nolag.keys", "5 lag 0\n"),
       dir.file("nolag.keys") + ":1: the lag must be from 1 to 60000, got '0'"},
      {"--frames 3 --set 1:Level=300", "--set Level must be from 0 to 255, got '300'"},
      {"--frames 3 --set 1:Level=-1", "--set Level must be from 0 to 255, got '-1'"},
      {"--frames 3 --set 1:Lives=128", "--set Lives must be from -128 to 127, got '128'"},
      {"--frames 3 --set 1:Money=1099511627776",
       "--set Money must be from -2147483648 to 2147483647, got '1099511627776'"},
      {"--frames 3 --set 1:Money=-2147483649",
       "--set Money must be from -2147483648 to 2147483647, got '-2147483649'"},
      {"--frames 3 --set 4294967297:Money=1",
       "--set's frame number must be from 1 to 2147483647, got '4294967297'"},
      {"--frames 3 --screenshot 4294967297:" + dir.file("x.png"),
       "--screenshot's frame number must be from 1 to 2147483647, got '4294967297'"},
      {"--frames 3 --start-clock 9223372036854775807",
       "--start-clock must be from 0 to 1000000000000000000, got '9223372036854775807'"},
      {"--frames 3 --start-clock 1000000000000000001",
       "--start-clock must be from 0 to 1000000000000000000, got '1000000000000000001'"},
      {"--frames 3 --start-clock -1",
       "--start-clock must be from 0 to 1000000000000000000, got '-1'"},
      // Key files that are not readable scripts.
      {"--frames 3 --keys " + dir.file("keys.d"), dir.file("keys.d") + ": is a directory"},
#ifndef _WIN32  // a file that opens but cannot be read: Linux has one
      {"--frames 3 --keys /proc/self/mem", "/proc/self/mem: cannot read: Input/output error"},
#endif
      // The clock line.
      {"--frames 3 --keys " + keys("twoclocks.keys", "clock 5\n3 down Up\nclock 6\n"),
       dir.file("twoclocks.keys") + ":3: a second clock line"},
      {"--frames 3 --keys " + keys("negclock.keys", "clock -1\n"),
       dir.file("negclock.keys") + ":1: the clock must be from 0 to 1000000000000000000, got '-1'"},
      {"--frames 3 --keys " + keys("bigclock.keys", "clock 9223372036854775807\n"),
       dir.file("bigclock.keys") +
           ":1: the clock must be from 0 to 1000000000000000000, got '9223372036854775807'"},
      {"--frames 3 --keys " + keys("emptyclock.keys", "clock\n"),
       dir.file("emptyclock.keys") + ":1: expected 'clock MS'"},
      {"--frames 3 --keys " + clock + " --keys " + clock,
       clock + ": a clock line, but an earlier key file has one"},
  };
  // EXPECT rather than ASSERT, so one wrong message does not hide the cases after it. The whole
  // output is compared, so an extra line, or a trace record printed before the refusal, fails as
  // well.
  for (const RefusedCase& c : cases) {
    const std::string args = "--data " + dir.path().string() + " " + c.args;
    const SimRun r = RunSim(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_EQ(r.out, "tessaril-sim: " + c.message + "\n") << args;
  }
  // For a missing data folder the wording is left open; only the status, the single line and the
  // program's prefix are fixed.
  const SimRun noData = RunSim("--data " + dir.file("nowhere") + " --frames 3");
  EXPECT_EQ(noData.status, 2) << noData.out;
  EXPECT_EQ(Lines(noData.out).size(), 1u) << noData.out;
  // Searching backwards from position 0 can match only at the start, so this is a starts-with
  // test.
  EXPECT_EQ(noData.out.rfind("tessaril-sim: ", 0), 0u) << noData.out;
}

// A key file cut inside its last line (a game killed while recording, a full
// disk) plays to its last whole line, with a warning naming the torn one,
// instead of being refused or played with the torn line's other meaning.
TEST(SimProgram, AKeyFileCutInsideItsLastLinePlaysToTheLastWholeLine) {
  // whole holds the complete lines, each with its line break; torn is the piece after them without
  // one. tornLineNo counts from 1, as the warning does.
  struct Cut {
    const char* name;
    std::string whole, torn;
    int tornLineNo;
  };
  const std::string recorded = "clock 5000\n2 lag 20\n370 down Return\n";
  // Must equal the number of lines in recorded, since the expected line number of the torn piece,
  // 4, is derived from it.
  constexpr int kRecordedLines = 3;
  // The pieces differ in how they would read if kept: "375 lag 1" is a valid line with another
  // meaning, "375 up Ret" names no known key, and "375 up" lacks its key. "370 down Return" is
  // complete but for its line break and is still left out, so that run must match one with an
  // empty key file.
  const Cut cuts[] = {
      {"lag", recorded, "375 lag 1", kRecordedLines + 1},   // of "375 lag 16"
      {"key", recorded, "375 up Ret", kRecordedLines + 1},  // of "375 up Return"
      {"verb", recorded, "375 up", kRecordedLines + 1},     // of "375 up Return"
      {"one-line", "", "370 down Return", 1},               // the whole file
  };
  TempDir dir;
  WriteFixtureData(dir);
  // 450 frames run well past frame 375, so a torn line that was applied could still show in the
  // trace.
  const std::string base = "--data " + dir.path().string() + " --frames 450 --trace - --keys ";
  for (const Cut& c : cuts) {
    const std::string whole = dir.file(std::string(c.name) + ".whole.keys");
    const std::string cut = dir.file(std::string(c.name) + ".cut.keys");
    std::ofstream(whole) << c.whole;
    std::ofstream(cut) << c.whole << c.torn;
    const SimRun wholeRun = RunSim(base + whole);
    const SimRun cutRun = RunSim(base + cut);
    // The run with whole lines is the yardstick for the cut one, so the test stops here if it
    // fails.
    ASSERT_EQ(wholeRun.status, 0) << wholeRun.out.substr(0, 500);
    EXPECT_EQ(cutRun.status, 0) << c.name << "\n" << cutRun.out.substr(0, 500);
    const std::string warning = "tessaril-sim: " + cut + ":" + std::to_string(c.tornLineNo) +
                                ": left out: the last line has no line break (cut off while "
                                "being written)\n";
    EXPECT_EQ(cutRun.out.substr(0, warning.size()), warning) << c.name;
    // The warning comes first and the trace follows it unchanged. Comparing with == inside
    // EXPECT_TRUE keeps a mismatch from printing two traces of 450 records.
    EXPECT_TRUE(cutRun.out.substr(warning.size()) == wholeRun.out)
        << c.name << ": the cut file plays otherwise than its whole lines";
  }
}

// The largest numbers each option takes run, and the clock does not overflow
// at the far end of its range (the sanitizer build would report it).
TEST(SimProgram, TheEdgesOfEveryRangeAreAccepted) {
  TempDir dir;
  WriteFixtureData(dir);
  std::ofstream(dir.file("edge.keys")) << "2 lag 60000\n3 lag 1\n";  // a lag holds until the next
  // Lives gets both ends of its range in one run, -128 at frame 1 and 127 at frame 2. The --set
  // for frame 2147483647 lies far beyond the four frames played; it only has to be accepted.
  const SimRun r = RunSim("--data " + dir.path().string() +
                          " --frames 4 --frame-ms 60000 --start-clock 1000000000000000000 --keys " +
                          dir.file("edge.keys") +
                          " --set 1:Level=255 --set 1:Lives=-128 --set 2:Lives=127"
                          " --set 1:Money=-2147483648 --set 2:ScorePoints=2147483647"
                          " --set 2147483647:Money=1 --trace -");
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 500);
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  // These clocks do not fit the int that Field returns, so they are searched as text, with the
  // comma fixing the last digit. Frames 1 and 2 add 60000 each and frames 3 and 4 add 1 each,
  // which makes 120002 at the end.
  EXPECT_NE(lines[0].find("\"clock\":1000000000000060000,"), std::string::npos);
  EXPECT_NE(lines[3].find("\"clock\":1000000000000120002,"), std::string::npos);
  EXPECT_EQ(Field(lines[0], "Level"), 255);
  EXPECT_EQ(Field(lines[0], "Lives"), -128);
  EXPECT_EQ(Field(lines[1], "Lives"), 127);
  // The LL suffix keeps the constant signed and 64 bits wide on every platform; 2147483648 without
  // its minus sign does not fit a 32-bit int.
  EXPECT_EQ(Field(lines[0], "Money"), -2147483648LL);
  EXPECT_EQ(Field(lines[1], "ScorePoints"), 2147483647);
  // Zero is the lower end for --frames: the run prints neither a record nor a message.
  EXPECT_EQ(RunSim("--data " + dir.path().string() + " --frames 0 --trace -").out, "");
}

}  // namespace

namespace {

TEST(SimProgram, AKeyScriptStartsAGameFromAColdStart) {
  // The script is located from this source file's path as the compiler recorded it, so it must
  // stay in scripts/ beside this file.
  const std::string keys =
      (std::filesystem::path(__FILE__).parent_path() / "scripts" / "start_game.keys").string();
  const SimRun r = RunSim(std::string("--data ") + TESSARIL_DATA_DIR + " --frames 600 --keys " +
                          keys + " --trace -");
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 600u);
  // Only the state after the last frame is checked, not the frame at which each screen appears, so
  // the script's timing may shift as long as the game is running by frame 600.
  const std::string& last = lines.back();
  EXPECT_EQ(Field(last, "GameScreen"), 5);
  EXPECT_EQ(Field(last, "GamePhase"), 1);
  EXPECT_EQ(Field(last, "PlayerState"), 1);
  EXPECT_NE(last.find("\"gegner_timer\":{\"enabled\":true,"), std::string::npos);
  EXPECT_NE(last.find("\"music\":{\"loaded\":\"Musik1.dxw\",\"playing\":true}"), std::string::npos);
  EXPECT_NE(last.find("{\"class\":\"TKampf\""), std::string::npos);
}

}  // namespace

namespace {

TEST(SimProgram, WithoutDataItReadsTheFilesBesideTheExecutable) {
  // The build tree keeps the generated data in data/ beside the program.
  const SimRun r = RunSim("--frames 2 --trace -");
  ASSERT_EQ(r.status, 0) << r.out;
  // The comma closes the number, so a screen such as 10 would not match.
  EXPECT_NE(r.out.find("\"GameScreen\":1,"), std::string::npos) << r.out.substr(0, 300);
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// Folder names a player may give, beyond ASCII (UTF-8 in the source).
constexpr const char* kFolderNames[] = {"Spiele-\u00dc", "\u30b2\u30fc\u30e0"};

// Binary mode matters on Windows, where text mode would turn CR LF into LF and hide a difference.
// A file that cannot be opened gives an empty string.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

TEST(SimProgram, DataBesideTheProgramInAFolderOfAnyNameIsFoundFromAnywhere) {
  for (const char* folder : kFolderNames) {
    TempDir dir;
    WriteFixtureData(dir);
    // The name goes through PathFromUtf8 because Windows would read a plain char string in its own
    // code page and create a different folder.
    const fs::path home = dir.path() / PathFromUtf8(folder);
    // Makes the named folder and data/ inside it in one call; copy_file does not create missing
    // folders.
    fs::create_directories(home / "data");
    // The new folder lies inside the one being listed. The listing does not descend, and the check
    // for regular files skips the folder itself, so only the fixture files are copied.
    for (const fs::directory_entry& file : fs::directory_iterator(dir.path()))
      if (file.is_regular_file())
        fs::copy_file(file.path(), home / "data" / file.path().filename());
    const fs::path program = home / fs::path(TESSARIL_SIM).filename();
    fs::copy_file(fs::path(TESSARIL_SIM), program);
    // Run from the build tree, whose data must not be the ones found.
    const ProgramRun r = RunProgram(ShellQuoted(Utf8FromPath(program)) + " --frames 2 --trace -");
    ASSERT_EQ(r.status, 0) << folder << ": " << r.out;
    EXPECT_NE(r.out.find("\"GameScreen\":1,"), std::string::npos) << folder;
  }
}

TEST(SimProgram, TraceFilesInAFolderOfAnyNameHoldTheBytesOfStandardOutput) {
  TempDir data;
  WriteFixtureData(data);
  // One run to standard output serves as the reference for every folder name; its fixture data and
  // frame count must match those of the runs in the loop.
  const SimRun shown =
      RunSim("--data " + ShellQuoted(data.path().string()) + " --frames 30 --trace -");
  ASSERT_EQ(shown.status, 0) << shown.out;
  // Together with the byte comparison below, this also rules out carriage returns in the trace
  // files.
  ASSERT_EQ(shown.out.find('\r'), std::string::npos) << "a trace line ends in a line feed alone";
  for (const char* folder : kFolderNames) {
    const fs::path home = data.path() / PathFromUtf8(folder);
    fs::create_directories(home);
    const fs::path trace = home / "trace.jsonl";
    // The parent of home is the fixture folder, so this run reads the same data as the reference;
    // only the trace's destination differs.
    const SimRun r = RunSim("--data " + ShellQuoted(Utf8FromPath(home.parent_path())) +
                            " --frames 30 --trace " + ShellQuoted(Utf8FromPath(trace)));
    ASSERT_EQ(r.status, 0) << folder << ": " << r.out;
    EXPECT_EQ(ReadBytes(trace), shown.out) << folder;
  }
}

}  // namespace
