/*
 * Keeps the one backend pointer the program asks for, lending a headless instance while none is
 * set, and copies each presented frame.
 */
#include "platform/headless_backend.h"

#include <algorithm>
#include <cstdio>

namespace {
Backend* g_backend = nullptr;
}

void SetBackend(Backend* backend) {
  g_backend = backend;
}

Backend& GetBackend() {
  static HeadlessBackend fallback;
  return g_backend ? *g_backend : fallback;
}

void HeadlessBackend::present(TSurface& backBuffer) {
  // The first frame fixes the copy's size, so later back buffers must keep the same dimensions.
  if (!presented_) presented_ = std::make_unique<TSurface>(backBuffer.Width(), backBuffer.Height());
  std::copy(backBuffer.Pixels(),
            backBuffer.Pixels() + size_t(backBuffer.Width()) * backBuffer.Height(),
            presented_->Pixels());
  ++presents_;
}

void HeadlessBackend::waitEvents(int64_t untilMs) {
  now_ = std::max(now_, untilMs);
}

void HeadlessBackend::showError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
}
