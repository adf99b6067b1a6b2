/*
 * Paints armoured shapes with cairo by stacking translucent layers over a base gradient. Path
 * builders append an outline to the context's current path and painters consume it: Hull builds an
 * outline and passes it to ShadeHull, which replays a copy for its layers, while Dome and Exhaust
 * build their own and add soft spots through Glow. The context is the shared state, so a painter
 * that starts its own shape needs an empty current path, or leftovers join its first fill.
 */
#include "enemy_art.h"

#include <algorithm>
#include <cmath>

namespace paint::enemy {

// Bits above the low 24 are masked off. For example 0xff7a1a gives r = 255/255 = 1, g = 122/255 =
// 0.478 and b = 26/255 = 0.102.
Color Rgb(int hex, double alpha) {
  return Color{((hex >> 16) & 0xff) / 255.0, ((hex >> 8) & 0xff) / 255.0, (hex & 0xff) / 255.0,
               alpha};
}

Color Mix(Color from, Color to, double t) {
  return Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
               from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
}

Color Lighter(Color c, double amount) {
  return Mix(c, Color{1, 1, 1, c.a}, amount);
}

Color Darker(Color c, double amount) {
  return Mix(c, Color{0, 0, 0, c.a}, amount);
}

Color WithAlpha(Color c, double alpha) {
  c.a = alpha;
  return c;
}

void SetColor(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void AddStop(cairo_pattern_t* pattern, double offset, Color c) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

void PolyPath(cairo_t* cr, const std::vector<Pt>& points) {
  // With no current point after this call, the first cairo_line_to acts as a move, so the outline
  // is not joined to an earlier sub-path.
  cairo_new_sub_path(cr);
  for (const Pt& p : points) cairo_line_to(cr, p.x, p.y);
  cairo_close_path(cr);
}

void SmoothPath(cairo_t* cr, const std::vector<Pt>& points, double tension) {
  const std::size_t n = points.size();
  if (n < 3) return;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, points[0].x, points[0].y);
  // A sixth of the chord between a point's neighbours is the Catmull-Rom handle. With neighbours
  // (0,0) and (12,6) around (6,0), the outgoing handle ends at (6 + 12/6, 0 + 6/6) = (8,1). At
  // tension 0 the handles sit on the end points.
  const double k = tension / 6.0;
  for (std::size_t i = 0; i < n; ++i) {
    // n is added before 1 is taken off because the index is unsigned: at i = 0 this gives n - 1,
    // the last point, which keeps the seam as smooth as the other joints.
    const Pt& p0 = points[(i + n - 1) % n];
    const Pt& p1 = points[i];
    const Pt& p2 = points[(i + 1) % n];
    const Pt& p3 = points[(i + 2) % n];
    cairo_curve_to(cr, p1.x + (p2.x - p0.x) * k, p1.y + (p2.y - p0.y) * k, p2.x - (p3.x - p1.x) * k,
                   p2.y - (p3.y - p1.y) * k, p2.x, p2.y);
  }
  cairo_close_path(cr);
}

std::vector<Pt> MirrorY(const std::vector<Pt>& upper, double axis) {
  std::vector<Pt> all = upper;
  // Walk back along the upper half, skipping points that lie on the axis so
  // the outline does not double back on itself at nose and tail.
  for (auto it = upper.rbegin(); it != upper.rend(); ++it) {
    if (std::abs(it->y - axis) < 1e-9) continue;
    all.push_back(Pt{it->x, 2 * axis - it->y});
  }
  return all;
}

void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // The saved state covers the matrix but not the path, so the ellipse survives the restore and a
  // later stroke keeps an even width. Both radii must be non-zero, since a zero scale puts the
  // context into an error state.
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_close_path(cr);
  cairo_restore(cr);
}

