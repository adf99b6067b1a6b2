#pragma once
// The services a game runs on, installed for as long as it runs and taken
// away in reverse order: the backend and the game's clock, the audio device,
// the text rasterizer, then the form, made and created. The program, the page
// and the simulator start a game this way, and each start is a fresh game.
#include <memory>

#include "game/base/form.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/surface.h"
#include "platform/timers.h"

class GameStartup {
 public:
  // The assets are read from the asset directory set before. What making the
  // text rasterizer or the form raises (no font at all) leaves nothing
  // installed.
  GameStartup(Backend& backend, ManualClock& clock, std::unique_ptr<AudioDevice> audio);
  ~GameStartup();
  GameStartup(const GameStartup&) = delete;
  GameStartup& operator=(const GameStartup&) = delete;

  TForm1& form() { return *form_; }
  const TForm1& form() const { return *form_; }

 private:
  void uninstall();

  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<TextRasterizer> text_;
  // The form goes before the audio device: its wave lists hold voices.
  std::unique_ptr<TForm1> form_;
};

// Everything a game started before in this process leaves behind: the game
// state, the random generator, the application's end, the sounds' log. A
// game start does it; so may a test that builds a game by hand.
void ResetForAFreshGame();
