#pragma once
// The text rasterizer: Liberation Sans through stb_truetype in every build
// (platform/portable/text_stb.*), so that a frame has the same pixels on
// every platform. The font is the data directory's, else the system's;
// raises EPlatformError naming the font file when it is missing.
#include <memory>

#include "platform/surface.h"

std::unique_ptr<TextRasterizer> MakeTextRasterizer();
