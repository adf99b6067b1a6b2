// Runs the tessaril-assets executable as a build would, in a scratch
// directory, and checks its files, output and exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/asset_format.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {

// Each test builds image or wave lists in memory, or writes malformed input by hand, and starts
// the tool through the shell. It then compares the results with the library's own readers and with
// literal text. The test fixture owns one scratch directory per test, and every tool run
// overwrites the same two capture files there, so output is copied into a result before the next
// run. Expected sizes, counts and durations follow from the shapes of the fixture lists, so a
// change to a fixture has to be carried into those literals.
struct RunResult {
  // Stays -1 when the command did not exit normally, a value outside the 0 to 255 a process can
  // return, so it matches no expected code.
  int exitCode = -1;
  std::string out;
  std::string err;
};

// A file that cannot be opened reads as an empty string, the same as an empty file. Binary mode
// keeps every byte, since PNG and WAV files are read this way too.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The temporary stream is closed at the end of the statement, so the content is on disk before the
// tool starts. Existing content is replaced; the parent directory must already exist, and a failed
// write is not reported here.
void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Shell-quotes one argument.
std::string quote(const std::string& arg) {
  // Between single quotes the shell takes every character literally, so the single quote itself is
  // the one special case: close the string, add an escaped quote, reopen. For example it's becomes
  // 'it'\''s'. An empty argument becomes '' and still counts as an argument.
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The generator starts from a fixed seed, so each call returns identical pixels and a test can
// call it again to get the expected values. Explob is a strip of 8 patterns, each 5 wide, so 40x4
// pixels; several tests depend on that 40.
std::vector<ImageEntry> fixtureImages() {
  std::vector<ImageEntry> entries = {
      {"Explob", 5, 4, 8, {}}, {"1Up", 3, 3, 6, {}}, {"Hint3", 16, 12, 1, {}}};
  uint32_t state = 99;
  for (ImageEntry& e : entries) {
    e.pixels.resize(size_t(e.stripWidth()) * e.patternHeight);
    // Every alpha level, colour under transparent pixels included: PNG
    // must carry it all through unchanged.
    for (uint32_t& p : e.pixels) p = state = state * 1664525u + 1013904223u;
  }
  return entries;
}

// One mono and one stereo wave, so that mixing up samples and frames shows in the listed
// durations.
std::vector<WaveEntry> fixtureWaves() {
  std::vector<WaveEntry> entries = {{"Select", false, 22050, 1, {}}, {"Musik", true, 44100, 2, {}}};
  entries[0].samples.resize(11025);              // 0.50 s
  // Samples of both channels are counted, and the order of the arithmetic matters: 2 * 44100 * 3
  // is 264600, halved to 132300 samples or 66150 frames. Computing 3 / 2 first would give 1 and a
  // shorter wave.
  entries[1].samples.resize(2 * 44100 * 3 / 2);  // 1.50 s
  // The value carries over from one wave to the next and is cut to 16 bits at each step: 7, 224,
  // 6951, then 215488 becomes 18880. The product is computed as int, where it cannot overflow.
  int16_t value = 0;
  for (WaveEntry& e : entries)
    for (int16_t& s : e.samples) s = value = int16_t(value * 31 + 7);
  return entries;
}

// Gives each test an empty directory of its own and the means to run the tool in it.
class AssetToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep test processes that run at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() /
           ("tessaril-asset-tool-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left behind if it ended before
    // TearDown. A missing directory is no error here.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // GoogleTest calls this after a failed assertion too, so the files of a failing test are gone
  // afterwards.
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs the tool to completion and collects its exit code and both output streams. The names
  // stdout.txt and stderr.txt in the scratch directory are taken by this method, and each run
  // truncates them.
  RunResult run(const std::vector<std::string>& args) const {
    std::string command = quote(TESSARIL_ASSETS_TOOL);
    // Every argument is quoted on its own, so spaces or shell characters in a path cannot split it
    // or change the command.
    for (const std::string& a : args) command += " " + quote(a);
    command += " >" + quote(path("stdout.txt")) + " 2>" + quote(path("stderr.txt"));
    const int status = std::system(command.c_str());
    RunResult result;
    // std::system returns a wait status, not the exit code, so it has to be unpacked first. If the
    // shell cannot find the tool, it exits with 127, which no test expects.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = readText(path("stdout.txt"));
    result.err = readText(path("stderr.txt"));
    return result;
  }

  // Unpacks `file` into `unpacked`, packs that again and returns the bytes.
  std::vector<uint8_t> unpackAndPack(const std::string& file, const char* packCommand) const {
    // EXPECT is used since ASSERT expands to a plain return, which does not compile in a function
    // that returns a value. After a failed unpack the pack step therefore still runs and may
    // report a second failure.
    const RunResult unpacked = run({"unpack", file, path("unpacked")});
    EXPECT_EQ(unpacked.exitCode, 0) << unpacked.err;
    const RunResult packed = run({packCommand, path("unpacked"), path("repacked")});
    EXPECT_EQ(packed.exitCode, 0) << packed.err;
    return readWholeFile(path("repacked"));
  }

  // Set in SetUp, so the path and run helpers work from the test body on, not in a constructor.
  fs::path dir_;
};

// Comparing whole files also covers the compressed data, so the tool and the library call in this
// test must encode equal entries to equal bytes.
TEST_F(AssetToolTest, ImageListSurvivesUnpackAndPackByteForByte) {
  writeImageList(path("Grafik.dxg"), fixtureImages());
  EXPECT_EQ(unpackAndPack(path("Grafik.dxg"), "pack-images"), readWholeFile(path("Grafik.dxg")));
  // The pattern count is not in the manifest. Packing gets it back from the strip width: 40 / 5 =
  // 8 for Explob.
  EXPECT_EQ(readText(dir_ / "unpacked" / "manifest.txt"),
            "# image list: NAME FILE.png PATTERN_W PATTERN_H\n"
            "Explob Explob.png 5 4\n"
            "1Up 1Up.png 3 3\n"
            "Hint3 Hint3.png 16 12\n");
}

// The manifest carries neither sample rate nor channel count, so a byte-equal result shows that
// both return through the WAV header.
TEST_F(AssetToolTest, WaveListSurvivesUnpackAndPackByteForByte) {
  writeWaveList(path("Sound.dxw"), fixtureWaves());
  EXPECT_EQ(unpackAndPack(path("Sound.dxw"), "pack-waves"), readWholeFile(path("Sound.dxw")));
  EXPECT_EQ(readText(dir_ / "unpacked" / "manifest.txt"),
            "# wave list: NAME FILE.wav|FILE.ogg loop|once\n"
            "Select Select.wav once\n"
            "Musik Musik.wav loop\n");
  // The unpacked WAV is plain 16-bit PCM with the canonical 44-byte header.
  const std::string wav = readText(dir_ / "unpacked" / "Select.wav");
  // One channel of 11025 two-byte samples after the header makes 22094 bytes. The check is fatal
  // because substr below throws when its start lies beyond the end.
  ASSERT_EQ(wav.size(), 44u + 11025 * 2);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.substr(36, 4), "data");
}

