// The contact sheet: every picture of an image list with all its patterns,
// each pattern on its own checkerboard so transparency shows, labelled with
// name, pattern size and pattern count.
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "platform/asset_format.h"
#include "tools/assets/commands.h"

namespace {

// The width is fixed and only the height grows with the pictures, so 1600 less a margin on both
// sides leaves 1576 pixels for a row of cells.
constexpr int kSheetWidth = 1600;
constexpr int kMargin = 12;
constexpr int kPatternGap = 4;
constexpr int kLabelHeight = 18;
constexpr int kCheckerSize = 8;
constexpr double kLabelFontSize = 12;
constexpr double kTitleFontSize = 16;
constexpr int kTitleHeight = 30;
constexpr int kMaxSheetHeight = 32000;  // below cairo's image surface limit

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using ContextPtr = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// One picture's place on the sheet. The entry is borrowed from the list drawSheet holds, so that
// list must outlive the cells and stay unmoved. layOut fills in the scale and the rectangle, which
// takes in the label above the patterns.
struct Cell {
  const ImageEntry* entry = nullptr;
  std::string label;
  double scale = 1;  // below 1 only for strips wider than the sheet
  int x = 0, y = 0, width = 0, height = 0;
};

std::string labelOf(const ImageEntry& e) {
  return e.name + "  " + std::to_string(e.patternWidth) + "x" + std::to_string(e.patternHeight) +
         "  " + std::to_string(e.patternCount) + (e.patternCount == 1 ? " pattern" : " patterns");
}

// Width on the sheet at full scale, with gaps between patterns but none after the last: 3 patterns
// of 32 give 96 + 8 = 104. The source pixels have no gaps, so this is not the width to index them
// by.
int stripSpan(const ImageEntry& e) {
  return e.patternWidth * e.patternCount + kPatternGap * (e.patternCount - 1);
}

// Measuring and drawing share this, so the widths layOut reserves match the text that drawCell
// shows.
void setLabelFont(cairo_t* cr, double size) {
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
}

// Lays the cells out in rows, left to right; returns the sheet's height.
int layOut(cairo_t* measure, std::vector<Cell>& cells) {
  setLabelFont(measure, kLabelFontSize);
  int x = kMargin, y = kMargin + kTitleHeight, rowHeight = 0;
  for (Cell& cell : cells) {
    const ImageEntry& e = *cell.entry;
    cairo_text_extents_t extents;
    cairo_text_extents(measure, cell.label.c_str(), &extents);
    const int room = kSheetWidth - 2 * kMargin;
    // Shrinks a strip that is too wide and never enlarges one: a span of 3152 in a room of 1576
    // gives 0.5.
    cell.scale = std::min(1.0, double(room) / stripSpan(e));
    // Adding 0.999 before the cut rounds a fraction up, so 16.5 takes 17 pixels while a whole 104
    // stays 104.
    const int stripWidth = int(stripSpan(e) * cell.scale + 0.999);
    const int stripHeight = int(e.patternHeight * cell.scale + 0.999);
    cell.width = std::min(room, std::max(stripWidth, int(extents.x_advance) + 1));
    cell.height = kLabelHeight + std::max(stripHeight, 1);
    // A cell as wide as the room ends at 12 + 1576 = 1588, exactly the right margin, so it still
    // fits a fresh row.
    if (x + cell.width > kSheetWidth - kMargin && x > kMargin) {
      x = kMargin;
      y += rowHeight + kMargin;
      rowHeight = 0;
    }
    cell.x = x;
    cell.y = y;
    x += cell.width + kMargin;
    rowHeight = std::max(rowHeight, cell.height);
  }
  // The last row is still open when the loop ends, so its height is added here. With no cells the
  // result is 42 + 0 + 12 = 54.
  return y + rowHeight + kMargin;
}

// Premultiplies the straight-alpha pixels into a cairo image surface.
SurfacePtr stripSurface(const ImageEntry& e) {
  SurfacePtr surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, e.stripWidth(), e.patternHeight),
      &cairo_surface_destroy);
  // Cairo requires a flush before its pixels are touched directly, and the mark_dirty after the
  // loop so that it notices the change.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  // The stride is in bytes and is cairo's to choose, so rows are found through it and not from the
  // width.
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < e.patternHeight; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < e.stripWidth(); ++x) {
      const uint32_t p = e.pixels[size_t(y) * e.stripWidth() + x];
      const uint32_t a = p >> 24;
      // Adding 127 rounds to nearest: 201 at alpha 128 gives 25855 / 255 = 101, where plain
      // division would give 100. Alpha 255 leaves a channel unchanged.
      auto premultiply = [a](uint32_t c) { return (c * a + 127) / 255; };
      row[x] = a << 24 | premultiply(p >> 16 & 0xff) << 16 | premultiply(p >> 8 & 0xff) << 8 |
               premultiply(p & 0xff);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

// Paints the light grey everywhere, then gathers the dark squares into one path and fills it once.
// The clip cuts squares that overhang the edge, and the restore lifts it again for the caller.
void fillChecker(cairo_t* cr, double x, double y, double width, double height) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.62, 0.62, 0.62);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.38, 0.38, 0.38);
  for (int row = 0; row * kCheckerSize < height; ++row)
    for (int col = row % 2; col * kCheckerSize < width; col += 2)
      cairo_rectangle(cr, x + col * kCheckerSize, y + row * kCheckerSize, kCheckerSize,
                      kCheckerSize);
  cairo_fill(cr);
  cairo_restore(cr);
}

