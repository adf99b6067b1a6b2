#pragma once
// Drawing helpers shared by the enemy, boss and pickup painters: colours,
// smooth hull outlines, lit hull shading, glows and a small fixed-seed
// random generator, so every picture comes out the same on every build.
#include <cairo.h>

#include <cstdint>
#include <vector>

namespace paint::enemy {

constexpr double kPi = 3.14159265358979323846;

struct Color {
  double r = 0, g = 0, b = 0, a = 1;
};

Color Rgb(int hex, double alpha = 1.0);
Color Mix(Color from, Color to, double t);
Color Lighter(Color c, double amount);  // towards white
Color Darker(Color c, double amount);   // towards black
Color WithAlpha(Color c, double alpha);

void SetColor(cairo_t* cr, Color c);
void AddStop(cairo_pattern_t* pattern, double offset, Color c);

struct Pt {
  double x = 0, y = 0;
};

// Closed polygon with straight edges.
void PolyPath(cairo_t* cr, const std::vector<Pt>& points);
// Closed curve through every point (Catmull-Rom turned into Bezier pieces);
// `tension` 0 gives straight edges, 1 gives full roundness.
void SmoothPath(cairo_t* cr, const std::vector<Pt>& points, double tension = 1.0);
// The same points mirrored about the horizontal line y = `axis`, so a hull can
// be described by its upper half only (from the nose, clockwise to the tail).
std::vector<Pt> MirrorY(const std::vector<Pt>& upper, double axis);
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

// Fills the current path as a lit armour piece: light from above, a bright
// rim along the upper edges, dark underside and a thin outline. Consumes the
// path. y0/y1 are the vertical extent the gradient spans.
struct HullStyle {
  Color base;
  double top_light = 0.45;   // how far the top brightens towards white
  double bottom_dark = 0.6;  // how far the bottom darkens
  double rim = 0.8;          // strength of the rim light
  double outline = 0.85;     // alpha of the dark outline
  double outline_width = 0.9;
  double gloss = 0.22;  // soft specular band across the upper part
};
void ShadeHull(cairo_t* cr, const HullStyle& style, double y0, double y1);

// Outlines a hull (smoothed when `smooth` > 0) and shades it in `base`.
void Hull(cairo_t* cr, const std::vector<Pt>& outline, Color base, double y0, double y1,
          double smooth = 0.0);

// The hot glows every enemy shares.
inline const Color kFire = Rgb(0xff7a1a);
inline const Color kHotRed = Rgb(0xff3a1e);
inline const Color kGreenGlow = Rgb(0x7dff3a);
inline const Color kYellowGlow = Rgb(0xffd23a);

// Soft light: white-hot centre (weighted by `core`), coloured halo fading out.
void Glow(cairo_t* cr, double cx, double cy, double rx, double ry, Color c, double strength,
          double core = 1.0);
// Small specular dab.
void Highlight(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);
// Glossy dome or eye: dark socket, coloured glass, spot highlight.
void Dome(cairo_t* cr, double cx, double cy, double rx, double ry, Color glass, double glow = 0);
// Engine exhaust streaming to the right from (x, cy).
void Exhaust(cairo_t* cr, double x, double cy, double length, double half_height, Color c,
             double strength);
// Engraved panel seam inside a hull.
void Seam(cairo_t* cr, double x0, double y0, double x1, double y1, double alpha = 0.5);
// Armour plating over a rectangle: plates of slightly varied tint with rivets
// at their corners. Meant to be drawn while clipped to a hull.
void Plates(cairo_t* cr, double x0, double y0, double x1, double y1, int columns, int rows,
            std::uint32_t seed);
// Gun barrel pointing left, its muzzle at (x, cy).
void Barrel(cairo_t* cr, double x, double cy, double length, double thickness, Color metal);

// Smooth loop helpers: the value for pattern `pattern` of `count`, cycling
// once over the loop so the last pattern leads back into the first.
double LoopPhase(int pattern, int count);                    // 0 .. 1 (exclusive)
double LoopPulse(int pattern, int count, double shift = 0);  // 0 .. 1, cosine shaped

// Fixed-seed generator for decorations that should look irregular.
class Rng {
 public:
  explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
  std::uint32_t Next();
  double Uniform();                       // 0 .. 1
  double Range(double low, double high);  // low .. high
 private:
  std::uint32_t state_;
};

}  // namespace paint::enemy
