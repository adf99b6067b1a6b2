#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/input.h"
#include "platform/surface.h"

// What the form receives from the window: keys and the close request.
struct FormEvents {
  std::function<void(Key key, bool down)> keyChanged;  // every key the game binds
  std::function<void(uint16_t virtualKey)> keyDown;    // also for keys it does not bind
  std::function<void(char character)> keyPress;
  std::function<void()> closeRequested;
};

// The window system under the display: a real window, or none at all.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool canDraw() = 0;
  // Shows the back buffer. A display may then lend the back buffer memory of
  // its own to compose the next frame in (TSurface::ComposeInto), so that the
  // next present needs no copy; the back buffer's contents after a present
  // are undefined: every frame clears it first.
  virtual void present(TSurface& backBuffer) = 0;
  // Delivers every pending window event; returns at once.
  virtual void pumpEvents(const FormEvents& events) = 0;
  // Sleeps until untilMs on the backend's real clock (the headless backend's
  // own) or until an event arrives.
  virtual void waitEvents(int64_t untilMs) = 0;
  virtual void showCursor(bool visible) = 0;
  virtual void showError(const std::string& message) = 0;
  // Who holds each game key now on this backend's devices (keyboard, pads,
  // touch): the one record of what is held, which a recording reads.
  virtual const KeyHolders& keyHolders() const = 0;
};

void SetBackend(Backend* backend);
Backend& GetBackend();
