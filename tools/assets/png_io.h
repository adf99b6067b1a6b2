#pragma once
// PNG files of the asset tool: 8-bit RGBA in the file, 0xAARRGGBB straight
// alpha in memory, so a picture survives a write and a read bit for bit.
#include <cstdint>
#include <string>
#include <vector>

struct PixelStrip {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // row by row, 0xAARRGGBB
};

// Any PNG libpng reads is accepted (palette, grey, 16-bit are converted).
PixelStrip readPng(const std::string& path);
void writePng(const std::string& path, const PixelStrip& strip);
