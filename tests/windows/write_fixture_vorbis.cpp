// Writes the test fixtures' short Vorbis streams (ShortVorbisWave) for a
// build without an encoder: the Windows test suite reads them.
//   tessaril-fixture-vorbis DIR MILLISECONDS...
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/errors.h"
#include "support/fixtures.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tessaril-fixture-vorbis DIR MILLISECONDS...\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (int i = 2; i < argc; ++i) {
    const int milliseconds = std::stoi(argv[i]);
    const std::vector<uint8_t> stream = EncodeShortVorbis(milliseconds);
    const std::string path = (dir / ShortVorbisFileName(milliseconds)).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(stream.data(), 1, stream.size(), file) != stream.size()) {
      std::fprintf(stderr, "tessaril-fixture-vorbis: %s: cannot write\n", path.c_str());
      return 1;
    }
    std::fclose(file);
  }
  return 0;
}
