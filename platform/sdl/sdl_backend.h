#pragma once
// The real window: a full-screen SDL window that shows the 800 x 600 back
// buffer scaled up with black bars, and the keyboard and gamepads under it.
// Nothing here names an SDL type, so the game's start-up can include it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/sdl/sdl_display.h"
#include "platform/timers.h"

// Windows virtual key code of an SDL key code, 0 for keys without one.
uint16_t VirtualKeyOfSdlKey(int32_t sdlKeycode);

// Whether the platform says how it works on standard error: asked for by
// the option, or by TESSARIL_VERBOSE set to anything but 0.
bool VerboseRequested(bool option);

class SdlBackend : public Backend {
 public:
  // Raises EPlatformError when there is no display to open a window on.
  // Verbose names the display path taken (also with TESSARIL_VERBOSE set);
  // a path other than the fastest is one a test asks for.
  SdlBackend(const std::string& caption, const DesktopWindowOptions& options,
             SdlDisplay::Path path = SdlDisplay::Path::Fastest);
  SdlBackend(const std::string& caption, bool fullScreen,
             SdlDisplay::Path path = SdlDisplay::Path::Fastest);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  bool canDraw() override;
  void present(TSurface& backBuffer) override;
  void pumpEvents(const FormEvents& events) override;
  void waitEvents(int64_t untilMs) override;
  void showCursor(bool visible) override;
  void showError(const std::string& message) override;
  const KeyHolders& keyHolders() const override;

  bool fullScreen() const;
  void setFullScreen(bool on);
  uint32_t windowId() const;
  // Game controllers plugged in and opened.
  int gamepadCount() const;

  // Whether frames go through a renderer rather than into the window's
  // surface.
  bool throughRenderer() const;
  // Whether a picture scaled to the window goes to the X server in strips
  // of shared memory.
  bool throughStrips() const;
  using Picture = SdlDisplay::Picture;
  Picture readBack();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The game's window, full screen, with its caption.
std::unique_ptr<Backend> MakeSdlBackend(const std::string& caption);

// Real time: a monotonic millisecond count and the local time of day.
Clock& SdlClock();
