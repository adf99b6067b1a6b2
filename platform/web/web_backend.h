#pragma once
// The page: the canvas the frames are shown on, the keyboard and gamepads of
// the browser. Nothing here names an emscripten type, so the game's web
// start-up can include it.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/timers.h"

class WebBackend : public Backend {
 public:
  WebBackend();
  ~WebBackend() override;
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

  // False while the page is hidden (another tab, a minimised window).
  bool canDraw() override;
  void present(TSurface& backBuffer) override;
  // The keys pressed since the last call, and the pads as they are now.
  void pumpEvents(const FormEvents& events) override;
  // The browser calls back once per animation frame; nothing ever waits.
  void waitEvents(int64_t) override {}
  void showCursor(bool visible) override;
  // One line on the page instead of the picture.
  void showError(const std::string& message) override;
  const KeyHolders& keyHolders() const override;

 private:
  void show(TSurface& backBuffer);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Real time: performance.now() and the local time of day.
Clock& WebClock();
