// The player's side: the fighter, its shots and trails, the weapon
// indicators and the three background layers.
#include <algorithm>
#include <cmath>
#include <string>

#include "assets/paint/paint.h"
#include "assets/paint/paint_figures.h"
#include "assets/paint/paint_util.h"

namespace {

using namespace paint::ui;
using namespace paint::ui::palette;

constexpr double kTau = 2 * M_PI;

// ---- fighter -------------------------------------------------------------

void paintKampfAni(cairo_t* cr, int pattern) {
  // The fly-in plays 0..6 and rests on 6: the engine comes up along an
  // ease-out curve so the last steps settle rather than jump.
  const double t = pattern / 6.0;
  // At pattern 3, t is 0.5 and the engine value is already 0.75; pattern 6 gives exactly 1. The
  // divisor is the pattern count minus one, so it has to change if the recipe's count of 7 does.
  drawFighter(cr, 1 - (1 - t) * (1 - t));
}

// ---- shots -----------------------------------------------------------------

// Fades the left (tail) end of everything drawn by `draw` to nothing.
void withTailFade(cairo_t* cr, double fadeFrom, double fadeTo, const DrawFn& draw) {
  // The group collects everything `draw` paints, overlaps included, so the mask fades the finished
  // picture once instead of fading each shape separately. A linear gradient pads beyond its ends
  // by default: everything left of fadeFrom vanishes and everything right of fadeTo keeps full
  // strength.
  cairo_push_group(cr);
  draw(cr);
  cairo_pattern_t* content = cairo_pop_group(cr);
  cairo_pattern_t* mask = cairo_pattern_create_linear(fadeFrom, 0, fadeTo, 0);
  cairo_pattern_add_color_stop_rgba(mask, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(mask, 1, 0, 0, 0, 1);
  cairo_set_source(cr, content);
  cairo_mask(cr, mask);
  // The context holds its own references to the patterns it uses, so both local ones are released
  // here. The popped group belongs to the caller and would leak without its destroy.
  cairo_pattern_destroy(mask);
  cairo_pattern_destroy(content);
}

// Draws a blurred bar, then a thin bright bar over it, both faded over the first 55 percent of the
// width, and last a hot tip outside the fade. For 12 x 4 the tip sits at x = 9.8 with radius 2.2,
// so its light ends exactly at the right edge.
void tracer(cairo_t* cr, double w, double h, const Color& glow, double core) {
  withTailFade(cr, 0, w * 0.55, [&](cairo_t* c) {
    glowLayer(c, h * 0.45, 1.6, [&](cairo_t* l) {
      roundedRect(l, 0.5, h / 2 - core * 0.9, w - 1, core * 1.8, core * 0.9);
      setSource(l, glow);
      cairo_fill(l);
    });
    roundedRect(c, 1, h / 2 - core / 2, w - 1.5, core, core / 2);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    addStop(p, 0, glow);
    addStop(p, 0.6, kIce);
    addStop(p, 1, kWhite);
    cairo_set_source(c, p);
    cairo_fill(c);
    cairo_pattern_destroy(p);
  });
  softDot(cr, w - 2.2, h / 2, h * 0.55, kWhite, 0.9);
}

void paintMinigun1(cairo_t* cr, int) {
  tracer(cr, 12, 4, kCyan, 1.5);
}
void paintMinigun2(cairo_t* cr, int) {
  tracer(cr, 16, 6, rgb(0x9C86FF), 2.2);
}

struct LaserLook {
  Color outer;
  Color inner;
};

// A beam with a white core; `pattern` 0..3 runs the pulse and the travelling
// nodes one quarter of a period on, so the loop is seamless.
void laserBeam(cairo_t* cr, double w, double h, const LaserLook& look, int pattern) {
  // Divided by the pattern count rather than count minus one: pattern 4 would equal pattern 0, so
  // the step from 3 back to 0 is as large as the others. The pulse runs 1, 1.12, 1, 0.88.
  const double phase = pattern / 4.0;
  const double pulse = 1 + 0.12 * std::sin(kTau * phase);
  const double cy = h / 2;
  withTailFade(cr, 0, w * 0.3, [&](cairo_t* c) {
    // Outer sheath: a soft vertical falloff along the whole shot.
    cairo_pattern_t* sheath = cairo_pattern_create_linear(0, 0, 0, h);
    addStop(sheath, 0.0, look.outer, 0.0);
    addStop(sheath, 0.3, look.outer, 0.55);
    addStop(sheath, 0.5, look.inner, 0.9);
    addStop(sheath, 0.7, look.outer, 0.55);
    addStop(sheath, 1.0, look.outer, 0.0);
    cairo_set_source(c, sheath);
    roundedRect(c, 0, 0, w, h, h / 2);
    cairo_fill(c);
    cairo_pattern_destroy(sheath);
    // Core.
    const double core = std::max(1.2, h * 0.26 * pulse);
    glowLayer(
        c, h * 0.2, 1.0,
        [&](cairo_t* l) {
          roundedRect(l, 1, cy - core, w - 2, core * 2, core);
          setSource(l, look.inner);
          cairo_fill(l);
        },
        CAIRO_OPERATOR_ADD);
    roundedRect(c, 1.5, cy - core / 2, w - 3, core, core / 2);
    cairo_pattern_t* hot = cairo_pattern_create_linear(0, 0, w, 0);
    addStop(hot, 0, look.inner);
    addStop(hot, 0.45, kWhite);
    addStop(hot, 1, kWhite);
    cairo_set_source(c, hot);
    cairo_fill(c);
    cairo_pattern_destroy(hot);
    // Nodes of light running forward along the beam.
    const double spacing = w / 3;
    // Nodes sit a third of the beam apart and move a quarter of that spacing per pattern. With w =
    // 40, pattern 0 puts them at 6.7, 20 and 33.3, pattern 1 at 10, 23.3 and 36.7. Starting at -1
    // supplies the node that enters at the tail from pattern 2 on, while the one before the front
    // leaves.
    for (int i = -1; i < 4; ++i) {
      const double x = (i + phase) * spacing + spacing * 0.5;
      if (x < 0 || x > w) continue;
      cairo_save(c);
      cairo_translate(c, x, cy);
      // Stretches the round dot into an ellipse along the beam; the translate comes first so that
      // the node's position is not stretched too.
      cairo_scale(c, 2.2, 1);
      softDot(c, 0, 0, h * 0.5, kWhite, 0.7);
      cairo_restore(c);
    }
  });
  // The hot front end.
  softDot(cr, w - h * 0.45, cy, h * 0.6, kWhite, 0.95);
}

// Indexed by laser level minus one, from pure blue to violet. There must be an entry for each size
// in the laser table of AddPlayerPictures.
const LaserLook kLaserLooks[4] = {
    {rgb(0x1F5BFF), rgb(0x7FE0FF)},
    {rgb(0x2F49FF), rgb(0x8FC8FF)},
    {rgb(0x5A3CFF), rgb(0xA9B4FF)},
    {rgb(0x8A2CFF), rgb(0xD2A8FF)},
};

// Coordinates are fixed for a 160 x 40 picture with the beam on the middle row, so the recipe's
// size and these numbers must change together. Layers go from back to front: wide glow, sheath,
// strands, inner glow, white core and finally the pulsing head.
void paintMegaLaser(cairo_t* cr, int pattern) {
  const double w = 160, cy = 20;
  const double phase = pattern / 4.0;
  withTailFade(cr, 0, 40, [&](cairo_t* c) {
    glowLayer(c, 7, 1.3, [&](cairo_t* l) {
      roundedRect(l, 6, cy - 11, w - 14, 22, 11);
      setSource(l, rgb(0x6A34FF));
      cairo_fill(l);
    });
    cairo_pattern_t* sheath = cairo_pattern_create_linear(0, cy - 12, 0, cy + 12);
    addStop(sheath, 0.0, kViolet, 0.0);
    addStop(sheath, 0.25, kViolet, 0.6);
    addStop(sheath, 0.5, rgb(0x8C84FF), 0.9);
    addStop(sheath, 0.75, kViolet, 0.6);
    addStop(sheath, 1.0, kViolet, 0.0);
    cairo_set_source(c, sheath);
    roundedRect(c, 4, cy - 12, w - 10, 24, 12);
    cairo_fill(c);
    cairo_pattern_destroy(sheath);
    // Two strands winding round the beam; a quarter wavelength per pattern.
    for (int strand = 0; strand < 2; ++strand) {
      // Half a turn between the strands makes them mirror images about the centre line, crossing
      // wherever the sine is zero.
      const double offset = strand * M_PI;
      glowLayer(
          c, 2.0, 1.0,
          [&](cairo_t* l) {
            for (double x = 8; x <= w - 10; x += 1) {
              // One wave is 40 pixels long, and subtracting the phase moves it forward by 10
              // pixels per pattern, so four patterns add up to one whole wave and the loop closes.
              // The swing of 8.5 keeps the strands between y = 11.5 and 28.5.
              const double y = cy + 8.5 * std::sin(kTau * (x / 40 - phase) + offset);
              // Comparing doubles is exact here, because x starts at 8 and grows by whole ones.
              if (x == 8)
                cairo_move_to(l, x, y);
              else
                cairo_line_to(l, x, y);
            }
            cairo_set_line_width(l, 1.8);
            setSource(l, kCyan, 0.85);
            cairo_stroke(l);
          },
          CAIRO_OPERATOR_ADD);
    }
    glowLayer(
        c, 3, 0.7,
        [&](cairo_t* l) {
          roundedRect(l, 6, cy - 4, w - 12, 8, 4);
          setSource(l, kCyan);
          cairo_fill(l);
        },
        CAIRO_OPERATOR_ADD);
    roundedRect(c, 6, cy - 2.6, w - 14, 5.2, 2.6);
    cairo_pattern_t* hot = cairo_pattern_create_linear(0, 0, w, 0);
    addStop(hot, 0, kViolet);
    addStop(hot, 0.35, kWhite);
    addStop(hot, 1, kWhite);
    cairo_set_source(c, hot);
    cairo_fill(c);
    cairo_pattern_destroy(hot);
  });
  // The head is painted outside the tail fade. Its white dot is centred at x = 144 and grows to a
  // radius of 15.4 at most, reaching 159.4, just inside the picture.
  const double pulse = 1 + 0.1 * std::sin(kTau * phase);
  glowLayer(
      cr, 6, 1.0,
      [&](cairo_t* l) {
        cairo_arc(l, w - 16, cy, 12 * pulse, 0, kTau);
        setSource(l, rgb(0x9A70FF));
        cairo_fill(l);
      },
      CAIRO_OPERATOR_ADD);
  softDot(cr, w - 16, cy, 14 * pulse, kWhite, 1.0);
}

// The missile is drawn in a 20 x 7 space and stretched to the wanted size. The axes scale
// separately: 26 x 10 means 1.3 across and about 1.43 down, so larger missiles are also slightly
// stouter. Save and restore keep the scale from leaking into later drawing.
void paintMissile(cairo_t* cr, double w, double h, bool mega, bool stripe) {
  cairo_save(cr);
  cairo_scale(cr, w / 20.0, h / 7.0);
  drawMissile(cr, mega, stripe);
  cairo_restore(cr);
}

// Exhaust puff left behind a missile: white-hot at first, cooling to a
// violet haze that is nearly gone on the last pattern.
void paintAntrieb(cairo_t* cr, int pattern) {
  // Pattern 5 is the end state, not the start of a new loop, hence the division by 5. From first
  // to last pattern the centre drifts from x = 9 to 6, the radius grows from 2.6 to 4.2 and alpha
  // falls from 1 to 0.2.
  const double t = pattern / 5.0;
  const double cx = 9 - 3 * t;
  const double r = 2.6 + 1.6 * t;
  // The cap holds the mix at full cyan from pattern 3 on, where t * 2 would already be 1.2.
  const Color hot = mix(kWhite, kCyan, std::min(1.0, t * 2));
  const Color body = mix(kEngine, rgb(0x5A3CC8), t);
  const double alpha = 1 - 0.8 * t;
  glowLayer(cr, 1.5, alpha, [&](cairo_t* l) {
    cairo_save(l);
    cairo_translate(l, cx, 4);
    cairo_scale(l, 1.5, 1);
    cairo_arc(l, 0, 0, r * 0.8, 0, kTau);
    // Cairo stores path points already transformed, so the ellipse keeps its shape although the
    // scale is undone before the fill.
    cairo_restore(l);
    setSource(l, body);
    cairo_fill(l);
  });
  cairo_save(cr);
  cairo_translate(cr, cx, 4);
  cairo_scale(cr, 1.5, 1);
  // The inner circle lies 0.5 right of the centre, which moves the hottest point towards the front
  // of the puff. Because the gradient is used under the same 1.5 scale as the arc, it becomes an
  // ellipse as well and reaches zero right at the outline.
  cairo_pattern_t* p = cairo_pattern_create_radial(0.5, 0, 0, 0, 0, r);
  addStop(p, 0, hot, alpha);
  addStop(p, 0.45, body, alpha * 0.9);
  addStop(p, 1, body, 0);
  cairo_set_source(cr, p);
  cairo_arc(cr, 0, 0, r, 0, kTau);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

// ---- indicators -------------------------------------------------------------

void weaponPanel(cairo_t* cr, void (*icon)(cairo_t*, double, double, double), const char* label) {
  hudPanel(cr, 100, 40);
  icon(cr, 20, 20, 26);
  // The label starts at x = 36 and may be 58 wide, so it ends by x = 94 and leaves 6 pixels to the
  // panel's right edge. Short words stop at size 15; longer ones shrink.
  const double size = fitFontSize(cr, label, 58, 15);
  glowText(cr, label, 36, 20, size, coldLetters(), 0);
}

// Draws four bars on a common baseline at y = 28, each 4.5 taller than the one before: the first
// is 7.5 high, the last 21. Level 2 lights bars 0 and 1 and leaves the other two dark; a level of
// 0 would light none.
void paintWeaponLevel(cairo_t* cr, int level) {
  hudPanel(cr, 50, 36);
  for (int i = 0; i < 4; ++i) {
    const double x = 8 + i * 9.5;
    const double top = 25 - 4.5 * (i + 1);
    const double bottom = 28;
    const bool lit = i < level;
    if (lit) {
      glowLayer(cr, 2.5, 1.2, [&](cairo_t* l) {
        roundedRect(l, x, top, 6.5, bottom - top, 1.5);
        setSource(l, kBlue);
        cairo_fill(l);
      });
    }
    roundedRect(cr, x, top, 6.5, bottom - top, 1.5);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, top, 0, bottom);
    if (lit) {
      addStop(p, 0, kWhite);
      addStop(p, 0.4, kCyan);
      addStop(p, 1, kBlue);
    } else {
      addStop(p, 0, rgb(0x2A3768, 0.9));
      addStop(p, 1, rgb(0x141B3C, 0.9));
    }
    cairo_set_source(cr, p);
    // Keeps the path alive so that the stroke below outlines the same bar.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 0.8);
    setSource(cr, lit ? Color{1, 1, 1, 0.5} : rgb(0x4A5A90, 0.7));
    cairo_stroke(cr);
  }
}

// ---- background layers ----------------------------------------------------

// Calls `draw(x, y)` for every copy of a point on a torus of w x h that can
// touch the picture, so objects near an edge continue on the opposite side.
template <typename F>
void wrapped(double x, double y, double reach, double w, double h, F draw) {
  // Tries the point itself and its eight neighbours one picture away. That is enough as long as
  // the point lies inside the picture and `reach` is no larger than the picture.
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j) {
      const double px = x + i * w;
      const double py = y + j * h;
      // `reach` must be at least the radius of what is drawn, or objects get cut at the seam. With
      // w = 512, x = 2 and reach 12, the copy at 514 is kept because it can touch from 502 on,
      // while the copy at -510 is dropped.
      if (px + reach < 0 || px - reach > w || py + reach < 0 || py - reach > h) continue;
      draw(px, py);
    }
}

double fbm(double x, double y, int periodX, int periodY, uint32_t seed) {
  double sum = 0, amplitude = 0.5, norm = 0;
  for (int octave = 0; octave < 5; ++octave) {
    // Coordinates and periods are doubled together, so each octave still repeats with the picture:
    // 8 x 6 cells become 128 x 96 in the fifth. Scaling only the coordinates would keep the finer
    // octaves from sharing the picture's period.
    const int scale = 1 << octave;
    sum += amplitude *
           tiledNoise(x * scale, y * scale, periodX * scale, periodY * scale, seed + octave * 101);
    norm += amplitude;
    amplitude *= 0.5;
  }
  // The five amplitudes add up to 0.96875; dividing by that sum brings the result back to the full
  // 0 to 1 range of the noise.
  return sum / norm;
}

// Maps x to 0 below a and to 1 above b, with a flat start and end. For a = 0.42, b = 0.8 and x =
// 0.61, t is 0.5 and so is the result. The limits must differ, since their difference is the
// divisor.
double smoothstep(double a, double b, double x) {
  const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A wide faint halo of 3.2 r lies under a small core of 0.6 r. A glint adds two thin crossing
// streaks that reach 7 r each way, which is the largest extent callers must allow for when
// wrapping.
void star(cairo_t* cr, double x, double y, double r, const Color& c, double alpha, bool glint) {
  softDot(cr, x, y, r * 3.2, c, alpha * 0.45);
  cairo_arc(cr, x, y, r * 0.6, 0, kTau);
  setSource(cr, mix(c, kWhite, 0.6), alpha);
  cairo_fill(cr);
  if (!glint) return;
  for (int axis = 0; axis < 2; ++axis) {
    cairo_pattern_t* p = axis == 0 ? cairo_pattern_create_linear(x - r * 7, 0, x + r * 7, 0)
                                   : cairo_pattern_create_linear(0, y - r * 7, 0, y + r * 7);
    addStop(p, 0, c, 0);
    addStop(p, 0.5, kWhite, alpha * 0.8);
    addStop(p, 1, c, 0);
    cairo_set_source(cr, p);
    if (axis == 0)
      cairo_rectangle(cr, x - r * 7, y - 0.35, r * 14, 0.7);
    else
      cairo_rectangle(cr, x - 0.35, y - r * 7, 0.7, r * 14);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  }
}

// Uses up exactly one random number per call. An extra draw would shift the sequence and change
// all stars that follow. The shares are 50, 25, 18 and 7 percent, the warm tone being the rarest.
Color starColor(Rng& rng) {
  const double pick = rng.uniform();
  if (pick < 0.5) return kIce;
  if (pick < 0.75) return rgb(0xA8C4FF);
  if (pick < 0.93) return rgb(0xC6B4FF);
  return rgb(0xFFE6C0);
}

// Farthest layer: opaque deep space with faint blue and violet nebulae.
void paintHint3(cairo_t* cr, int) {
  // These must match the recipe's 800 x 600, as the loops below write straight into the surface's
  // memory, where cairo neither clips nor applies its transform.
  const int w = 800, h = 600;
  cairo_surface_t* target = cairo_get_target(cr);
  // Pending cairo drawing has to be finished before the pixels are touched directly; the matching
  // mark_dirty after the loops tells cairo that they changed behind its back.
  cairo_surface_flush(target);
  uint8_t* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const Color base = rgb(0x03040C);
  const Color blue = rgb(0x16307A);
  const Color violet = rgb(0x3A1C78);
  const Color glow = rgb(0x5A6ACF);
  for (int y = 0; y < h; ++y) {
    // Rows are found through the stride, which may be larger than four bytes times the width.
    uint32_t* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < w; ++x) {
      // 8 x 6 lattice cells of 100 pixels: the noise repeats with the picture.
      const double u = x / 100.0, v = y / 100.0;
      const double density = fbm(u, v, 8, 6, 17);
      // Half the coordinates with half the periods: the hue changes over cells of 200 pixels, more
      // slowly than the clouds, and still tiles with the picture.
      const double hue = tiledNoise(u * 0.5, v * 0.5, 4, 3, 91);
      const double cloud = std::pow(smoothstep(0.42, 0.8, density), 1.6);
      // Starts at a higher density than the cloud, so filaments only show inside clouds. At
      // density 0.8 the cloud is at full strength and the filament at about 0.5.
      const double filament = std::pow(smoothstep(0.62, 0.9, density), 2.0);
      const Color tint = mix(blue, violet, smoothstep(0.3, 0.7, hue));
      const double k = 0.55 * cloud;
      double r = base.r + tint.r * k + glow.r * 0.25 * filament;
      double g = base.g + tint.g * k + glow.g * 0.25 * filament;
      double b = base.b + tint.b * k + glow.b * 0.25 * filament;
      auto byte = [](double c) { return uint32_t(std::clamp(c, 0.0, 1.0) * 255 + 0.5); };
      // Alpha is always full, so the premultiplied colour equals the plain one and no
      // multiplication is needed.
      row[x] = 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    }
  }
  cairo_surface_mark_dirty(target);
  // A sprinkle of faint distant stars; the bright ones live on the middle layer.
  Rng rng(0x48494E5433ull);
  for (int i = 0; i < 420; ++i) {
    // Random values are drawn before `wrapped` and not inside its lambda. All copies of a star
    // therefore look alike across the seam, and the sequence does not depend on how many copies
    // were drawn.
    const double x = rng.uniform(0, w), y = rng.uniform(0, h);
    const double r = rng.uniform(0.35, 0.8);
    const double a = rng.uniform(0.15, 0.55);
    const Color c = starColor(rng);
    wrapped(x, y, 3, w, h, [&](double px, double py) {
      cairo_arc(cr, px, py, r, 0, kTau);
      setSource(cr, c, a);
      cairo_fill(cr);
    });
  }
}

// Middle layer: stars on a clear background.
void paintHint2(cairo_t* cr, int) {
  const double w = 512, h = 512;
  Rng rng(0x48494E5432ull);
  for (int i = 0; i < 170; ++i) {
    const double x = rng.uniform(0, w), y = rng.uniform(0, h);
    const double roll = rng.uniform();
    // Either branch draws one number, which keeps the sequence in step. Since `roll` also decides
    // the glint, only stars from the larger group, with a radius of 0.9 or more, can have one.
    const double r = roll < 0.8 ? rng.uniform(0.5, 0.9) : rng.uniform(0.9, 1.5);
    const double a = rng.uniform(0.45, 0.95);
    const bool glint = roll > 0.975;
    const Color c = starColor(rng);
    // The longest glint reaches 1.5 * 7 = 10.5 pixels, within the reach of 12.
    wrapped(x, y, 12, w, h, [&](double px, double py) { star(cr, px, py, r, c, a, glint); });
  }
}

// Nearest layer: faint dust veils and a few small tumbling rocks.
void paintHint1(cairo_t* cr, int) {
  const double w = 512, h = 512;
  Rng rng(0x48494E5431ull);
  for (int i = 0; i < 9; ++i) {
    const double x = rng.uniform(0, w), y = rng.uniform(0, h);
    const double rx = rng.uniform(40, 90), ry = rng.uniform(8, 20);
    const double a = rng.uniform(0.035, 0.07);
    const Color c = mix(rgb(0x5A6AA8), rgb(0x6A58A8), rng.uniform());
    // rx is at least 40 and ry at most 20, so using rx as the reach in both directions covers the
    // whole veil.
    wrapped(x, y, rx, w, h, [&](double px, double py) {
      cairo_save(cr);
      cairo_translate(cr, px, py);
      // A dot of radius ry becomes rx wide and stays ry high.
      cairo_scale(cr, rx / ry, 1);
      softDot(cr, 0, 0, ry, c, a);
      cairo_restore(cr);
    });
  }
  for (int i = 0; i < 60; ++i) {
    const double x = rng.uniform(0, w), y = rng.uniform(0, h);
    const double a = rng.uniform(0.15, 0.4);
    wrapped(x, y, 2, w, h, [&](double px, double py) {
      cairo_arc(cr, px, py, 0.55, 0, kTau);
      setSource(cr, rgb(0xA0AEDA), a);
      cairo_fill(cr);
    });
  }
  for (int i = 0; i < 16; ++i) {
    const double x = rng.uniform(0, w), y = rng.uniform(0, h);
    const double size = rng.uniform(1.6, 4.2);
    const int corners = 6 + rng.below(3);
    // Room for nine corners; the count chosen above must never exceed that.
    double radius[9];
    for (int k = 0; k < corners; ++k) radius[k] = size * rng.uniform(0.7, 1.15);
    const double spin = rng.uniform(0, kTau);
    // Only builds the path and leaves painting to the caller, so the body and its rim light share
    // exactly the same outline. The radii and spin are fixed beforehand for the same reason.
    auto rock = [&](cairo_t* c, double px, double py) {
      for (int k = 0; k < corners; ++k) {
        const double ang = spin + kTau * k / corners;
        const double qx = px + radius[k] * std::cos(ang), qy = py + radius[k] * std::sin(ang);
        if (k == 0)
          cairo_move_to(c, qx, qy);
        else
          cairo_line_to(c, qx, qy);
      }
      cairo_close_path(c);
    };
    // The farthest corner lies 4.2 * 1.15 = 4.83 pixels out, so 6 is enough.
    wrapped(x, y, 6, w, h, [&](double px, double py) {
      rock(cr, px, py);
      // Bright at the upper left and dark at the lower right. The rim light's offset of (0.7, 0.7)
      // points away from that light, which puts the rim on the lit edges; turn one and the other
      // has to follow.
      cairo_pattern_t* p = cairo_pattern_create_linear(px - size, py - size, px + size, py + size);
      addStop(p, 0, rgb(0x6A6F8C));
      addStop(p, 0.5, rgb(0x353A55));
      addStop(p, 1, rgb(0x12142A));
      cairo_set_source(cr, p);
      cairo_fill(cr);
      cairo_pattern_destroy(p);
      rimLight(
          cr, [&](cairo_t* c) { rock(c, px, py); }, rgb(0xB8C8F0, 0.7), 0.7, 0.7);
    });
  }
}

}  // namespace

