// The sixteen enemy craft and their shots. Every craft faces left, towards
// the player; exhausts stream out to the right. Gun muzzles sit where the
// game spawns the shots (for example Gegner4 fires from 7 and 60 below its
// top edge), so the shots visibly leave the barrels.
#include <algorithm>
#include <cmath>

#include "enemy_art.h"
#include "paint.h"

namespace {

using namespace paint::enemy;

// Base colours for this file's hulls; the painters derive their darker and lighter parts from them
// with Darker and Lighter, so one change here recolours a whole craft. They sit in an unnamed
// namespace: bosses.cpp has its own kSteel, kGunmetal, kEmerald and kBlackRed with other values,
// and a change here does not reach the bosses.
const Color kCrimson = Rgb(0xc42330);
const Color kOlive = Rgb(0x6f8f2c);
const Color kOrange = Rgb(0xe06a1c);
const Color kMaroon = Rgb(0x7c1c26);
const Color kLime = Rgb(0x6cc232);
const Color kAmber = Rgb(0xe8a225);
const Color kEmerald = Rgb(0x1c9a6a);
const Color kYellow = Rgb(0xf2c230);
const Color kGunmetal = Rgb(0x5a5358);
const Color kWine = Rgb(0x8e1f3c);
const Color kCopper = Rgb(0xb0582c);
const Color kForest = Rgb(0x3c6e34);
const Color kBronze = Rgb(0xb98232);
const Color kBlackRed = Rgb(0x5a161c);
const Color kToxic = Rgb(0xa4c41e);
const Color kBrick = Rgb(0x86301e);
const Color kSteel = Rgb(0x6a6470);

// Gegner1: red swept-wing fighter, the most common sight.
void PaintGegner1(cairo_t* cr, int pattern) {
  const double pulse = LoopPulse(pattern, 4);
  // Drawn before the hull, so that the hull covers the root of the flame and only the part behind
  // the tail shows.
  Exhaust(cr, 51, 20, 10 + 2 * pulse, 3.2, kFire, 0.75 + 0.25 * pulse);
  const double axis = 20;
  for (double side : {-1.0, 1.0}) {
    // Maps a point given for the upper half to either side of the axis. With side -1 the height
    // comes back unchanged, with +1 it becomes 2 * axis - y: a wing point at y 4 stays at 4 above
    // and lands at 36 below. Coordinates are therefore written once, for the top wing. The other
    // painters' w works the same way around their own axis.
    auto w = [&](double x, double y) { return Pt{x, axis + side * (axis - y)}; };
    Hull(cr, {w(22, 17), w(39, 4), w(47, 2), w(50, 4), w(45, 16)}, Darker(kCrimson, 0.25),
         side < 0 ? 2 : 17, side < 0 ? 17 : 38);
    // Wing-tip lights blink in turn.
    const double blink = LoopPulse(pattern, 4, side < 0 ? 0 : 0.5);
    // The third argument of LoopPulse shifts the lower light by half a loop, so one tip is bright
    // while the other is dim. The added 0.35 keeps the dim one faintly lit.
    Glow(cr, 47.5, axis + side * (axis - 3.3), 3.2, 3.2, kHotRed, 0.35 + 0.6 * blink);
  }
  // The fuselage comes after the wings because it hides their roots: the wings end at y 16 to 17
  // and 23 to 24, inside the body's 13 to 27.
  Hull(cr, MirrorY({{1, 20}, {10, 16.5}, {26, 13.5}, {44, 13}, {52, 15}, {54, 20}}, axis), kCrimson,
       13, 27, 0.6);
  Seam(cr, 30, 14.5, 30, 25.5, 0.45);
  Seam(cr, 36, 20, 52, 20, 0.3);
  Dome(cr, 19, 18.6, 5.5, 2.6, Rgb(0xffb030), 0.3);
}

// Gegner2: olive manta that drifts towards the middle.
void PaintGegner2(cairo_t* cr, int) {
  const double axis = 20;
  Exhaust(cr, 51, 15.5, 5, 1.8, kGreenGlow, 0.7);
  Exhaust(cr, 51, 24.5, 5, 1.8, kGreenGlow, 0.7);
  // The list gives the top half from nose to tail, and both its ends lie on the axis, so the
  // mirrored half joins without a gap. The wing tip at 0.8 reappears at 39.2, which is why the
  // shading runs from 1 to 39.
  Hull(cr,
       MirrorY(
           {{2, 20}, {7, 14}, {17, 8}, {31, 3}, {46, 0.8}, {41, 7}, {49, 11}, {53, 15}, {53, 20}},
           axis),
       kOlive, 1, 39, 0.75);
  // Raised spine with its own shading.
  Hull(cr, MirrorY({{8, 20}, {18, 15.5}, {36, 15}, {48, 17}, {48, 20}}, axis),
       Lighter(kOlive, 0.12), 15, 25, 0.8);
  Seam(cr, 24, 9, 40, 6.5, 0.35);
  Seam(cr, 24, 31, 40, 33.5, 0.35);
  Seam(cr, 30, 15.5, 30, 24.5, 0.4);
  Dome(cr, 17, 20, 4.4, 3.3, Rgb(0xff6a20), 0.45);
}

// Gegner3: slim orange rocket with a flickering engine.
void PaintGegner3(cairo_t* cr, int pattern) {
  const double axis = 18;
  // Uneven steps instead of a smooth LoopPulse, so the flame stutters. One value drives both
  // length and opacity: 1.0 gives a flame of 10 at full strength, 0.7 one of 9.1 at 0.7. The
  // modulo keeps the index inside the four entries.
  const double flicker[4] = {1.0, 0.78, 0.92, 0.7};
  Exhaust(cr, 40, axis, 7 + 3 * flicker[pattern % 4], 4, kYellowGlow, flicker[pattern % 4]);
  for (double side : {-1.0, 1.0}) {
    auto w = [&](double x, double y) { return Pt{x, axis + side * (axis - y)}; };
    Hull(cr, {w(27, 14), w(36, 3), w(41, 2), w(40, 14)}, Darker(kOrange, 0.3), side < 0 ? 2 : 14,
         side < 0 ? 14 : 34);
    // Small nose fins. Like the tail fins, they end inside the outline of the body drawn below,
    // which hides their inner edges.
    Hull(cr, {w(9, 16), w(14, 10), w(17, 10), w(18, 16)}, Darker(kOrange, 0.3), side < 0 ? 10 : 16,
         side < 0 ? 16 : 26);
  }
  Hull(cr, MirrorY({{1, 18}, {7, 15.5}, {20, 13.5}, {38, 13.5}, {42, 15}, {42, 18}}, axis), kOrange,
       13, 23, 0.5);
  Seam(cr, 24, 14.5, 24, 21.5, 0.4);
  Seam(cr, 33, 14.5, 33, 21.5, 0.4);
  Dome(cr, 11, 17, 3.6, 1.8, Rgb(0x70ff50), 0.25);
}

// Gegner4: glowing core between two gun pods (muzzles 10 and 63 down).
void PaintGegner4(cairo_t* cr, int pattern) {
  const double pulse = LoopPulse(pattern, 4);
  // Centre lines of the barrels, not shot positions. The G4S picture is 6 high, so a shot whose
  // top edge is at 7 or 60 has its middle at 10 or 63. Moving a pod means moving the game's spawn
  // point by the same amount.
  const double pods[2] = {10, 63};
  // Struts first, the pods and core cover their ends.
  for (double py : pods) {
    // One strut runs from 10 to 34, the other from 34 to 63. Sorting the ends keeps y0 above y1
    // for both, as the shading range passed to Hull expects top before bottom.
    const double y0 = std::min(py, 34.0), y1 = std::max(py, 34.0);
    Hull(cr, {{29, y0}, {39, y0}, {41, y1}, {27, y1}}, Darker(kMaroon, 0.2), y0, y1);
  }
  for (double py : pods) {
    Exhaust(cr, 52, py, 9 + 2 * pulse, 2.6, kFire, 0.7 + 0.3 * pulse);
    Barrel(cr, 1, py, 12, 3.2, kSteel);
    // Mirrored about the pod's own centre line py, not about the craft's middle, so the pod stays
    // symmetrical round its barrel wherever it is placed. Coming after Barrel, it also covers the
    // barrel's rear end.
    Hull(cr,
         MirrorY({{9, py}, {13, py - 4}, {30, py - 5}, {50, py - 4}, {54, py - 2}, {54, py}}, py),
         kMaroon, py - 5, py + 5, 0.5);
    Seam(cr, 22, py - 4, 22, py + 4, 0.4);
    Seam(cr, 40, py - 4, 40, py + 4, 0.4);
    Glow(cr, 17, py - 1, 3, 2, kHotRed, 0.6);
  }
  // Armoured shell around the core with vents that let the light out.
  EllipsePath(cr, 34, 36.5, 15, 14);
  HullStyle shell;
  shell.base = Darker(kMaroon, 0.1);
  // ShadeHull works on the path left by EllipsePath, so the path has to be built first. The two
  // numbers are the top and bottom of the shape, here 36.5 minus and plus 14, rounded outwards.
  ShadeHull(cr, shell, 22, 51);
  // The order of layers makes the core look deep: a wide halo on the shell, a dark disc punched
  // into it, then the bright core inside the disc. Drawn last, the halo would wash out the dark
  // rim.
  Glow(cr, 30, 36.5, 13 + 2 * pulse, 13 + 2 * pulse, kFire, 0.35 + 0.25 * pulse, 0.2);
  EllipsePath(cr, 30, 36.5, 8, 8);
  SetColor(cr, Rgb(0x1a0606));
  cairo_fill(cr);
  Glow(cr, 30, 36.5, 7.5, 7.5, Mix(kFire, kYellowGlow, pulse), 0.85 + 0.15 * pulse);
  Highlight(cr, 27, 26, 6, 2.5, 0.35);
}

// Gegner5: lime orb with a spinning ring of blades and a red eye.
void PaintGegner5(cairo_t* cr, int pattern) {
  const double cx = 25, cy = 25;
  const int blades = 6;
  // One loop turns the ring by one blade spacing, 60 degrees, or 15 degrees per pattern. The
  // blades are identical, so after the fourth pattern the ring looks just as it did in the first
  // and the loop has no jump. Changing the number of blades keeps this true.
  const double spin = LoopPhase(pattern, 4) * 2 * kPi / blades;
  for (int i = 0; i < blades; ++i) {
    const double a = spin + i * 2 * kPi / blades;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a);
    // A curved blade, swept against the spin.
    cairo_move_to(cr, 11, -3.5);
    cairo_curve_to(cr, 17, -4.5, 22, -1, 23.5, 3.5);
    cairo_curve_to(cr, 20, 2, 16, 2.5, 11, 4);
    cairo_close_path(cr);
    // cairo_restore brings back the old transform but keeps the path, which is already rotated.
    // Shading after it means the gradient is not turned with the blade, so the light falls from
    // the same direction on all six. Moving ShadeHull above this line would make the highlights
    // spin.
    cairo_restore(cr);
    HullStyle bs;
    bs.base = kLime;
    bs.rim = 0.6;
    // The range covers the whole ring, not a single blade: the tips reach about 23.8 from the
    // centre at 25, so from about 1.2 to 48.8. A blade is therefore lighter or darker according to
    // where it stands in the turn.
    ShadeHull(cr, bs, 1, 49);
  }
  EllipsePath(cr, cx, cy, 14, 14);
  HullStyle body;
  body.base = Darker(kLime, 0.45);
  ShadeHull(cr, body, 11, 39);
  EllipsePath(cr, cx, cy, 9.5, 9.5);
  HullStyle inner;
  inner.base = Darker(kLime, 0.15);
  inner.rim = 0.5;
  ShadeHull(cr, inner, 15, 35);
  const double pulse = LoopPulse(pattern, 4);
  Dome(cr, cx - 3, cy, 4.6, 4.6, Rgb(0xe8202a), 0.4 + 0.4 * pulse);
}

