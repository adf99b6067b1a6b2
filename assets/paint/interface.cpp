// Menus, head-up display, shop and score screen. Overlay pictures are added
// onto the screen, so they are painted on a clear background where black
// means nothing; sprites among them (brackets, cursor, buttons) carry alpha.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "assets/paint/paint.h"
#include "assets/paint/paint_figures.h"
#include "assets/paint/paint_util.h"

namespace {

using namespace paint::ui;
using namespace paint::ui::palette;

constexpr double kTau = 2 * M_PI;

// A thin horizontal streak of light, brightest in the middle.
void streak(cairo_t* cr, double x0, double x1, double y, double thickness, const Color& c,
            double alpha) {
  // The gradient varies only along x, so its y values don't matter. Both ends keep the colour c
  // and drop just the alpha, so the streak thins out without shifting towards another hue.
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
  addStop(p, 0, c, 0);
  addStop(p, 0.5, c, alpha);
  addStop(p, 1, c, 0);
  cairo_set_source(cr, p);
  cairo_rectangle(cr, x0, y - thickness / 2, x1 - x0, thickness);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Two passes make the light look hot: a coloured streak 2.5 thick inside the glow layer, then a
// white core 1 thick, inset by a tenth of the length at each end. For x 4 to 52 the core runs from
// 8.8 to 47.2, leaving pure colour at the tips.
void glowStreak(cairo_t* cr, double x0, double x1, double y, const Color& c) {
  glowLayer(cr, 3, 1.0, [&](cairo_t* l) { streak(l, x0, x1, y, 2.5, c, 1.0); });
  streak(cr, x0 + (x1 - x0) * 0.1, x1 - (x1 - x0) * 0.1, y, 1.0, kWhite, 0.9);
}

// Fills the path the caller has just built and uses it up, since cairo_fill clears the path. A
// caller that wants to stroke or fill the same outline again must rebuild it, or call
// cairo_stroke_preserve beforehand. The stops are in the coordinates of the current transform,
// like the path.
void fillLinear(cairo_t* cr, double x0, double y0, double x1, double y1,
                std::initializer_list<std::pair<double, Color>> stops) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  for (const auto& [offset, color] : stops) addStop(p, offset, color);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  // The context holds its own reference to the source pattern, so dropping ours here leaves no
  // leak and no dangling source.
  cairo_pattern_destroy(p);
}

// ---- logo and title ---------------------------------------------------------

void paintMorwick(cairo_t* cr, int) {
  const double cx = 108, cy = 50, r = 34;
  auto hexagon = [&](cairo_t* c, double radius) {
    // The corners start at 30 degrees and step by 60, which puts one corner straight down at (108,
    // 84) and one straight up at (108, 16) for radius 34, with upright sides left and right.
    for (int i = 0; i < 6; ++i) {
      const double a = kTau * i / 6 + M_PI / 6;
      const double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
      if (i == 0)
        cairo_move_to(c, x, y);
      else
        cairo_line_to(c, x, y);
    }
    cairo_close_path(c);
  };
  // A faint disc of light behind the emblem.
  softDot(cr, cx, cy, r * 1.5, kBlue, 0.35);
  glowLayer(cr, 5, 1.4, [&](cairo_t* l) {
    hexagon(l, r);
    cairo_set_line_width(l, 4);
    setSource(l, kViolet);
    cairo_stroke(l);
  });
  hexagon(cr, r);
  cairo_set_line_width(cr, 3);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The gradient runs from cy - r to cy + r, exactly the height between the top and bottom
  // corners, so white sits on the upper point and violet on the lower one.
  cairo_pattern_t* ring = cairo_pattern_create_linear(0, cy - r, 0, cy + r);
  addStop(ring, 0, kWhite);
  addStop(ring, 0.5, rgb(0xB6A4FF));
  addStop(ring, 1, kViolet);
  cairo_set_source(cr, ring);
  cairo_stroke(cr);
  cairo_pattern_destroy(ring);
  hexagon(cr, r - 6);
  cairo_set_line_width(cr, 1);
  setSource(cr, kCyan, 0.6);
  cairo_stroke(cr);

  // The "M": two peaks drawn as one stroke.
  auto mark = [&](cairo_t* c) {
    // The path stays open, because closing it would draw a line across the feet of the letter. The
    // valley stops at cy + 4, below the middle but above the feet.
    cairo_move_to(c, cx - 17, cy + 14);
    cairo_line_to(c, cx - 17, cy - 14);
    cairo_line_to(c, cx, cy + 4);
    cairo_line_to(c, cx + 17, cy - 14);
    cairo_line_to(c, cx + 17, cy + 14);
  };
  glowLayer(cr, 4, 1.5, [&](cairo_t* l) {
    mark(l);
    cairo_set_line_width(l, 7);
    cairo_set_line_join(l, CAIRO_LINE_JOIN_MITER);
    setSource(l, kBlue);
    cairo_stroke(l);
  });
  mark(cr);
  cairo_set_line_width(cr, 5);
  // The ring left round joins set on this context, so the peaks need mitered joins set again to
  // come out sharp. The square caps lengthen each leg by half the line width: the feet at y 64
  // reach 66.5.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
  cairo_pattern_t* m = cairo_pattern_create_linear(0, cy - 14, 0, cy + 14);
  addStop(m, 0, kWhite);
  addStop(m, 1, kCyan);
  cairo_set_source(cr, m);
  cairo_stroke(cr);
  cairo_pattern_destroy(m);

  selectFont(cr, 30);
  LetterStyle style = coldLetters();
  style.letterSpacing = 1.5;
  // The same letter spacing goes into the size fitting and, through the style, into the drawing.
  // If only one of them changed, the size would be fitted to a different text width than the one
  // painted.
  glowText(cr, "Morwick", cx, 116, fitFontSize(cr, "Morwick", 176, 30, style.letterSpacing), style);
}

void paintTitel(cairo_t* cr, int) {
  const double cx = 108;
  LetterStyle big = violetLetters();
  big.glowRadius = 6;
  glowText(cr, "Veltrane 2", cx, 50, fitFontSize(cr, "Veltrane 2", 200, 42), big);
  glowStreak(cr, 14, 202, 80, kCyan);
  softDot(cr, cx, 80, 10, kWhite, 0.8);
  LetterStyle sub = coldLetters();
  sub.letterSpacing = 4;
  sub.glowRadius = 4;
  glowText(cr, "TESSARIL", cx, 106, 22, sub);
}

// ---- menu entries, brackets and cursor ----------------------------------------

void paintEntry(cairo_t* cr, const std::string& text) {
  // Fitting to 104 around x 60 keeps the word between 8 and 112 of the 120-wide picture, so long
  // entries shrink instead of being cut off.
  const double size = fitFontSize(cr, text, 104, 28);
  glowText(cr, text, 60, 38, size, coldLetters());
  streak(cr, 14, 106, 60, 1.2, kCyan, 0.55);
}

// The left bracket "[" in its 40 x 100 box; the right one is its mirror.
void bracketPath(cairo_t* cr) {
  // The outline is symmetric about y 50: 4 pairs with 96, 11 with 89, 14 with 86. Move a point on
  // one arm and its partner on the other must move too. The upright bar lies between x 5 and 17.
  cairo_move_to(cr, 10, 4);
  cairo_line_to(cr, 36, 4);
  cairo_line_to(cr, 38, 8);
  cairo_line_to(cr, 38, 11);
  cairo_line_to(cr, 19, 11);
  cairo_line_to(cr, 17, 14);
  cairo_line_to(cr, 17, 86);
  cairo_line_to(cr, 19, 89);
  cairo_line_to(cr, 38, 89);
  cairo_line_to(cr, 38, 92);
  cairo_line_to(cr, 36, 96);
  cairo_line_to(cr, 10, 96);
  cairo_line_to(cr, 5, 90);
  cairo_line_to(cr, 5, 10);
  cairo_close_path(cr);
}

void paintBracket(cairo_t* cr, bool right) {
  if (right) {
    // Together these two calls map x to 40 - x, so the outer edge at 5 lands on 35. The
    // translation has to come first; scaling first would push the bracket out of the picture to
    // the left. Everything below can then use the left bracket's coordinates, and its gradients
    // are mirrored along with it.
    cairo_translate(cr, 40, 0);
    cairo_scale(cr, -1, 1);
  }
  glowLayer(cr, 4, 0.9, [](cairo_t* l) {
    bracketPath(l);
    setSource(l, kBlue);
    cairo_fill(l);
  });
  bracketPath(cr);
  cairo_set_line_width(cr, 1.4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  setSource(cr, rgb(0x05081A, 0.9));
  // The preserved path is filled next, which covers the inner half of this 1.4 stroke and leaves a
  // dark edge 0.7 wide outside the metal.
  cairo_stroke_preserve(cr);
  fillLinear(cr, 5, 0, 38, 0,
             {{0, rgb(0xA9BAF0)}, {0.3, rgb(0x6A7EC0)}, {0.6, rgb(0x34427E)}, {1, rgb(0x1C2450)}});
  // Vertical sheen so the bar reads as metal rather than paint.
  bracketPath(cr);
  // The light fades out a fifth of the way down, at about y 22, and the shade begins at about y
  // 78. Between them the sheen is fully transparent, so the sideways metal gradient shows
  // unchanged.
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, 4, 0, 96);
  addStop(sheen, 0, kWhite, 0.35);
  addStop(sheen, 0.2, kWhite, 0.0);
  addStop(sheen, 0.8, kDeep, 0.0);
  addStop(sheen, 1, kDeep, 0.45);
  cairo_set_source(cr, sheen);
  cairo_fill(cr);
  rimLight(cr, bracketPath, Color{1, 1, 1, 0.55}, 1.0, 1.0);
  // Glowing channel down the bar and lights at the arm tips.
  glowLayer(
      cr, 2.5, 1.5,
      [](cairo_t* l) {
        // The channel spans x 9.5 to 12.5 and is centred on 11, the middle of the 5 to 17 bar, as
        // is the thinner white core drawn afterwards. The glow is added to the metal, so it
        // brightens the bar rather than covering it.
        roundedRect(l, 9.5, 18, 3, 64, 1.5);
        setSource(l, kCyan);
        cairo_fill(l);
      },
      CAIRO_OPERATOR_ADD);
  roundedRect(cr, 10.2, 20, 1.6, 60, 0.8);
  setSource(cr, kWhite, 0.95);
  cairo_fill(cr);
  // 7.5 and 92.5 are the middles of the two arms, which span y 4 to 11 and 89 to 96.
  for (double y : {7.5, 92.5}) softDot(cr, 33, y, 3.5, kCyan, 0.9);
}

// The tip is at the left, at x + 2, and the tail ends at x + 35. With the largest shift of 3 used
// by the caller, the tail reaches 38 and stays inside the 40-wide picture.
void arrowPath(cairo_t* cr, double x) {
  cairo_move_to(cr, x + 2, 10);
  cairo_line_to(cr, x + 15, 2);
  cairo_line_to(cr, x + 15, 7);
  cairo_line_to(cr, x + 33, 7);
  cairo_line_to(cr, x + 35, 10);
  cairo_line_to(cr, x + 33, 13);
  cairo_line_to(cr, x + 15, 13);
  cairo_line_to(cr, x + 15, 18);
  cairo_close_path(cr);
}

// Loops over 8 patterns: the arrow nudges towards the entry and back while a
// highlight runs along it to the tip.
void paintPfeil(cairo_t* cr, int pattern) {
  // Pattern 0 gives x 3 and full brightness, pattern 4 gives x 0 and brightness 0.5. The cosine
  // would be back at its start at pattern 8, so the step from 7 to 0 is no larger than its
  // neighbours and the loop has no jump.
  const double phase = pattern / 8.0;
  const double x = 1.5 + 1.5 * std::cos(kTau * phase);
  const double bright = 0.75 + 0.25 * std::cos(kTau * phase);
  auto path = [x](cairo_t* c) { arrowPath(c, x); };
  glowLayer(cr, 3, 0.8 + 0.5 * bright, [&](cairo_t* l) {
    path(l);
    setSource(l, kBlue);
    cairo_fill(l);
  });
  path(cr);
  setSource(cr, rgb(0x05081A, 0.85));
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  fillLinear(cr, 0, 2, 0, 18, {{0, kWhite}, {0.45, mix(kCyan, kWhite, 0.3 * bright)}, {1, kBlue}});
  // The running highlight, clipped to the arrow.
  cairo_save(cr);
  path(cr);
  cairo_clip(cr);
  // The highlight starts beyond the tail and moves left to the tip: its centre is at 41 for
  // pattern 0, at 18 for pattern 4 and at about 5.6 for pattern 7. Adding x makes it travel with
  // the nudging arrow.
  const double hx = x + 38 - 40 * phase;
  cairo_pattern_t* sweep = cairo_pattern_create_linear(hx - 8, 0, hx + 8, 0);
  addStop(sweep, 0, kWhite, 0);
  addStop(sweep, 0.5, kWhite, 0.8);
  addStop(sweep, 1, kWhite, 0);
  cairo_set_source(cr, sweep);
  // Painting floods the whole clip, but beyond 8 units either side of hx the gradient continues
  // its transparent end stops, so just the band shows. The clip must be undone before the rim
  // light is drawn.
  cairo_paint(cr);
  cairo_pattern_destroy(sweep);
  cairo_restore(cr);
  rimLight(cr, path, Color{1, 1, 1, 0.6}, 0, 1);
}

// Marker over the chosen option: a light bar with a notch pointing down.
void paintLock(cairo_t* cr, int) {
  // The two streaks stop at 52 and 68, the upper corners of the notch, and lie symmetrically about
  // x 60, the middle of the 120-wide picture.
  glowStreak(cr, 4, 52, 12, kCyan);
  glowStreak(cr, 68, 116, 12, kCyan);
  auto notch = [](cairo_t* c) {
    cairo_move_to(c, 52, 7);
    cairo_line_to(c, 68, 7);
    cairo_line_to(c, 60, 22);
    cairo_close_path(c);
  };
  glowLayer(cr, 3.5, 1.5, [&](cairo_t* l) {
    notch(l);
    setSource(l, kBlue);
    cairo_fill(l);
  });
  notch(cr);
  fillLinear(cr, 0, 7, 0, 22, {{0, kWhite}, {1, kCyan}});
}

// ---- head-up display ---------------------------------------------------------

// A glass tube of light filling the picture's width; only the vertical
// profile carries detail, because the game stretches these bars sideways.
void tube(cairo_t* cr, double w, double top, double bottom, const Color& glow, const Color& light,
          const Color& mid, const Color& dark, double glowStrength) {
  // Half the height as corner radius gives fully round ends. The reflection near the top is sized
  // from the height as well: a tube from 8 to 22 gets a white strip about 2.5 high, starting at
  // about y 10 and inset 5.6 at each end.
  const double h = bottom - top;
  glowLayer(cr, 3, glowStrength, [&](cairo_t* l) {
    roundedRect(l, 2, top, w - 4, h, h / 2);
    setSource(l, glow);
    cairo_fill(l);
  });
  roundedRect(cr, 2, top, w - 4, h, h / 2);
  fillLinear(cr, 0, top, 0, bottom, {{0, light}, {0.35, mid}, {1, dark}});
  roundedRect(cr, 2 + h * 0.4, top + h * 0.14, w - 4 - h * 0.8, h * 0.18, h * 0.09);
  setSource(cr, kWhite, 0.7);
  cairo_fill(cr);
}

void paintMegaauf(cairo_t* cr, int) {
  tube(cr, 100, 8, 22, kViolet, rgb(0xA08CFF), rgb(0x5233D0), rgb(0x1C0F5A), 0.7);
}

void paintMega(cairo_t* cr, int) {
  tube(cr, 100, 6, 24, rgb(0x9A70FF), kWhite, rgb(0x9FDFFF), rgb(0x6A3CFF), 1.8);
  // The upper part of this tube is nearly white, so light lettering would vanish on it. The word
  // is therefore dark with a white glow, and has no outline.
  LetterStyle dark;
  dark.top = rgb(0x2A1880);
  dark.bottom = rgb(0x140A50);
  dark.glow = kWhite;
  dark.glowStrength = 0.6;
  dark.glowRadius = 2;
  dark.edgeWidth = 0;
  dark.letterSpacing = 2;
  glowText(cr, "MEGA", 50, 15.5, 12, dark);
  for (double x : {8.0, 92.0}) softDot(cr, x, 15, 7, kWhite, 0.9);
}

void paintPowerBar(cairo_t* cr, int) {
  tube(cr, 150, 4, 16, kBlue, rgb(0xC8F4FF), rgb(0x3FA6FF), rgb(0x0B2F8A), 0.9);
}

void paintLicon(cairo_t* cr, int) {
  const double s = 0.36;
  softDot(cr, 15, 14.5, 14, kBlue, 0.35);
  // This shift cancels the scaled point (41, 25) of the fighter drawing, so that point lands on
  // (15, 14.5), the centre of the 30 x 29 picture. A new scale keeps the centring, because s is
  // used in both places.
  cairo_translate(cr, 15 - 41 * s, 14.5 - 25 * s);
  cairo_scale(cr, s, s);
  drawFighter(cr, 1.0);
}

// ---- shop ------------------------------------------------------------------

// A plate of dark blue metal with glowing rails along its long edges;
// `along` is the picture's long side, horizontal when `horizontal`.
void railPlate(cairo_t* cr, double along, bool horizontal) {
  if (!horizontal) {
    // Paint in the horizontal frame and turn it upright.
    cairo_translate(cr, 70, 0);
    // Along with the translation by 70, the quarter turn maps (x, y) to (70 - y, x). Length then
    // runs downwards, and the plate's upper edge at 16 becomes its right edge at x 54. The
    // transform is left on the context when the function returns.
    cairo_rotate(cr, M_PI / 2);
  }
  // The plate is centred on 35, half of the 70-unit short side, and leaves 16 units on either side
  // for the glow of the rails to spread into.
  const double top = 16, bottom = 54;
  cairo_rectangle(cr, 0, top, along, bottom - top);
  fillLinear(cr, 0, top, 0, bottom,
             {{0, rgb(0x1D2C66)}, {0.3, rgb(0x101A44)}, {0.75, rgb(0x0A1030)}, {1, rgb(0x141E4A)}});
  // Grooves with tick marks.
  for (double y : {22.0, 48.0}) {
    cairo_rectangle(cr, 0, y - 0.5, along, 1);
    setSource(cr, rgb(0x3A58B0, 0.6));
    cairo_fill(cr);
    // Ticks sit at 20, 60, 100 and so on, short of the end: 20 per groove on the 800 plate and 10
    // on the 400 one.
    for (double x = 20; x < along; x += 40) {
      cairo_rectangle(cr, x - 0.5, y - 2.5, 1, 5);
      setSource(cr, rgb(0x4A68C0, 0.45));
      cairo_fill(cr);
    }
  }
  // Rails.
  glowLayer(cr, 3.5, 1.3, [&](cairo_t* l) {
    for (double y : {top, bottom}) {
      cairo_rectangle(l, 0, y - 1.5, along, 3);
    }
    setSource(l, kBlue);
    cairo_fill(l);
  });
  for (double y : {top, bottom}) {
    cairo_rectangle(cr, 0, y - 1, along, 2);
    // Each rail gets its own fill, because the gradient spans just that rail's two units. The glow
    // pass has one flat colour and can fill both at once.
    fillLinear(cr, 0, y - 1, 0, y + 1, {{0, kWhite}, {1, kCyan}});
  }
  // Running lights in the middle channel.
  for (double x = 50; x < along; x += 100) softDot(cr, x, 35, 4, kCyan, 0.7);
}

void paintBalkenO(cairo_t* cr, int) {
  railPlate(cr, 800, true);
  // Clear the plate behind the heading so it stands on its own.
  cairo_save(cr);
  // The box is centred on (101, 35), where the heading goes. It also covers the running lights at
  // x 50 and 150, which would otherwise shine through the letters.
  roundedRect(cr, 26, 24, 150, 22, 4);
  setSource(cr, rgb(0x03050F));
  cairo_fill(cr);
  cairo_restore(cr);
  LetterStyle style = coldLetters();
  style.letterSpacing = 6;
  glowText(cr, "SHOP", 101, 35, 20, style);
}

void paintBalkenR(cairo_t* cr, int) {
  // The plate leaves its quarter turn on the context, so the matrix has to be reset before the
  // cap, whose coordinates are upright picture pixels. Without the reset the cap would be turned
  // along with the plate.
  railPlate(cr, 400, false);
  // Close the lower end with a lit cap so the bar does not just stop.
  cairo_identity_matrix(cr);
  glowLayer(cr, 3, 1.2, [](cairo_t* l) {
    cairo_rectangle(l, 15, 392, 40, 3);
    setSource(l, kBlue);
    cairo_fill(l);
  });
  // The cap runs from x 14 to 56, two units wider than the plate on each side, and ends exactly at
  // the picture's lower edge, 400.
  cairo_rectangle(cr, 14, 393, 42, 7);
  fillLinear(cr, 0, 393, 0, 400, {{0, kIce}, {0.4, rgb(0x3A58B0)}, {1, rgb(0x101A44)}});
  softDot(cr, 35, 396, 5, kWhite, 0.9);
}

void paintBuyItem(cairo_t* cr, void (*icon)(cairo_t*, double, double, double),
                  const std::string& label) {
  roundedRect(cr, 2, 2, 76, 49, 6);
  fillLinear(cr, 0, 2, 0, 51, {{0, rgb(0x17225A)}, {1, rgb(0x060A20)}});
  // Filling used up the path, so the outline is built again for the border.
  roundedRect(cr, 2, 2, 76, 49, 6);
  cairo_set_line_width(cr, 1.2);
  setSource(cr, rgb(0x3C64D0, 0.9));
  cairo_stroke(cr);
  softDot(cr, 40, 19, 22, kBlue, 0.25);
  // The icon gets its centre and size: 30 units around y 19 reach down to about 34, which leaves
  // room for the label centred on 42.
  icon(cr, 40, 19, 30);
  LetterStyle style = coldLetters();
  style.glowRadius = 2.5;
  style.edgeWidth = 1.0;
  glowText(cr, label, 40, 42, fitFontSize(cr, label, 68, 11), style);
}

void paintBuySelect(cairo_t* cr, int) {
  // Three pixels of frame; the item shows through the middle.
  auto frame = [](cairo_t* c) {
    roundedRect(c, 0, 0, 86, 59, 7);
    roundedRect(c, 3, 3, 80, 53, 5);
    // With the even-odd rule the inner rectangle, lying inside the outer one, becomes a hole; the
    // default winding rule would fill the middle too. The hole measures 80 x 53, the size of an
    // item picture, so both must change together. The rule belongs to the context, so it is set
    // along with the path.
    cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
  };
  glowLayer(cr, 3, 0.8, [&](cairo_t* l) {
    frame(l);
    setSource(l, kCyan);
    cairo_fill(l);
  });
  frame(cr);
  fillLinear(cr, 0, 0, 0, 59, {{0, kWhite}, {0.5, kCyan}, {1, kBlue}});
  // Brighter corners.
  for (double x : {0.0, 86.0})
    for (double y : {0.0, 59.0}) softDot(cr, x == 0 ? 4 : 82, y == 0 ? 4 : 55, 7, kWhite, 0.9);
}

void paintMessage(cairo_t* cr, const std::string& text, const LetterStyle& style) {
  // Starting at 6 with at most 188 units of text ends at 194, which leaves the same margin of 6 at
  // both ends of the 200-wide picture.
  glowText(cr, text, 6, 15, fitFontSize(cr, text, 188, 19), style, 0);
}

// The hangar floor the shop fighter lands on; the pad is where it settles
// (x 50..170, bottom edge 133 in this picture).
void paintShop(cairo_t* cr, int) {
  const double w = 800, h = 200, deck = 128;
  // Back wall, fading in from the top.
  cairo_rectangle(cr, 0, 0, w, deck);
  cairo_pattern_t* wall = cairo_pattern_create_linear(0, 0, 0, deck);
  addStop(wall, 0, rgb(0x0A1030, 0));
  addStop(wall, 0.45, rgb(0x0A1030, 0.85));
  addStop(wall, 1, rgb(0x111A44, 1));
  cairo_set_source(cr, wall);
  cairo_fill(cr);
  cairo_pattern_destroy(wall);
  for (double x = 40; x < w; x += 160) {
    // Pillars with a lit edge.
    cairo_rectangle(cr, x, 20, 18, deck - 20);
    cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + 18, 0);
    addStop(p, 0, rgb(0x5A6CA8));
    addStop(p, 0.3, rgb(0x2A3670));
    addStop(p, 1, rgb(0x0C1230));
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // The wall's blue is laid over the pillar's top, opaque at y 20 and clear by y 60, so the
    // pillar emerges from the wall instead of starting with a hard edge. It has to follow the
    // pillar's own fill.
    cairo_pattern_t* fade = cairo_pattern_create_linear(0, 20, 0, 60);
    addStop(fade, 0, rgb(0x0A1030, 1));
    addStop(fade, 1, rgb(0x0A1030, 0));
    cairo_set_source(cr, fade);
    cairo_rectangle(cr, x, 20, 18, 40);
    cairo_fill(cr);
    cairo_pattern_destroy(fade);
    softDot(cr, x + 9, 92, 5, kCyan, 0.8);
  }
  // Light strip along the wall.
  glowLayer(cr, 4, 1.0, [&](cairo_t* l) {
    cairo_rectangle(l, 0, 104, w, 3);
    setSource(l, kBlue);
    cairo_fill(l);
  });
  cairo_rectangle(cr, 0, 104.5, w, 1.5);
  setSource(cr, kCyan, 0.8);
  cairo_fill(cr);

