#pragma once
// Shows the back buffer in the window. With a renderer that has a GPU behind
// it, the picture goes through a streaming texture and the GPU scales it to
// the window. Without one, the frames are composed straight into the
// window's own surface, and showing a frame copies nothing in this process;
// a window of another size gets the picture scaled by the game's own scaler.
// The last picture shown is kept, so that the window can show it again when
// the window system lost it while no frames come (a pause, a minimised
// window restored). On the window-surface path it is kept without a copy:
// the next frame is composed elsewhere than where the last one stays, in
// one of two pictures of the display's own or in the window's surface.
// On X11, the frames are composed in memory shared with the X server, in
// one of two pictures by turns, and shown from there: the one not composed
// in keeps the last picture shown. A window of another size than the
// picture's (full screen) gets it scaled a strip at a time through more of
// that memory. No window surface is made there.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/picture_scaler.h"
#include "platform/sdl/renderer_choice.h"
#include "platform/surface.h"

// Where a picture of picWidth x picHeight goes in an output of outWidth x
// outHeight: as large as fits with its aspect ratio kept, centred.
struct LetterboxRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const LetterboxRect&) const = default;
};
LetterboxRect FitLetterbox(int outWidth, int outHeight, int picWidth, int picHeight);

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
class X11Strips;

class SdlDisplay final : public PixelLender {
 public:
  enum class Path {
    Fastest,   // the window's surface when the renderer would be software
    Renderer,  // always a renderer, whichever SDL picks
    // The window's surface alone, as on window systems other than X11:
    // never the strips through shared memory.
    WindowSurface,
  };
  // Raises EPlatformError when SDL has no way to draw into the window.
  // `strips`: where the own path may put scaled pictures in strips.
  SdlDisplay(SDL_Window* window, DisplayPath path, ScaleMode scale = ScaleMode::Smooth,
             bool strips = true);
  ~SdlDisplay();
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // Shows the picture, scaled to the window with black bars; the back buffer
  // may then compose the next frame in memory the display lends it.
  void present(TSurface& backBuffer);
  // Shows black, before the first frame.
  void showBlack();
  // Shows the last presented picture again at the window's size now, or
  // black before the first; the back buffer is left composing in memory of
  // its own.
  void showLastPictureAgain();
  // To be called when the window's size is about to change or has changed:
  // memory that goes with the old size is taken back from the back buffer.
  void windowSizeMayChange();
  // The renderer lost its textures (a device reset).
  void renderTargetsLost();
  bool throughRenderer() const { return renderer_ != nullptr; }
  bool throughStrips() const;

  // What the window shows of the last presented picture, 0x00RRGGBB row by
  // row at the window's size in pixels.
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
  };
  Picture readBack();

  void SurfaceGone(const TSurface& surface) override;

 private:
  void takeBack();
  // Renderer path.
  void ensureTexture(int width, int height);
  void dropTexture();
  void lendTexture(TSurface& backBuffer);
  TSurface* unlockForDrawing();
  void composeWithRenderer();
  void presentWithRenderer(TSurface& backBuffer);
  // Window-surface path.
  SDL_Surface* windowSurface();
  void drawInto(SDL_Surface* target, const uint32_t* pixels, int width, int height);
  void presentToWindowSurface(TSurface& backBuffer);
  void lendTo(TSurface& backBuffer, std::vector<uint32_t>& picture);
  // The picture just shown stays in one of pictures_ (or is handed over
  // into it), and the next frame is composed in `next` or the other one.
  void keepInPicture(TSurface& backBuffer, uint32_t* next);
  // In strips through shared memory.
  // The last presented picture at the game's size, or null.
  const uint32_t* shownPixels() const;
  void presentInStrips(TSurface& backBuffer);
  bool showInStrips(const uint32_t* pixels, int width, int height, bool drawBars);
  void leaveStrips();
  // The window's surface holds the picture shown or the one composed.
  void useWindowSurface(const SDL_Surface* target);
  int pictureComposing() const;
  bool composingInWindowSurface() const;
  void leaveWindowSurface();
  void keepShown(const TSurface& backBuffer);
  void drawSharpThroughTarget(const struct SDL_Rect& dest);

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;  // null on the window-surface path
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0, textureHeight_ = 0;
  // Sharp on the GPU: the picture enlarged by a whole number, nearest
  // neighbour, into this texture, which is then scaled linearly.
  SDL_Texture* enlarged_ = nullptr;
  int enlargedFactor_ = 0;
  ScaleMode scaleMode_;
  PictureScaler scaler_;
  // Pictures at the game's size, of the display's own: the last one shown,
  // and the one the next frame is composed in.
  std::vector<uint32_t> pictures_[2];
  // Where the last presented picture is, of the game's size.
  enum class Shown { Nowhere, InPicture, InWindowSurface, InSharedPicture };
  Shown shown_ = Shown::Nowhere;
  int shownPicture_ = 0;                   // which of pictures_, when InPicture
  const uint32_t* sharedShown_ = nullptr;  // where in the strips' memory, when InSharedPicture
  LetterboxRect shownBox_;                 // where in the window's surface, when InWindowSurface
  int shownWidth_ = 0, shownHeight_ = 0;
  // The window surface whose black bars are drawn already.
  const void* barsDrawnIn_ = nullptr;
  int barsWidth_ = 0, barsHeight_ = 0;
  // The back buffer composing into the locked texture, the window's surface
  // or one of pictures_, if any, and the memory it was lent.
  TSurface* borrower_ = nullptr;
  const void* lentMemory_ = nullptr;
  // The window surface that the back buffer composes in or the last picture
  // is shown from, and its size; null when neither is so.
  const void* windowPixelsInUse_ = nullptr;
  int windowWidthInUse_ = 0, windowHeightInUse_ = 0;
  int windowPitchInUse_ = 0;  // in pixels
  // Null where the X server shares no memory, or strips were not asked for.
  std::unique_ptr<X11Strips> strips_;
  bool stripsShown_ = false;  // the window shows what the strips put there
};
