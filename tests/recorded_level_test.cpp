// A game recorded with the real program (scripts/record-level1.sh): level 1
// from the title to the shop. The simulator must still play it to the same
// end; any change to how the game behaves changes the end, and the
// recording is then made again on purpose.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/key_script.h"
#include "support/fixtures.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Sha256(const std::string& text) {
  TempDir dir;
  std::ofstream(dir.file("in")) << text;
  const std::string command = "sha256sum " + dir.file("in");
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  char buf[65] = {};
  const size_t n = fread(buf, 1, 64, pipe);
  pclose(pipe);
  return std::string(buf, n);
}

TEST(RecordedLevel, TheSimulatorPlaysTheRecordingToTheSameEnd) {
  const std::string keysPath = std::string(TESSARIL_RECORDINGS_DIR) + "/level1.keys";
  const std::string keys = ReadText(keysPath);
  ASSERT_FALSE(keys.empty()) << keysPath;
  std::istringstream expected(ReadText(std::string(TESSARIL_RECORDINGS_DIR) + "/level1.expected"));
  std::string word, digest;
  int frames = 0;
  expected >> word >> frames;
  ASSERT_EQ(word, "frames");
  expected >> word >> digest;
  ASSERT_EQ(word, "sha256");

  // The recording covers every frame it was made with.
  int lastFrame = 0;
  bool hasClock = false;
  for (const ScriptLine& line : ParseKeyScript(keys, keysPath)) {
    lastFrame = std::max(lastFrame, line.frame);
    hasClock = hasClock || line.kind == ScriptLine::Kind::Clock;
  }
  EXPECT_EQ(lastFrame, frames);
  EXPECT_TRUE(hasClock);

  TempDir out;
  const SimRun r = RunSim(std::string("--data ") + TESSARIL_DATA_DIR + " --keys " + keysPath +
                          " --frames " + std::to_string(frames) + " --trace " + out.file("t"));
  ASSERT_EQ(r.status, 0) << r.out;
  std::istringstream trace(ReadText(out.file("t")));
  std::string first, record, line;
  int records = 0;
  while (std::getline(trace, line)) {
    if (records++ == 0) first = line;
    record = line;
  }
  ASSERT_EQ(records, frames) << "the game ended before the recording did";
  EXPECT_NE(first.find("\"GameScreen\":1,"), std::string::npos) << "starts at the logo";
  EXPECT_NE(record.find("\"GamePhase\":4,"), std::string::npos) << "ends in the shop";
  EXPECT_NE(record.find("\"Level\":1,"), std::string::npos);
  EXPECT_EQ(Sha256(record + "\n"), digest)
      << "The recorded game no longer ends as it did. If a game rule was changed on purpose, "
         "record it again with scripts/record-level1.sh (see HACKING.md).\nIts end now: "
      << record.substr(0, 600);
}

}  // namespace
