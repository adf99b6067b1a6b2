/*
 * Draws a fighter, a missile, a panel frame and a set of icons as cairo vector shapes. The fighter
 * and missile are laid down back to front, exhaust and dark outline before the gradient-filled
 * parts, because later fills hide the inner half of the outline and the joins between parts. Small
 * helpers build bare paths, so one outline can serve stroke, fill and glow, and it has to be built
 * again once a fill or stroke has consumed it. Icons are laid out in units of a thirtieth of the
 * given size, and iconMissile fits drawMissile's own box into that.
 */
#include <cmath>

#include "assets/paint/paint_figures.h"
#include "assets/paint/paint_util.h"

namespace paint::ui {

namespace {

using namespace palette;

// Outline helpers in the fighter's 80 x 50 box; `flip` mirrors about y = 25
// so that each path serves both wings.
double fy(double y, bool flip) {
  return flip ? 50 - y : y;
}

// Already symmetric about y = 25 (20.8 pairs with 29.2, 20.2 with 29.8), so it takes no flip. An
// edit to one side has to be repeated at 50 - y on the other.
void fuselagePath(cairo_t* cr) {
  cairo_move_to(cr, 79, 25);
  cairo_curve_to(cr, 75, 23.4, 70, 21.4, 63, 20.8);
  cairo_curve_to(cr, 50, 19.6, 30, 19.4, 15, 20.2);
  cairo_line_to(cr, 11, 21.2);
  cairo_line_to(cr, 11, 28.8);
  cairo_line_to(cr, 15, 29.8);
  cairo_curve_to(cr, 30, 30.6, 50, 30.4, 63, 29.2);
  cairo_curve_to(cr, 70, 28.6, 75, 26.6, 79, 25);
  cairo_close_path(cr);
}

void wingPath(cairo_t* cr, bool flip) {
  cairo_move_to(cr, 52, fy(20.5, flip));
  cairo_curve_to(cr, 45, fy(15, flip), 40, fy(10, flip), 35, fy(7.2, flip));
  cairo_line_to(cr, 25, fy(7.2, flip));
  cairo_line_to(cr, 22, fy(11, flip));
  cairo_line_to(cr, 19, fy(20.5, flip));
  cairo_close_path(cr);
}

void podPath(cairo_t* cr, bool flip) {
  // The centre is mirrored first and the top edge derived from it, because the rectangle extends
  // downwards from its y. Flipped, the centre is 50 - 5.4 = 44.6 and the top 42.5; mirroring the
  // top itself would misplace the pod by its height.
  const double cy = fy(5.4, flip);
  roundedRect(cr, 23, cy - 2.1, 31, 4.2, 2.1);
}

void finPath(cairo_t* cr, bool flip) {
  cairo_move_to(cr, 24, fy(20.5, flip));
  cairo_line_to(cr, 14, fy(12.5, flip));
  cairo_line_to(cr, 9.5, fy(12.5, flip));
  cairo_line_to(cr, 12, fy(20.5, flip));
  cairo_close_path(cr);
}

void canardPath(cairo_t* cr, bool flip) {
  cairo_move_to(cr, 67, fy(21.4, flip));
  cairo_line_to(cr, 61, fy(16.2, flip));
  cairo_line_to(cr, 57.5, fy(16.2, flip));
  cairo_line_to(cr, 58.5, fy(21, flip));
  cairo_close_path(cr);
}

// Collects the parts into one path without drawing. The parts overlap, so a stroke also runs along
// inner edges; drawFighter's later fills cover those.
void silhouette(cairo_t* cr) {
  for (bool flip : {false, true}) {
    wingPath(cr, flip);
    podPath(cr, flip);
    finPath(cr, flip);
    canardPath(cr, flip);
  }
  fuselagePath(cr);
  cairo_rectangle(cr, 7.5, 21.5, 4.5, 7);
}

// y0 may be the larger value: for flipped parts the callers pass mirrored positions, such as 38
// and 29 for the fin, so c0 stays at the tip and c1 at the root on both sides. Uses up the current
// path.
void fillVertical(cairo_t* cr, double y0, const Color& c0, double y1, const Color& c1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  addStop(p, 0, c0);
  addStop(p, 1, c1);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

void drawFighter(cairo_t* cr, double engine) {
  const Color hullLight = rgb(0xB4C4EE);
  const Color hullMid = rgb(0x6275AE);
  const Color hullDark = rgb(0x222B55);
  const Color outline = rgb(0x060914, 0.9);
  const Color accent = mix(rgb(0x28407A), rgb(0x8FE4FF), 0.25 + 0.75 * engine);

  // Exhaust first, so the nozzle sits on top of it.
  if (engine > 0.01) {
    // At engine 1 the length is 9, which puts the tip at 9.5 - 9 = 0.5, still inside the box's
    // left edge; at 0.5 it is 5.75 and the tip sits at 3.75.
    const double len = 2.5 + 6.5 * engine;
    auto flame = [len](cairo_t* c, double halfHeight) {
      cairo_move_to(c, 9.5, 25 - halfHeight);
      cairo_curve_to(c, 7, 25 - halfHeight, 9.5 - len * 0.7, 25 - halfHeight * 0.45, 9.5 - len, 25);
      cairo_curve_to(c, 9.5 - len * 0.7, 25 + halfHeight * 0.45, 7, 25 + halfHeight, 9.5,
                     25 + halfHeight);
      cairo_close_path(c);
    };
    glowLayer(cr, 2.6, 1.6 * engine, [&](cairo_t* c) {
      flame(c, 3.6);
      setSource(c, kEngine);
      cairo_fill(c);
    });
    flame(cr, 2.9);
    cairo_pattern_t* core = cairo_pattern_create_linear(9.5, 0, 9.5 - len, 0);
    addStop(core, 0, kWhite, engine);
    addStop(core, 0.35, kCyan, 0.95 * engine);
    addStop(core, 1, kBlue, 0);
    cairo_set_source(cr, core);
    cairo_fill(cr);
    cairo_pattern_destroy(core);
  }

  // A dark outline keeps the shape readable over bright stars.
  cairo_new_path(cr);
  silhouette(cr);
  // Half of this width falls inside the shapes and is painted over later, leaving about 0.8 units
  // of dark rim outside.
  cairo_set_line_width(cr, 1.6);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setSource(cr, outline);
  cairo_stroke(cr);

  // Fins and canards, then the wings; the light comes from the top.
  for (bool flip : {false, true}) {
    // The lower half gets darker versions of the same colours, which is what makes the symmetric
    // outline look lit from above.
    const double shade = flip ? 0.72 : 1.0;
    finPath(cr, flip);
    fillVertical(cr, fy(12, flip), scaled(hullMid, shade), fy(21, flip), scaled(hullDark, shade));
    canardPath(cr, flip);
    fillVertical(cr, fy(16, flip), scaled(hullLight, 0.8 * shade), fy(21, flip),
                 scaled(hullMid, shade));
    wingPath(cr, flip);
    fillVertical(cr, fy(7, flip), scaled(rgb(0x4A5D98), shade), fy(21, flip),
                 scaled(rgb(0x8396CC), shade));
    // Panel line parallel to the trailing edge.
    cairo_move_to(cr, 44, fy(19.8, flip));
    cairo_line_to(cr, 29, fy(9.8, flip));
    cairo_set_line_width(cr, 1.3);
    setSource(cr, rgb(0x6A4CE0, 0.75));
    cairo_stroke(cr);
    rimLight(
        cr, [flip](cairo_t* c) { wingPath(c, flip); }, Color{0.85, 0.92, 1.0, 0.55 * shade}, 0.6,
        flip ? -0.9 : 0.9);
    // The glowing leading-edge strip.
    cairo_move_to(cr, 50.5, fy(19.6, flip));
    // Follows wingPath's leading curve, pulled slightly inwards so the stroke sits on the wing.
    // The glow pass further down repeats these numbers, so both have to change together.
    cairo_curve_to(cr, 45, fy(15, flip), 40.5, fy(10.6, flip), 36, fy(8.2, flip));
    cairo_set_line_width(cr, 1.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setSource(cr, accent);
    cairo_stroke(cr);
    // Wing-tip gun pods with a bright muzzle.
    podPath(cr, flip);
    fillVertical(cr, fy(3.2, flip), scaled(hullLight, shade), fy(7.6, flip),
                 scaled(hullDark, shade));
    roundedRect(cr, 52, fy(5.4, flip) - 0.9, 4.5, 1.8, 0.9);
    setSource(cr, rgb(0x9AA8CF));
    cairo_fill(cr);
  }
  if (engine > 0.01) {
    // One additive layer brightens both strips once the wings are complete. It comes before the
    // fuselage, which then covers light spilled over the roots.
    glowLayer(
        cr, 1.6, 0.9 * engine,
        [&](cairo_t* c) {
          for (bool flip : {false, true}) {
            cairo_move_to(c, 50.5, fy(19.6, flip));
            cairo_curve_to(c, 45, fy(15, flip), 40.5, fy(10.6, flip), 36, fy(8.2, flip));
          }
          cairo_set_line_width(c, 1.4);
          setSource(c, kCyan);
          cairo_stroke(c);
        },
        CAIRO_OPERATOR_ADD);
  }

  // Engine block and nozzle.
  cairo_rectangle(cr, 7.5, 21.5, 5, 7);
  fillVertical(cr, 21.5, rgb(0x7A88B0), 28.5, rgb(0x1A2040));
  cairo_rectangle(cr, 7.5, 22.6, 1.4, 4.8);
  setSource(cr, mix(rgb(0x10152C), rgb(0xBFEFFF), engine));
  cairo_fill(cr);

  // Fuselage with a highlight ridge along the spine.
  fuselagePath(cr);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, 19.4, 0, 30.6);
  addStop(body, 0.0, hullLight);
  addStop(body, 0.35, rgb(0x8A9CD2));
  addStop(body, 0.62, hullMid);
  addStop(body, 1.0, hullDark);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  rimLight(cr, fuselagePath, Color{1, 1, 1, 0.6}, 0, 1.0);
  cairo_move_to(cr, 20, 25.2);
  cairo_line_to(cr, 50, 25.2);
  cairo_set_line_width(cr, 0.7);
  setSource(cr, rgb(0x1A2246, 0.5));
  cairo_stroke(cr);
  cairo_move_to(cr, 30, 21.6);
  cairo_line_to(cr, 30, 28.4);
  cairo_move_to(cr, 44, 21.2);
  cairo_line_to(cr, 44, 28.8);
  cairo_set_line_width(cr, 0.6);
  setSource(cr, rgb(0x1A2246, 0.45));
  cairo_stroke(cr);

  // Canopy: dark glass with a cyan sheen and a sharp highlight.
  cairo_save(cr);
  // The circle is scaled to 8.5 by 3.1 around y = 25, giving 21.9 to 28.1, the same span as the
  // glass gradient. Restoring before the stroke keeps its 0.7 width even instead of stretched.
  cairo_translate(cr, 60, 25);
  cairo_scale(cr, 8.5, 3.1);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  cairo_pattern_t* glass = cairo_pattern_create_linear(0, 21.9, 0, 28.1);
  addStop(glass, 0, rgb(0x9FE8FF));
  addStop(glass, 0.4, rgb(0x2C6FB8));
  addStop(glass, 1, rgb(0x0A1638));
  cairo_set_source(cr, glass);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(glass);
  cairo_set_line_width(cr, 0.7);
  setSource(cr, rgb(0x0A1028, 0.8));
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, 61.5, 23.6);
  cairo_scale(cr, 4.2, 0.9);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
  setSource(cr, Color{1, 1, 1, 0.75});
  cairo_fill(cr);

  // Nose tip light.
  softDot(cr, 76.5, 25, 2.2, mix(rgb(0x5070B0), kCyan, engine), 0.8);
}

void hudPanel(cairo_t* cr, double w, double h) {
  // The 1.5 inset leaves room for half the border stroke and part of the glow: at w = 200 the
  // frame runs from 1.5 to 198.5. Both w and h must exceed 3, or no positive size is left.
  roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 7);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(fill, 0, rgb(0x1C2A5E, 0.78));
  addStop(fill, 1, rgb(0x070B22, 0.78));
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);
  glowLayer(cr, 2.0, 1.0, [&](cairo_t* l) {
    roundedRect(l, 1.5, 1.5, w - 3, h - 3, 7);
    cairo_set_line_width(l, 1.5);
    setSource(l, kBlue);
    cairo_stroke(l);
  });
  roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 7);
  cairo_pattern_t* edge = cairo_pattern_create_linear(0, 0, 0, h);
  addStop(edge, 0, kIce, 0.95);
  addStop(edge, 0.5, kCyan, 0.7);
  addStop(edge, 1, kBlue, 0.8);
  cairo_set_source(cr, edge);
  cairo_set_line_width(cr, 1.1);
  cairo_stroke(cr);
  cairo_pattern_destroy(edge);
}

