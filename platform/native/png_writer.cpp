/*
 * Writes a surface to a file as an 8-bit RGB PNG, row by row through libpng. Failures raise
 * EPlatformError with the path in front, and the unique_ptr closes the file on every way out.
 */
#include "platform/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/errors.h"

void WritePng(const TSurface& surface, const std::string& path) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!file) throw EPlatformError(path + ": cannot write: " + std::strerror(errno));
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw EPlatformError(path + ": cannot write: out of memory");
  }
  std::vector<uint8_t> row(size_t(surface.Width()) * 3);
  // libpng reports errors by jumping back here. The row buffer is made before this point because a
  // jump past a C++ object's destructor is undefined.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw EPlatformError(path + ": cannot write PNG");
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, surface.Width(), surface.Height(), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < surface.Height(); ++y) {
    for (int x = 0; x < surface.Width(); ++x) {
      const uint32_t p = surface.Pixel(x, y);
      // The top byte of the pixel is dropped: 0x00FF8000 becomes 255, 128, 0.
      row[size_t(x) * 3] = uint8_t(p >> 16);
      row[size_t(x) * 3 + 1] = uint8_t(p >> 8);
      row[size_t(x) * 3 + 2] = uint8_t(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}
