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
  const bool sameSize = presented_ && presented_->Width() == backBuffer.Width() &&
                        presented_->Height() == backBuffer.Height();
  if (!sameSize) presented_ = std::make_unique<TSurface>(backBuffer.Width(), backBuffer.Height());
  // After a present the back buffer's picture is undefined (every frame
  // clears it first): the frame is kept where it was composed, and the next
  // one is composed in the memory of the one shown before.
  if (!backBuffer.ComposesIntoLentMemory())
    backBuffer.ExchangePictures(*presented_);
  else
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
