// The three end bosses, the final boss's launched blades, the bonus carrier,
// the pickups it drops and the two explosions. Bosses face left like every
// enemy; their guns sit where the game spawns their shots (EndG1 fires from
// its top edge and 94 below it, EndGT leaves EndG3 from its middle).
#include <algorithm>
#include <cmath>

#include "enemy_art.h"
#include "paint.h"

namespace {

using namespace paint::enemy;

const Color kDarkCrimson = Rgb(0x8a1a22);
const Color kGunmetal = Rgb(0x57505a);
const Color kSteel = Rgb(0x6c6672);
const Color kEmerald = Rgb(0x1f8a5a);
const Color kJade = Rgb(0x2aa070);
const Color kBlackRed = Rgb(0x4a1014);
const Color kGold = Rgb(0xd8a030);

// Clip to an outline, run `paint`, drop the clip again.
template <typename Paint>
void Inside(cairo_t* cr, const std::vector<Pt>& outline, double smooth, Paint paint) {
  cairo_save(cr);
  if (smooth > 0) {
    SmoothPath(cr, outline, smooth);
  } else {
    PolyPath(cr, outline);
  }
  cairo_clip(cr);
  paint();
  cairo_restore(cr);
}

void Band(cairo_t* cr, double x, double y, double w, double h, Color c) {
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  AddStop(g, 0, Lighter(c, 0.3));
  AddStop(g, 1, Darker(c, 0.45));
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

// EndG1: crimson siege crab; two cannon arms reach forward to the top and
// bottom, a reactor eye burns in the middle.
void PaintEndG1(cairo_t* cr, int) {
  const double axis = 51;
  for (double ey : {34.0, 51.0, 68.0}) Exhaust(cr, 138, ey, 12, 4.5, kFire, 0.9);
  // Rear engine housing.
  Hull(cr, {{124, 26}, {140, 28}, {140, 74}, {124, 76}}, Darker(kGunmetal, 0.2), 26, 76);
  for (double ey : {34.0, 51.0, 68.0}) {
    cairo_rectangle(cr, 138, ey - 4, 2.5, 8);
    SetColor(cr, Rgb(0xffd080));
    cairo_fill(cr);
  }
  // Main carapace.
  const std::vector<Pt> body = MirrorY(
      {{14, 51}, {20, 38}, {36, 26}, {62, 18}, {96, 16}, {118, 20}, {130, 30}, {132, 51}}, axis);
  Hull(cr, body, kDarkCrimson, 16, 86, 0.35);
  Inside(cr, body, 0.35, [&] {
    Plates(cr, 14, 16, 134, 86, 5, 4, 0x0e1d61);
    for (double x : {44.0, 78.0, 108.0}) Seam(cr, x, 10, x + 4, 92, 0.45);
    Seam(cr, 30, 51, 132, 51, 0.25);
    Band(cr, 40, 60, 90, 4, Rgb(0x3a0c10));
    for (int i = 0; i < 6; ++i) Glow(cr, 52 + i * 12, 62, 2.4, 1.6, kYellowGlow, 0.8, 0.6);
  });
  // Bridge on the back.
  Hull(cr, {{68, 20}, {76, 10}, {104, 10}, {112, 18}}, Lighter(kDarkCrimson, 0.08), 10, 20, 0.3);
  for (int i = 0; i < 5; ++i) Glow(cr, 80 + i * 5.5, 14, 2, 1.2, kYellowGlow, 0.85, 0.6);
  const double guns[2] = {4, 98};
  for (int k = 0; k < 2; ++k) {
    const double side = k == 0 ? -1.0 : 1.0;
    const double gy = guns[k];
    auto w = [&](double x, double y) { return Pt{x, axis + side * (axis - y)}; };
    // Shoulder joining the cannon to the carapace.
    Hull(cr, {w(58, 8), w(94, 8), w(112, 26), w(66, 26)}, Darker(kDarkCrimson, 0.25),
         k == 0 ? 8 : 76, k == 0 ? 26 : 94, 0.15);
    Seam(cr, 76, axis + side * (axis - 10), 84, axis + side * (axis - 24), 0.45);
    Barrel(cr, 0, gy, 30, 5, kSteel);
    Hull(cr, MirrorY({{20, gy}, {24, gy - 5}, {84, gy - 5}, {92, gy - 2}, {92, gy}}, gy), kGunmetal,
         gy - 5, gy + 5, 0.3);
    for (double x : {34.0, 50.0, 66.0}) Seam(cr, x, gy - 4, x, gy + 4, 0.45);
    Glow(cr, 28, gy, 3.5, 3, kHotRed, 0.8);
    Band(cr, 72, gy - 1.3, 12, 2.6, kFire);
  }
  // The reactor eye.
  EllipsePath(cr, 42, axis, 15, 15);
  HullStyle socket;
  socket.base = kGunmetal;
  ShadeHull(cr, socket, 36, 66);
  EllipsePath(cr, 42, axis, 11, 11);
  SetColor(cr, Rgb(0x140404));
  cairo_fill(cr);
  Glow(cr, 42, axis, 16, 16, kFire, 0.45, 0.1);
  Glow(cr, 42, axis, 10, 10, kHotRed, 1.0, 0.75);
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    cairo_move_to(cr, 42 + std::cos(a) * 11.5, axis + std::sin(a) * 11.5);
    cairo_line_to(cr, 42 + std::cos(a) * 15, axis + std::sin(a) * 15);
  }
  cairo_set_line_width(cr, 1.6);
  SetColor(cr, Darker(kGunmetal, 0.5));
  cairo_stroke(cr);
  Highlight(cr, 37, 44, 4, 2.5, 0.5);
}

// EndG2: long jade battlecruiser; plasma emitters at 11 and 61 below its top,
// a seeker launcher in the middle of its bow.
void PaintEndG2(cairo_t* cr, int) {
  const double axis = 45;
  for (double ey : {30.0, 45.0, 60.0}) Exhaust(cr, 156, ey, 14, 4.5, kFire, 0.9);
  // Upper and lower wings, swept back.
  for (double side : {-1.0, 1.0}) {
    auto w = [&](double x, double y) { return Pt{x, axis + side * (axis - y)}; };
    Hull(cr, {w(70, 30), w(110, 2), w(140, 1), w(150, 8), w(130, 30)}, Darker(kEmerald, 0.25),
         side < 0 ? 1 : 30, side < 0 ? 30 : 89, 0.25);
    Seam(cr, 100, axis + side * (axis - 20), 140, axis + side * (axis - 8), 0.4);
    Glow(cr, 143, axis + side * (axis - 5), 3, 2.5, kHotRed, 0.9);
  }
  const std::vector<Pt> body =
      MirrorY({{22, 45}, {32, 34}, {60, 24}, {100, 20}, {140, 22}, {158, 28}, {160, 45}}, axis);
  Hull(cr, body, kJade, 20, 70, 0.35);
  Inside(cr, body, 0.35, [&] {
    Plates(cr, 22, 20, 162, 70, 6, 3, 0x0e1d62);
    for (double x : {60.0, 92.0, 124.0}) Seam(cr, x, 14, x, 76, 0.45);
    Band(cr, 60, 40, 100, 3, Rgb(0xc04018));
    Band(cr, 60, 48, 100, 3, Rgb(0xc04018));
  });
  // Command tower.
  Hull(cr, {{92, 22}, {102, 12}, {130, 12}, {138, 22}}, Lighter(kJade, 0.08), 12, 22, 0.3);
  for (int i = 0; i < 6; ++i) Glow(cr, 104 + i * 4.6, 16, 1.8, 1.2, kYellowGlow, 0.85, 0.6);
  // Forward emitter booms, one high and one low.
  const double emitters[2] = {11, 61};
  for (double ey : emitters) {
    const double y0 = std::min(ey, axis - 10), y1 = std::max(ey, axis - 10);
    if (ey < axis - 10) {
      Hull(cr, {{62, y0}, {84, y0}, {104, y1 + 2}, {76, y1 + 2}}, Darker(kEmerald, 0.3), y0, y1);
    }
    Hull(cr, MirrorY({{8, ey}, {14, ey - 5}, {70, ey - 4}, {84, ey - 1}, {84, ey}}, ey), kGunmetal,
         ey - 5, ey + 5, 0.3);
    for (double x : {30.0, 50.0}) Seam(cr, x, ey - 4, x, ey + 4, 0.45);
    Glow(cr, 9, ey, 9, 7, kGreenGlow, 0.5, 0.1);
    Dome(cr, 11, ey, 4.2, 4.2, Rgb(0x60e030), 0.8);
  }
  // Seeker launcher in the bow.
  EllipsePath(cr, 34, axis, 10, 8.5);
  HullStyle mount;
  mount.base = kGunmetal;
  ShadeHull(cr, mount, 36, 54);
  EllipsePath(cr, 31, axis, 5.5, 5.5);
  SetColor(cr, Rgb(0x160404));
  cairo_fill(cr);
  Glow(cr, 31, axis, 6, 6, kHotRed, 1.0, 0.8);
  Dome(cr, 54, 35, 6, 3, Rgb(0xffa028), 0.4);
}

// EndG3: the final fortress: an armoured sphere with a glowing maw in front,
// from which its blades are launched, and a molten core behind the plates.
void PaintEndG3(cairo_t* cr, int) {
  const double cx = 78, cy = 70;
  for (double ey : {52.0, 70.0, 88.0}) Exhaust(cr, 130, ey, 10, 4, kFire, 0.9);
  // Rear fins, top and bottom.
  for (double side : {-1.0, 1.0}) {
    auto w = [&](double x, double y) { return Pt{x, cy + side * (cy - y)}; };
    Hull(cr, {w(78, 20), w(112, 1), w(128, 2), w(126, 14), w(116, 34)}, Darker(kBlackRed, 0.1),
         side < 0 ? 1 : 34, side < 0 ? 34 : 139, 0.2);
    Glow(cr, 122, cy + side * (cy - 6), 3, 3, kHotRed, 0.9);
  }
  // Outer shell.
  EllipsePath(cr, cx, cy, 56, 56);
  HullStyle shell;
  shell.base = Rgb(0x6a1a1c);
  shell.gloss = 0.3;
  ShadeHull(cr, shell, 14, 126);
  // Molten seams between the armour plates.
  cairo_save(cr);
  EllipsePath(cr, cx, cy, 55, 55);
  cairo_clip(cr);
  for (int i = 0; i < 12; ++i) {
    const double a = i * kPi / 6 + kPi / 12;
    cairo_move_to(cr, cx + std::cos(a) * 30, cy + std::sin(a) * 30);
    cairo_line_to(cr, cx + std::cos(a) * 58, cy + std::sin(a) * 58);
  }
  cairo_set_line_width(cr, 3.2);
  SetColor(cr, Rgb(0xff6a18, 0.28));
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 1.1);
  SetColor(cr, Rgb(0xffb040, 0.85));
  cairo_stroke(cr);
  cairo_restore(cr);
  // Inner ring with the core.
  EllipsePath(cr, cx, cy, 30, 30);
  HullStyle ring;
  ring.base = kGunmetal;
  ShadeHull(cr, ring, 40, 100);
  EllipsePath(cr, cx, cy, 24, 24);
  SetColor(cr, Rgb(0x140404));
  cairo_fill(cr);
  Glow(cr, cx, cy, 26, 26, kFire, 0.5, 0.1);
  Glow(cr, cx, cy, 18, 18, Rgb(0xff5018), 1.0, 0.8);
  // The core's iris: rings of vents.
  for (int i = 0; i < 16; ++i) {
    const double a = i * kPi / 8;
    cairo_move_to(cr, cx + std::cos(a) * 19, cy + std::sin(a) * 19);
    cairo_line_to(cr, cx + std::cos(a) * 24, cy + std::sin(a) * 24);
  }
  cairo_set_line_width(cr, 1.6);
  SetColor(cr, Rgb(0x2a0a08, 0.9));
  cairo_stroke(cr);
  // Jaws around the maw on the left.
  for (double side : {-1.0, 1.0}) {
    auto w = [&](double x, double y) { return Pt{x, cy + side * (cy - y)}; };
    Hull(cr, {w(2, 52), w(10, 40), w(30, 30), w(48, 34), w(40, 48), w(20, 56), w(6, 58)}, kSteel,
         side < 0 ? 30 : 58, side < 0 ? 58 : 110, 0.4);
    for (int t = 0; t < 3; ++t) {
      const double x = 10 + t * 9;
      PolyPath(cr, {w(x, 56 - t), w(x + 5, 56 - t), w(x + 2.5, 62 - t)});
      SetColor(cr, Rgb(0xd8d0c0));
      cairo_fill(cr);
    }
  }
  // The maw: the blades leave from here.
  Glow(cr, 18, cy, 20, 12, kGreenGlow, 0.8, 0.5);
  Glow(cr, 12, cy, 8, 6, kGreenGlow, 1.0, 1.0);
  Highlight(cr, 62, 24, 22, 5, 0.25);
}

