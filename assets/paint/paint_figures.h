#pragma once
// Figures that appear in several pictures: the player's fighter (in flight,
// as the life icon and in the hangar) and the weapon icons (selector, shop
// items, score screen).
#include <cairo.h>

namespace paint::ui {

// The fighter seen from above, nose to the right, in an 80 x 50 box at the
// current user transform. `engine` 0..1 lights the exhaust and the accent lights.
void drawFighter(cairo_t* cr, double engine);

// The rounded, translucent panel behind the head-up indicators and labels.
void hudPanel(cairo_t* cr, double w, double h);

// Icons centred on (cx, cy), about `size` pixels across.
void iconMinigun(cairo_t* cr, double cx, double cy, double size);
void iconLaser(cairo_t* cr, double cx, double cy, double size);
void iconMissile(cairo_t* cr, double cx, double cy, double size);
void iconMega(cairo_t* cr, double cx, double cy, double size);
void iconEnergy(cairo_t* cr, double cx, double cy, double size);
void iconNextLevel(cairo_t* cr, double cx, double cy, double size);

// A missile along +x in a 20 x 7 box at the current transform; `mega` adds
// the glowing energy warhead, `stripe` a coloured band on the body.
void drawMissile(cairo_t* cr, bool mega, bool stripe);

}  // namespace paint::ui