  // Deck in perspective.
  cairo_rectangle(cr, 0, deck, w, h - deck);
  fillLinear(cr, 0, deck, 0, h, {{0, rgb(0x2A3874)}, {0.25, rgb(0x17204C)}, {1, rgb(0x05081A)}});
  cairo_save(cr);
  cairo_rectangle(cr, 0, deck, w, h - deck);
  cairo_clip(cr);
  const double vanishX = 400, vanishY = deck - 260;
  // Each floor line runs from (x, h) towards the vanishing point at (400, -132) and is cut off at
  // the deck's back edge. By similar triangles its distance from x 400 shrinks there to 260/332: a
  // line from x 96 ends near 162. The loop starts well outside the picture because a line meeting
  // the back edge at x 0 comes from about -111 at the front. The clip trims the excess.
  for (double x = -800; x <= 1600; x += 64) {
    cairo_move_to(cr, vanishX + (x - vanishX) * (deck - vanishY) / (h - vanishY), deck);
    cairo_line_to(cr, x, h);
  }
  cairo_set_line_width(cr, 1);
  setSource(cr, rgb(0x5A78D0, 0.28));
  cairo_stroke(cr);
  // The gaps between these fractions grow from 0.12 to 0.3 of the deck's depth, so the cross lines
  // spread towards the viewer.
  for (double t : {0.12, 0.3, 0.55, 0.85}) {
    const double y = deck + (h - deck) * t;
    cairo_rectangle(cr, 0, y, w, 1);
    setSource(cr, rgb(0x5A78D0, 0.22));
    cairo_fill(cr);
  }
  cairo_restore(cr);
  // The deck's front lip.
  glowLayer(cr, 3, 1.0, [&](cairo_t* l) {
    cairo_rectangle(l, 0, deck - 1, w, 3);
    setSource(l, kBlue);
    cairo_fill(l);
  });
  cairo_rectangle(cr, 0, deck - 0.5, w, 1.5);
  setSource(cr, kIce);
  cairo_fill(cr);

