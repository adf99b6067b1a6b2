#include "platform/portable/text_stb.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/asset_format.h"
#include "platform/asset_path.h"
#include "platform/errors.h"
#include "platform/text_rasterizer.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace {

constexpr int kMinPointSize = 1;
// The largest em drawn: its outlines still fit the 16-bit vertices in 1/64
// pixel; a larger size is drawn at this one.
constexpr int kMaxEmPixels = 256;
constexpr int kWarmUpPointSize = 14;
constexpr const char* kWarmUpText = "$ 0 X";

// Outlines go to the rasterizer in 1/64 pixel, which a 16-bit vertex holds
// for any glyph of a line of text.
constexpr float kSubpixels = 64.0f;
// How far a curve may stray from its flattened line, in pixels.
constexpr float kFlatness = 0.35f;
// Parts of the em: a flat edge is level within this, a horizontal stroke
// at most this thick, and a round top or bottom within this of a line of
// the font (its overshoot) is drawn on that line.
constexpr float kLevelTolerance = 1.0f / 256;
constexpr float kThickestStroke = 0.15f;
constexpr float kOvershoot = 0.025f;

// A window canvas at 96 dpi turns points into a whole number of pixels per em.
int EmPixels(int pointSize) {
  return (pointSize * 96 + 36) / 72;
}

// The vertical metrics of one size, in whole pixels as a hinted font's are:
// the ascent up from the baseline, the line's height.
struct LineMetrics {
  float scale = 0;
  int ascent = 0;
  int height = 0;
};

// One glyph's coverage, its left and top edge relative to the pen on the
// baseline.
struct GlyphBitmap {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> coverage;
};

// A level stretch of outline, in font units. The outer contours of a
// TrueType glyph run clockwise, so an edge drawn rightwards has ink below it
// (a stroke's top) and one drawn leftwards ink above (a stroke's bottom).
struct LevelEdge {
  float y = 0;
  float left = 0, right = 0;
  bool inkBelow = false;
  bool used = false;
};

struct Point {
  float x = 0, y = 0;
};

// Where the glyph's original heights go, in pixels up from the baseline:
// strokes keep a whole number of pixels' thickness with both edges on pixel
// boundaries, and the lines of the font (baseline, x-height, capitals,
// ascenders, descenders) land on whole pixels in every glyph alike. Heights
// in between are spread evenly. Only heights move: a glyph keeps its width,
// as its advance does.
class VerticalGrid {
 public:
  VerticalGrid(float scale, const std::vector<float>& fontLines, float emUnits,
               std::vector<LevelEdge> edges)
      : scale_(scale) {
    const float overshoot = kOvershoot * emUnits;
    auto onLine = [&](float y) {
      for (float line : fontLines)
        if (std::abs(y - line) <= overshoot) return std::optional<float>(line);
      return std::optional<float>();
    };
    // Rounded onto a font line, a round top keeps only an overshoot of
    // whole pixels (none at the sizes the game uses).
    auto snapped = [&](float y) {
      if (auto line = onLine(y)) return std::round(*line * scale) + std::round((y - *line) * scale);
      return std::round(y * scale);
    };

    // Strokes: a bottom edge and the nearest top edge above it over the same
    // columns, thinnest first.
    struct Stroke {
      size_t bottom, top;
      float thickness;
    };
    std::vector<Stroke> strokes;
    for (size_t b = 0; b < edges.size(); ++b) {
      if (edges[b].inkBelow) continue;
      for (size_t t = 0; t < edges.size(); ++t) {
        if (!edges[t].inkBelow) continue;
        const float thickness = edges[t].y - edges[b].y;
        const bool overlap = edges[t].left <= edges[b].right && edges[b].left <= edges[t].right;
        if (thickness > 0 && thickness <= kThickestStroke * emUnits && overlap)
          strokes.push_back({b, t, thickness});
      }
    }
    std::sort(strokes.begin(), strokes.end(),
              [](const Stroke& a, const Stroke& b) { return a.thickness < b.thickness; });
    for (const Stroke& s : strokes) {
      LevelEdge& bottom = edges[s.bottom];
      LevelEdge& top = edges[s.top];
      if (bottom.used || top.used) continue;
      bottom.used = top.used = true;
      const float pixels = std::max(1.0f, std::round(s.thickness * scale));
      float low;
      if (onLine(top.y))
        low = snapped(top.y) - pixels;
      else if (onLine(bottom.y))
        low = snapped(bottom.y);
      else
        low = std::round((bottom.y + top.y) * 0.5f * scale - pixels * 0.5f);
      anchors_.push_back({bottom.y, low});
      anchors_.push_back({top.y, low + pixels});
    }
    for (const LevelEdge& e : edges)
      if (!e.used) anchors_.push_back({e.y, snapped(e.y)});

    std::sort(anchors_.begin(), anchors_.end(),
              [](const Point& a, const Point& b) { return a.x < b.x; });
    // One place per height, and never a higher height below a lower one.
    std::vector<Point> kept;
    for (const Point& a : anchors_) {
      if (!kept.empty() && a.x - kept.back().x < 1) continue;
      kept.push_back({a.x, kept.empty() ? a.y : std::max(a.y, kept.back().y)});
    }
    anchors_ = std::move(kept);
  }