// EndGT: a three-bladed spinner; a third of a blade's spacing per pattern.
void PaintEndGT(cairo_t* cr, int pattern) {
  const double c = 20;
  const double spin = -LoopPhase(pattern, 4) * 2 * kPi / 3;
  Glow(cr, c, c, 19, 19, kFire, 0.25, 0);
  for (int i = 0; i < 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, spin + i * 2 * kPi / 3);
    cairo_move_to(cr, 4, -5);
    cairo_curve_to(cr, 12, -7, 18, -3, 19.5, 3);
    cairo_curve_to(cr, 15, 1, 10, 2, 4, 5);
    cairo_close_path(cr);
    cairo_restore(cr);
    HullStyle b;
    b.base = Rgb(0x9a2a1e);
    ShadeHull(cr, b, 1, 39);
    // Glowing cutting edge.
    cairo_save(cr);
    cairo_translate(cr, c, c);
    cairo_rotate(cr, spin + i * 2 * kPi / 3);
    cairo_move_to(cr, 5, -5);
    cairo_curve_to(cr, 12, -6.8, 18, -3, 19.2, 2.6);
    cairo_restore(cr);
    cairo_set_line_width(cr, 1.2);
    SetColor(cr, Rgb(0xffb050, 0.9));
    cairo_stroke(cr);
  }
  EllipsePath(cr, c, c, 7.5, 7.5);
  HullStyle hub;
  hub.base = kGunmetal;
  ShadeHull(cr, hub, 12.5, 27.5);
  Glow(cr, c, c, 5.5, 5.5, kGreenGlow, 1.0, 0.9);
}

