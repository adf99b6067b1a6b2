#pragma once
#include <string>

#include "platform/surface.h"

// Writes the surface as an opaque RGB PNG; raises EPlatformError on failure.
void WritePng(const TSurface& surface, const std::string& path);