// Gegner6: amber pincer with a rapid-fire gun in each claw (muzzles 5 and 47 down).
void PaintGegner6(cairo_t* cr, int) {
  const double axis = 26;
  Exhaust(cr, 55, 21, 5, 2, kFire, 0.8);
  Exhaust(cr, 55, 31, 5, 2, kFire, 0.8);
  // The guns lie 21 above and below the axis at 26, matching the claws, which are mirrored about
  // the same axis. If one gun moves alone, its barrel no longer sits in the tip of its claw.
  const double guns[2] = {5, 47};
  for (int k = 0; k < 2; ++k) {
    const double side = k == 0 ? -1.0 : 1.0;
    auto w = [&](double x, double y) { return Pt{x, axis + side * (axis - y)}; };
    // Barrel before claw: the claw starts at x 8 and covers the end of the barrel, leaving the
    // muzzle at the left edge free.
    Barrel(cr, 0, guns[k], 10, 2.6, kSteel);
    Hull(cr, {w(8, 2), w(18, 1.5), w(32, 6), w(44, 16), w(34, 20), w(24, 11), w(14, 9), w(8, 8.5)},
         kAmber, k == 0 ? 1 : 31, k == 0 ? 20 : 51, 0.35);
    Glow(cr, 12, guns[k], 2.5, 2, kHotRed, 0.7);
  }
  Hull(cr, MirrorY({{16, 26}, {22, 19}, {36, 14}, {50, 15}, {57, 19}, {57, 26}}, axis),
       Darker(kAmber, 0.12), 14, 38, 0.7);
  Seam(cr, 38, 15, 38, 37, 0.4);
  Seam(cr, 46, 26, 56, 26, 0.35);
  Dome(cr, 25, 26, 4.5, 4, Rgb(0x40e050), 0.45);
}

