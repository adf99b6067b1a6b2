// How long the loader takes to refuse the worst files: over a budget, or
// damaged at their very end (the CRC, or the payload behind a good CRC).
// Each is refused after everything before its fault has been read, so this
// is the most a refusal costs; the goal is under 50 ms.
#include <benchmark/benchmark.h>

#include "checksum_repair.h"
#include "platform/asset_format.h"
#include "support/worst_assets.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kImageHeightAfterName = 3;  // u16 width, then u16 height

// Where the last item of an image list begins.
size_t lastItem(const Bytes& bytes) {
  size_t at = fuzz::kFileHeaderSize, last = at;
  for (uint32_t n = fuzz::le32(bytes.data() + fuzz::kItemCountAt); n > 0; --n) {
    last = at;
    const size_t sizeAt = at + 1 + bytes[at] + fuzz::kImageFields;
    at = sizeAt + 4 + fuzz::le32(bytes.data() + sizeAt) + 4;
  }
  return last;
}

const Bytes& worstPictures() {
  static const Bytes bytes = WorstImageList(TESSARIL_DATA_DIR);
  return bytes;
}

void refuse(benchmark::State& state, const Bytes& bytes, bool images) {
  for (auto _ : state) {
    try {
      if (images)
        parseImageList(bytes, "Grafik.dxg");
      else
        parseWaveList(bytes, "Sound.dxw");
      state.SkipWithError("accepted");
      return;
    } catch (const EPlatformError& e) {
      benchmark::DoNotOptimize(e.what());
    }
  }
}

void BM_AcceptWorstPictures(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(parseImageList(worstPictures(), "Grafik.dxg"));
}
BENCHMARK(BM_AcceptWorstPictures)->Unit(benchmark::kMillisecond);

void BM_RefusePicturesOverBudget(benchmark::State& state) {
  Bytes bytes = worstPictures();
  const size_t item = lastItem(bytes);
  uint8_t* height = bytes.data() + item + 1 + bytes[item] + kImageHeightAfterName - 1;
  height[0] = uint8_t(height[0] + 1);  // one more row of the last picture
  fuzz::RepairChecksums(bytes);
  refuse(state, bytes, true);
}
BENCHMARK(BM_RefusePicturesOverBudget)->Unit(benchmark::kMillisecond);

void BM_RefusePicturesWithBadLastCrc(benchmark::State& state) {
  Bytes bytes = worstPictures();
  bytes[bytes.size() - 5] ^= 0x01;  // the last payload byte
  refuse(state, bytes, true);
}
BENCHMARK(BM_RefusePicturesWithBadLastCrc)->Unit(benchmark::kMillisecond);

void BM_RefusePicturesCorruptAtTheEnd(benchmark::State& state) {
  Bytes bytes = worstPictures();
  bytes[bytes.size() - 12] ^= 0x40;  // in the last deflate block, behind a good CRC
  fuzz::RepairChecksums(bytes);
  refuse(state, bytes, true);
}
BENCHMARK(BM_RefusePicturesCorruptAtTheEnd)->Unit(benchmark::kMillisecond);

// The game's own pictures, for comparison.
void BM_RefuseGamePicturesCorruptAtTheEnd(benchmark::State& state) {
  Bytes bytes = readWholeFile(std::string(TESSARIL_DATA_DIR) + "/Grafik.dxg");
  bytes[bytes.size() - 12] ^= 0x40;
  fuzz::RepairChecksums(bytes);
  refuse(state, bytes, true);
}
BENCHMARK(BM_RefuseGamePicturesCorruptAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_RefuseEffectsCorruptAtTheEnd(benchmark::State& state) {
  Bytes bytes = WorstEffectsList(TESSARIL_DATA_DIR);
  bytes[bytes.size() - 12] ^= 0x40;
  fuzz::RepairChecksums(bytes);
  refuse(state, bytes, false);
}
BENCHMARK(BM_RefuseEffectsCorruptAtTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace
