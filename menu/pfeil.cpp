#include "menu/pfeil.h"

#include "game/form.h"
#include "game/state.h"

namespace {

bool Held(TDXInputState state) {
  return Form1->DXInput.States.Contains(state);
}

void PlaySelect() {
  if (SoundOn == 1) Form1->DXWaveList.Items.Find("Select")->Play(false);
}

}  // namespace

// The entry is told by X alone: the lower row sits 2 pixels left of the upper.
void TPfeil::DoMove(int MoveCount) {
  TImageSprite::DoMove(MoveCount);
  // Right first: when both are held, Right renews LastKey and Left is locked.
  if (Held(isRight) && Clock - LastKey >= 100) {
    PlaySelect();
    if (X == 240) {
      X = 470;
    } else if (X == 470) {
      X = 700;
    } else if (X == 700) {
      X = 238;
      Y = 390;
    } else if (X == 238) {
      X = 468;
    } else if (X == 468) {
      X = 698;
    } else if (X == 698) {
      X = 240;
      Y = 170;
    }
    LastKey = Clock;
  }
  if (Held(isLeft) && Clock - LastKey >= 100) {
    PlaySelect();
    if (X == 240) {
      X = 698;
      Y = 390;
    } else if (X == 470) {
      X = 240;
    } else if (X == 700) {
      X = 470;
    } else if (X == 238) {
      X = 700;
      Y = 170;
    } else if (X == 468) {
      X = 238;
    } else if (X == 698) {
      X = 468;
    }
    LastKey = Clock;
  }
  // Applied in every frame Return is held; applying an entry again changes
  // nothing, so it needs no lock.
  if (Held(isButton2)) {
    if (X == 698) {
      GameScreen = 2;
      ScreenTicks = 250;
      Dead();
    } else if (X == 240) {
      Difficulty = 1;
    } else if (X == 470) {
      Difficulty = 2;
    } else if (X == 700) {
      Difficulty = 3;
    } else if (X == 238) {
      SoundOn = 1;
    } else if (X == 468) {
      SoundOn = 0;
    }
  }
  Clock = Clock + MoveCount;
}