// Gegner7: emerald crescent whose horns point back; a hot core in the hollow.
void PaintGegner7(cairo_t* cr, int pattern) {
  const double pulse = LoopPulse(pattern, 4);
  const double axis = 22;
  Glow(cr, 40, axis, 11 + 2 * pulse, 8 + pulse, kFire, 0.45 + 0.3 * pulse, 0.3);
  // Both halves are written out here, without MirrorY. The points pair up as y and 44 - y, for
  // example 11 with 33 and 0.8 with 43.2, so a change to one needs the same change to its partner
  // or the crescent becomes lopsided. The point at 20, 22 is the bottom of the hollow.
  Hull(cr,
       {{3, 22},
        {7, 11},
        {16, 4},
        {30, 0.8},
        {46, 1.5},
        {55, 5},
        {42, 7},
        {26, 12},
        {20, 22},
        {26, 32},
        {42, 37},
        {55, 39},
        {46, 42.5},
        {30, 43.2},
        {16, 40},
        {7, 33}},
       kEmerald, 1, 43, 0.6);
  Seam(cr, 11, 12, 18, 18, 0.4);
  Seam(cr, 11, 32, 18, 26, 0.4);
  for (double side : {-1.0, 1.0}) {
    const double blink = LoopPulse(pattern, 4, side < 0 ? 0 : 0.5);
    Glow(cr, 51, axis + side * 18.3, 3.4, 2.6, kGreenGlow, 0.35 + 0.6 * blink);
  }
  // The core floats in the hollow of the crescent.
  EllipsePath(cr, 32, axis, 7, 7);
  HullStyle ring;
  ring.base = kGunmetal;
  ShadeHull(cr, ring, 15, 29);
  Glow(cr, 32, axis, 5.5, 5.5, Mix(kFire, kYellowGlow, pulse), 0.9);
  Dome(cr, 11, axis, 3.2, 3.8, Rgb(0xffa020), 0.3);
}

// Gegner8: a small, fast yellow needle.
void PaintGegner8(cairo_t* cr, int) {
  const double axis = 10;
  // Starts at x 24, under the hull that ends at 26, so no gap shows at the nozzle. With a length
  // of 11 it reaches 35, just inside the picture's width of 36.
  Exhaust(cr, 24, axis, 11, 2.6, kFire, 0.9);
  for (double side : {-1.0, 1.0}) {
    auto w = [&](double x, double y) { return Pt{x, axis + side * (axis - y)}; };
    Hull(cr, {w(12, 8.5), w(20, 1.5), w(24, 1.2), w(23, 8.5)}, Darker(kYellow, 0.35),
         side < 0 ? 1 : 8, side < 0 ? 9 : 19);
  }
  Hull(cr, MirrorY({{0.5, 10}, {8, 8}, {20, 7}, {26, 8.2}, {26, 10}}, axis), kYellow, 7, 13, 0.4);
  Dome(cr, 10, 9.4, 3, 1.3, Rgb(0xff4020), 0.3);
}

