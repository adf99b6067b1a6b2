#pragma once
// Text on the back buffer through stb_truetype: no font library to link, so
// the web build and the simulator in node draw text too. Lines come out as
// SDL_ttf draws them on the desktop: Liberation Sans for every font name, the
// same em, line height and baseline.
#include <memory>
#include <string>

#include "platform/surface.h"

// Liberation Sans from the system's font directory.
std::unique_ptr<TextRasterizer> MakeStbTextRasterizer();
std::unique_ptr<TextRasterizer> MakeStbTextRasterizer(const std::string& fontPath);
