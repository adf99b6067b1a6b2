/*
 * Shared drawing helpers: a cosine table that yields fade strengths, an additive picture draw and
 * a canvas set up for text. Both drawing helpers use Form1's surface, so Form1 must exist first.
 */
#include "game/base/overlay.h"

#include <array>
#include <cmath>
#include <numbers>

#include "game/base/form.h"
#include "game/base/services.h"
#include "game/base/state.h"

namespace {

const std::array<double, 256> kCosTable = [] {
  std::array<double, 256> table{};
  for (int k = 0; k < 256; ++k) table[k] = std::cos(k * 2.0 * std::numbers::pi / 256.0);
  return table;
}();

}  // namespace

double Cos256(int i) {
  // The mask also wraps negative values: -1 reads entry 255.
  return kCosTable[i & 0xFF];
}

// Runs from 900 at n = 0 down to -1100 at n = 128, so the result can be negative.
int FadeAlpha(int n) {
  return int(std::trunc(Cos256(n) * 1000.0 - 100.0));
}

void DrawOverlay(const std::string& name, int x, int y, int w, int h, int alpha) {
  TPictureCollectionItem* picture = Picture(name);
  picture->DrawAdd(Form1->DXDraw.Surface, Bounds(x, y, w, h), 0, alpha);
}

TCanvas& TextCanvas(int size) {
  TCanvas& canvas = Form1->DXDraw.Surface.Canvas();
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font.Size = size;
  canvas.Font.Name = "Arial";
  canvas.Font.Color = 0xFF0000;
  return canvas;
}
