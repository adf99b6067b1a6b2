#pragma once
#include <cstdint>
#include <memory>

#include "platform/backend.h"
#include "platform/timers.h"

// No window and no sound: a virtual clock that only moves when told, and a
// display that always can draw and remembers what was presented last.
class HeadlessBackend : public Backend, public ManualClock {
 public:
  explicit HeadlessBackend(int64_t startClockMs = 0) : ManualClock(startClockMs) {}

  // Backend
  bool canDraw() override { return canDraw_; }
  void setCanDraw(bool on) { canDraw_ = on; }
  void present(TSurface& backBuffer) override;
  void pumpEvents(const FormEvents&) override {}
  void waitEvents(int64_t untilMs) override;
  void showCursor(bool visible) override { cursorVisible_ = visible; }
  void showError(const std::string& message) override;
  // No devices: nothing is ever held.
  const KeyHolders& keyHolders() const override { return noDevices_; }

  bool cursorVisible() const { return cursorVisible_; }
  int presentCount() const { return presents_; }
  const TSurface* lastPresented() const { return presented_.get(); }

 private:
  bool canDraw_ = true;
  bool cursorVisible_ = true;
  int presents_ = 0;
  std::unique_ptr<TSurface> presented_;
  KeyHolders noDevices_;
};