// BonusG: gold carrier with a glass dome; the three prizes glow inside it.
void PaintBonusG(cairo_t* cr, int) {
  Exhaust(cr, 53, 26, 7, 3, Rgb(0xffe070), 0.9);
  // Glass dome: dark interior, the prizes, then the glass sheen on top.
  EllipsePath(cr, 29, 18, 15, 12);
  SetColor(cr, Rgb(0x0c1024, 0.9));
  cairo_fill(cr);
  Glow(cr, 22, 18, 5, 5, Rgb(0x40ff50), 0.95, 0.6);
  Glow(cr, 30, 12.5, 5, 5, Rgb(0xffd030), 0.95, 0.6);
  Glow(cr, 37, 18.5, 5, 5, Rgb(0xb060ff), 0.95, 0.6);
  cairo_save(cr);
  EllipsePath(cr, 29, 18, 15, 12);
  cairo_clip(cr);
  cairo_pattern_t* glass = cairo_pattern_create_linear(0, 6, 0, 30);
  AddStop(glass, 0, Rgb(0xd0f0ff, 0.45));
  AddStop(glass, 0.5, Rgb(0x80c0ff, 0.08));
  AddStop(glass, 1, Rgb(0x80c0ff, 0.2));
  cairo_set_source(cr, glass);
  cairo_paint(cr);
  cairo_pattern_destroy(glass);
  cairo_restore(cr);
  EllipsePath(cr, 29, 18, 15, 12);
  cairo_set_line_width(cr, 1);
  SetColor(cr, Rgb(0xc0e0ff, 0.6));
  cairo_stroke(cr);
  Highlight(cr, 23, 10.5, 6, 2.5, 0.8);
  // Gold hull cradling the dome.
  const std::vector<Pt> hull = {{2, 25},  {6, 21},  {14, 22}, {29, 25}, {44, 22}, {54, 21},
                                {57, 26}, {54, 32}, {40, 37}, {18, 37}, {7, 32}};
  Hull(cr, hull, kGold, 21, 37, 0.6);
  Inside(cr, hull, 0.6, [&] {
    for (int i = 0; i < 6; ++i) {
      const double x = 16 + i * 5.5;
      PolyPath(cr, {{x, 30}, {x + 2.6, 30}, {x + 0.6, 38}, {x - 2, 38}});
    }
    SetColor(cr, Rgb(0x201408, 0.75));
    cairo_fill(cr);
  });
  Glow(cr, 5, 25, 2.5, 2.5, kHotRed, 0.9);
  Glow(cr, 52, 31, 2.2, 2.2, kGreenGlow, 0.9);
}