namespace {

// `shape` must add a path and leave it unfilled, since the colour and the fill are applied here.
// Callers pass a radius already multiplied by their scale.
void iconGlow(cairo_t* cr, double radius, const DrawFn& shape, const Color& c) {
  glowLayer(cr, radius, 1.0, [&](cairo_t* l) {
    shape(l);
    setSource(l, c);
    cairo_fill(l);
  });
}

void bullet(cairo_t* cr, double x, double y, double len, double thick) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x - len, 0, x, 0);
  addStop(p, 0, kBlue, 0);
  addStop(p, 0.6, kCyan, 0.9);
  addStop(p, 1, kWhite);
  cairo_set_source(cr, p);
  roundedRect(cr, x - len, y - thick / 2, len, thick, thick / 2);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

}  // namespace

void iconMinigun(cairo_t* cr, double cx, double cy, double size) {
  // A size of 30 draws at scale 1 and 60 at scale 2. Size must be non-zero, as a zero scale puts
  // the context into an error state.
  const double s = size / 30;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  // Three tracers leaving a muzzle flash.
  iconGlow(
      cr, 3 * s,
      [](cairo_t* c) {
        for (double y : {-7.0, 0.0, 7.0}) roundedRect(c, -13, y - 2.5, 26, 5, 2.5);
      },
      rgb(0x2F6BFF));
  // The middle tracer leads by 4 units, spanning -8 to 14 against -12 to 10 for the outer two. The
  // dots below sit 2 units behind the tips.
  for (double y : {-7.0, 0.0, 7.0}) bullet(cr, y == 0 ? 14 : 10, y, 22, 4);
  for (double y : {-7.0, 0.0, 7.0}) softDot(cr, y == 0 ? 12 : 8, y, 4, kWhite, 0.9);
  cairo_restore(cr);
}

