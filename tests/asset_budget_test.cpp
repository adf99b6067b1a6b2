// Legal-looking files that would take gigabytes: every claim is checked
// against the file's budgets before anything is allocated for it, and a
// payload that cannot keep its claim costs no more than what it really
// inflates to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/asset_format.h"
#include "platform/audio_mixer.h"
#include "platform/codec.h"
#include "support/param_name.h"

namespace {

using Bytes = std::vector<uint8_t>;
using namespace asset_limits;

// Version 2 is needed here because wave() writes a codec byte, which a version 1 item does not
// have.
constexpr uint16_t kPcmListVersion = 2;
constexpr uint8_t kPcm = 0, kVorbis = 1;
constexpr uint32_t kLowestRate = 4000;
constexpr uint32_t kFullRate = 44100;

// Low byte first, as the parser reads its numbers: 2048 is appended as 0x00, 0x08.
void put16(Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
  put16(out, uint16_t(v));
  put16(out, uint16_t(v >> 16));
}

// Items written field by field, whatever they claim, each with its CRC.
class ListWriter {
 public:
  // Twelve header bytes: magic, version, a reserved zero and the item count. The count starts at 0
  // and beginItem() patches it, so a list taken at any point has a count that matches its items.
  ListWriter(const char* magic, uint16_t version) {
    bytes_.assign(magic, magic + 4);
    put16(bytes_, version);
    put16(bytes_, 0);
    put32(bytes_, 0);
  }
  // The payload must already be deflated. The sizes are not compared with it, so a picture may
  // claim more pixels than it holds.
  ListWriter& image(const std::string& name, uint16_t width, uint16_t height, uint16_t count,
                    const Bytes& payload) {
    const size_t start = beginItem(name);
    put16(bytes_, width);
    put16(bytes_, height);
    put16(bytes_, count);
    return endItem(start, payload);
  }
  // A claimedSize other than 0 replaces the payload's true length in the size field; 0 means the
  // length is told as it is.
  ListWriter& wave(const std::string& name, uint8_t codec, uint32_t rate, uint32_t frames,
                   const Bytes& payload, uint32_t claimedSize = 0) {
    const size_t start = beginItem(name);
    bytes_.push_back(0);  // flags
    bytes_.push_back(codec);
    bytes_.push_back(1);  // mono
    put32(bytes_, rate);
    put32(bytes_, frames);
    return endItem(start, payload, claimedSize);
  }
  // Moves the bytes out, so the writer is finished after this call.
  Bytes take() { return std::move(bytes_); }