// Gegner9: slow heavy gunship with a big bow cannon and three engines.
void PaintGegner9(cairo_t* cr, int) {
  const double axis = 35;
  for (double ey : {21.0, 35.0, 49.0}) Exhaust(cr, 109, ey, 11, 4.2, kFire, 0.85);
  // Engine block.
  for (double ey : {21.0, 35.0, 49.0}) {
    Hull(cr, {{96, ey - 5.5}, {110, ey - 4.5}, {110, ey + 4.5}, {96, ey + 5.5}},
         Darker(kGunmetal, 0.15), ey - 5.5, ey + 5.5);
    // A bright strip over the rear edge of the block stands for the hot nozzle. It has to follow
    // the block, which would otherwise hide it.
    cairo_rectangle(cr, 108, ey - 3.5, 2, 7);
    SetColor(cr, Rgb(0xffc060));
    cairo_fill(cr);
  }
  Barrel(cr, 0, axis, 26, 7, kSteel);
  Hull(cr, {{4, 31}, {14, 30}, {14, 40}, {4, 39}}, Darker(kSteel, 0.1), 30, 40);
  // Main hull: blunt armoured wedge.
  Hull(cr,
       MirrorY({{14, 35}, {16, 24}, {30, 14}, {58, 10}, {84, 9}, {98, 12}, {100, 20}, {100, 35}},
               axis),
       kGunmetal, 9, 61, 0.15);
  // Bridge superstructure.
  Hull(cr, {{46, 11}, {54, 3}, {80, 2}, {88, 10}}, Lighter(kGunmetal, 0.08), 2, 11, 0.3);
  for (int i = 0; i < 5; ++i) {
    // The windows run from x 58 to 80 and stay inside the bridge, which at this height is about 34
    // wide. More windows or a wider step need a longer bridge.
    Glow(cr, 58 + i * 5.5, 6.5, 2.2, 1.3, kYellowGlow, 0.8, 0.6);
  }
  // Red warning band and plating.
  cairo_save(cr);
  // Repeats the main hull's points and its smoothing of 0.15. Both copies must stay equal: if the
  // hull changes alone, plating and band spill over its edge or stop short of it.
  SmoothPath(
      cr,
      MirrorY({{14, 35}, {16, 24}, {30, 14}, {58, 10}, {84, 9}, {98, 12}, {100, 20}, {100, 35}},
              axis),
      0.15);
  cairo_clip(cr);
  Plates(cr, 14, 9, 100, 61, 5, 4, 0x6e9);
  // The gradient is 8 high but the rectangle below is 6, so the band is cut off at three quarters
  // of the way and does not reach its darkest shade. The rectangle is wider than the hull on
  // purpose, as the clip trims it.
  cairo_pattern_t* band = cairo_pattern_create_linear(0, 40, 0, 48);
  AddStop(band, 0, Lighter(kCrimson, 0.2));
  AddStop(band, 1, Darker(kCrimson, 0.4));
  cairo_rectangle(cr, 0, 40, 120, 6);
  cairo_set_source(cr, band);
  cairo_fill(cr);
  // cairo_set_source takes its own reference, so this releases ours; without it the pattern would
  // leak.
  cairo_pattern_destroy(band);
  cairo_restore(cr);
  // From here on the clip is gone, so the seams must end on the outline by themselves. The heights
  // are those of the hull points at the same x and their mirror images: at x 30 the point at 14
  // gives 56, at 58 it is 10 and 60, at 84 it is 9 and 61.
  Seam(cr, 30, 14, 30, 56, 0.45);
  Seam(cr, 58, 10, 58, 60, 0.45);
  Seam(cr, 84, 9, 84, 61, 0.45);
  Seam(cr, 32, 26, 96, 26, 0.3);
  for (double x : {40.0, 70.0, 90.0}) {
    Glow(cr, x, 53, 1.8, 1.8, kHotRed, 0.8);
  }
  Dome(cr, 24, 30, 5, 3.4, Rgb(0xff5020), 0.5);
  Highlight(cr, 50, 13, 18, 2, 0.25);
}

// Gegner10: wine-red forward-swept X with a gun pod at each front wing tip.
void PaintGegner10(cairo_t* cr, int) {
  const double axis = 36;
  Exhaust(cr, 63, axis, 7, 3.5, kFire, 0.9);
  const double guns[2] = {9, 63};
  for (int k = 0; k < 2; ++k) {
    const double side = k == 0 ? -1.0 : 1.0;
    auto w = [&](double x, double y) { return Pt{x, axis + side * (axis - y)}; };
    Hull(cr, {w(34, 31), w(16, 11), w(24, 6), w(34, 8), w(62, 31)}, Darker(kWine, 0.1),
         k == 0 ? 6 : 31, k == 0 ? 31 : 66);
    // Uses distances from the axis where the wing uses heights: 24 at x 27 means 12 on the upper
    // wing and 60 on the lower one.
    Seam(cr, 27, axis + side * 24, 47, axis + side * 7, 0.35);
    Barrel(cr, 0, guns[k], 10, 3, kSteel);
    Hull(cr,
         MirrorY({{8, guns[k]}, {11, guns[k] - 3.5}, {28, guns[k] - 3.5}, {30, guns[k]}}, guns[k]),
         Darker(kWine, 0.3), guns[k] - 3.5, guns[k] + 3.5, 0.4);
    Glow(cr, 27, guns[k], 3, 2.5, kGreenGlow, 0.8);
  }
  Hull(cr, MirrorY({{14, 36}, {24, 30.5}, {46, 28}, {62, 30}, {65, 36}}, axis), kWine, 28, 44, 0.6);
  Seam(cr, 46, 29, 46, 43, 0.4);
  Seam(cr, 54, 36, 64, 36, 0.3);
  Dome(cr, 28, 34.8, 6, 2.8, Rgb(0x60ff60), 0.4);
}

// Gegner11: copper hammerhead with a turret on its back and one on its belly.
void PaintGegner11(cairo_t* cr, int pattern) {
  const double axis = 28;
  const double pulse = LoopPulse(pattern, 4);
  Exhaust(cr, 73, 22, 7 + pulse * 2, 2.6, kFire, 0.75 + 0.25 * pulse);
  Exhaust(cr, 73, 34, 7 + pulse * 2, 2.6, kFire, 0.75 + 0.25 * pulse);
  // Turret pylons and turrets at the top and bottom edges, where the shots leave.
  const double turrets[2] = {8, 48};
  for (double ty : turrets) {
    // The pylons run from the turret to the axis, sorted top to bottom as for the struts of
    // Gegner4. Their inner ends vanish under the body, and the turrets are drawn in a second loop
    // so that they cover the outer ends.
    const double y0 = std::min(ty, axis), y1 = std::max(ty, axis);
    Hull(cr, {{50, y0}, {60, y0}, {66, y1}, {48, y1}}, Darker(kCopper, 0.35), y0, y1);
  }
  for (double ty : turrets) {
    Barrel(cr, 41, ty, 14, 3.4, kSteel);
    EllipsePath(cr, 57, ty, 8, 6.5);
    HullStyle ts;
    ts.base = Darker(kCopper, 0.1);
    ShadeHull(cr, ts, ty - 6.5, ty + 6.5);
    Dome(cr, 58, ty - 0.5, 3.4, 2.8, Rgb(0x50f040),
         0.25 + 0.6 * LoopPulse(pattern, 4, ty > axis ? 0.5 : 0));
  }
  Hull(cr, MirrorY({{12, 28}, {18, 20}, {40, 17}, {66, 18}, {75, 21}, {75, 28}}, axis), kCopper, 17,
       39, 0.5);
  // The hammer: a tall armoured brow across the nose.
  Hull(cr, MirrorY({{2, 28}, {3, 14}, {7, 9}, {13, 9}, {18, 16}, {17, 28}}, axis),
       Lighter(kCopper, 0.1), 9, 47, 0.45);
  Seam(cr, 34, 18, 34, 38, 0.45);
  Seam(cr, 66, 19, 66, 37, 0.4);
  Seam(cr, 38, 28, 72, 28, 0.3);
  // Sensor slit in the hammer, sweeping a light up and down.
  cairo_rectangle(cr, 6.5, 14, 3, 28);
  SetColor(cr, Rgb(0x1a0a04));
  cairo_fill(cr);
  // Moves the light's centre between 16 and 40, which leaves 2 to spare at both ends of the slit
  // from 14 to 42. It returns along the same way, since the pulse rises and falls within the loop.
  const double scan = 16 + 24 * LoopPulse(pattern, 4);
  Glow(cr, 8, scan, 3.2, 4, kHotRed, 0.95);
  Dome(cr, 26, 23.5, 5, 2.4, Rgb(0xffb030), 0.3);
}