void ShadeHull(cairo_t* cr, const HullStyle& style, double y0, double y1) {
  // The fills, strokes and clips below use up the current path, so a copy is kept, appended again
  // for each layer and released at the end.
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_new_path(cr);

  cairo_pattern_t* body = cairo_pattern_create_linear(0, y0, 0, y1);
  AddStop(body, 0.0, Lighter(style.base, style.top_light));
  AddStop(body, 0.42, style.base);
  AddStop(body, 1.0, Darker(style.base, style.bottom_dark));
  cairo_append_path(cr, path);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  if (style.gloss > 0) {
    double x0, top, x1, bottom;
    cairo_append_path(cr, path);
    cairo_fill_extents(cr, &x0, &top, &x1, &bottom);
    cairo_save(cr);
    cairo_clip(cr);
    const double w = x1 - x0, h = bottom - top;
    Highlight(cr, x0 + w * 0.45, top + h * 0.24, w * 0.42, std::max(1.0, h * 0.14), style.gloss);
    cairo_restore(cr);
  }

  // Rim light and underside shadow: the hull minus a copy of itself shifted
  // down (or up) leaves a thin crescent along the upward (or downward) edges.
  auto edge = [&](double shift, Color c) {
    cairo_save(cr);
    cairo_append_path(cr, path);
    cairo_clip(cr);
    cairo_append_path(cr, path);
    // The appended path goes through the current matrix, so this second copy lands shifted. Under
    // the even-odd rule the overlap counts twice and stays empty, and the clip removes what sticks
    // out of the hull. With shift 1.4, a strip up to 1.4 units high remains along the top.
    cairo_translate(cr, 0, shift);
    cairo_append_path(cr, path);
    cairo_translate(cr, 0, -shift);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_restore(cr);
  };
  if (style.rim > 0) {
    edge(1.4, WithAlpha(Lighter(style.base, 0.75), style.rim));
  }
  edge(-1.2, WithAlpha(Darker(style.base, 0.7), 0.45));

  if (style.outline > 0) {
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, style.outline_width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, WithAlpha(Darker(style.base, 0.82), style.outline));
    cairo_stroke(cr);
  }
  cairo_path_destroy(path);
}

// Draws a unit circle stretched to rx by ry, so the gradient turns elliptical with it. The
// strength replaces the alpha of c at every stop. At core 1 the centre is pure white, at core 0 it
// is c lightened by 0.6.
void Glow(cairo_t* cr, double cx, double cy, double rx, double ry, Color c, double strength,
          double core) {
  if (rx <= 0 || ry <= 0 || strength <= 0) return;
  strength = std::min(strength, 1.0);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  AddStop(g, 0.0, WithAlpha(Mix(Lighter(c, 0.6), Color{1, 1, 1, 1}, core), strength));
  AddStop(g, 0.2, WithAlpha(Lighter(c, 0.55 * core), strength * 0.95));
  AddStop(g, 0.5, WithAlpha(c, strength * 0.5));
  AddStop(g, 0.78, WithAlpha(c, strength * 0.16));
  AddStop(g, 1.0, WithAlpha(c, 0));
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  AddStop(g, 0.0, Color{1, 1, 1, alpha});
  AddStop(g, 0.4, Color{1, 1, 1, alpha * 0.5});
  AddStop(g, 1.0, Color{1, 1, 1, 0});
  cairo_set_source(cr, g);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

void Dome(cairo_t* cr, double cx, double cy, double rx, double ry, Color glass, double glow) {
  EllipsePath(cr, cx, cy, rx + 0.9, ry + 0.9);
  SetColor(cr, Color{0.04, 0.03, 0.03, 0.9});
  cairo_fill(cr);

  cairo_pattern_t* g =
      cairo_pattern_create_radial(cx - rx * 0.35, cy - ry * 0.4, 0, cx, cy, std::max(rx, ry) * 1.1);
  AddStop(g, 0.0, Lighter(glass, 0.55 + glow * 0.4));
  AddStop(g, 0.45, glass);
  AddStop(g, 1.0, Darker(glass, 0.75 - glow * 0.3));
  EllipsePath(cr, cx, cy, rx, ry);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  if (glow > 0) Glow(cr, cx, cy, rx * 2.2, ry * 2.2, glass, glow * 0.55, 0.3);
  Highlight(cr, cx - rx * 0.38, cy - ry * 0.45, rx * 0.42, ry * 0.3, 0.85);
}

namespace {
// Teardrop from a flat base at x to a point `length` to the right.
void FlamePath(cairo_t* cr, double x, double cy, double length, double h) {
  cairo_move_to(cr, x, cy - h);
  cairo_curve_to(cr, x + length * 0.35, cy - h, x + length * 0.7, cy - h * 0.3, x + length, cy);
  cairo_curve_to(cr, x + length * 0.7, cy + h * 0.3, x + length * 0.35, cy + h, x, cy + h);
  cairo_close_path(cr);
}
}  // namespace

void Exhaust(cairo_t* cr, double x, double cy, double length, double half_height, Color c,
             double strength) {
  strength = std::min(strength, 1.0);
  Glow(cr, x + length * 0.15, cy, length * 0.95, half_height * 2.2, c, strength * 0.4, 0.0);
  FlamePath(cr, x, cy, length, half_height);
  cairo_pattern_t* g = cairo_pattern_create_linear(x, 0, x + length, 0);
  AddStop(g, 0.0, Color{1, 1, 0.95, strength});
  AddStop(g, 0.22, WithAlpha(Lighter(c, 0.45), strength * 0.95));
  AddStop(g, 0.6, WithAlpha(c, strength * 0.6));
  AddStop(g, 1.0, WithAlpha(c, 0));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  FlamePath(cr, x, cy, length * 0.45, half_height * 0.5);
  cairo_set_source_rgba(cr, 1, 1, 1, strength * 0.8);
  cairo_fill(cr);
}

void Seam(cairo_t* cr, double x0, double y0, double x1, double y1, double alpha) {
  cairo_set_line_width(cr, 0.7);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The light line goes down first, 0.6 lower, and the dark one over it; the sliver left below
  // reads as the lit lip of a groove.
  cairo_move_to(cr, x0, y0 + 0.6);
  cairo_line_to(cr, x1, y1 + 0.6);
  cairo_set_source_rgba(cr, 1, 1, 1, alpha * 0.35);
  cairo_stroke(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_source_rgba(cr, 0, 0, 0, alpha);
  cairo_stroke(cr);
}

void Plates(cairo_t* cr, double x0, double y0, double x1, double y1, int columns, int rows,
            std::uint32_t seed) {
  Rng rng(seed);
  const double w = (x1 - x0) / columns, h = (y1 - y0) / rows;
  for (int row = 0; row < rows; ++row) {
    // Rows are staggered like real plating.
    const double shift = (row % 2) * w * 0.5;
    // Starting at -1 covers the gap that the half-plate shift opens on the left. With x0 = 0 and w
    // = 10 an odd row starts at -10 + 5 = -5. Unshifted rows put that plate fully outside, so the
    // caller's clip has to hide the overhang.
    for (int col = -1; col < columns; ++col) {
      const double x = x0 + col * w + shift, y = y0 + row * h;
      const double tint = rng.Range(-1, 1);
      cairo_rectangle(cr, x + 0.6, y + 0.6, w - 1.2, h - 1.2);
      if (tint > 0) {
        cairo_set_source_rgba(cr, 1, 1, 1, 0.07 * tint);
      } else {
        cairo_set_source_rgba(cr, 0, 0, 0, -0.14 * tint);
      }
      cairo_fill(cr);
      cairo_rectangle(cr, x, y, w, h);
      cairo_set_line_width(cr, 0.5);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.17);
      cairo_stroke(cr);
      for (double rx : {x + 1.8, x + w - 1.8}) {
        cairo_arc(cr, rx, y + 1.8, 0.55, 0, 2 * kPi);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
        cairo_fill(cr);
      }
    }
  }
}

void Barrel(cairo_t* cr, double x, double cy, double length, double thickness, Color metal) {
  const double h = thickness / 2;
  cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - h, 0, cy + h);
  AddStop(g, 0.0, Lighter(metal, 0.55));
  AddStop(g, 0.35, metal);
  AddStop(g, 1.0, Darker(metal, 0.7));
  cairo_rectangle(cr, x, cy - h, length, thickness);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Muzzle ring and bore.
  cairo_rectangle(cr, x, cy - h - 0.5, std::min(2.0, length), thickness + 1);
  SetColor(cr, Darker(metal, 0.35));
  cairo_fill(cr);
  cairo_rectangle(cr, x, cy - h * 0.45, 0.9, h * 0.9);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.9);
  cairo_fill(cr);
}

