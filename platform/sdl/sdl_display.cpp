#include "platform/sdl/sdl_display.h"

#include <SDL.h>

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

SdlDisplay::SdlDisplay(SDL_Window* window, Path path) : window_(window) {
  // Vsync only keeps the picture from tearing; frames are paced by deadline.
  // SDL picks the driver itself, honouring SDL_RENDER_DRIVER.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) throw EPlatformError(std::string("cannot create a renderer: ") + SDL_GetError());
  SDL_RendererInfo info{};
  if (path == Path::Fastest && SDL_GetRendererInfo(renderer_, &info) == 0 &&
      (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
    // The software renderer would copy every frame from its texture into the
    // window's surface; the frames are composed there instead.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (!SDL_GetWindowSurface(window_))
      throw EPlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
  }
}

SdlDisplay::~SdlDisplay() {
  dropTexture();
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
}

void SdlDisplay::renderTargetsLost() {
  dropTexture();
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
  SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
}

void SdlDisplay::presentWithRenderer(TSurface& backBuffer) {
  ensureTexture(backBuffer.Width(), backBuffer.Height());
  // A frame composed in the texture is there already.
  backBuffer.Settle();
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

// The picture as large as fits, with black bars.
void SdlDisplay::drawInto(SDL_Surface* target, const TSurface& backBuffer) {
  const int width = backBuffer.Width(), height = backBuffer.Height();
  const LetterboxRect box = FitLetterbox(target->w, target->h, width, height);
  if (box != LetterboxRect{0, 0, target->w, target->h})
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  if (box.width <= 0 || box.height <= 0) return;
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(backBuffer.Pixels()), width, height, 32, width * 4, kBackBufferFormat);
  if (!source) throw EPlatformError(std::string("cannot draw into the window: ") + SDL_GetError());
  SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
  SDL_Rect dest{box.x, box.y, box.width, box.height};
  if (box.width == width && box.height == height)
    SDL_BlitSurface(source, nullptr, target, &dest);
  else if (target->format->format == kBackBufferFormat)
    SDL_SoftStretchLinear(source, nullptr, target, &dest);
  else
    SDL_BlitScaled(source, nullptr, target, &dest);
  SDL_FreeSurface(source);
}

void SdlDisplay::presentToWindowSurface(TSurface& backBuffer) {
  SDL_Surface* target = windowSurface();
  backBuffer.Settle();
  const bool composedThere = borrower_ == &backBuffer;
  if (!composedThere) drawInto(target, backBuffer);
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
