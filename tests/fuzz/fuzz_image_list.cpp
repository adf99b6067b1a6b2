// libFuzzer: the image list loader, with the items' CRCs made right.
#include <cstddef>
#include <cstdint>

#include "checksum_repair.h"
#include "platform/asset_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  fuzz::RepairChecksums(bytes);
  try {
    parseImageList(bytes, "Grafik.dxg");
  } catch (const EPlatformError&) {
  }
  return 0;
}
