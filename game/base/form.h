#pragma once
#include <cstdint>

#include "platform/backend.h"
#include "platform/dxdraw.h"
#include "platform/image_list.h"
#include "platform/input.h"
#include "platform/sprite.h"
#include "platform/timers.h"
#include "platform/wave_list.h"

// The game's one form: its components, in declaration order, and handlers.
class TForm1 {
 public:
  TForm1();  // in game/top/form_wiring.cpp, above the handlers it connects

  TDXDraw DXDraw;
  TDXTimer DXTimer;
  TDXSpriteEngine DXSprite;
  TDXImageList DXImageList;
  TDXWaveList DXWaveList;
  TDXInput DXInput;
  TTimer GegnerT;
  TDXWaveList DXMusikList;

  void FormCreate();
  void FormKeyDown(uint16_t Key);
  void FormKeyPress(char Key);
  void DXTimerTimer(int LagCount);

  // The window events, wired to the input and the key handlers.
  FormEvents Events();

 private:
  // Whether the wave timer ran when the game was paused.
  bool pausedWaveTimer_ = false;
};