// --- Pickups: 28 x 28, six looping patterns, each its own colour. ---

void PickupHalo(cairo_t* cr, Color c, double pulse) {
  Glow(cr, 14, 14, 13 + pulse, 13 + pulse, c, 0.35 + 0.25 * pulse, 0);
}

// Energy: a green cell with a white cross.
void PaintEnergy(cairo_t* cr, int pattern) {
  const double pulse = LoopPulse(pattern, 6);
  const Color green = Rgb(0x30d040);
  PickupHalo(cr, kGreenGlow, pulse);
  EllipsePath(cr, 14, 14, 10, 10);
  HullStyle s;
  s.base = green;
  s.gloss = 0.4;
  ShadeHull(cr, s, 4, 24);
  // A light glint circles the rim.
  const double a = LoopPhase(pattern, 6) * 2 * kPi - kPi / 2;
  Glow(cr, 14 + std::cos(a) * 8.2, 14 + std::sin(a) * 8.2, 3, 3, Rgb(0xe0ffd0), 0.9);
  cairo_rectangle(cr, 11.6, 7.5, 4.8, 13);
  cairo_rectangle(cr, 7.5, 11.6, 13, 4.8);
  SetColor(cr, Rgb(0x0c3010, 0.6));
  cairo_set_line_width(cr, 1.6);
  cairo_stroke_preserve(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85 + 0.15 * pulse);
  cairo_fill(cr);
  Highlight(cr, 11, 8.5, 4, 2, 0.6);
}

