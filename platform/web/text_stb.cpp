#include "platform/web/text_stb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

#include "platform/asset_format.h"
#include "platform/errors.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace {

constexpr const char* kSystemFont =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
constexpr int kMinPointSize = 1;
constexpr int kWarmUpPointSize = 14;
constexpr const char* kWarmUpText = "$ 0 X";

// A window canvas at 96 dpi turns points into a whole number of pixels per em.
int EmPixels(int pointSize) {
  return (pointSize * 96 + 36) / 72;
}

// The vertical metrics of one size, in whole pixels as FreeType's scaled
// metrics round them for SDL_ttf: the ascent up, the descent down from the
// baseline.
struct LineMetrics {
  float scale = 0;
  int ascent = 0;
  int height = 0;
};

class StbTextRasterizer : public TextRasterizer {
 public:
  explicit StbTextRasterizer(std::string path) : path_(std::move(path)) {
    file_ = readWholeFile(path_);
    const int offset = stbtt_GetFontOffsetForIndex(file_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font_, file_.data(), offset))
      throw EPlatformError(path_ + ": not a TrueType font stb_truetype can read");
    // A browser compiles each function of the program on its first call: a
    // line rendered now, at start-up, keeps that from the first frame that
    // shows text.
    render("", kWarmUpPointSize, kWarmUpText);
  }

  Mask render(const std::string& /*fontName*/, int pointSize, const std::string& text) override {
    Mask mask;
    if (text.empty()) return mask;
    const LineMetrics line = metricsOf(EmPixels(std::max(pointSize, kMinPointSize)));

    // Pen positions on whole pixels, as hinted advances are.
    std::vector<int> glyphs, pens;
    int pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const int glyph = stbtt_FindGlyphIndex(&font_, static_cast<unsigned char>(text[i]));
      if (!glyphs.empty())
        pen +=
            int(std::lround(stbtt_GetGlyphKernAdvance(&font_, glyphs.back(), glyph) * line.scale));
      int advance = 0, bearing = 0;
      stbtt_GetGlyphHMetrics(&font_, glyph, &advance, &bearing);
      glyphs.push_back(glyph);
      pens.push_back(pen);
      pen += int(std::lround(advance * line.scale));
    }
    mask.width = pen;
    mask.height = line.height;
    mask.coverage.assign(size_t(mask.width) * mask.height, 0);

    for (size_t i = 0; i < glyphs.size(); ++i) {
      int x0, y0, x1, y1;
      stbtt_GetGlyphBitmapBox(&font_, glyphs[i], line.scale, line.scale, &x0, &y0, &x1, &y1);
      const int w = x1 - x0, h = y1 - y0;
      if (w <= 0 || h <= 0) continue;
      glyph_.assign(size_t(w) * h, 0);
      stbtt_MakeGlyphBitmap(&font_, glyph_.data(), w, h, w, line.scale, line.scale, glyphs[i]);
      // Overlapping glyphs add up, as coverage of one line of ink does.
      for (int y = 0; y < h; ++y) {
        const int row = line.ascent + y0 + y;
        if (row < 0 || row >= mask.height) continue;
        for (int x = 0; x < w; ++x) {
          const int column = pens[i] + x0 + x;
          if (column < 0 || column >= mask.width) continue;
          uint8_t& out = mask.coverage[size_t(row) * mask.width + column];
          out = uint8_t(std::min(255, out + glyph_[size_t(y) * w + x]));
        }
      }
    }
    return mask;
  }

 private:
  LineMetrics metricsOf(int em) {
    auto found = metrics_.find(em);
    if (found != metrics_.end()) return found->second;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_, &ascent, &descent, &gap);
    LineMetrics m;
    m.scale = stbtt_ScaleForMappingEmToPixels(&font_, float(em));
    m.ascent = int(std::ceil(ascent * m.scale));
    m.height = int(std::ceil((ascent - descent) * m.scale));
    metrics_.emplace(em, m);
    return m;
  }

  std::string path_;
  std::vector<uint8_t> file_;
  stbtt_fontinfo font_{};
  std::map<int, LineMetrics> metrics_;
  std::vector<uint8_t> glyph_;
};

}  // namespace

std::unique_ptr<TextRasterizer> MakeStbTextRasterizer() {
  return MakeStbTextRasterizer(kSystemFont);
}

std::unique_ptr<TextRasterizer> MakeStbTextRasterizer(const std::string& fontPath) {
  return std::make_unique<StbTextRasterizer>(fontPath);
}
