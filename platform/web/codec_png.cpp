// Screenshots in the web build and in node: stb_image_write's PNG encoder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/errors.h"
#include "platform/png_writer.h"

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Packs a surface into 8-bit RGB rows, has stb encode them into memory, then writes the result in
// one call. The file is opened first, so an unwritable path throws before any pixel is read.
constexpr int kRgbChannels = 3;

// stb frees its buffer after this returns, so the bytes are copied into the vector passed as
// context.
void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

void WritePng(const TSurface& surface, const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) throw EPlatformError(path + ": cannot write: " + std::strerror(errno));
  const int width = surface.Width(), height = surface.Height();
  std::vector<uint8_t> rgb(size_t(width) * height * kRgbChannels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t p = surface.Pixel(x, y);
      // Rows have no padding: at width 10, pixel (2, 1) starts at byte (10 + 2) * 3 = 36.
      uint8_t* out = &rgb[(size_t(y) * width + x) * kRgbChannels];
      // Each cast keeps the low byte: 0x00112233 is stored as 11 22 33, its top byte dropped.
      out[0] = uint8_t(p >> 16);
      out[1] = uint8_t(p >> 8);
      out[2] = uint8_t(p);
    }
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(appendBytes, &png, width, height, kRgbChannels, rgb.data(),
                              width * kRgbChannels))
    throw EPlatformError(path + ": cannot write PNG");
  if (std::fwrite(png.data(), 1, png.size(), file.get()) != png.size())
    throw EPlatformError(path + ": cannot write: " + std::strerror(errno));
}