  // Landing pad: glowing rings with hazard marks.
  const double padX = 110, padY = 137;
  // A unit circle is stretched into the ellipse, and the scale is undone before the caller
  // strokes. The path survives the restore, so the line keeps an even width; stroked under the
  // scale, it would be far thicker at the sides. The previous path must be used up first, since
  // cairo_arc connects to any current point.
  auto ellipse = [&](cairo_t* c, double rx, double ry) {
    cairo_save(c);
    cairo_translate(c, padX, padY);
    cairo_scale(c, rx, ry);
    cairo_arc(c, 0, 0, 1, 0, kTau);
    cairo_restore(c);
  };
  ellipse(cr, 70, 9);
  setSource(cr, rgb(0x0A1236, 0.9));
  cairo_fill(cr);
  glowLayer(cr, 3, 1.4, [&](cairo_t* l) {
    ellipse(l, 68, 8.5);
    cairo_set_line_width(l, 2.5);
    setSource(l, kCyan);
    cairo_stroke(l);
  });
  ellipse(cr, 68, 8.5);
  cairo_set_line_width(cr, 1.2);
  setSource(cr, kIce);
  cairo_stroke(cr);
  ellipse(cr, 46, 5.5);
  cairo_set_line_width(cr, 1);
  setSource(cr, kCyan, 0.7);
  cairo_stroke(cr);
  for (int i = 0; i < 12; ++i) {
    // The half step puts the first mark at 15 degrees, so none falls on an axis of the ellipse.
    // The radii 57 and 7 lie midway between the inner ring (46, 5.5) and the outer ring (68, 8.5).
    const double a = kTau * (i + 0.5) / 12;
    const double x = padX + 57 * std::cos(a), y = padY + 7 * std::sin(a);
    softDot(cr, x, y, 2.5, rgb(0xFFC060), 0.9);
  }
  // Floodlight pools on the deck.
  for (double x = 49; x < w; x += 160) softDot(cr, x, 150, 40, kBlue, 0.18);
}