// Each entry gives a name, width, height, number of patterns and painter. Many painters repeat
// their size or pattern count as constants, so an entry and its painter have to be changed
// together.
void AddPlayerPictures(RecipeList& out) {
  out.push_back({"KampfAni", 80, 50, 7, paintKampfAni});
  out.push_back(
      {"MiniGunSE", 100, 40, 1, [](cairo_t* cr, int) { weaponPanel(cr, iconMinigun, "Minigun"); }});
  out.push_back(
      {"LaserSE", 100, 40, 1, [](cairo_t* cr, int) { weaponPanel(cr, iconLaser, "Laser"); }});
  out.push_back(
      {"MisselSE", 100, 40, 1, [](cairo_t* cr, int) { weaponPanel(cr, iconMissile, "Missile"); }});
  // The level is captured by value because the painter is called after the loop variable is gone.
  for (int level = 1; level <= 4; ++level)
    out.push_back({"WL" + std::to_string(level), 50, 36, 1,
                   [level](cairo_t* cr, int) { paintWeaponLevel(cr, level); }});
  out.push_back({"Hint1", 512, 512, 1, paintHint1});
  out.push_back({"Hint2", 512, 512, 1, paintHint2});
  out.push_back({"Hint3", 800, 600, 1, paintHint3});
  out.push_back({"Minigun1", 12, 4, 1, paintMinigun1});
  out.push_back({"MiniGun2", 16, 6, 1, paintMinigun2});
  const int laserSize[4][2] = {{40, 6}, {50, 8}, {60, 10}, {70, 14}};
  for (int i = 0; i < 4; ++i) {
    const double w = laserSize[i][0], h = laserSize[i][1];
    // Size and index are copied into the painter for the same reason, while the look is read from
    // the constant table at each call.
    out.push_back({"Laser" + std::to_string(i + 1), laserSize[i][0], laserSize[i][1], 4,
                   [w, h, i](cairo_t* cr, int p) { laserBeam(cr, w, h, kLaserLooks[i], p); }});
  }
  out.push_back({"MegaLaser", 160, 40, 4, paintMegaLaser});
  out.push_back(
      {"Rakete", 20, 7, 1, [](cairo_t* cr, int) { paintMissile(cr, 20, 7, false, false); }});
  out.push_back(
      {"Raketegr", 26, 10, 1, [](cairo_t* cr, int) { paintMissile(cr, 26, 10, false, true); }});
  out.push_back(
      {"MegaMissel", 40, 16, 1, [](cairo_t* cr, int) { paintMissile(cr, 40, 16, true, true); }});
  out.push_back({"Antrieb", 14, 8, 6, paintAntrieb});
}
