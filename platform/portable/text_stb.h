#pragma once
// Text on the back buffer through stb_truetype, in every build (desktop,
// Windows, the web and node): one rasterizer, so the same frame has the same
// pixels everywhere. Liberation Sans for every font name, the metric twin of
// the face the game asks for.
#include <memory>
#include <string>

#include "platform/surface.h"

// The font file every program uses: the one in the data directory (the
// build's data, the installed game's, the page's), else the system's.
std::string FontFilePath();
// Raises EPlatformError naming the file when it is missing or no font.
std::unique_ptr<TextRasterizer> MakeStbTextRasterizer(const std::string& fontPath);