// Money: a spinning gold coin.
void PaintMoney(cairo_t* cr, int pattern) {
  const double turn = LoopPhase(pattern, 6) * kPi;  // half a turn per loop
  const double face = std::abs(std::cos(turn));
  const double sx = std::max(face, 0.18);
  PickupHalo(cr, kYellowGlow, 0.5 + 0.5 * face);
  cairo_save(cr);
  cairo_translate(cr, 14, 14);
  // Coin edge, visible while it turns.
  EllipsePath(cr, 0.8 * (1 - face), 0, 10 * sx + 0.8, 10.5);
  SetColor(cr, Rgb(0x8a5a10));
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(-10 * sx, -10, 10 * sx, 10);
  AddStop(g, 0, Rgb(0xfff0a0));
  AddStop(g, 0.45, Rgb(0xf0b830));
  AddStop(g, 1, Rgb(0xa86a10));
  EllipsePath(cr, 0, 0, 10 * sx, 10);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  EllipsePath(cr, 0, 0, 7.6 * sx, 7.6);
  cairo_set_line_width(cr, 1.1);
  SetColor(cr, Rgb(0x9a6410, 0.8));
  cairo_stroke(cr);
  // Embossed sign, squeezed with the coin.
  cairo_scale(cr, sx, 1);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 13);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, "$", &ext);
  const double tx = -ext.width / 2 - ext.x_bearing, ty = -ext.height / 2 - ext.y_bearing;
  cairo_move_to(cr, tx + 0.6, ty + 0.6);
  cairo_show_text(cr, "$");
  SetColor(cr, Rgb(0x6a4008, 0.8));
  cairo_move_to(cr, tx, ty);
  cairo_text_path(cr, "$");
  cairo_set_source_rgba(cr, 0.45, 0.27, 0.03, 0.85);
  cairo_fill(cr);
  cairo_move_to(cr, tx - 0.5, ty - 0.5);
  cairo_text_path(cr, "$");
  SetColor(cr, Rgb(0xfff4c0));
  cairo_fill(cr);
  cairo_restore(cr);
  Highlight(cr, 14 - 4 * sx, 9, 3.5 * sx, 2, 0.7 * face);
}

