/*
 * Supplies the drawing tools the painters share: colours, blurred glows, shapes, lettering, random
 * numbers and tiling noise. Lettering uses most of them: glowText selects the font, lays two
 * blurred halos with glowLayer, then adds the edge, the gradient fill and a highlight from
 * rimLight. Letter spacing does not travel as an argument there but through a per-thread variable,
 * which glowText sets before any path is built and clears at the end. Random numbers and noise are
 * computed from a state or seed alone, so equal input gives equal pictures.
 */
#include "assets/paint/paint_util.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace paint::ui {

// Takes 0xRRGGBB and ignores the top byte; opacity comes from `alpha` alone. 0xFF becomes exactly
// 1.0.
Color rgb(uint32_t hex, double alpha) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, alpha};
}

// Blends alpha along with the colour. `t` is not limited, so values outside 0..1 run past the two
// ends.
Color mix(const Color& a, const Color& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Brightens or darkens without touching alpha. Channels stop at 1: 0.8 times 1.5 gives 1.0, so
// strong factors shift the hue towards white.
Color scaled(const Color& c, double factor) {
  return {std::min(1.0, c.r * factor), std::min(1.0, c.g * factor), std::min(1.0, c.b * factor),
          c.a};
}

void setSource(cairo_t* cr, const Color& c, double alphaScale) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, std::clamp(c.a * alphaScale, 0.0, 1.0));
}

void addStop(cairo_pattern_t* p, double offset, const Color& c, double alphaScale) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b,
                                    std::clamp(c.a * alphaScale, 0.0, 1.0));
}

namespace palette {
// These are set up by calls to rgb at program start, in no fixed order relative to globals of
// other files, so they should be read from functions and not from other global initialisers.
const Color kWhite = rgb(0xFFFFFF);
const Color kIce = rgb(0xDCEBFF);
const Color kCyan = rgb(0x7FD8FF);
const Color kBlue = rgb(0x2F6BFF);
const Color kViolet = rgb(0x7A4DFF);
const Color kDeep = rgb(0x0B1233);
const Color kSteel = rgb(0x6F84B8);
const Color kSteelDark = rgb(0x1E2748);
const Color kEngine = rgb(0x59A8FF);
}  // namespace palette

// Works for image surfaces only. Cairo returns the surface the context was created for, even while
// a group is being drawn.
int targetWidth(cairo_t* cr) {
  return cairo_image_surface_get_width(cairo_get_target(cr));
}
int targetHeight(cairo_t* cr) {
  return cairo_image_surface_get_height(cairo_get_target(cr));
}

namespace {

// One box pass along a line of n samples with the given stride (in uint32s),
// on all four premultiplied channels; samples outside are zero.
void boxLine(uint32_t* line, int n, int stride, int r, std::vector<uint32_t>& tmp) {
  // The line is overwritten in place, yet the running sums still need old values on the left,
  // hence the copy. The caller's buffer is reused to avoid an allocation per line.
  tmp.resize(n);
  for (int i = 0; i < n; ++i) tmp[i] = line[i * stride];
  const int window = 2 * r + 1;
  uint32_t sum[4] = {0, 0, 0, 0};
  auto channel = [](uint32_t v, int c) { return (v >> (8 * c)) & 0xFF; };
  // Fills the window around sample 0, of which the left part lies outside the line.
  for (int i = -r; i <= r; ++i)
    if (i >= 0 && i < n)
      for (int c = 0; c < 4; ++c) sum[c] += channel(tmp[i], c);
  for (int i = 0; i < n; ++i) {
    uint32_t out = 0;
    // Dividing by the full window even at the ends makes shapes fade out towards the border. With
    // r = 1, a lone 255 becomes three samples of (255 + 1) / 3 = 85.
    for (int c = 0; c < 4; ++c) out |= ((sum[c] + window / 2) / window) << (8 * c);
    line[i * stride] = out;
    // Sliding the window by one drops one sample and adds one, so the cost per pixel does not grow
    // with the radius.
    const int leaving = i - r;
    const int entering = i + r + 1;
    for (int c = 0; c < 4; ++c) {
      if (leaving >= 0) sum[c] -= channel(tmp[leaving], c);
      if (entering < n) sum[c] += channel(tmp[entering], c);
    }
  }
}

}  // namespace