 private:
  size_t beginItem(const std::string& name) {
    ++items_;
    // The item count lies at offset 8, low byte first; after three items the bytes are 3, 0, 0, 0.
    for (int b = 0; b < 4; ++b) bytes_[8 + b] = uint8_t(items_ >> (8 * b));
    const size_t start = bytes_.size();
    bytes_.push_back(uint8_t(name.size()));
    bytes_.insert(bytes_.end(), name.begin(), name.end());
    return start;
  }
  // The start from beginItem() marks where the CRC begins: it covers the name length byte up to
  // the end of the payload, but not itself. It is right even for a false claim, so a refusal comes
  // from the claim and not from a CRC mismatch.
  ListWriter& endItem(size_t start, const Bytes& payload, uint32_t claimedSize = 0) {
    put32(bytes_, claimedSize ? claimedSize : uint32_t(payload.size()));
    bytes_.insert(bytes_.end(), payload.begin(), payload.end());
    put32(bytes_, codec::Crc32(std::span(bytes_).subspan(start)));
    return *this;
  }
  Bytes bytes_;
  uint32_t items_ = 0;
};

// Zeros deflate to a small fraction of their size, which keeps the files small while their
// pictures are large.
Bytes zeros(size_t count) {
  return codec::Deflate(Bytes(count, 0));
}

struct BudgetCase {
  std::string name;
  // A function, so the bytes are built when the test runs and not while the cases are being
  // listed.
  std::function<Bytes()> file;
  std::string message;  // after "FILE: item N ('NAME'): "
};

std::vector<BudgetCase> budgetCases() {
  const std::string budgetOf = ", over its budget of ";
  return {
      {"PicturesOverTheFilesBudget",
       [] {
         // Two of these fill the budget.
         constexpr uint16_t kWidth = 2048;
         // Half the pixel budget in each picture: with 4194304 pixels this is 4194304 / 2 / 2048 =
         // 1024 rows. Two such pictures reach the budget exactly, which is still allowed, and the
         // single pixel of the third goes over it.
         constexpr uint16_t kHeight = kMaxImageListPixels / 2 / kWidth;
         const Bytes picture = zeros(size_t(kWidth) * kHeight * 4);
         return ListWriter("TSIL", 1)
             .image("Titel", kWidth, kHeight, 1, picture)
             .image("Ballast", kWidth, kHeight, 1, picture)
             .image("Zuviel", 1, 1, 1, zeros(4))
             .take();
       },
       "item 2 ('Zuviel'): takes the file to " + std::to_string(kMaxImageListPixels + 1) +
           " pixels of pictures" + budgetOf + std::to_string(kMaxImageListPixels)},
      {"OneMegabyteOfZerosClaimingAGigabyteOfSamples",
       [] {
         // 2^27 = 134217728 frames is the highest count that passes the range check of a single
         // wave, so the file's budget has to refuse it.
         return ListWriter("TSWL", kPcmListVersion)
             .wave("Explow", kPcm, kFullRate, uint32_t(1) << 27, zeros(16))
             .take();
       },
       "item 0 ('Explow'): takes the file to 134217728 PCM samples" + budgetOf +
           std::to_string(kMaxWaveListSamples)},
      {"LowRateEffectTooLongOnceMixed",
       [] {
         // The samples just fit their own budget, but from 4000 Hz to 44100 Hz they grow about
         // elevenfold, which breaks the budget for mixed frames.
         return ListWriter("TSWL", kPcmListVersion)
             .wave("Explow", kPcm, kLowestRate, uint32_t(kMaxWaveListSamples), zeros(16))
             .take();
       },
       "item 0 ('Explow'): takes the file to " +
           std::to_string(MixedFrames(kMaxWaveListSamples, kLowestRate, kFullRate)) +
           " frames of effects at the mixer's 44100 Hz" + budgetOf +
           std::to_string(kMaxWaveListMixedFrames)},
      {"VorbisStreamOverTheBudget",
       [] {
         // Only 64 bytes follow the claim. The expected error is the budget's, so the size must be
         // judged before the missing bytes are noticed.
         return ListWriter("TSWL", kPcmListVersion)
             .wave("Musik", kVorbis, kFullRate, 1, Bytes(64), uint32_t(kMaxWaveListVorbisBytes) + 1)
             .take();
       },
       "item 0 ('Musik'): takes the file to " + std::to_string(kMaxWaveListVorbisBytes + 1) +
           " bytes of Vorbis streams" + budgetOf + std::to_string(kMaxWaveListVorbisBytes)},
  };
}

class AssetBudgetTest : public testing::TestWithParam<BudgetCase> {};

TEST_P(AssetBudgetTest, FileOverBudgetIsRefusedNamingTheItem) {
  const BudgetCase& c = GetParam();
  const Bytes file = c.file();
  // The third letter of the magic tells the kinds apart: TSIL for images, TSWL for waves.
  const bool images = file[2] == 'I';
  const std::string origin = images ? "Grafik.dxg" : "Sound.dxw";
  try {
    if (images)
      parseImageList(file, origin);
    else
      parseWaveList(file, origin);
    FAIL() << "accepted";
  } catch (const EPlatformError& e) {
    EXPECT_EQ(std::string(e.what()), origin + ": " + c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, AssetBudgetTest, testing::ValuesIn(budgetCases()), ByName());

// A file longer than any budget allows is refused before it is read.
TEST(AssetBudgetTest, FileTooLargeIsRefusedUnread) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("tessaril-budget-" + std::to_string(getpid()));
  {
    const Bytes header = ListWriter("TSIL", 1).take();
    // The inner scope closes the file, and so flushes the header, before it is resized below.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.string().c_str(), "wb"),
                                               &std::fclose);
    std::fwrite(header.data(), 1, header.size(), file.get());
  }
  std::filesystem::resize_file(path, kMaxFileBytes + 1);  // sparse: no disk taken
  try {
    readImageList(path.string());
    FAIL() << "accepted";
  } catch (const EPlatformError& e) {
    EXPECT_EQ(std::string(e.what()), path.string() + ": " + std::to_string(kMaxFileBytes + 1) +
                                         " bytes, over the " + std::to_string(kMaxFileBytes) +
                                         " a data file may have");
  }
  std::filesystem::remove(path);
}

// The mixer keeps to the wave lists' budget for a wave that came from
// anywhere else, naming it.
TEST(AssetBudgetTest, MixerRefusesAnEffectOverTheBudget) {
  mix::MixEngine engine;
  // One channel at the lowest rate, as in the low-rate case above: within the sample budget, too
  // long once mixed.
  const WaveEntry wave("Explow", false, int(kLowestRate), 1,
                       std::vector<int16_t>(size_t(kMaxWaveListSamples)));
  try {
    engine.addEffect(wave);
    FAIL() << "accepted";
  } catch (const EPlatformError& e) {
    // Only the start is compared, so the test pins that the wave is named and leaves the rest of
    // the wording open.
    EXPECT_EQ(std::string(e.what()).rfind("Wave 'Explow': ", 0), 0u) << e.what();
  }
}

}  // namespace
