#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/sdl/sdl_backend.h"

namespace {

// 0x00RRGGBB with the top byte unused, as the back buffer and as the window
// surfaces of X11 and most desktops: a copy between them is a copy of rows,
// not a conversion of pixels.
constexpr Uint32 kBackBufferFormat = SDL_PIXELFORMAT_RGB888;

// A change of the window's size that SDL has seen but nobody has taken out
// of the queue yet.
bool SizeChangeQueued() {
  SDL_Event queued[32];
  const int n = SDL_PeepEvents(queued, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  if (n >= 32) return true;  // more than we looked at: assume the worst
  for (int i = 0; i < n; ++i)
    if (queued[i].window.event == SDL_WINDOWEVENT_SIZE_CHANGED) return true;
  return false;
}

}  // namespace

SdlDisplay::SdlDisplay(SDL_Window* window, DisplayPath path, ScaleMode scale)
    : window_(window), scaleMode_(scale), scaler_(scale) {
  if (path == DisplayPath::Own) {
    // The software renderer would copy every frame from its texture into the
    // window's surface; the frames are composed there instead.
    if (!SDL_GetWindowSurface(window_))
      throw EPlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
    return;
  }
  // Vsync only keeps the picture from tearing; frames are paced by deadline.
  // SDL picks the driver itself, honouring SDL_RENDER_DRIVER.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) throw EPlatformError(std::string("cannot create a renderer: ") + SDL_GetError());
}

SdlDisplay::~SdlDisplay() {
  dropTexture();
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  takeBack();
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

// The back buffer takes its picture back into memory of its own.
void SdlDisplay::takeBack() {
  if (!borrower_) return;
  borrower_->ComposeIntoOwnMemory();
  borrower_ = nullptr;
  if (renderer_) SDL_UnlockTexture(texture_);
}

void SdlDisplay::SurfaceGone(const TSurface& surface) {
  if (&surface != borrower_) return;
  borrower_ = nullptr;
  if (renderer_) SDL_UnlockTexture(texture_);
}

void SdlDisplay::windowSizeMayChange() {
  if (!renderer_) takeBack();
  barsDrawnIn_ = nullptr;
}

void SdlDisplay::renderTargetsLost() {
  dropTexture();
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  enlarged_ = nullptr;
  enlargedFactor_ = 0;
}

void SdlDisplay::keepShown(const TSurface& backBuffer) {
  shownWidth_ = backBuffer.Width();
  shownHeight_ = backBuffer.Height();
  shown_.assign(backBuffer.Pixels(), backBuffer.Pixels() + size_t(shownWidth_) * shownHeight_);
}

void SdlDisplay::showLastPictureAgain() {
  if (shown_.empty()) {
    showBlack();
    return;
  }
  if (renderer_) {
    // The texture's memory holds the next frame, half composed perhaps.
    takeBack();
    ensureTexture(shownWidth_, shownHeight_);
    SDL_UpdateTexture(texture_, nullptr, shown_.data(), shownWidth_ * int(sizeof(uint32_t)));
    composeWithRenderer();
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_Surface* target = windowSurface();
  takeBack();
  barsDrawnIn_ = nullptr;
  drawInto(target, shown_.data(), shownWidth_, shownHeight_);
  SDL_UpdateWindowSurface(window_);
}

void SdlDisplay::present(TSurface& backBuffer) {
  if (borrower_ && borrower_ != &backBuffer) takeBack();
  if (renderer_)
    presentWithRenderer(backBuffer);
  else
    presentToWindowSurface(backBuffer);
}

void SdlDisplay::showBlack() {
  if (renderer_) {
    composeWithRenderer();
    SDL_RenderPresent(renderer_);
    return;
  }
  SDL_Surface* target = windowSurface();
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  barsDrawnIn_ = nullptr;
  SDL_UpdateWindowSurface(window_);
}

SdlDisplay::Picture SdlDisplay::readBack() {
  Picture picture;
  if (renderer_) {
    // The window's contents are undefined after a present, so the last
    // picture is composed again and read before presenting it.
    SDL_GetRendererOutputSize(renderer_, &picture.width, &picture.height);
    picture.pixels.resize(size_t(picture.width) * picture.height);
    TSurface* lent = unlockForDrawing();
    composeWithRenderer();
    const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                          picture.pixels.data(), picture.width * 4);
    const std::string error = read != 0 ? SDL_GetError() : "";
    SDL_RenderPresent(renderer_);
    if (lent) lendTexture(*lent);
    if (read != 0) throw EPlatformError("cannot read the window: " + error);
  } else {
    SDL_Surface* target = windowSurface();
    picture.width = target->w;
    picture.height = target->h;
    picture.pixels.resize(size_t(picture.width) * picture.height);
    if (SDL_ConvertPixels(target->w, target->h, target->format->format, target->pixels,
                          target->pitch, SDL_PIXELFORMAT_ARGB8888, picture.pixels.data(),
                          picture.width * 4) != 0)
      throw EPlatformError(std::string("cannot read the window: ") + SDL_GetError());
  }
  for (uint32_t& p : picture.pixels) p &= 0xFFFFFF;
  return picture;
}

// --- through a renderer ------------------------------------------------------

void SdlDisplay::dropTexture() {
  if (renderer_) takeBack();
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  textureWidth_ = textureHeight_ = 0;
}

void SdlDisplay::ensureTexture(int width, int height) {
  if (texture_ && textureWidth_ == width && textureHeight_ == height) return;
  dropTexture();
  texture_ =
      SDL_CreateTexture(renderer_, kBackBufferFormat, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture_) throw EPlatformError(std::string("cannot create texture: ") + SDL_GetError());
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  textureWidth_ = width;
  textureHeight_ = height;
}

// Lends the texture's memory to the back buffer for the next frame, which is
// then composed where the renderer reads it: the texture needs no update, and
// the only copy of a frame is the renderer's own scaling blit.
void SdlDisplay::lendTexture(TSurface& backBuffer) {
  void* pixels = nullptr;
  int pitch = 0;
  const bool locked = SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0;
  if (!locked || pitch != textureWidth_ * int(sizeof(uint32_t))) {
    // Rows not packed: present copies the back buffer instead.
    if (locked) SDL_UnlockTexture(texture_);
    backBuffer.ComposeIntoOwnMemory();
    return;
  }
  auto* memory = static_cast<uint32_t*>(pixels);
  // The renderers keep a streaming texture's memory from lock to lock, so the
  // picture only has to be put there the first time.
  if (!backBuffer.ComposesIntoLentMemory())
    std::memcpy(memory, backBuffer.Pixels(), size_t(textureWidth_) * textureHeight_ * 4);
  backBuffer.ComposeInto(memory, this);
  borrower_ = &backBuffer;
}

// The texture is unlocked to be drawn; the back buffer keeps pointing at its
// memory until lendTexture locks it again. Returns that back buffer, if any.
TSurface* SdlDisplay::unlockForDrawing() {
  TSurface* lent = borrower_;
  if (lent) SDL_UnlockTexture(texture_);
  borrower_ = nullptr;
  return lent;
}

void SdlDisplay::composeWithRenderer() {
  int outWidth = 0, outHeight = 0;
  SDL_GetRendererOutputSize(renderer_, &outWidth, &outHeight);
  const LetterboxRect box =
      texture_ ? FitLetterbox(outWidth, outHeight, textureWidth_, textureHeight_) : LetterboxRect{};
  // Black bars only where the picture leaves some: a picture filling the
  // output covers whatever the last present left there.
  if (box != LetterboxRect{0, 0, outWidth, outHeight}) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  if (!texture_) return;
  const SDL_Rect dest{box.x, box.y, box.width, box.height};
  if (scaleMode_ == ScaleMode::Sharp && box.width > textureWidth_) {
    drawSharpThroughTarget(dest);
    return;
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
}

void SdlDisplay::drawSharpThroughTarget(const SDL_Rect& dest) {
  // The whole number that enlarges the picture to at least the box: the
  // linear rest then only shrinks, mixing where two enlarged pixels meet.
  const int factor = std::max((dest.w + textureWidth_ - 1) / textureWidth_,
                              (dest.h + textureHeight_ - 1) / textureHeight_);
  if (factor != enlargedFactor_) {
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, kBackBufferFormat, SDL_TEXTUREACCESS_TARGET,
                                  textureWidth_ * factor, textureHeight_ * factor);
    enlargedFactor_ = factor;
    if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
  }
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  if (!enlarged_ || SDL_SetRenderTarget(renderer_, enlarged_) != 0) {
    // No render targets: nearest neighbour all the way, crisp if uneven.
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    return;
  }
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderCopy(renderer_, enlarged_, nullptr, &dest);
}

void SdlDisplay::presentWithRenderer(TSurface& backBuffer) {
  ensureTexture(backBuffer.Width(), backBuffer.Height());
  backBuffer.Settle();
  keepShown(backBuffer);
  // A frame composed in the texture is there already.
  if (!unlockForDrawing())
    SDL_UpdateTexture(texture_, nullptr, backBuffer.Pixels(),
                      backBuffer.Width() * int(sizeof(uint32_t)));
  composeWithRenderer();
  SDL_RenderPresent(renderer_);
  lendTexture(backBuffer);
}

// --- straight into the window's surface --------------------------------------

SDL_Surface* SdlDisplay::windowSurface() {
  // After the window's size changed, SDL frees its surface and makes a new
  // one on the next call: the back buffer has to leave the old one first.
  if (borrower_) {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width != lentWidth_ || height != lentHeight_ || SizeChangeQueued()) takeBack();
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface && borrower_ && surface->pixels != lentPixels_) {
    // Made anew behind our back: the picture composed there is lost.
    borrower_->LeaveLentMemory();
    borrower_ = nullptr;
  }
  if (!surface) throw EPlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
  return surface;
}

// The picture as large as fits, with black bars, which are drawn once for
// each window surface.
void SdlDisplay::drawInto(SDL_Surface* target, const uint32_t* pixels, int width, int height) {
  const LetterboxRect box = FitLetterbox(target->w, target->h, width, height);
  if (box.width <= 0 || box.height <= 0) return;
  const bool barsDrawn =
      barsDrawnIn_ == target->pixels && barsWidth_ == target->w && barsHeight_ == target->h;
  if (!barsDrawn && box != LetterboxRect{0, 0, target->w, target->h}) {
    const Uint32 black = SDL_MapRGB(target->format, 0, 0, 0);
    // Above and below, or left and right, of the picture.
    const SDL_Rect bars[4] = {
        {0, 0, target->w, box.y},
        {0, box.y + box.height, target->w, target->h - box.y - box.height},
        {0, box.y, box.x, box.height},
        {box.x + box.width, box.y, target->w - box.x - box.width, box.height}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(target, &bar, black);
  }
  barsDrawnIn_ = target->pixels;
  barsWidth_ = target->w;
  barsHeight_ = target->h;
  const bool sameFormat = target->format->format == kBackBufferFormat && !SDL_MUSTLOCK(target);
  if (sameFormat) {
    auto* out = static_cast<uint32_t*>(target->pixels);
    const int pitch = target->pitch / int(sizeof(uint32_t));
    uint32_t* corner = out + size_t(box.y) * pitch + box.x;
    if (box.width == width && box.height == height) {
      for (int y = 0; y < height; ++y)
        std::memcpy(corner + size_t(y) * pitch, pixels + size_t(y) * width,
                    size_t(width) * sizeof(uint32_t));
    } else {
      scaler_.scale({pixels, width, height, width}, {corner, box.width, box.height, pitch});
    }
    return;
  }
  // A window surface of another pixel format: SDL converts as it scales.
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(pixels), width, height, 32, width * 4, kBackBufferFormat);
  if (!source) throw EPlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Rect dest{box.x, box.y, box.width, box.height};
  if (box.width == width && box.height == height)
    SDL_BlitSurface(source, nullptr, target, &dest);
  else
    SDL_BlitScaled(source, nullptr, target, &dest);
  SDL_FreeSurface(source);
}

void SdlDisplay::presentToWindowSurface(TSurface& backBuffer) {
  // First: the window's surface may take the back buffer's memory with it.
  SDL_Surface* target = windowSurface();
  backBuffer.Settle();
  keepShown(backBuffer);
  const bool composedThere = borrower_ == &backBuffer;
  if (!composedThere)
    drawInto(target, backBuffer.Pixels(), backBuffer.Width(), backBuffer.Height());
  SDL_UpdateWindowSurface(window_);
  if (composedThere) return;
  // The picture fills the window pixel for pixel: the next frames are
  // composed in the window's surface itself.
  const bool sameRows = target->w == backBuffer.Width() && target->h == backBuffer.Height() &&
                        target->format->format == kBackBufferFormat &&
                        target->pitch == target->w * int(sizeof(uint32_t)) && !SDL_MUSTLOCK(target);
  if (!sameRows) return;
  backBuffer.ComposeInto(static_cast<uint32_t*>(target->pixels), this);
  borrower_ = &backBuffer;
  lentPixels_ = target->pixels;
  lentWidth_ = target->w;
  lentHeight_ = target->h;
}