void blurSurface(cairo_surface_t* surface, double radius) {
  // Such a small radius would still become a box radius of 1 below, a visible blur, so the surface
  // is left as it is.
  if (radius <= 0.25) return;
  cairo_surface_flush(surface);
  uint32_t* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
  const int w = cairo_image_surface_get_width(surface);
  const int h = cairo_image_surface_get_height(surface);
  // Cairo gives the stride in bytes; boxLine steps in 32-bit pixels.
  const int stride = cairo_image_surface_get_stride(surface) / 4;
  // Three passes of radius r have a standard deviation of about r; split the
  // requested radius over them.
  const int r = std::max(1, int(std::lround(radius / 1.7)));
  std::vector<uint32_t> tmp;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < h; ++y) boxLine(data + y * stride, w, 1, r, tmp);
    for (int x = 0; x < w; ++x) boxLine(data + x, h, stride, r, tmp);
  }
  cairo_surface_mark_dirty(surface);
}

// Draws into a separate layer, blurs it and puts it on `cr`. The callback gets a new context that
// takes over only the transform, so it must set its own source, font and line width.
void glowLayer(cairo_t* cr, double radius, double strength, const DrawFn& draw,
               cairo_operator_t op) {
  const int w = targetWidth(cr);
  const int h = targetHeight(cr);
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* lc = cairo_create(layer);
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  cairo_set_matrix(lc, &m);
  draw(lc);
  cairo_destroy(lc);
  blurSurface(layer, radius);
  cairo_save(cr);
  // The layer already matches the target pixel for pixel, so the transform must not apply again.
  // The blur radius therefore counts in pixels, not in user units.
  cairo_identity_matrix(cr);
  cairo_set_operator(cr, op);
  cairo_set_source_surface(cr, layer, 0, 0);
  // Strength above 1 stacks the layer, which brightens the core of the glow.
  double left = strength;
  // A strength of 2.5 paints at 1, 1 and 0.5. The small limit keeps a rounding remainder from
  // causing another pass, and a strength of 0 paints nothing.
  while (left > 1e-6) {
    cairo_paint_with_alpha(cr, std::min(1.0, left));
    left -= 1.0;
  }
  cairo_restore(cr);
  cairo_surface_destroy(layer);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Keeps opposite corners from overlapping: a 40 x 10 box asked for radius 8 gets 5.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, the first arc would be joined by a line to the current point of an
  // earlier path.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
  cairo_close_path(cr);
}

// Lights the edges facing away from (dx, dy): a positive dy lights the upper ones. `path` is run
// twice and must only add to the path, because starting a new one would drop the large rectangle.
void rimLight(cairo_t* cr, const DrawFn& path, const Color& c, double dx, double dy) {
  cairo_save(cr);
  cairo_new_path(cr);
  path(cr);
  cairo_clip(cr);
  cairo_new_path(cr);
  // Everything inside the shape that the shifted shape does not cover.
  cairo_rectangle(cr, -10000, -10000, 20000, 20000);
  // Points already in the path stay where they are, so only the second copy of the shape is
  // shifted.
  cairo_translate(cr, dx, dy);
  path(cr);
  // Where the shifted shape lies over the rectangle the two cancel out, and the clip limits what
  // remains to a strip along the edge.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setSource(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Fades quickly near the centre and slowly further out, ending at zero so that no rim shows.
// Expects an empty current path, since the fill would include whatever is there.
void softDot(cairo_t* cr, double x, double y, double radius, const Color& c, double alpha) {
  cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, radius);
  addStop(p, 0.0, c, alpha);
  addStop(p, 0.25, c, alpha * 0.55);
  addStop(p, 0.6, c, alpha * 0.14);
  addStop(p, 1.0, c, 0.0);
  cairo_set_source(cr, p);
  cairo_arc(cr, x, y, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// With hinting off, letter shapes and widths grow evenly with the size; fitFontSize relies on
// that.
void selectFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
}

namespace {

// Per thread, because pictures are painted on several threads at once. It is 0 outside glowText.
thread_local double gLetterSpacing = 0;

// Ink box of `text` at the current font, with the current extra spacing.
cairo_text_extents_t inkExtents(cairo_t* cr, const std::string& text) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, text.c_str(), &e);
  // Five letters have four gaps. Bytes are counted, and textPath also goes byte by byte when
  // spacing is set, so spaced text must use single-byte characters.
  if (gLetterSpacing != 0 && text.size() > 1) e.width += gLetterSpacing * double(text.size() - 1);
  return e;
}