// Gegner12: forest-green gun platform hovering on jets above and below.
void PaintGegner12(cairo_t* cr, int) {
  const double axis = 40;
  // Hover jets point up and down from the pods.
  for (double side : {-1.0, 1.0}) {
    // Painted first, centred at 4 and 76. The pods begin at 5 and end at 75, so they hide the
    // inner half and just the outer part of each jet glows past them.
    Glow(cr, 58, axis + side * 36, 6, 5, kYellowGlow, 0.6, 0.5);
  }
  for (double side : {-1.0, 1.0}) {
    auto w = [&](double x, double y) { return Pt{x, axis + side * (axis - y)}; };
    Hull(cr, {w(36, 16), w(44, 5), w(72, 5), w(80, 14), w(72, 22)}, Darker(kForest, 0.15),
         side < 0 ? 5 : 22, side < 0 ? 22 : 75, 0.3);
    Seam(cr, 52, axis + side * 34, 52, axis + side * 22, 0.4);
    Glow(cr, 44, axis + side * 31, 2, 2, kHotRed, 0.9);
  }
  Barrel(cr, 0, axis, 30, 8, kSteel);
  Hull(cr, {{4, 35}, {12, 34}, {12, 46}, {4, 45}}, Darker(kSteel, 0.15), 34, 46);
  Hull(cr, MirrorY({{16, 40}, {22, 24}, {38, 16}, {66, 16}, {84, 24}, {89, 34}, {89, 40}}, axis),
       kForest, 16, 64, 0.25);
  // Orange and black hazard chevrons on the front armour.
  cairo_save(cr);
  // Must match the hull's points and smoothing just above. The clip is needed: the foremost
  // chevron starts at 22, 22, while the hull's edge there is at about 24.
  SmoothPath(cr,
             MirrorY({{16, 40}, {22, 24}, {38, 16}, {66, 16}, {84, 24}, {89, 34}, {89, 40}}, axis),
             0.25);
  cairo_clip(cr);
  for (int i = 0; i < 5; ++i) {
    const double x = 22 + i * 5;
    // Both rows are collected in one path and filled together after the loop. The lower row
    // mirrors the upper about the axis at 40: 22 becomes 58 and 26 becomes 54. With a step of 5
    // and a width of 2.5, neighbours do not overlap.
    PolyPath(cr, {{x, 22}, {x + 2.5, 22}, {x + 5.5, 26}, {x + 3, 26}});
    PolyPath(cr, {{x, 58}, {x + 2.5, 58}, {x + 5.5, 54}, {x + 3, 54}});
  }
  SetColor(cr, WithAlpha(kOrange, 0.85));
  cairo_fill(cr);
  cairo_restore(cr);
  EllipsePath(cr, 58, axis, 14, 14);
  HullStyle ring;
  ring.base = Darker(kForest, 0.3);
  ShadeHull(cr, ring, 26, 54);
  Glow(cr, 58, axis, 10, 10, kFire, 0.5, 0.2);
  Dome(cr, 58, axis, 7, 7, Rgb(0xff6a18), 0.6);
  Seam(cr, 76, 26, 76, 54, 0.4);
}

// Gegner13: bronze beetle that lays slow mines from a glowing belly bay.
void PaintGegner13(cairo_t* cr, int pattern) {
  const double pulse = LoopPulse(pattern, 4);
  Exhaust(cr, 63, 27, 7, 3.2, kFire, 0.8 + 0.2 * pulse);
  // Ventral fins.
  for (double x : {22.0, 46.0}) {
    // The fins start at 40, above the belly's lower edge, so that the belly covers their roots.
    Hull(cr, {{x - 6, 40}, {x + 4, 40}, {x + 8, 49}, {x + 2, 49}}, Darker(kBronze, 0.35), 40, 49);
  }
  // Belly.
  Hull(cr, {{4, 28}, {10, 22}, {60, 22}, {66, 28}, {60, 38}, {42, 44}, {22, 43}, {9, 37}},
       Lighter(kBronze, 0.05), 22, 44, 0.7);
  // Carapace with its segment ridges.
  Hull(cr,
       {{2, 26},
        {8, 14},
        {20, 6},
        {36, 2},
        {52, 5},
        {63, 14},
        {67, 24},
        {60, 27},
        {34, 28},
        {8, 28}},
       Darker(kBronze, 0.2), 2, 28, 0.6);
  for (double x : {20.0, 34.0, 48.0}) Seam(cr, x + 2, 4.5, x - 1, 26.5, 0.5);
  Highlight(cr, 34, 7, 16, 2, 0.35);
  // The bay, where the mines leave.
  EllipsePath(cr, 40, 33, 9, 5.5);
  SetColor(cr, Rgb(0x0c1406));
  cairo_fill(cr);
  Glow(cr, 40, 33, 9 + pulse, 6 + pulse, kGreenGlow, 0.6 + 0.35 * pulse, 0.6);
  // The rim is stroked after the glow, whose light spreads slightly beyond the bay, so a dark edge
  // still frames the opening.
  EllipsePath(cr, 40, 33, 9.5, 6);
  cairo_set_line_width(cr, 1.3);
  SetColor(cr, Darker(kBronze, 0.55));
  cairo_stroke(cr);
  // A beacon that turns on the hump.
  const double a = LoopPhase(pattern, 4) * 2 * kPi;
  // Sine moves the light sideways and cosine sets its width, which suggests a lamp turning round
  // an upright axis. Pattern 0 faces the viewer, at x 36 with half-width 4; pattern 1 is at x 40
  // with 2.5; pattern 2 is at the back, x 36 again but only 1 wide; pattern 3 is at x 32.
  Glow(cr, 36 + 4 * std::sin(a), 2.8, 2.5 + 1.5 * std::cos(a), 2, kHotRed, 0.9);
  Dome(cr, 10, 24, 3.2, 3.2, Rgb(0x60ff40), 0.35);
}