void paintGKampf(cairo_t* cr, int) {
  // Nose to the left: the shop fighter flies in from the right.
  cairo_translate(cr, 108, 0);
  // The negative x scale mirrors the fighter: x becomes 108 - 1.2x. Its point (41, 25) lands on
  // (58.8, 30), close to the middle of the 120 x 60 picture.
  cairo_scale(cr, -1.2, 1.2);
  drawFighter(cr, 0.85);
}

void paintBackGame(cairo_t* cr, int) {
  auto button = [](cairo_t* c) { roundedRect(c, 3, 3, 84, 34, 9); };
  glowLayer(cr, 3, 1.0, [&](cairo_t* l) {
    button(l);
    cairo_set_line_width(l, 2);
    setSource(l, kBlue);
    cairo_stroke(l);
  });
  button(cr);
  fillLinear(cr, 0, 3, 0, 37, {{0, rgb(0x3A4EA8)}, {0.5, rgb(0x1A2568)}, {1, rgb(0x0A1034)}});
  rimLight(cr, button, Color{1, 1, 1, 0.35}, 0, 1.5);
  cairo_set_line_width(cr, 1.2);
  cairo_pattern_t* edge = cairo_pattern_create_linear(0, 3, 0, 37);
  addStop(edge, 0, kIce);
  addStop(edge, 1, kBlue);
  // The outline is built once more because the fill consumed it. The edge is stroked after the rim
  // light so that it lies on top.
  button(cr);
  cairo_set_source(cr, edge);
  cairo_stroke(cr);
  cairo_pattern_destroy(edge);
  // A small arrow back, then the word.
  cairo_move_to(cr, 12, 20);
  cairo_line_to(cr, 21, 13);
  cairo_line_to(cr, 21, 27);
  cairo_close_path(cr);
  fillLinear(cr, 0, 13, 0, 27, {{0, kWhite}, {1, kCyan}});
  LetterStyle style = coldLetters();
  style.glowRadius = 3;
  glowText(cr, "Back", 53, 20, 18, style);
}