TEST_F(AssetToolTest, UnpackGivesItemsSafeDistinctFileNames) {
  // The slash becomes an underscore, which makes a/b collide with a_b, and the second one gets the
  // suffix -2. The pixels differ, so if one file overwrote another, the repacked list would no
  // longer match. The manifest keeps the original item names.
  std::vector<ImageEntry> entries = {
      {"a/b", 1, 1, 1, {1}}, {"a_b", 1, 1, 1, {2}}, {"..", 1, 1, 1, {3}}};
  writeImageList(path("odd.dxg"), entries);
  EXPECT_EQ(unpackAndPack(path("odd.dxg"), "pack-images"), readWholeFile(path("odd.dxg")));
  EXPECT_EQ(readText(dir_ / "unpacked" / "manifest.txt"),
            "# image list: NAME FILE.png PATTERN_W PATTERN_H\n"
            "a/b a_b.png 1 1\n"
            "a_b a_b-2.png 1 1\n"
            ".. __.png 1 1\n");
}

TEST_F(AssetToolTest, PackFollowsTheManifestOrderAndSkipsComments) {
  writeImageList(path("Grafik.dxg"), fixtureImages());
  ASSERT_EQ(run({"unpack", path("Grafik.dxg"), path("dir")}).exitCode, 0);
  // Replaces the manifest from unpacking with one that has a blank line, an indented comment, and
  // runs of spaces and a tab between fields. 1Up.png stays in the directory but is not named here,
  // so it must not be packed.
  writeText(dir_ / "dir" / "manifest.txt",
            "# pictures in the order the game wants them\n"
            "\n"
            "Hint3   Hint3.png  16 12\n"
            "  # the explosion, split into its own line\n"
            "Boom\tExplob.png 5 4\n");
  ASSERT_EQ(run({"pack-images", path("dir"), path("out.dxg")}).exitCode, 0);
  const std::vector<ImageEntry> packed = readImageList(path("out.dxg"));
  ASSERT_EQ(packed.size(), 2u);
  EXPECT_EQ(packed[0].name, "Hint3");
  // The item name comes from the first field, not from the file name, so Explob.png can be packed
  // as Boom.
  EXPECT_EQ(packed[1].name, "Boom");
  EXPECT_EQ(packed[1].patternCount, 8);
  EXPECT_EQ(packed[1].pixels, fixtureImages()[0].pixels);
}