// 1Up: a violet ring with the lettering, a spark running round it.
void Paint1Up(cairo_t* cr, int pattern) {
  const double pulse = LoopPulse(pattern, 6);
  const Color violet = Rgb(0x9a50ff);
  PickupHalo(cr, Rgb(0xc060ff), pulse);
  EllipsePath(cr, 14, 14, 12, 12);
  HullStyle s;
  s.base = Rgb(0x5a20b0);
  s.gloss = 0.35;
  ShadeHull(cr, s, 2, 26);
  EllipsePath(cr, 14, 14, 10.6, 10.6);
  cairo_set_line_width(cr, 1.0);
  SetColor(cr, Lighter(violet, 0.35 + 0.35 * pulse));
  cairo_stroke(cr);
  const double a = LoopPhase(pattern, 6) * 2 * kPi - kPi / 2;
  Glow(cr, 14 + std::cos(a) * 10.6, 14 + std::sin(a) * 10.6, 3, 3, Rgb(0xe0c0ff), 1.0);
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 8);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, "1UP", &ext);
  const double tx = 14 - ext.width / 2 - ext.x_bearing, ty = 14 - ext.height / 2 - ext.y_bearing;
  cairo_move_to(cr, tx + 0.7, ty + 0.7);
  cairo_text_path(cr, "1UP");
  cairo_set_source_rgba(cr, 0.1, 0.0, 0.2, 0.8);
  cairo_fill(cr);
  cairo_move_to(cr, tx, ty);
  cairo_text_path(cr, "1UP");
  cairo_set_source_rgba(cr, 1, 1, 1, 0.9 + 0.1 * pulse);
  cairo_fill(cr);
}

// --- Explosions. ---