void iconLaser(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 30;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  iconGlow(
      cr, 4 * s, [](cairo_t* c) { roundedRect(c, -15, -5, 30, 10, 5); }, kViolet);
  // Runs across the beam, not along it; the stops mirror each other about 0.5, so the white core
  // lies on y = 0.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, -5, 0, 5);
  addStop(p, 0, kViolet, 0.2);
  addStop(p, 0.3, kCyan, 0.9);
  addStop(p, 0.5, kWhite);
  addStop(p, 0.7, kCyan, 0.9);
  addStop(p, 1, kViolet, 0.2);
  cairo_set_source(cr, p);
  roundedRect(cr, -15, -5, 30, 10, 5);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  softDot(cr, 11, 0, 8, kWhite, 1.0);
  cairo_restore(cr);
}

void iconMissile(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 30;
  cairo_save(cr);
  // drawMissile works in a box of about 20 by 7. Scaled by 1.5 and 2.1 it becomes 30 by 14.7, and
  // half of that, 15 and 7.35, is the shift that centres it on (cx, cy).
  cairo_translate(cr, cx - 15 * s, cy - 7.35 * s);
  cairo_scale(cr, 1.5 * s, 2.1 * s);
  drawMissile(cr, false, true);
  cairo_restore(cr);
}

void iconMega(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 30;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  auto star = [](cairo_t* c, double outer, double inner) {
    for (int i = 0; i < 16; ++i) {
      const double a = i * M_PI / 8 - M_PI / 2;
      // Steps of 22.5 degrees from straight up: odd steps are notches, multiples of 4 the four
      // long points, the remaining even ones short points. With outer 15 and inner 5.5 the radii
      // run 15, 5.5, 9.3, 5.5 and repeat.
      const double r = (i % 2 == 0) ? (i % 4 == 0 ? outer : outer * 0.62) : inner;
      if (i == 0)
        cairo_move_to(c, r * std::cos(a), r * std::sin(a));
      else
        cairo_line_to(c, r * std::cos(a), r * std::sin(a));
    }
    cairo_close_path(c);
  };
  iconGlow(
      cr, 4 * s, [&](cairo_t* c) { cairo_arc(c, 0, 0, 11, 0, 2 * M_PI); }, kViolet);
  star(cr, 15, 5.5);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 15);
  addStop(p, 0, kWhite);
  addStop(p, 0.4, rgb(0xD8CCFF));
  addStop(p, 1, kViolet);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  softDot(cr, 0, 0, 9, kWhite, 1.0);
  cairo_restore(cr);
}

