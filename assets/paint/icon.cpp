// The program's icon for desktop menus: the fighter climbing out of a tile of
// deep space, lit like the game's own pictures. Drawn on a 256-unit square and
// scaled, so every size is painted, not resampled.
#include <cmath>

#include "assets/paint/paint.h"
#include "assets/paint/paint_figures.h"
#include "assets/paint/paint_util.h"

namespace {

using namespace paint::ui;
using namespace paint::ui::palette;

constexpr double kTau = 2 * M_PI;

void tile(cairo_t* cr) {
  roundedRect(cr, 14, 14, 228, 228, 44);
}

void space(cairo_t* cr, double pixelsPerUnit) {
  tile(cr);
  cairo_pattern_t* sky = cairo_pattern_create_radial(150, 100, 10, 128, 128, 190);
  addStop(sky, 0, rgb(0x1A2A70));
  addStop(sky, 0.45, rgb(0x0C1240));
  addStop(sky, 1, rgb(0x03040C));
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);

  cairo_save(cr);
  tile(cr);
  cairo_clip(cr);
  softDot(cr, 70, 190, 90, rgb(0x3A1C78), 0.55);  // a violet nebula low left
  // At small sizes faint stars would only be noise: keep the bright ones.
  Rng rng(0x49434F4Eull);
  const double faintest = pixelsPerUnit < 0.3 ? 0.6 : 0.2;
  for (int i = 0; i < 70; ++i) {
    const double x = rng.uniform(14, 242), y = rng.uniform(14, 242);
    const double r = rng.uniform(0.8, 2.2);
    const double a = rng.uniform(0.2, 1.0);
    if (a < faintest) continue;
    softDot(cr, x, y, r * 3, kIce, a * 0.4);
    cairo_arc(cr, x, y, std::max(r * 0.6, 0.7 / pixelsPerUnit), 0, kTau);
    setSource(cr, kWhite, a);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

// Two laser bolts ahead of the nose, along the flight path.
void bolts(cairo_t* cr, double pixelsPerUnit) {
  for (double along : {0.0, 34.0}) {
    cairo_save(cr);
    cairo_translate(cr, 176 + along * 0.8, 82 - along * 0.6);
    cairo_rotate(cr, -0.64);
    auto bolt = [](cairo_t* c) { roundedRect(c, -13, -2.6, 26, 5.2, 2.6); };
    glowLayer(cr, 4 * pixelsPerUnit, 1.4, [&](cairo_t* l) {
      bolt(l);
      setSource(l, kCyan);
      cairo_fill(l);
    });
    bolt(cr);
    setSource(cr, kWhite, 0.95);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void rim(cairo_t* cr, double pixelsPerUnit) {
  glowLayer(cr, 5 * pixelsPerUnit, 1.0, [](cairo_t* l) {
    tile(l);
    cairo_set_line_width(l, 5);
    setSource(l, kBlue);
    cairo_stroke(l);
  });
  tile(cr);
  cairo_set_line_width(cr, std::max(3.0, 1.2 / pixelsPerUnit));
  cairo_pattern_t* edge = cairo_pattern_create_linear(0, 14, 0, 242);
  addStop(edge, 0, kIce);
  addStop(edge, 0.5, rgb(0xB6A4FF));
  addStop(edge, 1, kViolet);
  cairo_set_source(cr, edge);
  cairo_stroke(cr);
  cairo_pattern_destroy(edge);
}

}  // namespace

void PaintIcon(cairo_t* cr, int size) {
  const double pixelsPerUnit = size / 256.0;
  cairo_scale(cr, pixelsPerUnit, pixelsPerUnit);
  space(cr, pixelsPerUnit);

  cairo_save(cr);
  tile(cr);
  cairo_clip(cr);
  // The engine's trail, then the fighter climbing to the upper right.
  cairo_save(cr);
  cairo_translate(cr, 118, 138);
  cairo_rotate(cr, -0.64);
  cairo_scale(cr, 3.0, 1);
  softDot(cr, -34, 0, 20, kEngine, 0.7);
  cairo_restore(cr);
  cairo_save(cr);
  cairo_translate(cr, 120, 136);
  cairo_rotate(cr, -0.64);
  cairo_scale(cr, 2.3, 2.3);
  cairo_translate(cr, -41, -25);
  drawFighter(cr, 1.0);
  cairo_restore(cr);
  bolts(cr, pixelsPerUnit);
  cairo_restore(cr);

  rim(cr, pixelsPerUnit);
}
