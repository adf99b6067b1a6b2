#pragma once
// The game's window on Windows, on user32 and gdi32 alone: the message loop,
// the keys by scan code from the one key table, full screen as a borderless
// window over the monitor, and the picture scaled by PictureScaler into a DIB
// section shown with one blit. Nothing here names a Windows type.
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/picture_scaler.h"
#include "platform/timers.h"

class Win32Backend : public Backend {
 public:
  // Raises std::runtime_error when the window cannot be made.
  Win32Backend(const std::string& caption, const DesktopWindowOptions& options);
  // Leaves the window to the end of the process (the program's last step).
  ~Win32Backend() override;
  Win32Backend(const Win32Backend&) = delete;
  Win32Backend& operator=(const Win32Backend&) = delete;

  bool canDraw() override;
  void present(TSurface& backBuffer) override;
  void pumpEvents(const FormEvents& events) override;
  // Waits in MsgWaitForMultipleObjects on a waitable timer due at untilMs:
  // a message or the deadline ends it, nothing spins.
  void waitEvents(int64_t untilMs) override;
  void showCursor(bool visible) override;
  void showError(const std::string& message) override;
  const KeyHolders& keyHolders() const override;

  bool fullScreen() const;
  void setFullScreen(bool on);

  struct Impl;
  Impl* impl() { return impl_.get(); }  // for the window procedure

 private:
  std::unique_ptr<Impl> impl_;
};

// The monotonic clock the window paces by (QueryPerformanceCounter), and the
// local time of day.
Clock& Win32Clock();
