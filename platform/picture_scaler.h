#pragma once
// Scales a picture of 0x00RRGGBB pixels to another size at about the speed
// memory allows: separable, with the source positions and weights of every
// output column and row worked out once per pair of sizes.
#include <cstdint>
#include <vector>

enum class ScaleMode {
  Smooth,  // bilinear
  Sharp,   // nearest neighbour by a whole number, the rest linear: crisp pixels
};

class PictureScaler {
 public:
  struct Picture {
    const uint32_t* pixels;
    int width, height;
    int pitch;  // pixels from one row to the next
  };
  struct Target {
    uint32_t* pixels;
    int width, height;
    int pitch;
    // Read next by another process (the window system), not by this one:
    // written past the caches.
    bool readElsewhere = false;
  };

  explicit PictureScaler(ScaleMode mode = ScaleMode::Smooth) : mode_(mode) {}
  ScaleMode mode() const { return mode_; }
  void setMode(ScaleMode mode);

  // Fills the whole target with the whole source, stretched.
  void scale(const Picture& source, const Target& target);
  // Rows `firstRow` on of the source stretched to `width` x `height`, as
  // many as `band` has, into `band`: a large picture made a strip at a time
  // in memory that stays in the caches. The bands of one picture go from
  // the top down, one after another; the source is read again from a band
  // at the top, or one that does not follow the last.
  void scaleBand(const Picture& source, int width, int height, int firstRow, const Target& band);

  // Where output pixel i of a line of `outSize` takes its colour from a
  // line of `inSize`: the mix of source pixels `index` and `index + 1`,
  // with `weight` 256ths of the second.
  struct Tap {
    int32_t index;
    int32_t weight;
    bool operator==(const Tap&) const = default;
  };
  static std::vector<Tap> Taps(int inSize, int outSize, ScaleMode mode);

  // Whether kernels wider than SSE2 may be used where the processor has
  // them, for tests and benchmarks that compare both; true by default.
  // Returns whether the wish can be had here.
  static bool AllowWideKernels(bool allowed);
  // The same by the widest kind allowed: whether that kind can be had here.
  enum class Kernels { Sse2, Avx2, Avx512 };
  static bool AllowKernels(Kernels widest);

  // The wide kernel's tables, by four output columns.
  struct Gather {
    std::vector<int32_t> base;                   // first source pixel of the four, or -1
    std::vector<uint8_t> low, high;              // shuffles for pixels 0 and 1, 2 and 3
    std::vector<uint8_t> weightLow, weightHigh;  // the weights of each channel's pair
  };

 private:
  void prepare(const Picture& source, const Target& target);
  void prepareGather();
  const uint32_t* sourceRow(const Picture& source, const Tap& row);
  uint32_t* stretchedPlace(int index);
  bool isStretched(int index) const;
  void noteStretched(int index);
  const uint32_t* stretched(const Picture& source, int index);
  const uint32_t* stretchedWide(const Picture& source, int index);

  ScaleMode mode_;
  int inWidth_ = 0, inHeight_ = 0, outWidth_ = 0, outHeight_ = 0;
  std::vector<Tap> columns_, rows_;
  // Per column the weights of its two source pixels, four channels each.
  std::vector<uint16_t> columnWeights_;
  Gather gather_;
  // Two source rows mixed, reused while the output rows take the same mix.
  std::vector<uint32_t> mixedRow_;
  const uint32_t* mixedFrom_ = nullptr;
  int mixedWeight_ = -1;
  // Enlarging: source rows stretched to the output's width, in places that
  // start on cache lines, and which row each place holds.
  static constexpr int kStretchedPlaces = 4;  // a power of two
  std::vector<uint32_t> stretchedRows_;
  uint32_t* stretchedAt_ = nullptr;  // where in stretchedRows_ the first place starts
  int stretchedRow_[kStretchedPlaces] = {-1, -1, -1, -1};
  // Where the last band ended, and of which source.
  const uint32_t* bandSource_ = nullptr;
  int bandEnd_ = -1;
};
