/*
 * Converts between PNG files and strips of 0xAARRGGBB pixels through libpng's simplified API, with
 * a buffer of BGRA bytes as the common ground. Reading loads the file, checks the size in its
 * header, and only then allocates and decodes. Writing encodes completely in memory and then
 * stores the file, so an encoding failure writes nothing.
 */
#include "tools/assets/png_io.h"

#include <png.h>

#include <cstring>

#include "platform/asset_format.h"

namespace {

// The byte order of libpng's BGRA format is the little-endian byte order of
// 0xAARRGGBB; the conversion is explicit so it does not depend on the host.
void bgraToPixels(const std::vector<uint8_t>& bgra, std::vector<uint32_t>& pixels) {
  // Four bytes make one pixel: 30 20 10 FF in hex becomes 0xFF102030.
  pixels.resize(bgra.size() / 4);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = uint32_t(bgra[i * 4]) | uint32_t(bgra[i * 4 + 1]) << 8 |
                uint32_t(bgra[i * 4 + 2]) << 16 | uint32_t(bgra[i * 4 + 3]) << 24;
}

std::vector<uint8_t> pixelsToBgra(const std::vector<uint32_t>& pixels) {
  std::vector<uint8_t> bgra(pixels.size() * 4);
  // The exact inverse of bgraToPixels: byte 0 is the lowest eight bits, which are blue, and byte 3
  // is alpha.
  for (size_t i = 0; i < pixels.size(); ++i)
    for (int b = 0; b < 4; ++b) bgra[i * 4 + b] = uint8_t(pixels[i] >> (8 * b));
  return bgra;
}

}  // namespace

PixelStrip readPng(const std::string& path) {
  const std::vector<uint8_t> bytes = readWholeFile(path);
  png_image image;
  // libpng expects a zeroed structure with the version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // This reads the header only. libpng keeps pointing into bytes, which must therefore live until
  // the read is finished.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw EPlatformError(path + ": not a readable PNG file (" + image.message + ")");
  // A strip is at most a full row of the largest patterns; refusing larger
  // headers keeps a damaged file from asking for gigabytes.
  constexpr uint64_t kMaxWidth =
      uint64_t(asset_limits::kMaxPatternSide) * asset_limits::kMaxPatternCount;
  if (image.width == 0 || image.height == 0 || image.width > kMaxWidth ||
      image.height > uint32_t(asset_limits::kMaxPatternSide) ||
      uint64_t(image.width) * image.height > asset_limits::kMaxImagePixels) {
    const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
    // After a successful start libpng holds decoder state that has to be released when the read is
    // abandoned; its own failing calls release it themselves.
    png_image_free(&image);
    throw EPlatformError(path + ": picture size " + size + " is outside what an image list holds");
  }
  // Set after the header is read, which fills in the file's own format, and before the buffer is
  // sized, because PNG_IMAGE_SIZE depends on it.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bgra.data(), 0, nullptr))
    throw EPlatformError(path + ": cannot decode PNG (" + image.message + ")");
  PixelStrip strip;
  strip.width = int(image.width);
  strip.height = int(image.height);
  bgraToPixels(bgra, strip.pixels);
  return strip;
}

// The strip must hold width times height pixels, since libpng is given no buffer length to check
// against.
void writePng(const std::string& path, const PixelStrip& strip) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(strip.width);
  image.height = png_uint_32(strip.height);
  image.format = PNG_FORMAT_BGRA;
  const std::vector<uint8_t> bgra = pixelsToBgra(strip.pixels);
  png_alloc_size_t size = 0;
  // A first pass without an output buffer only finds the size needed; the second one encodes into
  // a buffer of that size.
  if (!png_image_write_get_memory_size(image, size, 0, bgra.data(), 0, nullptr))
    throw EPlatformError(path + ": cannot encode PNG (" + image.message + ")");
  std::vector<uint8_t> encoded(size);
  if (!png_image_write_to_memory(&image, encoded.data(), &size, 0, bgra.data(), 0, nullptr))
    throw EPlatformError(path + ": cannot encode PNG (" + image.message + ")");
  // The second pass sets size to the bytes really written, and only those belong in the file.
  encoded.resize(size);
  writeWholeFile(path, encoded);
}