  // Font units up from the baseline to pixels up from it.
  float operator()(float y) const {
    if (anchors_.empty()) return y * scale_;
    if (y <= anchors_.front().x) return anchors_.front().y + (y - anchors_.front().x) * scale_;
    if (y >= anchors_.back().x) return anchors_.back().y + (y - anchors_.back().x) * scale_;
    const auto above = std::upper_bound(anchors_.begin(), anchors_.end(), y,
                                        [](float v, const Point& a) { return v < a.x; });
    const Point& hi = *above;
    const Point& lo = *(above - 1);
    return lo.y + (y - lo.x) * (hi.y - lo.y) / (hi.x - lo.x);
  }

 private:
  float scale_;
  std::vector<Point> anchors_;  // x: font units, y: pixels
};

// stb_truetype trusts the bytes it reads: a cut-off or damaged font would
// send it past their end. The tables it reads must lie within the file, and
// the glyph index, the metrics and the kerning pairs within their tables;
// what is left (the outlines' points, the character map's inner offsets) is
// the font's own.
std::optional<std::string> FontFault(const std::vector<uint8_t>& f) {
  constexpr size_t kHeaderBytes = 12, kRecordBytes = 16;
  constexpr uint32_t kTrueTypeVersion = 0x00010000, kAppleTrueType = 0x74727565;  // 'true'
  auto u16 = [&](size_t at) { return uint32_t(f[at]) << 8 | f[at + 1]; };
  auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
  if (f.size() < kHeaderBytes || (u32(0) != kTrueTypeVersion && u32(0) != kAppleTrueType))
    return "not a TrueType font";
  const size_t tableCount = u16(4);
  if (kHeaderBytes + tableCount * kRecordBytes > f.size())
    return "a damaged font: cut off in its table directory";
  std::map<std::string, std::pair<size_t, size_t>> tables;  // by tag: offset and length
  for (size_t i = 0; i < tableCount; ++i) {
    const size_t record = kHeaderBytes + i * kRecordBytes;
    const std::string tag(f.begin() + long(record), f.begin() + long(record) + 4);
    const size_t offset = u32(record + 8), length = u32(record + 12);
    if (offset > f.size() || length > f.size() - offset)
      return "a damaged font: its '" + tag + "' table runs past the end of the file";
    tables[tag] = {offset, length};
  }
  // The least of each table that the reads below rely on, in bytes.
  const std::pair<const char*, size_t> needed[] = {
      {"cmap", 4}, {"head", 54}, {"hhea", 36}, {"hmtx", 0}, {"loca", 0}, {"glyf", 0}, {"maxp", 6}};
  for (const auto& [tag, least] : needed) {
    const auto found = tables.find(tag);
    if (found == tables.end()) return std::string("a damaged font: it has no '") + tag + "' table";
    if (found->second.second < least)
      return std::string("a damaged font: its '") + tag + "' table is cut off";
  }
  const size_t head = tables["head"].first;
  const auto [loca, locaLength] = tables["loca"];
  const size_t glyfLength = tables["glyf"].second;
  const size_t glyphs = u16(tables["maxp"].first + 4);
  const size_t longMetrics = u16(tables["hhea"].first + 34);
  const size_t metricsBytes =
      4 * longMetrics + 2 * (glyphs > longMetrics ? glyphs - longMetrics : 0);
  if (longMetrics == 0 || tables["hmtx"].second < metricsBytes)
    return "a damaged font: its 'hmtx' table is cut off";
  const bool longOffsets = u16(head + 50) != 0;
  const size_t entryBytes = longOffsets ? 4 : 2;
  if (locaLength < (glyphs + 1) * entryBytes) return "a damaged font: its 'loca' table is cut off";
  for (size_t g = 0; g <= glyphs; ++g) {
    const size_t place = longOffsets ? u32(loca + 4 * g) : 2 * size_t(u16(loca + 2 * g));
    if (place > glyfLength) return "a damaged font: a glyph lies past the end of its 'glyf' table";
  }
  if (const auto kern = tables.find("kern"); kern != tables.end()) {
    constexpr size_t kPairsStart = 18, kPairBytes = 6;
    const auto [at, length] = kern->second;
    if (length < kPairsStart || kPairsStart + kPairBytes * u16(at + 10) > length)
      return "a damaged font: its 'kern' table is cut off";
  }
  return std::nullopt;
}