// The same 40x4 PNG is cut differently just by editing the manifest; the image file stays as it
// was unpacked.
TEST_F(AssetToolTest, PatternSizeInTheManifestSplitsTheStrip) {
  writeImageList(path("Grafik.dxg"), fixtureImages());
  ASSERT_EQ(run({"unpack", path("Grafik.dxg"), path("dir")}).exitCode, 0);
  writeText(dir_ / "dir" / "manifest.txt", "Explob Explob.png 20 4\n");  // 40 = 2 x 20
  ASSERT_EQ(run({"pack-images", path("dir"), path("out.dxg")}).exitCode, 0);
  const std::vector<ImageEntry> packed = readImageList(path("out.dxg"));
  ASSERT_EQ(packed.size(), 1u);
  EXPECT_EQ(packed[0].patternWidth, 20);
  EXPECT_EQ(packed[0].patternCount, 2);
}

TEST_F(AssetToolTest, ListShowsOneLinePerImage) {
  writeImageList(path("Grafik.dxg"), fixtureImages());
  const RunResult result = run({"list", path("Grafik.dxg")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The size shown is that of one pattern, not of the strip, which would be 40x4 for Explob.
  EXPECT_EQ(result.out,
            "Explob 5x4 patterns 8\n"
            "1Up 3x3 patterns 6\n"
            "Hint3 16x12 patterns 1\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(AssetToolTest, ListShowsOneLinePerWave) {
  writeWaveList(path("Sound.dxw"), fixtureWaves());
  const RunResult result = run({"list", path("Sound.dxw")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // Seconds are frames divided by rate: 132300 samples / 2 channels / 44100 = 1.50. Leaving out
  // the channels would show 3.00.
  EXPECT_EQ(result.out,
            "Select 22050 Hz 1 ch 0.50 s once pcm\n"
            "Musik 44100 Hz 2 ch 1.50 s loop pcm\n");
}

// A list with both codecs: PCM effects and a Vorbis music.
std::vector<WaveEntry> mixedWaves() {
  // The last argument is a length in milliseconds at 8000 Hz mono: 500 gives 4000 frames, 1250
  // gives 10000. The list test below expects these as 0.50 s and 1.25 s.
  return {ShortWave("Select", false, 500), ShortVorbisWave("Musik", true, 1250)};
}

TEST_F(AssetToolTest, ListEndsEachWaveWithItsCodec) {
  writeWaveList(path("Musik1.dxw"), mixedWaves());
  const RunResult result = run({"list", path("Musik1.dxw")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out,
            "Select 8000 Hz 1 ch 0.50 s once pcm\n"
            "Musik 8000 Hz 1 ch 1.25 s loop vorbis\n");
}

TEST_F(AssetToolTest, VorbisItemsUnpackToOggAndPackBackUnchanged) {
  const std::vector<WaveEntry> waves = mixedWaves();
  writeWaveList(path("Musik1.dxw"), waves);
  // Equality requires that packing takes the stream over as it is. Vorbis is lossy, so decoding
  // and encoding again would not be expected to give the same bytes.
  EXPECT_EQ(unpackAndPack(path("Musik1.dxw"), "pack-waves"), readWholeFile(path("Musik1.dxw")));
  EXPECT_EQ(readText(dir_ / "unpacked" / "manifest.txt"),
            "# wave list: NAME FILE.wav|FILE.ogg loop|once\n"
            "Select Select.wav once\n"
            "Musik Musik.ogg loop\n");
  // The .ogg is the stream itself, playable by any Ogg Vorbis player.
  EXPECT_EQ(readWholeFile((dir_ / "unpacked" / "Musik.ogg").string()), waves[1].vorbis);
}

TEST_F(AssetToolTest, PackWavesTakesOggAndWavInAnyLetterCase) {
  const fs::path in = dir_ / "in";
  fs::create_directories(in);
  const WaveEntry music = ShortVorbisWave("Musik", true, 300);
  writeWholeFile((in / "theme.OGG").string(), music.vorbis);
  // The tool itself supplies the WAV file: a one-item list is unpacked into the directory that
  // already holds theme.OGG, and the result is then renamed to a mixed-case extension.
  writeWaveList(path("effects.dxw"), {ShortWave("Lock", false, 100)});
  ASSERT_EQ(run({"unpack", path("effects.dxw"), in.string()}).exitCode, 0);
  fs::rename(in / "Lock.wav", in / "Lock.Wav");
  // Must come after the unpack, which writes a manifest.txt of its own into the same directory.
  writeText(in / "manifest.txt", "Musik theme.OGG loop\nLock Lock.Wav once\n");
  const RunResult packed = run({"pack-waves", in.string(), path("out.dxw")});
  ASSERT_EQ(packed.exitCode, 0) << packed.err;
  const std::vector<WaveEntry> read = readWaveList(path("out.dxw"));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].codec, WaveCodec::Vorbis);
  EXPECT_EQ(read[0].vorbis, music.vorbis);
  // 300 ms at 8000 Hz is 2400 frames, which must be found from the Ogg stream, as the manifest
  // gives no length.
  EXPECT_EQ(read[0].frameCount(), 2400u);
  EXPECT_TRUE(read[0].loop);
  EXPECT_EQ(read[1].codec, WaveCodec::Pcm);
  EXPECT_EQ(read[1].samples, ShortWave("Lock", false, 100).samples);
}

TEST_F(AssetToolTest, SheetIsAPngOfTheSheetWidth) {
  writeImageList(path("Grafik.dxg"), fixtureImages());
  const RunResult result = run({"sheet", path("Grafik.dxg"), path("sheet.png")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string png = readText(path("sheet.png"));
  // A PNG begins with an 8-byte signature and the 25-byte IHDR chunk, 33 bytes together, so all
  // offsets read below exist.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  // PNG stores numbers with the high byte first. The cast to uint8_t comes before widening because
  // char may be signed, and a byte from 0x80 up would otherwise fill the upper bits. Width 1600 is
  // stored as 00 00 06 40: 6 * 256 + 64.
  auto be32 = [&](size_t at) {
    return uint32_t(uint8_t(png[at])) << 24 | uint32_t(uint8_t(png[at + 1])) << 16 |
           uint32_t(uint8_t(png[at + 2])) << 8 | uint32_t(uint8_t(png[at + 3]));
  };
  EXPECT_EQ(be32(16), 1600u);
  EXPECT_GT(be32(20), 12u + 4 + 18);  // at least the title and one row of cells
}

TEST_F(AssetToolTest, BadArgumentsPrintUsageAndExitWith2) {
  // No command, an unknown one, and known ones with too few or too many arguments. The named files
  // do not exist, so exit code 2 also shows that the argument count is checked before any file is
  // opened.
  const std::vector<std::vector<std::string>> cases = {{},
                                                       {"frobnicate"},
                                                       {"list"},
                                                       {"list", "a", "b"},
                                                       {"unpack", "x"},
                                                       {"pack-images", "a", "b", "c"},
                                                       {"pack-waves"},
                                                       {"sheet", "x"}};
  for (const auto& args : cases) {
    const RunResult result = run(args);
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    EXPECT_EQ(result.exitCode, 2) << shown;
    // The leading newline in the search text means the usage has to follow another line on stderr,
    // not stand first.
    EXPECT_NE(result.err.find("\nusage: tessaril-assets pack-images DIR OUT.dxg"),
              std::string::npos)
        << shown << ": " << result.err;
    EXPECT_EQ(result.out, "") << shown;
  }
}

// A tiny RIFF WAVE file with the given format tag and sample width.
std::string wavBytes(uint16_t formatTag, uint16_t bits, const std::string& data) {
  // The braces make a string of exactly these two characters, zero bytes included. With
  // parentheses the first value would be taken as a repeat count.
  auto le16 = [](uint16_t v) { return std::string{char(v & 0xff), char(v >> 8)}; };
  auto le32 = [&](uint32_t v) { return le16(uint16_t(v)) + le16(uint16_t(v >> 16)); };
  const uint16_t block = uint16_t(bits / 8);
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8 for
  // the data chunk header make 36, plus the data. The whole header is 44 bytes, so cutting a file
  // with 4 data bytes to 46 leaves 2 of them.
  return "RIFF" + le32(uint32_t(36 + data.size())) + "WAVEfmt " + le32(16) + le16(formatTag) +
         le16(1) + le32(8000) + le32(8000u * block) + le16(block) + le16(bits) + "data" +
         le32(uint32_t(data.size())) + data;
}

// One failing run: files to set up, the command line, and the error it must print.
struct ToolErrorCase {
  const char* label;
  // Called with an empty directory that already exists; subdirectories are up to the case.
  std::function<void(const fs::path& dir)> prepare;
  std::vector<std::string> args;  // "@" is replaced by the scratch directory
  // Given without the leading program name, which the loop adds. Text after this start is not
  // compared.
  std::string message;            // expected start of the error, "@" as above
};

TEST_F(AssetToolTest, ErrorsPrintOneLineAndExitWith1) {
  // Builds a prepare step around the given WAV bytes. The inner lambda captures them by value
  // because it runs long after this call has returned, when a reference would dangle.
  auto wavDir = [](const std::string& wav) {
    return [wav](const fs::path& dir) {
      fs::create_directories(dir / "w");
      writeText(dir / "w" / "manifest.txt", "Select s.wav once\n");
      writeText(dir / "w" / "s.wav", wav);
    };
  };
  const ToolErrorCase cases[] = {
      {"missing file",
       [](const fs::path&) {},
       {"list", "@/nothing.dxg"},
       "@/nothing.dxg: cannot open: No such file or directory"},
      {"not an asset file",
       [](const fs::path& d) { writeText(d / "x.txt", "hello"); },
       {"list", "@/x.txt"},
       "@/x.txt: neither an image list nor a wave list"},
      {"truncated list",
       [](const fs::path& d) {
         std::vector<uint8_t> bytes = encodeImageList(fixtureImages());
         // The CRC is the last 4 bytes of an item, so one of them remains and 3 are missing. Items
         // count from 0 in the message, which makes the third image item 2.
         bytes.resize(bytes.size() - 3);
         writeWholeFile((d / "cut.dxg").string(), bytes);
       },
       {"list", "@/cut.dxg"},
       "@/cut.dxg: truncated in item 2 ('Hint3'): 3 bytes of CRC missing"},
      {"sheet of sounds",
       [](const fs::path& d) { writeWaveList((d / "Sound.dxw").string(), fixtureWaves()); },
       {"sheet", "@/Sound.dxw", "@/sheet.png"},
       "@/Sound.dxw: is a wave list, not an image list"},
      {"no manifest",
       [](const fs::path& d) { fs::create_directories(d / "empty"); },
       {"pack-images", "@/empty", "@/out.dxg"},
       "@/empty/manifest.txt: cannot open: No such file or directory"},
      {"short manifest line",
       [](const fs::path& d) {
         fs::create_directories(d / "m");
         // The comment line counts in the reported position, so the short line is number 2.
         writeText(d / "m" / "manifest.txt", "# pictures\nExplob Explob.png 5\n");
       },
       {"pack-images", "@/m", "@/out.dxg"},
       "@/m/manifest.txt:2: expected 'NAME FILE.png PATTERN_W PATTERN_H', found 3 fields"},
      {"bad pattern width",
       [](const fs::path& d) {
         fs::create_directories(d / "m");
         writeText(d / "m" / "manifest.txt", "Explob Explob.png 5x 4\n");
       },
       {"pack-images", "@/m", "@/out.dxg"},
       "@/m/manifest.txt:1: pattern width '5x' is not a number in 1..4096"},
      {"bad loop word",
       [](const fs::path& d) {
         fs::create_directories(d / "m");
         writeText(d / "m" / "manifest.txt", "Musik m.wav forever\n");
       },
       {"pack-waves", "@/m", "@/out.dxw"},
       "@/m/manifest.txt:1: expected 'loop' or 'once', found 'forever'"},
      {"strip of another size",
       [](const fs::path& d) {
         writeImageList((d / "Grafik.dxg").string(), fixtureImages());
         // ASSERT works here because this lambda returns void, but it leaves just the lambda; the
         // loop would go on to run the case.
         ASSERT_EQ(std::system(("'" + std::string(TESSARIL_ASSETS_TOOL) + "' unpack '" +
                                (d / "Grafik.dxg").string() + "' '" + (d / "u").string() + "'")
                                   .c_str()),
                   0);
         // 40 is not a multiple of 6, while the height of 4 fits, so the width alone causes the
         // error.
         writeText(d / "u" / "manifest.txt", "Explob Explob.png 6 4\n");
       },
       {"pack-images", "@/u", "@/out.dxg"},
       "@/u/manifest.txt:1: @/u/Explob.png is 40x4, not a strip of 6x4 patterns"},
      {"not a PNG",
       [](const fs::path& d) {
         fs::create_directories(d / "p");
         writeText(d / "p" / "manifest.txt", "Explob e.png 1 1\n");
         writeText(d / "p" / "e.png", "GIF89a");
       },
       {"pack-images", "@/p", "@/out.dxg"},
       "@/p/e.png: not a readable PNG file"},
      {"8-bit WAV",
       wavDir(wavBytes(1, 8, "abcd")),
       {"pack-waves", "@/w", "@/out.dxw"},
       "@/w/s.wav: 8-bit PCM is not supported (only 16-bit PCM)"},
      {"float WAV",
       wavDir(wavBytes(3, 32, "abcdefgh")),
       {"pack-waves", "@/w", "@/out.dxw"},
       "@/w/s.wav: IEEE float encoding is not supported (only 16-bit PCM)"},
      {"truncated WAV",
       wavDir(wavBytes(1, 16, "abcd").substr(0, 46)),
       {"pack-waves", "@/w", "@/out.dxw"},
       "@/w/s.wav: truncated: the data chunk claims 4 bytes, 2 are present"},
      {"not a WAV",
       wavDir("OggS...."),
       {"pack-waves", "@/w", "@/out.dxw"},
       "@/w/s.wav: not a RIFF WAVE file"},
      {"damaged OGG",
       [](const fs::path& d) {
         fs::create_directories(d / "o");
         writeText(d / "o" / "manifest.txt", "Musik m.ogg loop\n");
         const SharedBytes whole = ShortVorbisWave("Musik", true, 300).vorbis;
         // Drops the last 10 bytes, so the start of the stream stays valid and the damage shows at
         // its end.
         const std::vector<uint8_t> stream(whole.begin(), whole.end() - 10);
         writeWholeFile((d / "o" / "m.ogg").string(), stream);
       },
       {"pack-waves", "@/o", "@/out.dxw"},
       "@/o/m.ogg: its last page is cut short"},
      {"OGG that is not Ogg",
       [](const fs::path& d) {
         fs::create_directories(d / "o");
         writeText(d / "o" / "manifest.txt", "Musik m.ogg loop\n");
         writeText(d / "o" / "m.ogg", "RIFF" + std::string(100, 'x'));
       },
       {"pack-waves", "@/o", "@/out.dxw"},
       "@/o/m.ogg: not an Ogg stream (no page at its start)"},
      {"neither WAV nor OGG",
       [](const fs::path& d) {
         fs::create_directories(d / "o");
         writeText(d / "o" / "manifest.txt", "# music\nMusik m.mp3 loop\n");
         writeText(d / "o" / "m.mp3", "ID3");
       },
       {"pack-waves", "@/o", "@/out.dxw"},
       "@/o/manifest.txt:2: m.mp3 is neither a .wav nor an .ogg file"},
      {"duplicate names",
       [](const fs::path& d) {
         fs::create_directories(d / "w");
         // Names that differ just in letter case count as the same. Both lines may share one WAV
         // file; the clash is found when encoding, so the message names the output file and not
         // the manifest.
         writeText(d / "w" / "manifest.txt", "Lock s.wav once\nLOCK s.wav once\n");
         // Has to be a valid 16-bit WAV, or packing would stop at the file before it came to the
         // names.
         writeText(d / "w" / "s.wav", wavBytes(1, 16, "abcd"));
       },
       {"pack-waves", "@/w", "@/out.dxw"},
       "@/out.dxw: cannot encode wave 'LOCK': the name is used twice"},
  };
  for (const ToolErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path caseDir = dir_ / "case";
    // Cases reuse directory names such as m, w and o, so each one starts from an empty directory.
    fs::remove_all(caseDir);
    fs::create_directories(caseDir);
    c.prepare(caseDir);
    // Takes the text by value and replaces one @ per pass until none is left. The scratch path
    // must not contain an @ itself, as the search starts from the beginning each time.
    auto expand = [&](std::string text) {
      for (size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, caseDir.string());
      return text;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(expand(a));
    const RunResult result = run(args);
    EXPECT_EQ(result.exitCode, 1);
    const std::string expected = "tessaril-assets: " + expand(c.message);
    // rfind with position 0 tries the very start alone, so this tests for a prefix.
    EXPECT_EQ(result.err.rfind(expected, 0), 0u) << result.err;
    // Exactly one newline means the error is a single finished line, without the usage text that
    // goes with exit code 2.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  }
}

// The generated game files go through the tool unchanged, which also shows
// the generators and the tool encode the same way.
TEST_F(AssetToolTest, BuiltGameFilesSurviveUnpackAndPack) {
  const struct {
    const char* file;
    const char* packCommand;
  } cases[] = {
      {"Grafik.dxg", "pack-images"}, {"Sound.dxw", "pack-waves"}, {"Musik1.dxw", "pack-waves"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string built = std::string(TESSARIL_DATA_DIR) + "/" + c.file;
    // Fatal, so a data directory that has not been built is reported by path and not as a failed
    // unpack.
    ASSERT_TRUE(fs::exists(built)) << built;
    // The helper unpacks into the same directory for each file, so pictures and sounds of the
    // previous case are removed first.
    fs::remove_all(path("unpacked"));
    EXPECT_EQ(unpackAndPack(built, c.packCommand), readWholeFile(built));
  }
}

}  // namespace
