#pragma once
// Drawing helpers shared by the interface and player-side painters: colours,
// soft glows (blurred offscreen layers), glowing lettering, rim lights, and a
// small fixed-seed generator for star fields. Everything is deterministic.
#include <cairo.h>

#include <cstdint>
#include <functional>
#include <string>

namespace paint::ui {

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

Color rgb(uint32_t hex, double alpha = 1.0);
Color mix(const Color& a, const Color& b, double t);
Color scaled(const Color& c, double factor);  // brightness, alpha kept

void setSource(cairo_t* cr, const Color& c, double alphaScale = 1.0);
void addStop(cairo_pattern_t* p, double offset, const Color& c, double alphaScale = 1.0);

// The palette of the player's side.
namespace palette {
extern const Color kWhite;
extern const Color kIce;        // pale blue-white
extern const Color kCyan;       // light, cold cyan
extern const Color kBlue;       // saturated mid blue
extern const Color kViolet;     // blue-violet
extern const Color kDeep;       // deep navy
extern const Color kSteel;      // hull metal, mid
extern const Color kSteelDark;  // hull metal, shadow side
extern const Color kEngine;     // engine glow
}  // namespace palette

int targetWidth(cairo_t* cr);
int targetHeight(cairo_t* cr);

// Three box passes approximate a gaussian of the given radius (pixels) on a
// premultiplied ARGB32 image surface, in place. Pixels outside count as clear.
void blurSurface(cairo_surface_t* surface, double radius);

using DrawFn = std::function<void(cairo_t*)>;

// Paints `draw` on a clear layer the size of the target (same user
// transform as `cr`), blurs it and composites it with the given strength.
void glowLayer(cairo_t* cr, double radius, double strength, const DrawFn& draw,
               cairo_operator_t op = CAIRO_OPERATOR_OVER);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Fills a band inside the shape `path` along the edges facing away from the
// offset (dx, dy): a rim light when the offset points away from the light.
void rimLight(cairo_t* cr, const DrawFn& path, const Color& c, double dx, double dy);

// A radial blob of light that falls off to nothing at `radius`.
void softDot(cairo_t* cr, double x, double y, double radius, const Color& c, double alpha = 1.0);

// Lettering: one bold sans face everywhere, hinting off so glyph shapes do
// not depend on the grid.
void selectFont(cairo_t* cr, double size);
// Largest size (<= maxSize) at which `text`, with the given extra spacing
// between letters, fits into maxWidth.
double fitFontSize(cairo_t* cr, const std::string& text, double maxWidth, double maxSize,
                   double letterSpacing = 0);
// Adds the outline of `text` to the path. anchorX 0 puts the ink's left edge
// at x, 0.5 centres it, 1 puts its right edge there; cy is the middle of the
// capital letters, so words with and without descenders line up.
void textPath(cairo_t* cr, const std::string& text, double x, double cy, double anchorX = 0.5);

struct LetterStyle {
  Color top = palette::kWhite;    // fill at the cap line
  Color bottom = palette::kCyan;  // fill at the baseline
  Color glow = palette::kBlue;    // halo colour
  double glowRadius = 5;
  double glowStrength = 1.0;
  Color edge = palette::kViolet;  // thin outline under the fill
  double edgeWidth = 1.6;
  double letterSpacing = 0;  // extra pixels between letters
};

LetterStyle coldLetters();    // the default: ice white on blue
LetterStyle violetLetters();  // headings
LetterStyle warnLetters();    // refusals
LetterStyle goldLetters();    // maxima, rewards

void glowText(cairo_t* cr, const std::string& text, double x, double cy, double size,
              const LetterStyle& style, double anchorX = 0.5);

// Fixed-seed generator (splitmix64): identical sequences on every build.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next();
  double uniform(double lo = 0.0, double hi = 1.0);
  int below(int n);

 private:
  uint64_t state_;
};

// Periodic value noise in [0, 1]: tiles with period (periodX, periodY) in
// lattice cells; x and y are in cells.
double tiledNoise(double x, double y, int periodX, int periodY, uint32_t seed);

}  // namespace paint::ui