// The level edges of an outline: straight level stretches, and the points
// where a curve turns level (the tops and bottoms of round strokes).
std::vector<LevelEdge> LevelEdgesOf(const stbtt_vertex* v, int count, float emUnits) {
  const float tolerance = kLevelTolerance * emUnits;
  auto level = [&](float a, float b) { return std::abs(a - b) <= tolerance; };
  std::vector<LevelEdge> edges;
  auto add = [&](float y, float x0, float x1, bool rightwards) {
    for (LevelEdge& e : edges)
      if (e.inkBelow == rightwards && level(e.y, y) && x0 <= e.right + tolerance &&
          e.left - tolerance <= x1) {
        e.left = std::min(e.left, x0);
        e.right = std::max(e.right, x1);
        return;
      }
    edges.push_back({y, x0, x1, rightwards});
  };

  // Each segment as start, control (the start for a line) and end.
  struct Segment {
    Point from, control, to;
  };
  std::vector<Segment> contour;
  auto finishContour = [&] {
    const size_t n = contour.size();
    for (size_t i = 0; i < n; ++i) {
      const Segment& s = contour[i];
      if (level(s.from.y, s.to.y) && level(s.control.y, s.from.y)) {
        if (s.from.x != s.to.x)
          add((s.from.y + s.to.y) * 0.5f, std::min(s.from.x, s.to.x), std::max(s.from.x, s.to.x),
              s.to.x > s.from.x);
        continue;
      }
      // The joint at this segment's end: level on both sides, and not part
      // of a level stretch.
      const Segment& next = contour[(i + 1) % n];
      const bool levelIn = level(s.control.y, s.to.y) && !level(s.from.y, s.to.y);
      const bool levelOut = level(next.control.y, next.from.y) && !level(next.to.y, next.from.y);
      if (levelIn && levelOut && s.control.x != next.control.x)
        add(s.to.y, std::min(s.control.x, next.control.x), std::max(s.control.x, next.control.x),
            next.control.x > s.control.x);
    }
    contour.clear();
  };
  Point pen;
  for (int i = 0; i < count; ++i) {
    const Point to{float(v[i].x), float(v[i].y)};
    switch (v[i].type) {
      case STBTT_vmove:
        finishContour();
        break;
      case STBTT_vline:
        contour.push_back({pen, pen, to});
        break;
      case STBTT_vcurve:
        contour.push_back({pen, {float(v[i].cx), float(v[i].cy)}, to});
        break;
      default:  // cubic curves are for CFF fonts; a TrueType glyph has none
        contour.push_back({pen, pen, to});
        break;
    }
    pen = to;
  }
  finishContour();
  return edges;
}

