#pragma once
// The picture generator: every picture of "Grafik.dxg" is a name, a pattern
// size, a pattern count and a painter that draws one pattern with Cairo.
#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

struct PictureRecipe {
  std::string name;
  int width = 0;  // one pattern
  int height = 0;
  int patterns = 1;
  // Paints pattern `pattern` (0-based) on a cleared, fully transparent
  // width x height ARGB surface. Must be deterministic.
  std::function<void(cairo_t* cr, int pattern)> paint;
};

using RecipeList = std::vector<PictureRecipe>;

// Each painting file contributes its pictures.
void AddInterfacePictures(RecipeList& out);  // overlays, menu, HUD, shop, score screen
void AddPlayerPictures(RecipeList& out);     // fighter, shots, trails, indicators, backgrounds
void AddEnemyPictures(RecipeList& out);      // Gegner1..16 and their shots
void AddBossPictures(RecipeList& out);       // EndG1..3, EndGT, BonusG, pickups, explosions

// The program's icon, size x size pixels, on a cleared ARGB surface of that size.
void PaintIcon(cairo_t* cr, int size);