// Gegner14: black-red ram. It glows up, vent by vent, before it charges.
void PaintGegner14(cairo_t* cr, int pattern) {
  // The picture has six patterns, so 0 to 5 map to 0 to 1. The 5.0 forces a floating-point
  // division; with an integer 5, patterns 0 to 4 would be cold. This is a ramp rather than a loop,
  // and a change in the number of patterns needs a new divisor.
  const double heat = pattern / 5.0;  // 0 cold .. 1 white hot
  const double axis = 25;
  Exhaust(cr, 70, 19, 4 + 8 * heat, 2 + 2 * heat, kFire, 0.25 + 0.75 * heat);
  Exhaust(cr, 70, 31, 4 + 8 * heat, 2 + 2 * heat, kFire, 0.25 + 0.75 * heat);
  for (double side : {-1.0, 1.0}) {
    auto w = [&](double x, double y) { return Pt{x, axis + side * (axis - y)}; };
    Hull(cr, {w(30, 18), w(54, 2), w(64, 1), w(60, 10), w(66, 18)}, Darker(kBlackRed, 0.1),
         side < 0 ? 1 : 18, side < 0 ? 18 : 49);
  }
  // The horn.
  Hull(cr, MirrorY({{0, 25}, {12, 22.5}, {24, 20}, {24, 25}}, axis), Rgb(0x8a8088), 20, 30, 0.2);
  Hull(cr, MirrorY({{18, 25}, {26, 17}, {44, 13}, {64, 14}, {72, 18}, {72, 25}}, axis), kBlackRed,
       13, 37, 0.5);
  // Vents light up from the back to the front as the heat rises.
  for (int i = 0; i < 4; ++i) {
    const double x = 60 - i * 8;
    // Staggers the vents: each starts 0.8 later than the one behind it, and the clamp holds it
    // between off and full. In pattern 2 the heat is 0.4, so the values are 1.6, 0.8, 0 and -0.8,
    // giving one vent full, the next at 0.8 and two dark. In pattern 5 the foremost reaches 1.6
    // and is full as well.
    const double on = std::clamp(heat * 4 - i * 0.8, 0.0, 1.0);
    for (double side : {-1.0, 1.0}) {
      const double y = axis + side * 6;
      cairo_rectangle(cr, x - 2.5, y - 1, 5, 2);
      SetColor(cr, Mix(Rgb(0x200808), Rgb(0xffb060), on));
      cairo_fill(cr);
      Glow(cr, x, y, 4 + 2 * on, 2.5 + on, kHotRed, 0.15 + 0.8 * on);
    }
  }
  // The glow on the nose grows from 4 to 13 in half-width and its centre whitens with the heat, so
  // it stands out most just before the charge.
  Glow(cr, 22, axis, 4 + 9 * heat, 3 + 5 * heat, kHotRed, 0.2 + 0.8 * heat, heat);
  Dome(cr, 38, axis, 4.5, 3, Mix(Rgb(0x801010), Rgb(0xff6020), heat), 0.2 + 0.7 * heat);
}

// Gegner15: toxic spiked pod; its core throbs and the spikes turn.
void PaintGegner15(cairo_t* cr, int pattern) {
  const double cx = 25, cy = 25;
  const int spikes = 8;
  const double spin = LoopPhase(pattern, 4) * 2 * kPi / spikes;
  const double pulse = LoopPulse(pattern, 4);
  Glow(cr, cx, cy, 22, 22, kGreenGlow, 0.2 + 0.15 * pulse, 0);
  for (int i = 0; i < spikes; ++i) {
    const double a = spin + i * 2 * kPi / spikes;
    const double ca = std::cos(a), sa = std::sin(a);
    // Turns spike coordinates into picture coordinates: r runs outwards from the centre, t across
    // the spike. At angle 0 the tip at 23.5, 0 lies at 48.5, 25; at 90 degrees the corner at 10,
    // -4 lies at 29, 35. As the points are rotated here, cairo's transform stays untouched and the
    // shading is not turned.
    auto at = [&](double r, double t) { return Pt{cx + ca * r - sa * t, cy + sa * r + ca * t}; };
    PolyPath(cr, {at(10, -4), at(23.5, 0), at(10, 4)});
    HullStyle s;
    s.base = Lighter(kToxic, 0.1);
    s.rim = 0.6;
    s.outline_width = 0.7;
    ShadeHull(cr, s, 2, 48);
  }
  // The ball's radius of 13 hides the spikes' base corners, which are about 10.8 from the centre.
  EllipsePath(cr, cx, cy, 13, 13);
  HullStyle body;
  body.base = Darker(kToxic, 0.35);
  ShadeHull(cr, body, 12, 38);
  // Cracks in the shell let the core's light through.
  Glow(cr, cx, cy, 9 + pulse * 2, 9 + pulse * 2, kYellowGlow, 0.7 + 0.3 * pulse, 0.8);
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * kPi / 5 + 0.3;
    // The angles do not use spin, so the cracks stand still while the spikes turn. The outer end
    // is shifted by 0.25 radians to slant them, and move_to starts a new line for each, so one
    // stroke draws them all.
    cairo_move_to(cr, cx + std::cos(a) * 5, cy + std::sin(a) * 5);
    cairo_line_to(cr, cx + std::cos(a + 0.25) * 11, cy + std::sin(a + 0.25) * 11);
  }
  cairo_set_line_width(cr, 1.1);
  SetColor(cr, WithAlpha(Rgb(0xfff080), 0.5 + 0.4 * pulse));
  cairo_stroke(cr);
  Highlight(cr, cx - 4, cy - 6, 5, 2.5, 0.45);
}