// Measures an "H" and not the text itself, so labels with and without descenders sit on the same
// line. The bearing is negative above the baseline.
double capHeight(cairo_t* cr) {
  cairo_text_extents_t e;
  cairo_text_extents(cr, "H", &e);
  return -e.y_bearing;
}

}  // namespace

// Measures at size 100 and scales down. Spacing does not grow with the font, so it comes off
// first: 5 letters spaced by 2 in a width of 200 leave 192, and a measured width of 400 gives size
// 48. The font stays selected at the returned size.
double fitFontSize(cairo_t* cr, const std::string& text, double maxWidth, double maxSize,
                   double letterSpacing) {
  selectFont(cr, 100.0);
  const double spacing = letterSpacing * double(text.empty() ? 0 : text.size() - 1);
  maxWidth -= spacing;
  gLetterSpacing = 0;
  const double width = inkExtents(cr, text).width;
  double size = maxSize;
  // Text without ink, such as an empty string, has no width to divide by and gets the largest
  // size.
  if (width > 0) size = std::min(maxSize, 100.0 * maxWidth / width);
  selectFont(cr, size);
  return size;
}

// Adds the outlines at the font already selected, centred on `cy` by cap height. `anchorX` is the
// share of the ink width left of `x`: 0 aligns left, 0.5 centres, 1 aligns right.
void textPath(cairo_t* cr, const std::string& text, double x, double cy, double anchorX) {
  const cairo_text_extents_t e = inkExtents(cr, text);
  const double baseline = cy + capHeight(cr) / 2;
  // Taking off the bearing places the visible ink rather than the pen. For x = 100, anchor 0.5,
  // width 40 and bearing 2 the pen starts at 78 and the ink at 80.
  double penX = x - anchorX * e.width - e.x_bearing;
  if (gLetterSpacing == 0) {
    cairo_move_to(cr, penX, baseline);
    cairo_text_path(cr, text.c_str());
    return;
  }
  for (char ch : text) {
    const char glyph[2] = {ch, 0};
    cairo_text_extents_t ge;
    cairo_text_extents(cr, glyph, &ge);
    cairo_move_to(cr, penX, baseline);
    cairo_text_path(cr, glyph);
    penX += ge.x_advance + gLetterSpacing;
  }
}

LetterStyle coldLetters() {
  LetterStyle s;
  s.edge = rgb(0x16308A);
  return s;
}

// Like the two styles below, this replaces the four colours and leaves sizes and spacing at their
// defaults.
LetterStyle violetLetters() {
  LetterStyle s;
  s.top = palette::kWhite;
  s.bottom = rgb(0xB9A2FF);
  s.glow = rgb(0x6A3DFF);
  s.edge = rgb(0x3B2AA8);
  return s;
}

LetterStyle warnLetters() {
  LetterStyle s;
  s.top = rgb(0xFFF2E8);
  s.bottom = rgb(0xFF7A4A);
  s.glow = rgb(0xE0302A);
  s.edge = rgb(0x8A1E22);
  return s;
}

LetterStyle goldLetters() {
  LetterStyle s;
  s.top = rgb(0xFFFBEA);
  s.bottom = rgb(0xFFC85A);
  s.glow = rgb(0xE08A1C);
  s.edge = rgb(0x7A4A12);
  return s;
}

