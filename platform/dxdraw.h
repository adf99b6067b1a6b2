#pragma once
#include "platform/backend.h"
#include "platform/surface.h"

// The display: an 800 x 600 back buffer that Flip presents.
class TDXDraw {
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  TDXDraw() : Surface(kWidth, kHeight) {}
  TSurface Surface;
  bool CanDraw() const { return GetBackend().canDraw(); }
  void Flip() { GetBackend().present(Surface); }
};