class StbTextRasterizer : public TextRasterizer {
 public:
  explicit StbTextRasterizer(std::string path) : path_(std::move(path)) {
    file_ = readWholeFile(path_);
    if (const auto fault = FontFault(file_)) throw EPlatformError(path_ + ": " + *fault);
    const int offset = stbtt_GetFontOffsetForIndex(file_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font_, file_.data(), offset))
      throw EPlatformError(path_ + ": a TrueType font stb_truetype cannot read");
    emUnits_ = 1 / stbtt_ScaleForMappingEmToPixels(&font_, 1);
    // The font's lines from glyphs that sit on them with a flat edge.
    fontLines_ = {0, topOf('x'), topOf('H'), topOf('d'), bottomOf('p')};
    // A browser compiles each function of the program on its first call: a
    // line rendered now, at start-up, keeps that from the first frame that
    // shows text.
    render("", kWarmUpPointSize, kWarmUpText);
  }

  Mask render(const std::string& /*fontName*/, int pointSize, const std::string& text) override {
    Mask mask;
    if (text.empty()) return mask;
    const int em = std::min(EmPixels(std::max(pointSize, kMinPointSize)), kMaxEmPixels);
    const LineMetrics line = metricsOf(em);

    // Pen positions on whole pixels, as hinted advances are.
    std::vector<int> glyphs, pens;
    int pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const int glyph = stbtt_FindGlyphIndex(&font_, static_cast<unsigned char>(text[i]));
      if (!glyphs.empty())
        pen += int(std::lround(float(stbtt_GetGlyphKernAdvance(&font_, glyphs.back(), glyph)) *
                               line.scale));
      int advance = 0, bearing = 0;
      stbtt_GetGlyphHMetrics(&font_, glyph, &advance, &bearing);
      glyphs.push_back(glyph);
      pens.push_back(pen);
      pen += int(std::lround(float(advance) * line.scale));
    }
    mask.width = pen;
    mask.height = line.height;
    mask.coverage.assign(size_t(mask.width) * mask.height, 0);

    for (size_t i = 0; i < glyphs.size(); ++i) {
      const GlyphBitmap& g = glyphOf(em, line.scale, glyphs[i]);
      // Overlapping glyphs add up, as coverage of one line of ink does.
      for (int y = 0; y < g.height; ++y) {
        const int row = line.ascent + g.top + y;
        if (row < 0 || row >= mask.height) continue;
        for (int x = 0; x < g.width; ++x) {
          const int column = pens[i] + g.left + x;
          if (column < 0 || column >= mask.width) continue;
          uint8_t& out = mask.coverage[size_t(row) * mask.width + column];
          out = uint8_t(std::min(255, out + g.coverage[size_t(y) * g.width + x]));
        }
      }
    }
    return mask;
  }

 private:
  float topOf(int codepoint) const {
    int x0, y0, x1, y1;
    return stbtt_GetCodepointBox(&font_, codepoint, &x0, &y0, &x1, &y1) ? float(y1) : 0;
  }
  float bottomOf(int codepoint) const {
    int x0, y0, x1, y1;
    return stbtt_GetCodepointBox(&font_, codepoint, &x0, &y0, &x1, &y1) ? float(y0) : 0;
  }

  LineMetrics metricsOf(int em) {
    auto found = metrics_.find(em);
    if (found != metrics_.end()) return found->second;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_, &ascent, &descent, &gap);
    LineMetrics m;
    m.scale = stbtt_ScaleForMappingEmToPixels(&font_, float(em));
    m.ascent = int(std::ceil(float(ascent) * m.scale));
    m.height = int(std::ceil(float(ascent - descent) * m.scale));
    metrics_.emplace(em, m);
    return m;
  }

  // The glyph fitted to the pixel grid of its size, drawn once per size.
  const GlyphBitmap& glyphOf(int em, float scale, int glyph) {
    auto found = glyphs_.find({em, glyph});
    if (found != glyphs_.end()) return found->second;
    GlyphBitmap& g = glyphs_[{em, glyph}];
    stbtt_vertex* outline = nullptr;
    const int count = stbtt_GetGlyphShape(&font_, glyph, &outline);
    if (count <= 0) return g;
    const VerticalGrid grid(scale, fontLines_, emUnits_, LevelEdgesOf(outline, count, emUnits_));
    std::vector<stbtt_vertex> fitted(outline, outline + count);
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (int i = 0; i < count; ++i) {
      stbtt_vertex& v = fitted[size_t(i)];
      const float x = float(v.x) * scale * kSubpixels, y = grid(v.y) * kSubpixels;
      const float cx = float(v.cx) * scale * kSubpixels, cy = grid(v.cy) * kSubpixels;
      v.x = stbtt_vertex_type(std::lround(x));
      v.y = stbtt_vertex_type(std::lround(y));
      v.cx = stbtt_vertex_type(std::lround(cx));
      v.cy = stbtt_vertex_type(std::lround(cy));
      const bool curve = v.type == STBTT_vcurve;
      minX = std::min({i ? minX : x, x, curve ? cx : x});
      maxX = std::max({i ? maxX : x, x, curve ? cx : x});
      minY = std::min({i ? minY : y, y, curve ? cy : y});
      maxY = std::max({i ? maxY : y, y, curve ? cy : y});
    }
    stbtt_FreeShape(&font_, outline);
    g.left = int(std::floor(minX / kSubpixels));
    g.top = int(std::floor(-maxY / kSubpixels));
    g.width = int(std::ceil(maxX / kSubpixels)) - g.left;
    g.height = int(std::ceil(-minY / kSubpixels)) - g.top;
    if (g.width <= 0 || g.height <= 0) return g;
    g.coverage.assign(size_t(g.width) * g.height, 0);
    stbtt__bitmap bitmap{g.width, g.height, g.width, g.coverage.data()};
    stbtt_Rasterize(&bitmap, kFlatness, fitted.data(), count, 1 / kSubpixels, 1 / kSubpixels, 0, 0,
                    g.left, g.top, 1, nullptr);
    return g;
  }

  std::string path_;
  std::vector<uint8_t> file_;
  stbtt_fontinfo font_{};
  float emUnits_ = 0;
  std::vector<float> fontLines_;
  std::map<int, LineMetrics> metrics_;
  std::map<std::pair<int, int>, GlyphBitmap> glyphs_;  // by em and glyph
};

}  // namespace

std::string FontFilePath() {
  const std::filesystem::path system = TESSARIL_SYSTEM_FONT;
  std::string inData = ResolveAssetPath(system.filename().string());
  std::error_code ec;
  if (std::filesystem::is_regular_file(inData, ec)) return inData;
  return system.string();
}

std::unique_ptr<TextRasterizer> MakeStbTextRasterizer(const std::string& fontPath) {
  return std::make_unique<StbTextRasterizer>(fontPath);
}

std::unique_ptr<TextRasterizer> MakeTextRasterizer() {
  return MakeStbTextRasterizer(FontFilePath());
}
