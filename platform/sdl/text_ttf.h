#pragma once
// Text on the back buffer through a TrueType font library. Works without a
// display, so the simulator uses it too.
#include <memory>
#include <string>

#include "platform/surface.h"

// Every font name is drawn with Liberation Sans, the metric twin of the face
// the game asks for. Looks in a "fonts" directory beside the executable
// first, then in the system's font directory; raises EPlatformError naming
// the file when it is in neither.
std::unique_ptr<TextRasterizer> MakeTtfTextRasterizer();
// The same with an explicit font file.
std::unique_ptr<TextRasterizer> MakeTtfTextRasterizer(const std::string& fontPath);
