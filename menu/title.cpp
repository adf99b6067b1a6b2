// The title screen: the fade-in, then the main menu with its two pages.
#include "game/base/overlay.h"
#include "game/base/sections.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "menu/seite.h"

namespace {

void DrawTitle(int alpha) {
  DrawOverlay("Titel", 292, 20, 216, 144, alpha);
  DrawOverlay("Start", 340, 194, 120, 80, alpha);
  DrawOverlay("Option", 340, 334, 120, 80, alpha);
  DrawOverlay("Exit", 340, 474, 120, 80, alpha);
}

template <typename Page>
void CreatePage(const char* picture, double x) {
  Page* page = new Page(Sprites());
  SetPicture(*page, picture);
  page->X = x;
  page->Phase = SeitePhases::SlidingIn;
  page->Z = 3;
}

}  // namespace

void TitleFadeSection() {
  int32_t& ticks = ScreenRoom::state_.ScreenTicks;
  ticks = ticks + 1;
  DrawTitle(FadeAlpha(ticks));
  if (ticks >= 250) EnterScreen(GameScreens::TitleMenu);
}

void CreateMenuPages() {
  // The left page first: both then move in step, in creation order.
  CreatePage<TSeite1>("Seite1", -40);
  CreatePage<TSeite2>("Seite2", 800);
}

void TitleMenuSection() {
  DrawTitle(FullStrength());
}