// Explob: eight patterns played once: a flash that grows into a fireball,
// flares white, breaks into embers and fades.
void PaintExplob(cairo_t* cr, int pattern) {
  const double c = 40;
  const double t = pattern / 7.0;              // 0 .. 1
  const double size = 14 + 24 * std::sqrt(t);  // grows fast, then slows
  const double heat = pattern <= 2 ? 1.0 : std::max(0.0, 1.0 - (pattern - 2) / 4.5);
  const double fade = pattern <= 4 ? 1.0 : 1.0 - (pattern - 4) / 3.6;  // 1 .. ~0.17
  Rng rng(0x5eed0b);
  // Smoke and the outer fireball, built from lumps so its edge is not a circle.
  for (int i = 0; i < 11; ++i) {
    const double a = rng.Range(0, 2 * kPi);
    const double r = rng.Range(0.25, 0.6) * size;
    const double s = rng.Range(0.35, 0.55) * size;
    const double x = c + std::cos(a) * r, y = c + std::sin(a) * r;
    const Color smoke = Mix(Rgb(0x9a2a10), Rgb(0x3a1410), 1 - heat);
    Glow(cr, x, y, s, s, Mix(smoke, kFire, heat * 0.6), 0.55 * fade, 0);
  }
  Glow(cr, c, c, size, size, Mix(Rgb(0x801c0c), kFire, heat), 0.85 * fade, 0.0);
  Glow(cr, c, c, size * 0.75, size * 0.75, Mix(kHotRed, kYellowGlow, heat), 0.8 * fade, 0.4 * heat);
  // White-hot core, brightest at the flash (pattern 2), gone at the end.
  const double flash = pattern == 2  ? 1.0
                       : pattern < 2 ? 0.85
                                     : std::max(0.0, 1 - (pattern - 2) / 3.0);
  if (flash > 0) {
    Glow(cr, c, c, size * (0.45 + 0.25 * flash), size * (0.45 + 0.25 * flash), kYellowGlow, flash,
         1.0);
  }
  // Rays at the flash.
  if (pattern >= 1 && pattern <= 3) {
    const double len = pattern == 2 ? 38 : 26;
    const double alpha = pattern == 2 ? 0.9 : 0.5;
    for (int i = 0; i < 8; ++i) {
      const double a = i * kPi / 4 + 0.2;
      const double l = len * (i % 2 ? 0.65 : 1.0);
      cairo_save(cr);
      cairo_translate(cr, c, c);
      cairo_rotate(cr, a);
      cairo_scale(cr, l, 1.6);
      cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 1, 0);
      AddStop(g, 0, Color{1, 1, 0.9, alpha});
      AddStop(g, 1, Color{1, 0.6, 0.2, 0});
      cairo_move_to(cr, 0, -1);
      cairo_line_to(cr, 1, 0);
      cairo_line_to(cr, 0, 1);
      cairo_close_path(cr);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      cairo_restore(cr);
    }
  }
  // Embers flying outwards from pattern 3 on.
  if (pattern >= 3) {
    Rng sparks(0xe3be75);
    for (int i = 0; i < 14; ++i) {
      const double a = sparks.Range(0, 2 * kPi);
      const double speed = sparks.Range(0.7, 1.0);
      const double r = (16 + (pattern - 3) * 6.5) * speed;
      if (r > 38) continue;
      const double x = c + std::cos(a) * r, y = c + std::sin(a) * r;
      Glow(cr, x, y, 2.6, 2.6, kYellowGlow, fade * 0.95, 0.8);
    }
  }
}

// Explok: the small missile burst, four patterns once.
void PaintExplok(cairo_t* cr, int pattern) {
  const double c = 12;
  const double sizes[4] = {6, 9.5, 11.5, 12};
  const double heats[4] = {1, 0.9, 0.5, 0.2};
  const double fades[4] = {1, 1, 0.7, 0.35};
  const double s = sizes[pattern % 4], h = heats[pattern % 4], f = fades[pattern % 4];
  Glow(cr, c, c, s, s, Mix(Rgb(0x902010), kFire, h), 0.9 * f, 0);
  Glow(cr, c, c, s * 0.6, s * 0.6, Mix(kHotRed, kYellowGlow, h), f, h);
  if (pattern >= 1) {
    EllipsePath(cr, c, c, s * 0.85, s * 0.85);
    cairo_set_line_width(cr, 1.0);
    SetColor(cr, Rgb(0xffe0a0, 0.5 * f));
    cairo_stroke(cr);
  }
}

void Add(RecipeList& out, const char* name, int w, int h, int n, void (*painter)(cairo_t*, int)) {
  out.push_back(PictureRecipe{name, w, h, n, painter});
}

}  // namespace

void AddBossPictures(RecipeList& out) {
  Add(out, "EndG1", 150, 110, 1, PaintEndG1);
  Add(out, "EndG2", 170, 90, 1, PaintEndG2);
  Add(out, "EndG3", 140, 140, 1, PaintEndG3);
  Add(out, "EndGT", 40, 40, 4, PaintEndGT);
  Add(out, "BonusG", 60, 40, 1, PaintBonusG);
  Add(out, "Energy", 28, 28, 6, PaintEnergy);
  Add(out, "Money", 28, 28, 6, PaintMoney);
  Add(out, "1Up", 28, 28, 6, Paint1Up);
  Add(out, "Explob", 80, 80, 8, PaintExplob);
  Add(out, "Explok", 24, 24, 4, PaintExplok);
}
