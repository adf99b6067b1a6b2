#pragma once
// What the back buffer shows, checked pixel for pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/surface.h"
#include "support/fixtures.h"

// The fixture's pictures are solid 0x404040 blocks: added at full strength
// onto black they give exactly that grey.
constexpr uint32_t kGrey = 0x404040;

const TSurface& BackBuffer(GameSession& g);

// Whether the back buffer shows `text` in pure blue Arial of `fontSize` at
// (x, y) on black, pixel for pixel; what falls beyond the surface's right or
// bottom edge is not compared.
::testing::AssertionResult ShowsText(const TSurface& s, int x, int y, const std::string& text,
                                     int fontSize);