void iconEnergy(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 30;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  // A power cell with a lightning bolt.
  iconGlow(
      cr, 3.5 * s, [](cairo_t* c) { roundedRect(c, -8, -12, 16, 24, 3); }, kBlue);
  roundedRect(cr, -8, -12, 16, 24, 3);
  cairo_pattern_t* p = cairo_pattern_create_linear(-8, 0, 8, 0);
  addStop(p, 0, rgb(0x1B3A8A));
  addStop(p, 0.35, rgb(0x5FA8FF));
  addStop(p, 1, rgb(0x152C6A));
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // The terminal spans -14.5 to -11.5 and so dips 0.5 into the cell, leaving no gap.
  roundedRect(cr, -3.5, -14.5, 7, 3, 1);
  setSource(cr, rgb(0x9FB4E0));
  cairo_fill(cr);
  cairo_move_to(cr, 2, -9);
  cairo_line_to(cr, -4, 1);
  cairo_line_to(cr, 0, 1);
  cairo_line_to(cr, -2, 9);
  cairo_line_to(cr, 4, -1.5);
  cairo_line_to(cr, 0, -1.5);
  cairo_close_path(cr);
  setSource(cr, kWhite);
  cairo_fill(cr);
  cairo_restore(cr);
}

void iconNextLevel(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 30;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, s, s);
  auto chevrons = [](cairo_t* c) {
    // Each arrow reaches from x - 6 to x + 10, so the pair covers -16 to 10. The arms are 5 units
    // wide with a gap of 5 between the arrows, and one gradient spans both, brightening to the
    // right.
    for (double x : {-10.0, 0.0}) {
      cairo_move_to(c, x - 1, -11);
      cairo_line_to(c, x + 10, 0);
      cairo_line_to(c, x - 1, 11);
      cairo_line_to(c, x - 6, 11);
      cairo_line_to(c, x + 5, 0);
      cairo_line_to(c, x - 6, -11);
      cairo_close_path(c);
    }
  };
  iconGlow(cr, 4 * s, chevrons, kBlue);
  chevrons(cr);
  cairo_pattern_t* p = cairo_pattern_create_linear(-16, 0, 12, 0);
  addStop(p, 0, kBlue);
  addStop(p, 0.6, kCyan);
  addStop(p, 1, kWhite);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

