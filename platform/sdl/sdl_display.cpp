#include "platform/sdl/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/x11_strips.h"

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

SdlDisplay::SdlDisplay(SDL_Window* window, DisplayPath path, ScaleMode scale, bool strips)
    : window_(window), scaleMode_(scale), scaler_(scale) {
  if (path == DisplayPath::Own) {
    // Asked for before the window's surface, which would be as large as the
    // screen when the window starts full screen.
    if (strips) strips_ = X11Strips::Open(window_);
    if (strips_) return;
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
  strips_.reset();  // before the window goes
  if (renderer_) SDL_DestroyRenderer(renderer_);
}

// The back buffer takes its picture back into memory of its own.
void SdlDisplay::takeBack() {
  if (!borrower_) return;
  if (composingInWindowSurface()) windowPixelsInUse_ = nullptr;
  borrower_->ComposeIntoOwnMemory();
  borrower_ = nullptr;
  lentMemory_ = nullptr;
  if (renderer_) SDL_UnlockTexture(texture_);
}

void SdlDisplay::SurfaceGone(const TSurface& surface) {
  if (&surface != borrower_) return;
  if (composingInWindowSurface()) windowPixelsInUse_ = nullptr;
  borrower_ = nullptr;
  lentMemory_ = nullptr;
  if (renderer_) SDL_UnlockTexture(texture_);
}

void SdlDisplay::windowSizeMayChange() {
  if (!renderer_) leaveWindowSurface();
  barsDrawnIn_ = nullptr;
}

bool SdlDisplay::composingInWindowSurface() const {
  return borrower_ && !renderer_ && windowPixelsInUse_ && lentMemory_ == windowPixelsInUse_;
}

// Which of the display's pictures the back buffer composes in, or -1.
int SdlDisplay::pictureComposing() const {
  for (int i = 0; i < 2; ++i)
    if (borrower_ && !pictures_[i].empty() && lentMemory_ == pictures_[i].data()) return i;
  return -1;
}

// SDL may free the window's surface (its size changed): the last picture, if
// shown from there, goes into a picture of the display's own, and a back
// buffer composing there takes its frame back. SDL frees the old surface
// only when asked for the new one, so both are still there to be copied.
void SdlDisplay::leaveWindowSurface() {
  if (!windowPixelsInUse_) return;
  if (shown_ == Shown::InWindowSurface) {
    const int index = pictureComposing() == 0 ? 1 : 0;
    std::vector<uint32_t>& picture = pictures_[index];
    picture.resize(size_t(shownWidth_) * shownHeight_);
    const LetterboxRect& box = shownBox_;
    const uint32_t* from = static_cast<const uint32_t*>(windowPixelsInUse_) +
                           size_t(box.y) * windowPitchInUse_ + box.x;
    if (box.width == shownWidth_ && box.height == shownHeight_) {
      for (int y = 0; y < shownHeight_; ++y)
        std::memcpy(picture.data() + size_t(y) * shownWidth_, from + size_t(y) * windowPitchInUse_,
                    size_t(shownWidth_) * sizeof(uint32_t));
    } else {
      // Shown scaled: scaled back to the game's size, a little softer, for
      // the odd window that changes its size while no frames come.
      scaler_.scale({from, box.width, box.height, windowPitchInUse_},
                    {picture.data(), shownWidth_, shownHeight_, shownWidth_});
    }
    shown_ = Shown::InPicture;
    shownPicture_ = index;
  }
  if (composingInWindowSurface()) takeBack();
  windowPixelsInUse_ = nullptr;
}

void SdlDisplay::renderTargetsLost() {
  dropTexture();
  if (enlarged_) SDL_DestroyTexture(enlarged_);
  enlarged_ = nullptr;
  enlargedFactor_ = 0;
}

// A copy of the picture just presented, for a back buffer whose memory the
// next frame is composed in.
void SdlDisplay::keepShown(const TSurface& backBuffer) {
  shownWidth_ = backBuffer.Width();
  shownHeight_ = backBuffer.Height();
  pictures_[0].assign(backBuffer.Pixels(),
                      backBuffer.Pixels() + size_t(shownWidth_) * shownHeight_);
  shown_ = Shown::InPicture;
  shownPicture_ = 0;
}

void SdlDisplay::showLastPictureAgain() {
  if (renderer_) {
    if (shown_ == Shown::Nowhere) {
      showBlack();
      return;
    }
    // The texture's memory holds the next frame, half composed perhaps.
    takeBack();
    ensureTexture(shownWidth_, shownHeight_);
    SDL_UpdateTexture(texture_, nullptr, pictures_[shownPicture_].data(),
                      shownWidth_ * int(sizeof(uint32_t)));
    composeWithRenderer();
    SDL_RenderPresent(renderer_);
    return;
  }
  if (throughStrips()) {
    // A picture kept in the window's surface of the old size leaves it.
    leaveWindowSurface();
    if (shown_ == Shown::Nowhere) {
      showBlack();
      return;
    }
    if (showInStrips(shownPixels(), shownWidth_, shownHeight_, true)) return;
  }
  leaveStrips();
  // First: a window's surface of another size takes the picture out of the
  // old one.
  SDL_Surface* target = windowSurface();
  if (shown_ == Shown::Nowhere) {
    showBlack();
    return;
  }
  if (shown_ == Shown::InWindowSurface) {
    // Still there, at the same size.
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // The next frame, composed in the window's surface, would be drawn over.
  if (composingInWindowSurface()) takeBack();
  barsDrawnIn_ = nullptr;
  drawInto(target, shownPixels(), shownWidth_, shownHeight_);
  SDL_UpdateWindowSurface(window_);
}

void SdlDisplay::present(TSurface& backBuffer) {
  if (borrower_ && borrower_ != &backBuffer) takeBack();
  if (renderer_)
    presentWithRenderer(backBuffer);
  else if (throughStrips())
    presentInStrips(backBuffer);
  else
    presentToWindowSurface(backBuffer);
}

void SdlDisplay::showBlack() {
  if (renderer_) {
    composeWithRenderer();
    SDL_RenderPresent(renderer_);
    return;
  }
  if (strips_ && !strips_->failed()) {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    strips_->showBlack(width, height);
    stripsShown_ = true;
    return;
  }
  leaveStrips();
  SDL_Surface* target = windowSurface();
  if (composingInWindowSurface()) takeBack();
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
  } else if (stripsShown_) {
    // What the strips put there: the kept picture scaled the same way again.
    SDL_GetWindowSizeInPixels(window_, &picture.width, &picture.height);
    picture.pixels.assign(size_t(picture.width) * picture.height, 0);
    const LetterboxRect box =
        FitLetterbox(picture.width, picture.height, shownWidth_, shownHeight_);
    const uint32_t* shown = shownPixels();
    uint32_t* corner = picture.pixels.data() + size_t(box.y) * picture.width + box.x;
    if (shown && box.width == shownWidth_ && box.height == shownHeight_) {
      for (int y = 0; y < box.height; ++y)
        std::memcpy(corner + size_t(y) * picture.width, shown + size_t(y) * shownWidth_,
                    size_t(shownWidth_) * sizeof(uint32_t));
    } else if (shown && box.width > 0 && box.height > 0) {
      scaler_.scale({shown, shownWidth_, shownHeight_, shownWidth_},
                    {corner, box.width, box.height, picture.width});
    }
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
  lentMemory_ = memory;
}

// The texture is unlocked to be drawn; the back buffer keeps pointing at its
// memory until lendTexture locks it again. Returns that back buffer, if any.
TSurface* SdlDisplay::unlockForDrawing() {
  TSurface* lent = borrower_;
  if (lent) SDL_UnlockTexture(texture_);
  borrower_ = nullptr;
  lentMemory_ = nullptr;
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
  // one on the next call: what is in the old one has to leave it first.
  if (windowPixelsInUse_) {
    int width = 0, height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width != windowWidthInUse_ || height != windowHeightInUse_ || SizeChangeQueued())
      leaveWindowSurface();
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface && windowPixelsInUse_ && surface->pixels != windowPixelsInUse_) {
    // Made anew behind our back: what was there is lost.
    if (composingInWindowSurface()) {
      borrower_->LeaveLentMemory();
      borrower_ = nullptr;
      lentMemory_ = nullptr;
    }
    if (shown_ == Shown::InWindowSurface) shown_ = Shown::Nowhere;
    windowPixelsInUse_ = nullptr;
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
  leaveStrips();
  // First: the window's surface may take the back buffer's memory with it.
  SDL_Surface* target = windowSurface();
  backBuffer.Settle();
  const bool composedThere = composingInWindowSurface() && lentMemory_ == target->pixels;
  if (!composedThere)
    drawInto(target, backBuffer.Pixels(), backBuffer.Width(), backBuffer.Height());
  SDL_UpdateWindowSurface(window_);

  // The picture just shown stays where it is, and the next frame is
  // composed elsewhere: nothing is copied to keep it.
  shownWidth_ = backBuffer.Width();
  shownHeight_ = backBuffer.Height();
  const bool ownFormat = target->format->format == kBackBufferFormat && !SDL_MUSTLOCK(target);
  const bool sameRows = ownFormat && target->w == shownWidth_ && target->h == shownHeight_ &&
                        target->pitch == target->w * int(sizeof(uint32_t));
  if (composedThere || (ownFormat && !sameRows)) {
    // In the window's surface: composed there, or scaled into it by the
    // game's own scaler. Shown scaled, it is kept there alone, and the back
    // buffer goes on composing where it does.
    shown_ = Shown::InWindowSurface;
    shownBox_ = FitLetterbox(target->w, target->h, shownWidth_, shownHeight_);
    useWindowSurface(target);
    if (!composedThere) return;
    lendTo(backBuffer, pictures_[0]);
    return;
  }
  // A picture filling the window pixel for pixel is composed in the window's
  // surface itself; any other in the picture of the two that is not shown.
  windowPixelsInUse_ = nullptr;
  uint32_t* next = nullptr;
  if (sameRows) {
    useWindowSurface(target);
    next = static_cast<uint32_t*>(target->pixels);
  }
  keepInPicture(backBuffer, next);
}

// In memory of the display's own, or of the back buffer's own, which is then
// handed over to the display as the first of its pictures.
void SdlDisplay::keepInPicture(TSurface& backBuffer, uint32_t* next) {
  const int composing = borrower_ == &backBuffer ? pictureComposing() : -1;
  const bool handedOver = composing < 0;
  shown_ = Shown::InPicture;
  shownPicture_ = handedOver ? 0 : composing;
  const bool exchange = handedOver && !backBuffer.ComposesIntoLentMemory();
  if (handedOver && !exchange) keepShown(backBuffer);  // lent by someone else: copied
  if (!next) {
    std::vector<uint32_t>& other = pictures_[1 - shownPicture_];
    other.resize(size_t(shownWidth_) * shownHeight_);
    next = other.data();
  }
  if (exchange)
    pictures_[0] = backBuffer.ComposeIntoInExchange(next, this);
  else
    backBuffer.ComposeInto(next, this);
  borrower_ = &backBuffer;
  lentMemory_ = next;
}

void SdlDisplay::useWindowSurface(const SDL_Surface* target) {
  windowPixelsInUse_ = target->pixels;
  windowWidthInUse_ = target->w;
  windowHeightInUse_ = target->h;
  windowPitchInUse_ = target->pitch / int(sizeof(uint32_t));
}

void SdlDisplay::lendTo(TSurface& backBuffer, std::vector<uint32_t>& picture) {
  picture.resize(size_t(backBuffer.Width()) * backBuffer.Height());
  backBuffer.ComposeInto(picture.data(), this);
  borrower_ = &backBuffer;
  lentMemory_ = picture.data();
}

// --- in strips through shared memory -----------------------------------------

bool SdlDisplay::throughStrips() const {
  return strips_ && !strips_->failed();
}

const uint32_t* SdlDisplay::shownPixels() const {
  switch (shown_) {
    case Shown::InPicture:
      return pictures_[shownPicture_].data();
    case Shown::InSharedPicture:
      return sharedShown_;
    default:
      return nullptr;
  }
}

void SdlDisplay::presentInStrips(TSurface& backBuffer) {
  // A back buffer composing in the window's surface of the old size takes
  // its frame back first.
  leaveWindowSurface();
  backBuffer.Settle();
  const int width = backBuffer.Width(), height = backBuffer.Height();
  const uint32_t* pixels = backBuffer.Pixels();
  const bool composedShared =
      borrower_ == &backBuffer && lentMemory_ && strips_->holdsPicture(lentMemory_);
  if (!composedShared) {
    // The first frame, or one composed in memory of its own: put where the
    // next ones are composed, this once.
    if (uint32_t* shared = strips_->pictureToCompose(width, height)) {
      std::copy(pixels, pixels + size_t(width) * height, shared);
      pixels = shared;
    }
  }
  if (!showInStrips(pixels, width, height, false)) {
    presentToWindowSurface(backBuffer);
    return;
  }
  shownWidth_ = width;
  shownHeight_ = height;
  if (pixels != backBuffer.Pixels() || composedShared) {
    // Shown from the shared memory, where it stays; the next frame is
    // composed in the other picture there.
    if (uint32_t* next = strips_->pictureToCompose(width, height)) {
      shown_ = Shown::InSharedPicture;
      sharedShown_ = pixels;
      // A back buffer new to this keeps its picture, as it would in memory
      // of its own, which is handed over and let go first: never three
      // pictures at once.
      backBuffer.ComposeIntoInExchange(next, this);
      if (!composedShared) std::copy(pixels, pixels + size_t(width) * height, next);
      borrower_ = &backBuffer;
      lentMemory_ = next;
      return;
    }
  }
  keepInPicture(backBuffer, nullptr);
}

// False when the X server refused the strips: from then on the window's
// surface shows the pictures.
bool SdlDisplay::showInStrips(const uint32_t* pixels, int width, int height, bool drawBars) {
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSizeInPixels(window_, &windowWidth, &windowHeight);
  stripsShown_ = true;
  return strips_->show(scaler_, {pixels, width, height, width}, windowWidth, windowHeight,
                       drawBars);
}

// SDL draws through its own connection to the X server, which could take
// its picture before the strips still on their way: they are finished first.
void SdlDisplay::leaveStrips() {
  if (!stripsShown_) return;
  strips_->finish();
  stripsShown_ = false;
}