// ---- score screen -----------------------------------------------------------

void paintExtro(cairo_t* cr, int) {
  const double cx = 49, cy = 36;
  auto starPath = [&](cairo_t* c, double outer, double inner) {
    // Ten points at 36-degree steps start straight up, with even ones on the outer radius and odd
    // ones on the inner. For 18 and 7.5 the first is (49, 18) and the second about (53.4, 29.9).
    for (int i = 0; i < 10; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 5;
      const double r = i % 2 == 0 ? outer : inner;
      if (i == 0)
        cairo_move_to(c, cx + r * std::cos(a), cy + r * std::sin(a));
      else
        cairo_line_to(c, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(c);
  };
  softDot(cr, cx, cy, 40, kViolet, 0.35);
  glowLayer(cr, 4, 1.3, [&](cairo_t* l) {
    cairo_arc(l, cx, cy, 28, 0, kTau);
    cairo_set_line_width(l, 3);
    setSource(l, kViolet);
    cairo_stroke(l);
  });
  cairo_arc(cr, cx, cy, 28, 0, kTau);
  cairo_set_line_width(cr, 2);
  setSource(cr, rgb(0xC8BAFF));
  cairo_stroke(cr);
  cairo_arc(cr, cx, cy, 23, 0, kTau);
  cairo_set_line_width(cr, 0.8);
  setSource(cr, kCyan, 0.6);
  cairo_stroke(cr);
  glowLayer(cr, 4, 1.2, [&](cairo_t* l) {
    starPath(l, 19, 8);
    setSource(l, rgb(0xE08A1C));
    cairo_fill(l);
  });
  starPath(cr, 18, 7.5);
  // The small inner circle is shifted up and left, which moves the white spot off centre and makes
  // the star look domed. The outer radius equals the star's, so the darkest gold falls at the
  // tips.
  cairo_pattern_t* gold = cairo_pattern_create_radial(cx - 3, cy - 5, 1, cx, cy, 18);
  addStop(gold, 0, kWhite);
  addStop(gold, 0.45, rgb(0xFFD37A));
  addStop(gold, 1, rgb(0xC07A1A));
  cairo_set_source(cr, gold);
  cairo_fill(cr);
  cairo_pattern_destroy(gold);
  LetterStyle style = violetLetters();
  style.letterSpacing = 2;
  style.glowRadius = 4;
  glowText(cr, "SCORE", cx, 80, fitFontSize(cr, "SCORE", 86, 17, style.letterSpacing), style);
}

void paintScoreLabel(cairo_t* cr, const std::string& text, int icon) {
  hudPanel(cr, 100, 40);
  // The number is the row in the label table of AddInterfacePictures: 0 money, 1 energy, 2 mega, 3
  // total. Any other value also gets the equals sign, but the gold text further down is tied to
  // exactly 3.
  switch (icon) {
    case 0: {
      LetterStyle coin = goldLetters();
      coin.glowRadius = 3;
      glowText(cr, "$", 20, 20, 22, coin);
      break;
    }
    case 1:
      iconEnergy(cr, 20, 20, 24);
      break;
    case 2:
      iconMega(cr, 20, 20, 24);
      break;
    default: {
      LetterStyle sum = goldLetters();
      sum.glowRadius = 3;
      glowText(cr, "=", 20, 20, 24, sum);
      break;
    }
  }
  const LetterStyle style = icon == 3 ? goldLetters() : coldLetters();
  glowText(cr, text, 36, 20, fitFontSize(cr, text, 58, 15), style, 0);
}

void add(RecipeList& out, const char* name, int w, int h,
         std::function<void(cairo_t*, int)> paint) {
  // The 1 is the number of patterns; an animated picture has to be pushed directly with its own
  // count. The painter is stored rather than run here, so whatever it captures must outlive this
  // call.
  out.push_back({name, w, h, 1, std::move(paint)});
}

}  // namespace

void AddInterfacePictures(RecipeList& out) {
  add(out, "Morwick", 216, 144, paintMorwick);
  add(out, "Titel", 216, 144, paintTitel);
  const char* entries[][2] = {{"Start", "Start"},      {"Option", "Option"},      {"Exit", "Exit"},
                              {"Easy", "Easy"},        {"Normal", "Normal"},      {"Hard", "Hard"},
                              {"Soundon", "Sound on"}, {"Soundoff", "Sound off"}, {"Back", "Back"}};
  for (const auto& entry : entries) {
    // The lambda captures its own copy of the text, so the stored painter doesn't depend on this
    // loop's variables.
    const std::string text = entry[1];
    add(out, entry[0], 120, 80, [text](cairo_t* cr, int) { paintEntry(cr, text); });
  }
  add(out, "Lock", 120, 30, paintLock);
  add(out, "Megaauf", 100, 30, paintMegaauf);
  add(out, "Mega", 100, 30, paintMega);
  add(out, "PowerBar", 150, 20, paintPowerBar);
  add(out, "Licon", 30, 29, paintLicon);
  add(out, "BalkenO", 800, 70, paintBalkenO);
  add(out, "BalkenR", 70, 400, paintBalkenR);

  struct Item {
    const char* name;
    void (*icon)(cairo_t*, double, double, double);
    const char* label;
  };
  const Item items[] = {
      {"MiniGunBuy", iconMinigun, "Minigun"}, {"Laserbuy", iconLaser, "Laser"},
      {"MisselBuy", iconMissile, "Missile"},  {"MegaBuy", iconMega, "Mega"},
      {"BuyPower", iconEnergy, "Energy"},     {"NextLev", iconNextLevel, "Next level"}};
  for (const Item& item : items) {
    const std::string label = item.label;
    // The function pointer is copied out, because the table is local and a captured reference to
    // the item would dangle once this function returns.
    auto icon = item.icon;
    add(out, item.name, 80, 53, [icon, label](cairo_t* cr, int) { paintBuyItem(cr, icon, label); });
  }
  add(out, "Cost", 49, 16, [](cairo_t* cr, int) {
    LetterStyle style = coldLetters();
    style.glowRadius = 2;
    style.edgeWidth = 1;
    glowText(cr, "Cost", 24.5, 8, 12, style);
  });
  const char* messages[][2] = {{"UMiniGun", "Minigun upgrade"}, {"ULaser", "Laser upgrade"},
                               {"UMissel", "Missile upgrade"},  {"UMega", "Mega weapon"},
                               {"UPower", "Energy upgrade"},    {"MaxUpg", "Maximum reached"},
                               {"NoMoney", "Not enough money"}};
  for (const auto& message : messages) {
    // Being a std::string, the name is compared by its characters below; comparing the raw
    // pointers from the table would test addresses instead.
    const std::string name = message[0];
    const std::string text = message[1];
    const LetterStyle style = name == "NoMoney"  ? warnLetters()
                              : name == "MaxUpg" ? goldLetters()
                                                 : coldLetters();
    add(out, message[0], 200, 30,
        [text, style](cairo_t* cr, int) { paintMessage(cr, text, style); });
  }
  add(out, "Extro", 98, 93, paintExtro);
  const char* labels[][2] = {
      {"Points", "Money"}, {"PowerP", "Energy"}, {"MegaP", "Mega"}, {"Total", "Total"}};
  // The index does double duty as the icon selector, so reordering the rows would give labels the
  // wrong symbols.
  for (int i = 0; i < 4; ++i) {
    const std::string text = labels[i][1];
    add(out, labels[i][0], 100, 40, [text, i](cairo_t* cr, int) { paintScoreLabel(cr, text, i); });
  }

  add(out, "Seite1", 40, 100, [](cairo_t* cr, int) { paintBracket(cr, false); });
  add(out, "Seite2", 40, 100, [](cairo_t* cr, int) { paintBracket(cr, true); });
  // The count of 8 must agree with the divisor in paintPfeil, or the movement would no longer
  // close into a loop.
  out.push_back({"Pfeil", 40, 20, 8, paintPfeil});
  add(out, "GameOver", 230, 66, [](cairo_t* cr, int) {
    LetterStyle style;
    style.top = kWhite;
    style.bottom = rgb(0xC4A8FF);
    style.glow = rgb(0x9A2CFF);
    style.edge = rgb(0x2A0F6A);
    style.edgeWidth = 2.2;
    style.glowRadius = 6;
    style.letterSpacing = 2;
    glowText(cr, "GAME OVER", 115, 33, fitFontSize(cr, "GAME OVER", 200, 40, style.letterSpacing),
             style);
  });
  // The painter repeats this size as its own w and h, so a new size has to be entered in both
  // places.
  add(out, "Shop", 800, 200, paintShop);
  add(out, "GKampf", 120, 60, paintGKampf);
  add(out, "BuySelect", 86, 59, paintBuySelect);
  add(out, "BackGame", 90, 40, paintBackGame);
}
