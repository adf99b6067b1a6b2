/*
 * Starting resets the process-wide state, then registers the services globally before building the
 * form; one teardown serves both the destructor and a failed start.
 */
#include "game/top/startup.h"

#include "game/base/state.h"
#include "platform/application.h"
#include "platform/random.h"
#include "platform/text_rasterizer.h"
#include "platform/wave_list.h"

void ResetForAFreshGame() {
  ResetGameState();
  RandSeed = 0;
  Application.Reset();
  PlayLog::started().clear();
}

GameStartup::GameStartup(Backend& backend, ManualClock& clock, std::unique_ptr<AudioDevice> audio)
    : audio_(std::move(audio)) {
  ResetForAFreshGame();
  SetClock(&clock);
  SetBackend(&backend);
  SetAudioDevice(audio_.get());
  try {
    text_ = MakeTextRasterizer();
    SetTextRasterizer(text_.get());
    form_ = std::make_unique<TForm1>();
    Form1 = form_.get();
    form_->FormCreate();
  } catch (...) {
    // A constructor that throws never gets its destructor run, so the teardown is called here.
    uninstall();
    throw;
  }
}

GameStartup::~GameStartup() {
  uninstall();
}

// Also works on a half-built object, because resetting an empty pointer does nothing.
void GameStartup::uninstall() {
  form_.reset();
  Form1 = nullptr;
  SetTextRasterizer(nullptr);
  text_.reset();
  SetAudioDevice(nullptr);
  audio_.reset();
  SetBackend(nullptr);
  SetClock(nullptr);
}