namespace {

// Symmetric about y = 3.5, with the nose at x = 19.6 and the body between y = 2.1 and 4.9.
// drawMissile's body gradients and stripe repeat these limits and must follow a change.
void missileBody(cairo_t* cr) {
  cairo_move_to(cr, 19.6, 3.5);
  cairo_curve_to(cr, 18.6, 2.5, 17, 2.1, 15, 2.1);
  cairo_line_to(cr, 5, 2.1);
  cairo_line_to(cr, 4, 2.6);
  cairo_line_to(cr, 4, 4.4);
  cairo_line_to(cr, 5, 4.9);
  cairo_line_to(cr, 15, 4.9);
  cairo_curve_to(cr, 17, 4.9, 18.6, 4.5, 19.6, 3.5);
  cairo_close_path(cr);
}

void missileFins(cairo_t* cr) {
  cairo_move_to(cr, 9, 2.2);
  cairo_line_to(cr, 5.5, 0.3);
  cairo_line_to(cr, 4, 0.3);
  cairo_line_to(cr, 4.5, 2.2);
  cairo_close_path(cr);
  cairo_move_to(cr, 9, 4.8);
  cairo_line_to(cr, 5.5, 6.7);
  cairo_line_to(cr, 4, 6.7);
  cairo_line_to(cr, 4.5, 4.8);
  cairo_close_path(cr);
}

}  // namespace

