// The simulator as a program: its options, its trace and its screenshots.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/fixtures.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The integer after "name": in a trace record, or -999999.
int Field(const std::string& record, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const size_t at = record.find(key);
  if (at == std::string::npos) return -999999;
  return std::stoi(record.substr(at + key.size(), 12));
}

// Mean brightness of a PNG written by the simulator.
double MeanBrightness(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return -1;
  image.format = PNG_FORMAT_GRAY;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return -1;
  double sum = 0;
  for (uint8_t p : pixels) sum += p;
  return sum / pixels.size();
}

TEST(SimProgram, LogoTimelineWithTheGameData) {
  TempDir out;
  const SimRun r = RunSim(std::string("--data ") + TESSARIL_DATA_DIR + " --frames 300 --trace - " +
                          "--screenshot 20:" + out.file("f20.png") +
                          " --screenshot 100:" + out.file("f100.png"));
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 300u);
  for (int f = 1; f <= 199; ++f) {
    ASSERT_EQ(Field(lines[f - 1], "frame"), f);
    ASSERT_EQ(Field(lines[f - 1], "GameScreen"), 1) << f;
    ASSERT_EQ(Field(lines[f - 1], "ScreenTicks"), 150 + f) << f;
  }
  for (int f = 200; f <= 300; ++f) ASSERT_GE(Field(lines[f - 1], "GameScreen"), 2) << f;
  EXPECT_EQ(Field(lines[0], "clock"), 16);
  EXPECT_EQ(MeanBrightness(out.file("f20.png")), 0.0);
  EXPECT_GT(MeanBrightness(out.file("f100.png")), 1.0);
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
  EXPECT_EQ(Field(lines[0], "clock"), 5020);
  EXPECT_EQ(Field(lines[4], "clock"), 5100);
  EXPECT_NE(lines[0].find("\"gegner_timer\":{\"enabled\":false,\"interval\":3000}"),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("\"frame_clock_enabled\":true"), std::string::npos);
  EXPECT_NE(lines[0].find("\"music\":{\"loaded\":null,\"playing\":false}"), std::string::npos);
  EXPECT_EQ(lines[0].find("Form1"), std::string::npos);
}

TEST(SimProgram, AKeyFileClockLineStartsTheClockUnlessTheOptionIsGiven) {
  TempDir dir;
  WriteFixtureData(dir);
  {
    std::ofstream keys(dir.file("clock.keys"));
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
  EXPECT_NE(fromFile.out, both.out);
  const auto lines = Lines(fromFile.out);
  ASSERT_EQ(lines.size(), 240u);
  EXPECT_EQ(Field(lines[0], "clock"), 123456789 + 16);
  EXPECT_EQ(Field(lines[1], "clock"), 123456789 + 36);
  EXPECT_EQ(Field(Lines(both.out)[0], "clock"), 777 + 16);
}

TEST(SimProgram, SetAndLagLinesTakeEffectBeforeTheirFrame) {
  TempDir dir;
  WriteFixtureData(dir);
  {
    std::ofstream keys(dir.file("keys.txt"));
    keys << "# comment\n3 lag 40\n\n2 down Return\n4 up Return\n";
  }
  const SimRun r = RunSim("--data " + dir.path().string() + " --frames 4 --trace - --keys " +
                          dir.file("keys.txt") + " --set 2:Money=77 --set 3:SpawnTicks=300");
  ASSERT_EQ(r.status, 0) << r.out;
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(Field(lines[0], "Money"), 0);
  EXPECT_EQ(Field(lines[1], "Money"), 77);
  EXPECT_EQ(Field(lines[2], "SpawnTicks"), 44);  // a byte wraps
  EXPECT_EQ(Field(lines[1], "clock"), 32);
  EXPECT_EQ(Field(lines[2], "clock"), 72);
  EXPECT_EQ(Field(lines[3], "clock"), 112);
}

TEST(SimProgram, BadArgumentsAndFilesGiveOneLineAndStatusTwo) {
  TempDir dir;
  WriteFixtureData(dir);
  {
    std::ofstream keys(dir.file("bad.txt"));
    keys << "5 down Shift\n";
    std::ofstream(dir.file("twoclocks.keys")) << "clock 5\n3 down Up\nclock 6\n";
    std::ofstream(dir.file("negclock.keys")) << "clock -1\n";
    std::ofstream(dir.file("bigclock.keys")) << "clock 1000000000000000001\n";
    std::ofstream(dir.file("clock.keys")) << "clock 5\n";
  }
  const std::string data = "--data " + dir.path().string();
  const std::string cases[] = {
      "",
      "--data " + dir.path().string(),
      data + " --frames x",
      data + " --frames 3 --bogus",
      data + " --frames 3 --set 1:NoSuchVar=1",
      data + " --frames 3 --set Money=1",
      data + " --frames 3 --keys " + dir.file("missing.txt"),
      data + " --frames 3 --keys " + dir.file("bad.txt"),
      "--data " + dir.file("nowhere") + " --frames 3",
      data + " --frames 3 --keys " + dir.file("twoclocks.keys"),
      data + " --frames 3 --keys " + dir.file("negclock.keys"),
      data + " --frames 3 --keys " + dir.file("bigclock.keys"),
      data + " --frames 3 --keys " + dir.file("clock.keys") + " --keys " + dir.file("clock.keys"),
      data + " --frames 3 --start-clock 1000000000000000001",
  };
  for (const std::string& args : cases) {
    const SimRun r = RunSim(args);
    EXPECT_EQ(r.status, 2) << args << "\n" << r.out;
    EXPECT_EQ(r.out.rfind("tessaril-sim: ", 0), 0u) << args << "\n" << r.out;
  }
  const SimRun bad = RunSim(data + " --frames 3 --keys " + dir.file("bad.txt"));
  EXPECT_NE(bad.out.find("bad.txt:1: unknown key 'Shift'"), std::string::npos) << bad.out;
}

}  // namespace

namespace {

TEST(SimProgram, AKeyScriptStartsAGameFromAColdStart) {
  const std::string keys =
      std::filesystem::path(__FILE__).parent_path() / "scripts" / "start_game.keys";
  const SimRun r = RunSim(std::string("--data ") + TESSARIL_DATA_DIR + " --frames 600 --keys " +
                          keys + " --trace -");
  ASSERT_EQ(r.status, 0) << r.out.substr(0, 2000);
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 600u);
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
  EXPECT_NE(r.out.find("\"GameScreen\":1,"), std::string::npos) << r.out.substr(0, 300);
}

}  // namespace
