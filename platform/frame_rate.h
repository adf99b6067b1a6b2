#pragma once
// Frames shown a second over the last few seconds. A process's share of the
// CPU says little by itself: a game that cannot keep up shows fewer frames
// and looks cheaper than one that can.
#include <array>
#include <cstddef>
#include <cstdint>

class FrameRateMeter {
 public:
  void shown(int64_t nowMs) {
    times_[next_] = nowMs;
    next_ = (next_ + 1) % times_.size();
    ++count_;
  }
  int64_t count() const { return count_; }

  // Over the frames shown in the last `spanMs` up to the last one (as many
  // as are kept); 0 with fewer than two.
  double rate(int64_t spanMs) const {
    const size_t kept = count_ < int64_t(times_.size()) ? size_t(count_) : times_.size();
    if (kept < 2) return 0;
    const int64_t last = at(0);
    size_t back = 0;  // frames before the last one within the span
    while (back + 1 < kept && last - at(back + 1) <= spanMs) ++back;
    const int64_t elapsed = last - at(back);
    return back == 0 || elapsed <= 0 ? 0 : double(back) * 1000.0 / double(elapsed);
  }

 private:
  // The frame shown `back` frames before the last one.
  int64_t at(size_t back) const {
    return times_[(next_ + times_.size() - 1 - back) % times_.size()];
  }
  // About seventeen seconds at sixty frames a second.
  std::array<int64_t, 1024> times_{};
  size_t next_ = 0;
  int64_t count_ = 0;
};