void glowText(cairo_t* cr, const std::string& text, double x, double cy, double size,
              const LetterStyle& style, double anchorX) {
  cairo_save(cr);
  selectFont(cr, size);
  gLetterSpacing = style.letterSpacing;
  const double cap = capHeight(cr);
  auto path = [&](cairo_t* c) {
    // Selected again on each call because the glow layers bring contexts with a default font.
    selectFont(c, size);
    textPath(c, text, x, cy, anchorX);
  };

  // Wide halo, then a tighter one that hugs the letters.
  glowLayer(cr, style.glowRadius * 1.8, 0.55 * style.glowStrength, [&](cairo_t* c) {
    path(c);
    setSource(c, style.glow);
    cairo_fill(c);
  });
  glowLayer(cr, style.glowRadius * 0.6, 0.9 * style.glowStrength, [&](cairo_t* c) {
    path(c);
    setSource(c, mix(style.glow, style.bottom, 0.4));
    cairo_set_line_width(c, 1.5);
    cairo_fill_preserve(c);
    cairo_stroke(c);
  });

  // Stroked before the fill, which then covers the inner half of the line; a width of 3 shows
  // about 1.5 outside the letters.
  if (style.edgeWidth > 0) {
    cairo_new_path(cr);
    path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, style.edgeWidth);
    setSource(cr, style.edge);
    cairo_stroke(cr);
  }

  cairo_new_path(cr);
  path(cr);
  // The gradient spans the cap height; parts below the baseline continue in the bottom colour.
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, cy - cap / 2, 0, cy + cap / 2);
  addStop(fill, 0.0, style.top);
  addStop(fill, 0.45, mix(style.top, style.bottom, 0.5));
  addStop(fill, 1.0, style.bottom);
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);

  // A crisp highlight along the upper edges of the strokes.
  rimLight(cr, path, Color{1, 1, 1, 0.55}, 0, std::max(0.6, size * 0.045));
  // cairo_restore does not cover this variable, so it is reset by hand, or later text on this
  // thread would be spaced too.
  gLetterSpacing = 0;
  cairo_restore(cr);
}

// The SplitMix64 generator: the state moves by a fixed odd step, and the shifts and
// multiplications scramble a copy of it.
uint64_t Rng::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double Rng::uniform(double lo, double hi) {
  // The top 53 bits fill a double exactly, giving a fraction from 0 to just under 1.
  return lo + (hi - lo) * (double(next() >> 11) / double(1ull << 53));
}

// Gives 0 .. n - 1. For n of 0 or less it returns 0 without advancing the generator.
int Rng::below(int n) {
  return n <= 0 ? 0 : int(next() % uint64_t(n));
}

namespace {

// Hashes a grid point to a fixed value from 0 to 1, both included. Unsigned arithmetic lets the
// products wrap around without undefined behaviour.
double latticeValue(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 0x8DA6B343u ^ uint32_t(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring noise cells
// join without creases.
double smooth(double t) {
  return t * t * t * (t * (t * 6 - 15) + 10);
}

int wrap(int v, int period) {
  // The remainder of a negative number is negative in C++: for period 8, -1 becomes -1 + 8 = 7.
  // The period must be positive.
  return ((v % period) + period) % period;
}

}  // namespace

// Blends the values of the four grid points around (x, y). With periodX = 4, x = 3.5 lies between
// columns 3 and 0, so the right edge of a tile meets the left one.
double tiledNoise(double x, double y, int periodX, int periodY, uint32_t seed) {
  // floor, unlike a cast to int, also rounds negative values down, which keeps the fraction x - fx
  // from 0 up to 1.
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int x0 = wrap(int(fx), periodX);
  const int y0 = wrap(int(fy), periodY);
  const int x1 = wrap(x0 + 1, periodX);
  const int y1 = wrap(y0 + 1, periodY);
  const double tx = smooth(x - fx);
  const double ty = smooth(y - fy);
  const double a = latticeValue(x0, y0, seed);
  const double b = latticeValue(x1, y0, seed);
  const double c = latticeValue(x0, y1, seed);
  const double d = latticeValue(x1, y1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

}  // namespace paint::ui