double LoopPhase(int pattern, int count) {
  return count > 0 ? static_cast<double>(pattern % count) / count : 0.0;
}

// The cosine starts at its low point: of 8 patterns, number 0 gives 0, number 2 gives 0.5 and
// number 4 gives 1. A shift of 0.5 starts at the peak instead.
double LoopPulse(int pattern, int count, double shift) {
  return 0.5 - 0.5 * std::cos(2 * kPi * (LoopPhase(pattern, count) + shift));
}

std::uint32_t Rng::Next() {
  // xorshift32: tiny, fast and the same everywhere.
  state_ ^= state_ << 13;
  // The three shifts and their order form one step, which maps a non-zero state to a non-zero
  // state. Zero would stay zero for good, which is why the constructor swaps it out.
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return state_;
}

double Rng::Uniform() {
  // Keeps the upper 24 bits and divides by 2^24, so the largest result is 16777215/16777216, just
  // below 1.
  return (Next() >> 8) / 16777216.0;
}

double Rng::Range(double low, double high) {
  return low + (high - low) * Uniform();
}

void Hull(cairo_t* cr, const std::vector<Pt>& outline, Color base, double y0, double y1,
          double smooth) {
  if (smooth > 0) {
    SmoothPath(cr, outline, smooth);
  } else {
    PolyPath(cr, outline);
  }
  HullStyle style;
  style.base = base;
  ShadeHull(cr, style, y0, y1);
}

}  // namespace paint::enemy
