#pragma once
#include <string>

// cos(2*pi*i/256) from a table; only the low 8 bits of i count.
double Cos256(int i);
// Trunc(Cos256(n) * 1000 - 100): the fade every screen uses.
int FadeAlpha(int n);
// The alpha that means full strength: FadeAlpha(250).
inline int FullStrength() {
  return FadeAlpha(250);
}
// Draws pattern 0 of a named picture additively, stretched into the
// rectangle (x, y, w, h) of the back buffer.
void DrawOverlay(const std::string& name, int x, int y, int w, int h, int alpha);
// The text set-up of the in-game screens: clear brush, "Arial", pure blue.
class TCanvas;
TCanvas& TextCanvas(int size);
