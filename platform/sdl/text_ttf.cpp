/*
 * Draws a string with SDL_ttf and keeps just its alpha, as a Mask of coverage values. The
 * factories at the end pick a font path, the constructor checks it and starts SDL_ttf, and render
 * draws with a font that fontOfSize opens on first use and keeps open until the rasterizer is
 * destroyed.
 */
#include "platform/sdl/text_ttf.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/errors.h"
#include "platform/text_rasterizer.h"

namespace {

constexpr const char* kFontFile = "LiberationSans-Regular.ttf";
constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/liberation/";

// A failed fopen skips fclose, so errno still holds the reason for the constructor's message.
bool Readable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f) std::fclose(f);
  return f != nullptr;
}

// The system path is returned unchecked: the constructor raises the error if it cannot be read.
std::string FindFontFile() {
  if (char* base = SDL_GetBasePath()) {
    const std::string beside = std::string(base) + "fonts/" + kFontFile;
    SDL_free(base);
    if (Readable(beside)) return beside;
  }
  return std::string(kSystemFontDir) + kFontFile;
}

// A window canvas at 96 dpi turns points into a whole number of pixels per em
// (MulDiv(size, 96, 72)); asking for that pixel size at 72 dpi gives the
// same em instead of a fractional one.
int EmPixels(int pointSize) {
  // Adding 36, half of 72, rounds to the nearest pixel: 10 points give 996 / 72 = 13, and 11 give
  // 1092 / 72 = 15.
  return (pointSize * 96 + 36) / 72;
}

class TtfTextRasterizer : public TextRasterizer {
 public:
  explicit TtfTextRasterizer(std::string path) : path_(std::move(path)) {
    // Checked before TTF_Init because a throwing constructor runs no destructor, and so no
    // TTF_Quit.
    if (!Readable(path_)) throw EPlatformError(path_ + ": cannot open: " + std::strerror(errno));
    if (TTF_Init() != 0) throw EPlatformError(std::string("cannot start fonts: ") + TTF_GetError());
  }
  ~TtfTextRasterizer() override {
    // Fonts must be closed before TTF_Quit shuts the library down.
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    TTF_Quit();
  }
  TtfTextRasterizer(const TtfTextRasterizer&) = delete;
  TtfTextRasterizer& operator=(const TtfTextRasterizer&) = delete;

  Mask render(const std::string& /*fontName*/, int pointSize, const std::string& text) override {
    // Fetched before the empty-text test, so a font that cannot be opened raises even for an empty
    // string. Later failures return an empty mask instead.
    TTF_Font* font = fontOfSize(pointSize);
    Mask mask;
    if (text.empty()) return mask;
    SDL_Surface* rendered =
        TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) return mask;
    // Fixes the layout, so that alpha is the top byte of each 32-bit pixel.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!argb) return mask;
    mask.width = argb->w;
    mask.height = argb->h;
    mask.coverage.resize(size_t(mask.width) * mask.height);
    SDL_LockSurface(argb);
    for (int y = 0; y < mask.height; ++y) {
      // Rows are stepped by pitch, in bytes, as a surface may pad them beyond width * 4.
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + y * argb->pitch);
      for (int x = 0; x < mask.width; ++x) mask.coverage[size_t(y) * mask.width + x] = row[x] >> 24;
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return mask;
  }

 private:
  TTF_Font* fontOfSize(int pointSize) {
    // Sizes below 1 count as 1, which gives an em of 132 / 72 = 1, never 0.
    const int em = EmPixels(pointSize < 1 ? 1 : pointSize);
    auto found = fonts_.find(em);
    if (found != fonts_.end()) return found->second;
    TTF_Font* font = TTF_OpenFontDPI(path_.c_str(), em, 72, 72);
    // Thrown before the emplace, so the cache never holds a null font.
    if (!font) throw EPlatformError(path_ + ": cannot open: " + TTF_GetError());
    fonts_.emplace(em, font);
    return font;
  }

  std::string path_;
  std::map<int, TTF_Font*> fonts_;
};

}  // namespace

std::unique_ptr<TextRasterizer> MakeTtfTextRasterizer() {
  return std::make_unique<TtfTextRasterizer>(FindFontFile());
}

std::unique_ptr<TextRasterizer> MakeTtfTextRasterizer(const std::string& fontPath) {
  return std::make_unique<TtfTextRasterizer>(fontPath);
}

std::unique_ptr<TextRasterizer> MakeTextRasterizer() {
  return MakeTtfTextRasterizer();
}