void drawMissile(cairo_t* cr, bool mega, bool stripe) {
  // Exhaust glow behind the nozzle.
  glowLayer(cr, 1.8, 1.3, [](cairo_t* c) {
    cairo_save(c);
    cairo_translate(c, 3, 3.5);
    cairo_scale(c, 2.6, 1.3);
    cairo_arc(c, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(c);
    setSource(c, kEngine);
    cairo_fill(c);
  });
  softDot(cr, 3.2, 3.5, 1.8, kWhite, 0.9);

  cairo_new_path(cr);
  // Outlining fins and body together before filling either lets the fills hide the inner half of
  // the line.
  missileFins(cr);
  missileBody(cr);
  cairo_set_line_width(cr, 0.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setSource(cr, rgb(0x060914, 0.85));
  cairo_stroke(cr);

  missileFins(cr);
  cairo_pattern_t* fin = cairo_pattern_create_linear(0, 0.3, 0, 6.7);
  addStop(fin, 0, rgb(0x8090C0));
  addStop(fin, 1, rgb(0x2A3460));
  cairo_set_source(cr, fin);
  cairo_fill(cr);
  cairo_pattern_destroy(fin);

  missileBody(cr);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, 2.1, 0, 4.9);
  addStop(body, 0, rgb(0xE6EEFF));
  addStop(body, 0.4, rgb(0xA3B2D8));
  addStop(body, 1, rgb(0x3A4470));
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);

  if (stripe) {
    cairo_rectangle(cr, 11, 2.1, 1.4, 2.8);
    setSource(cr, rgb(0x6F5BFF, 0.9));
    cairo_fill(cr);
  }
  // Seeker head.
  cairo_save(cr);
  // Clipping to x from 15.5 on and filling the whole body again colours the nose exactly along the
  // body contour. The restore lifts the clip, which would otherwise cut into the mega glow.
  cairo_rectangle(cr, 15.5, 0, 5, 7);
  cairo_clip(cr);
  missileBody(cr);
  cairo_pattern_t* nose = cairo_pattern_create_linear(0, 2.1, 0, 4.9);
  addStop(nose, 0, mega ? kWhite : rgb(0xBFE9FF));
  addStop(nose, 1, mega ? kViolet : rgb(0x2C5FA8));
  cairo_set_source(cr, nose);
  cairo_fill(cr);
  cairo_pattern_destroy(nose);
  cairo_restore(cr);

  // The added light goes on after the nose is painted, so it brightens the tip instead of being
  // hidden by it.
  if (mega) {
    glowLayer(
        cr, 2.5, 1.6,
        [](cairo_t* c) {
          cairo_arc(c, 17.5, 3.5, 2.2, 0, 2 * M_PI);
          setSource(c, kViolet);
          cairo_fill(c);
        },
        CAIRO_OPERATOR_ADD);
    softDot(cr, 17.8, 3.5, 2.4, kWhite, 1.0);
  }
}

}  // namespace paint::ui
