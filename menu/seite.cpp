#include "menu/seite.h"

#include "game/base/form.h"
#include "game/base/services.h"
#include "game/base/state.h"
#include "menu/new_game.h"
#include "platform/application.h"
#include "platform/backend.h"

namespace {

// The page's Y for each entry, by MenuEntry.
constexpr double kEntryY[] = {184, 324, 464};
constexpr int kEntryCount = 3;

// Positions move in steps of 0.05 px (1 ms of the slowest speed), which
// doubles cannot hold exactly. Without this slack one page could reach an edge
// of its sway a frame before the other and the two would no longer mirror
// each other; no true position lies this close to an edge without reaching it.
constexpr double kSlack = 1e-6;
bool AtOrLeftOf(double x, double edge) {
  return x <= edge + kSlack;
}
bool AtOrRightOf(double x, double edge) {
  return x >= edge - kSlack;
}

void ExitProgram() {
  Application.Terminate();
  GetBackend().showCursor(true);
}

}  // namespace

TMenuPage::TMenuPage(TSpriteEngine* AParent) : TImageSprite(AParent) {
  Frame(MenuEntry::Start);
}

void TMenuPage::Frame(MenuEntry entry) {
  Entry_ = entry;
  Y = kEntryY[int(entry)];
}

void TMenuPage::Step(int step) {
  Frame(MenuEntry((int(Entry_) + step + kEntryCount) % kEntryCount));
}

void TSeite1::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  if (Phase == SeitePhases::SlidingIn) {
    X = X + 0.35 * MoveCount;
    if (AtOrRightOf(X, 300)) Phase = SeitePhases::Waiting;
  }
  // Also in the frame that ended the slide-in: a Return already held is
  // acted on the moment the page comes to rest.
  if (Phase == SeitePhases::Waiting) {
    if (BobDir == 0) {
      X = X - 0.05 * MoveCount;
      if (AtOrLeftOf(X, 280)) {
        X = 280;
        BobDir = 1;
      }
    } else if (BobDir == 1) {
      X = X + 0.05 * MoveCount;
      if (AtOrRightOf(X, 300)) {
        X = 300;
        BobDir = 0;
      }
    }
    // Down first: when both are held, Down renews LastKey and Up is locked.
    if (KeyHeld(isDown) && Clock - LastKey >= 100) {
      PlayEffect(SoundEffect::Select);
      Step(+1);
      LastKey = Clock;
    }
    if (KeyHeld(isUp) && Clock - LastKey >= 100) {
      PlayEffect(SoundEffect::Select);
      Step(-1);
      LastKey = Clock;
    }
    if (KeyHeld(isButton2)) {
      Phase = SeitePhases::SlidingOut;
      PlayEffect(SoundEffect::Lock);
    }
  }
  if (Phase == SeitePhases::SlidingOut) {
    X = X - 0.35 * MoveCount;
    if (AtOrLeftOf(X, -40)) {
      Dead();
      if (Entry() == MenuEntry::Start) NewGameSetUp();
      if (Entry() == MenuEntry::Exit) ExitProgram();
      if (Entry() == MenuEntry::Option) EnterScreen(GameScreens::Options);
    }
  }
  Clock = Clock + MoveCount;
}

void TSeite2::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  if (Phase == SeitePhases::SlidingIn) {
    X = X - 0.35 * MoveCount;
    if (AtOrLeftOf(X, 460)) Phase = SeitePhases::Waiting;
  }
  if (Phase == SeitePhases::Waiting) {
    if (BobDir == 0) {
      X = X + 0.05 * MoveCount;
      if (AtOrRightOf(X, 480)) {
        X = 480;
        BobDir = 1;
      }
    } else if (BobDir == 1) {
      X = X - 0.05 * MoveCount;
      if (AtOrLeftOf(X, 460)) {
        X = 460;
        BobDir = 0;
      }
    }
    // The left page plays the sounds; one of each is enough.
    if (KeyHeld(isDown) && Clock - LastKey >= 100) {
      Step(+1);
      LastKey = Clock;
    }
    if (KeyHeld(isUp) && Clock - LastKey >= 100) {
      Step(-1);
      LastKey = Clock;
    }
    if (KeyHeld(isButton2)) Phase = SeitePhases::SlidingOut;
  }
  if (Phase == SeitePhases::SlidingOut) {
    X = X + 0.35 * MoveCount;
    if (AtOrRightOf(X, 800)) Dead();
  }
  Clock = Clock + MoveCount;
}
