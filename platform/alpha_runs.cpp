#include "platform/alpha_runs.h"

#include <algorithm>

namespace {

// Pixels of the picture's own alpha.
constexpr uint32_t kTransparent = 0, kOpaque = 255;
// Opaque stretches and transparent gaps shorter than this are blended with
// their neighbours: the blend gives the same result for them and a run
// costs more than a few pixels.
constexpr int kShortestRun = 8;
// The blend kernels take this many pixels at a time and the rest one by one,
// several times slower each: a star of one to three pixels is a whole run.
constexpr int kBlendStep = 4;

}  // namespace

AlphaRuns::AlphaRuns(const uint32_t* pixels, int stride, int w, int h)
    : width_(std::max(w, 0)), height_(std::max(h, 0)) {
  struct Stretch {
    int start, end;
    uint32_t alpha;  // kTransparent, kOpaque, or 1 for anything between
  };
  auto classOf = [](uint32_t p) {
    const uint32_t a = p >> 24;
    return a == kTransparent || a == kOpaque ? a : 1u;
  };
  opaque_ = width_ > 0 && height_ > 0;
  rowStart_.assign(1, 0);
  std::vector<Stretch> stretches;
  for (int y = 0; y < height_; ++y) {
    const uint32_t* p = pixels + size_t(y) * stride;
    stretches.clear();
    for (int x = 0; x < width_;) {
      const uint32_t c = classOf(p[x]);
      int e = x + 1;
      while (e < width_ && classOf(p[e]) == c) ++e;
      stretches.push_back({x, e, c});
      if (c != kOpaque) opaque_ = false;
      x = e;
    }
    for (size_t i = 0; i < stretches.size(); ++i) {
      const Stretch& s = stretches[i];
      const bool inner = i > 0 && i + 1 < stretches.size();
      const bool isShort = s.end - s.start < kShortestRun;
      if (s.alpha == kTransparent && !(inner && isShort)) continue;  // skipped
      const Kind kind = s.alpha == kOpaque && !isShort ? Kind::Opaque : Kind::Blend;
      if (kind == Kind::Blend && runs_.size() > rowStart_.back() &&
          runs_.back().kind == Kind::Blend && runs_.back().start + runs_.back().length == s.start)
        runs_.back().length += s.end - s.start;
      else
        runs_.push_back({s.start, s.end - s.start, kind, 0});
    }
    widenBlendRuns(rowStart_.back());
    rowStart_.push_back(uint32_t(runs_.size()));
  }
  // Packed only while the copy stays under half the picture's size.
  size_t drawn = 0;
  for (const Run& r : runs_) drawn += size_t(r.length);
  if (drawn == 0 || drawn * 2 > size_t(width_) * height_) return;
  packed_.reserve(drawn);
  for (int y = 0; y < height_; ++y) {
    const uint32_t* p = pixels + size_t(y) * stride;
    for (uint32_t i = rowStart_[y]; i < rowStart_[y + 1]; ++i) {
      Run& r = runs_[i];
      r.packedAt = uint32_t(packed_.size());
      packed_.insert(packed_.end(), p + r.start, p + r.start + r.length);
    }
  }
}

// Blending a transparent pixel leaves the destination exactly as it was, so
// a short blend run may take in transparent neighbours until its length is a
// multiple of kBlendStep: right where no other run follows closely, else left.
void AlphaRuns::widenBlendRuns(size_t rowFirst) {
  for (size_t i = rowFirst; i < runs_.size(); ++i) {
    Run& r = runs_[i];
    const int missing = (kBlendStep - r.length % kBlendStep) % kBlendStep;
    if (r.kind != Kind::Blend || missing == 0) continue;
    const int nextStart = i + 1 < runs_.size() ? runs_[i + 1].start : width_;
    const int previousEnd = i > rowFirst ? runs_[i - 1].start + runs_[i - 1].length : 0;
    if (r.start + r.length + missing <= nextStart) {
      r.length += missing;
    } else if (r.start - missing >= previousEnd) {
      r.start -= missing;
      r.length += missing;
    }
  }
}