// Gegner16: brick-red armoured block with a turbine behind a grille.
void PaintGegner16(cairo_t* cr, int pattern) {
  const double axis = 32;
  const double pulse = LoopPulse(pattern, 4);
  Exhaust(cr, 58, 18, 6, 3, kFire, 0.7 + 0.3 * pulse);
  Exhaust(cr, 58, 46, 6, 3, kFire, 0.7 + 0.3 * pulse);
  Hull(cr, MirrorY({{4, 32}, {6, 12}, {14, 4}, {50, 3}, {59, 8}, {60, 32}}, axis), kBrick, 3, 61,
       0.2);
  // Front shield plate.
  Hull(cr, MirrorY({{1, 32}, {3, 16}, {10, 8}, {16, 10}, {14, 32}}, axis), Lighter(kBrick, 0.15), 8,
       56, 0.3);
  // Gold trim.
  for (double y : {8.0, 56.0}) {
    cairo_rectangle(cr, 18, y - 1.2, 36, 2.4);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y - 1.2, 0, y + 1.2);
    AddStop(g, 0, Rgb(0xffe08a));
    AddStop(g, 1, Rgb(0x8a5a14));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
  Seam(cr, 18, 12, 18, 52, 0.45);
  Seam(cr, 52, 12, 52, 52, 0.45);
  // Turbine: four blades, a quarter of their spacing per pattern.
  const double tx = 35, ty = axis;
  EllipsePath(cr, tx, ty, 13, 13);
  SetColor(cr, Rgb(0x120604));
  cairo_fill(cr);
  Glow(cr, tx, ty, 12, 12, kFire, 0.45 + 0.3 * pulse, 0.2);
  // A quarter turn per loop is the spacing of four blades, so the last pattern leads back into the
  // first. The blades use the same order as in Gegner5: build the path rotated, restore, then
  // shade, so that the light stays fixed.
  const double spin = LoopPhase(pattern, 4) * kPi / 2;
  for (int i = 0; i < 4; ++i) {
    cairo_save(cr);
    cairo_translate(cr, tx, ty);
    cairo_rotate(cr, spin + i * kPi / 2);
    cairo_move_to(cr, 1.5, -2.5);
    cairo_curve_to(cr, 6, -4, 10, -2, 11.5, 1.5);
    cairo_line_to(cr, 1.5, 2.5);
    cairo_close_path(cr);
    cairo_restore(cr);
    HullStyle b;
    b.base = kSteel;
    b.rim = 0.5;
    ShadeHull(cr, b, ty - 12, ty + 12);
  }
  // A hub over the blade roots, which begin 1.5 from the centre and would otherwise show as loose
  // ends.
  EllipsePath(cr, tx, ty, 3, 3);
  SetColor(cr, Rgb(0xffd080));
  cairo_fill(cr);
  // Grille bars and rim.
  for (int i = -2; i <= 2; ++i) {
    cairo_move_to(cr, tx - 12, ty + i * 4.6);
    cairo_line_to(cr, tx + 12, ty + i * 4.6);
  }
  cairo_save(cr);
  EllipsePath(cr, tx, ty, 13, 13);
  cairo_clip(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.04, 0.75);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_new_path(cr);
  // With a width of 2 the rim covers radii 12.5 to 14.5 and so hides the edge of the dark disc at
  // 13.
  EllipsePath(cr, tx, ty, 13.5, 13.5);
  cairo_set_line_width(cr, 2);
  SetColor(cr, Lighter(kBrick, 0.3));
  cairo_stroke(cr);
  Dome(cr, 8, axis, 2.5, 6, Rgb(0xffa020), 0.35);
}

// --- Shots: small, bright, each kind its own colour and shape. ---

// A bolt: stretched coloured glow with a white-hot core towards its head on
// the left.
void Bolt(cairo_t* cr, double w, double h, Color c, double head) {
  // The halo fills the whole picture and fades to nothing at its border, so w and h must be the
  // size registered for the shot.
  Glow(cr, w * 0.5, h / 2, w * 0.5, h / 2, c, 0.95, 0);
  // The core is 0.34 of the width to either side of its centre, so its left edge lies at w * (head
  // - 0.22). For G4S that is about 1.1 of 14. A head below 0.22 would push the core out of the
  // picture.
  Glow(cr, w * (head + 0.12), h / 2, w * 0.34, h * 0.32, c, 1.0, 1.0);
}

void PaintG4S(cairo_t* cr, int) {
  Bolt(cr, 14, 6, kHotRed, 0.3);
}

void PaintG5S(cairo_t* cr, int) {
  Glow(cr, 6, 6, 6, 6, kGreenGlow, 0.9, 0.3);
  Glow(cr, 6, 6, 3.4, 3.4, kGreenGlow, 1.0, 1.0);
}

void PaintG6S(cairo_t* cr, int) {
  Glow(cr, 5, 2, 5, 2, kYellowGlow, 0.95, 0.6);
  cairo_move_to(cr, 1.5, 2);
  cairo_line_to(cr, 7, 2);
  cairo_set_line_width(cr, 1.2);
  // Round caps add half the line width at both ends, so the streak reaches from 0.9 to 7.6.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_source_rgba(cr, 1, 1, 0.9, 0.95);
  cairo_stroke(cr);
}

void PaintG7S(cairo_t* cr, int) {
  // A flat plasma chevron pointing left.
  Glow(cr, 9, 4, 7, 4, kFire, 0.7, 0);
  PolyPath(cr, {{1, 4}, {9, 0.6}, {15, 0.8}, {8, 4}, {15, 7.2}, {9, 7.4}});
  cairo_pattern_t* g = cairo_pattern_create_linear(1, 0, 15, 0);
  // White at the point, coloured after a third and fully transparent at 15, so the two trailing
  // arms dissolve instead of ending in hard corners.
  AddStop(g, 0, Color{1, 1, 0.9, 1});
  AddStop(g, 0.35, Rgb(0xff7040, 0.95));
  AddStop(g, 1, Rgb(0xff3020, 0));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  Glow(cr, 3.5, 4, 3, 2.2, kYellowGlow, 1.0, 1.0);
}

void PaintG9S(cairo_t* cr, int) {
  // A heavy fireball with a comet tail.
  Glow(cr, 13, 8, 11, 6, kFire, 0.8, 0.1);
  Glow(cr, 7, 8, 7, 7, kHotRed, 1.0, 0.2);
  Glow(cr, 6.5, 8, 4.5, 4.5, kYellowGlow, 1.0, 1.0);
}

