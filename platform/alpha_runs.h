#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Where a picture with straight alpha is transparent, opaque or in between,
// row by row, worked out once when the picture is loaded: blits skip the
// transparent runs, copy the opaque ones and blend only the rest. A picture
// that is mostly transparent (a starfield) also keeps the pixels of its runs
// one after another: drawing it then reads those few and not the whole
// picture, which matters when the picture is no longer in the cache.
class AlphaRuns {
 public:
  enum class Kind : uint8_t { Blend, Opaque };
  struct Run {
    int start, length;
    Kind kind;
    uint32_t packedAt;  // where its pixels begin in Packed(), if packed
  };
  AlphaRuns() = default;
  AlphaRuns(const uint32_t* pixels, int stride, int w, int h);
  int Width() const { return width_; }
  int Height() const { return height_; }
  const Run* RowBegin(int y) const { return runs_.data() + rowStart_[y]; }
  const Run* RowEnd(int y) const { return runs_.data() + rowStart_[y + 1]; }
  bool Opaque() const { return opaque_; }  // every pixel
  // The runs' pixels one after another, or null for a picture not packed.
  const uint32_t* Packed() const { return packed_.empty() ? nullptr : packed_.data(); }

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> rowStart_{0};  // height + 1 offsets into runs_
  std::vector<Run> runs_;
  std::vector<uint32_t> packed_;
  bool opaque_ = false;

  void widenBlendRuns(size_t rowFirst);
};
