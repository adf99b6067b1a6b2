// The options page: six entries and the markers of the current settings.
// The arrow cursor moves before this is drawn, so the markers follow a
// change in the same frame.
#include "game/base/overlay.h"
#include "game/base/sections.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "menu/pfeil.h"

void OptionsSection() {
  DrawOverlay("Easy", 110, 140, 120, 80, FullStrength());
  DrawOverlay("Normal", 340, 140, 120, 80, FullStrength());
  DrawOverlay("Hard", 570, 140, 120, 80, FullStrength());
  DrawOverlay("Soundon", 110, 360, 120, 80, FullStrength());
  DrawOverlay("Soundoff", 340, 360, 120, 80, FullStrength());
  DrawOverlay("Back", 570, 360, 120, 80, FullStrength());
  if (Options().Difficulty == Difficulties::Easy)
    DrawOverlay("Lock", 110, 110, 120, 30, FullStrength());
  if (Options().Difficulty == Difficulties::Normal)
    DrawOverlay("Lock", 340, 110, 120, 30, FullStrength());
  if (Options().Difficulty == Difficulties::Hard)
    DrawOverlay("Lock", 570, 110, 120, 30, FullStrength());
  if (Options().SoundOn == 1) DrawOverlay("Lock", 110, 330, 120, 30, FullStrength());
  if (Options().SoundOn == 0) DrawOverlay("Lock", 340, 330, 120, 30, FullStrength());
}

void CreateOptionsArrow() {
  TPfeil* arrow = new TPfeil(Sprites());
  SetPicture(*arrow, "Pfeil");
  arrow->Z = 3;
  arrow->Y = 170;
  arrow->X = 240;
  arrow->AnimCount = arrow->Image->PatternCount();
  arrow->AnimLooped = true;
  arrow->AnimSpeed = 0.015;
}