void PaintG10S(cairo_t* cr, int) {
  // A glowing ring with a hot centre.
  Glow(cr, 6, 6, 6, 6, kGreenGlow, 0.5, 0);
  cairo_arc(cr, 6, 6, 3.8, 0, 2 * kPi);
  cairo_set_line_width(cr, 1.8);
  SetColor(cr, Rgb(0xc8ff70, 0.95));
  cairo_stroke(cr);
  Glow(cr, 6, 6, 2.4, 2.4, Rgb(0xffffff), 1.0, 1.0);
}

void PaintG11S(cairo_t* cr, int) {
  // Seeker: a four-pointed star round a red-hot centre.
  Glow(cr, 8, 8, 8, 8, kHotRed, 0.55, 0);
  // Without a current point the first line_to of the loop acts as a move_to, so the star does not
  // get a stray line from whatever was drawn before.
  cairo_new_sub_path(cr);
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    // Even steps are the four tips at 7.6, odd ones the notches at 2.4. The gradient below uses
    // the same 7.6, so the star is faintest at its tips.
    const double r = i % 2 ? 2.4 : 7.6;
    cairo_line_to(cr, 8 + std::cos(a) * r, 8 + std::sin(a) * r);
  }
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_radial(8, 8, 0, 8, 8, 7.6);
  AddStop(g, 0, Color{1, 1, 1, 1});
  AddStop(g, 0.35, Rgb(0xffa070));
  AddStop(g, 1, Rgb(0xff3020, 0.3));
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  Glow(cr, 8, 8, 3.5, 3.5, Rgb(0xff6040), 1.0, 1.0);
}

void PaintG12S(cairo_t* cr, int) {
  Bolt(cr, 20, 10, Rgb(0x50ff50), 0.28);
}

void PaintG13S(cairo_t* cr, int) {
  // A slow mine: dark spiked ball with a red light and a green halo.
  Glow(cr, 9, 9, 9, 9, kGreenGlow, 0.45, 0);
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    // Each spike is a triangle of its own, closed by the fill. Its base at radius 5 lies under the
    // ball of 5.5 drawn next.
    cairo_move_to(cr, 9 + std::cos(a - 0.3) * 5, 9 + std::sin(a - 0.3) * 5);
    cairo_line_to(cr, 9 + std::cos(a) * 8.5, 9 + std::sin(a) * 8.5);
    cairo_line_to(cr, 9 + std::cos(a + 0.3) * 5, 9 + std::sin(a + 0.3) * 5);
  }
  SetColor(cr, Rgb(0x8a9a80));
  cairo_fill(cr);
  EllipsePath(cr, 9, 9, 5.5, 5.5);
  HullStyle s;
  s.base = Rgb(0x4a5444);
  ShadeHull(cr, s, 3.5, 14.5);
  Glow(cr, 9, 9, 3, 3, kHotRed, 1.0, 0.9);
}

void PaintG15S(cairo_t* cr, int) {
  Glow(cr, 5, 5, 5, 5, kToxic, 0.85, 0.2);
  Glow(cr, 5, 5, 2.8, 2.8, kYellowGlow, 1.0, 1.0);
}

void PaintE1S(cairo_t* cr, int) {
  Bolt(cr, 20, 8, kFire, 0.3);
}

// Stores the painter as a plain function pointer, so painters share one signature and those with a
// single pattern leave the pattern number unnamed.
void Add(RecipeList& out, const char* name, int w, int h, int n, void (*painter)(cairo_t*, int)) {
  out.push_back(PictureRecipe{name, w, h, n, painter});
}

}  // namespace

// Appends to the list without clearing it. The last number is the count of patterns and has to
// agree with the painter: those that loop pass the same 4 to LoopPulse or LoopPhase or index a
// table of four. Width and height must likewise match the coordinates the painter uses, because
// the painters are not told the size.
void AddEnemyPictures(RecipeList& out) {
  Add(out, "Gegner1", 60, 40, 4, PaintGegner1);
  Add(out, "Gegner2", 56, 40, 1, PaintGegner2);
  Add(out, "Gegner3", 50, 36, 4, PaintGegner3);
  Add(out, "Gegner4", 64, 68, 4, PaintGegner4);
  Add(out, "Gegner5", 50, 50, 4, PaintGegner5);
  Add(out, "Gegner6", 60, 50, 1, PaintGegner6);
  Add(out, "Gegner7", 56, 44, 4, PaintGegner7);
  Add(out, "Gegner8", 36, 20, 1, PaintGegner8);
  Add(out, "Gegner9", 120, 70, 1, PaintGegner9);
  Add(out, "Gegner10", 70, 70, 1, PaintGegner10);
  Add(out, "Gegner11", 80, 56, 4, PaintGegner11);
  Add(out, "Gegner12", 90, 80, 1, PaintGegner12);
  Add(out, "Gegner13", 70, 50, 4, PaintGegner13);
  // Six patterns, numbered 0 to 5, which the painter divides by 5 to get its heat.
  Add(out, "Gegner14", 80, 50, 6, PaintGegner14);
  Add(out, "Gegner15", 50, 50, 4, PaintGegner15);
  Add(out, "Gegner16", 64, 64, 4, PaintGegner16);

  // For the bolts G4S, G12S and E1S the size appears twice, here and in the call to Bolt. Both
  // have to change together, or the glow is cut off or leaves a margin.
  Add(out, "G4S", 14, 6, 1, PaintG4S);
  Add(out, "G5S", 12, 12, 1, PaintG5S);
  Add(out, "G6S", 10, 4, 1, PaintG6S);
  Add(out, "G7S", 16, 8, 1, PaintG7S);
  Add(out, "G9S", 24, 16, 1, PaintG9S);
  Add(out, "G10S", 12, 12, 1, PaintG10S);
  Add(out, "G11S", 16, 16, 1, PaintG11S);
  Add(out, "G12S", 20, 10, 1, PaintG12S);
  Add(out, "G13S", 18, 18, 1, PaintG13S);
  Add(out, "G15S", 10, 10, 1, PaintG15S);
  Add(out, "E1S", 20, 8, 1, PaintE1S);
}
