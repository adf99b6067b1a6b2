#pragma once
// The text rasterizer of the build: TrueType through SDL_ttf on the desktop
// (platform/sdl/text_ttf.*), through stb_truetype on the web and in node
// (platform/web/text_stb.*). Both draw Liberation Sans at the same em and
// baseline; raises EPlatformError naming the font file when it is missing.
#include <memory>

#include "platform/surface.h"

std::unique_ptr<TextRasterizer> MakeTextRasterizer();