void drawCell(cairo_t* cr, const Cell& cell) {
  const ImageEntry& e = *cell.entry;
  cairo_set_source_rgb(cr, 0.9, 0.9, 0.95);
  setLabelFont(cr, kLabelFontSize);
  cairo_move_to(cr, cell.x, cell.y + kLabelHeight - 5);
  cairo_show_text(cr, cell.label.c_str());

  // Built once per cell; each pattern below is a different window onto this one surface.
  SurfacePtr strip = stripSurface(e);
  const double top = cell.y + kLabelHeight;
  for (int p = 0; p < e.patternCount; ++p) {
    // The gap shrinks with the patterns, as layOut assumed: pattern 2 of width 32 at scale 0.5
    // starts 2 * 36 * 0.5 = 36 pixels in.
    const double left = cell.x + (p * (e.patternWidth + kPatternGap)) * cell.scale;
    const double width = e.patternWidth * cell.scale, height = e.patternHeight * cell.scale;
    fillChecker(cr, left, top, width, height);
    // The clip keeps neighbouring patterns of the strip from showing, and the save and restore
    // stop clip, shift and scale from piling up over the loop.
    cairo_save(cr);
    cairo_rectangle(cr, left, top, width, height);
    cairo_clip(cr);
    cairo_translate(cr, left, top);
    cairo_scale(cr, cell.scale, cell.scale);
    // The offset is in unscaled source pixels because the scale is already set: pattern 2 of width
    // 32 moves the strip left by 64.
    cairo_set_source_surface(cr, strip.get(), -double(p) * e.patternWidth, 0);
    // The filter belongs to the source just set, so it has to follow that call. At full scale the
    // nearest filter copies pixels without blending.
    cairo_pattern_set_filter(cairo_get_source(cr),
                             cell.scale < 1 ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
  }
}

}  // namespace

namespace {

// Works in two passes, since the sheet's height must be known before its surface can be made:
// layOut places the cells, then drawCell paints them. Raises EPlatformError when the sheet is too
// tall, cannot be drawn or cannot be written.
void drawSheetInto(const std::vector<ImageEntry>& entries, const std::string& imageList,
                   const std::string& outPng) {
  std::vector<Cell> cells;
  cells.reserve(entries.size());
  for (const ImageEntry& e : entries) cells.push_back({&e, labelOf(e)});

  // Text can only be measured through a context, so a one-pixel surface serves until the real
  // sheet exists.
  SurfacePtr scratch(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1), &cairo_surface_destroy);
  ContextPtr measure(cairo_create(scratch.get()), &cairo_destroy);
  const int height = layOut(measure.get(), cells);
  if (height > kMaxSheetHeight)
    throw EPlatformError(imageList + ": the sheet would be " + std::to_string(height) +
                         " pixels tall, more than " + std::to_string(kMaxSheetHeight));

  SurfacePtr sheet(cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, height),
                   &cairo_surface_destroy);
  ContextPtr cr(cairo_create(sheet.get()), &cairo_destroy);
  cairo_set_source_rgb(cr.get(), 0.12, 0.12, 0.16);
  cairo_paint(cr.get());
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  setLabelFont(cr.get(), kTitleFontSize);
  cairo_move_to(cr.get(), kMargin, kMargin + kTitleFontSize);
  const std::string title = imageList + ": " + std::to_string(entries.size()) + " pictures";
  cairo_show_text(cr.get(), title.c_str());
  for (const Cell& cell : cells) drawCell(cr.get(), cell);

  cairo_surface_flush(sheet.get());
  // A cairo context keeps its first error and ignores later drawing, so one check here covers all
  // the calls above.
  if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS)
    throw EPlatformError(
        outPng + ": cannot draw the sheet: " + cairo_status_to_string(cairo_status(cr.get())));
  const cairo_status_t written = cairo_surface_write_to_png(sheet.get(), outPng.c_str());
  if (written != CAIRO_STATUS_SUCCESS)
    throw EPlatformError(outPng + ": cannot write: " + cairo_status_to_string(written));
}

}  // namespace

void drawSheet(const std::string& imageList, const std::string& outPng) {
  const std::vector<ImageEntry> entries = readImageList(imageList);
  struct ReleaseFontCaches {
    // Cairo keeps fonts and their fontconfig patterns for the whole process;
    // giving them back keeps leak checkers quiet about a tool that is done.
    ~ReleaseFontCaches() {
      // Cairo must have no live objects at this point. The surfaces and contexts are locals of
      // drawSheetInto, so they are gone before this runs, even when it throws. Cairo goes first
      // because it still holds fontconfig patterns.
      cairo_debug_reset_static_data();
      FcFini();
    }
  } releaseAtEnd;
  drawSheetInto(entries, imageList, outPng);
}
