#pragma once
// Puts a scaled picture into an X11 window a strip at a time, through two
// small images whose memory this process shares with the X server. The
// picture is scaled into one strip while the server copies the other out,
// so a full-screen picture never lies whole in this process's memory: at
// 3840 x 2160 that is 2 MB of strips instead of a 33 MB window surface, and
// the strips stay in the caches while they are written. A picture of the
// window's own size is composed in one of two pictures of that shared
// memory and shown from there, the other one keeping the last picture
// shown: no copy of a frame is made in this process.
#include <cstdint>
#include <memory>

#include "platform/picture_scaler.h"

struct SDL_Window;

class X11Strips {
 public:
  // Null where that cannot be done: a window system other than X11, a
  // remote X server (no memory to share) or pixels other than 0x00RRGGBB.
  static std::unique_ptr<X11Strips> Open(SDL_Window* window);
  ~X11Strips();
  X11Strips(const X11Strips&) = delete;
  X11Strips& operator=(const X11Strips&) = delete;

  // The picture as large as fits in a window of windowWidth x windowHeight,
  // centred. The black bars beside it are drawn when the window's size is
  // new to this, or when `drawBars` says they may have been lost. False
  // when the X server refused the strips: the picture is to be shown some
  // other way from then on.
  bool show(PictureScaler& scaler, const PictureScaler::Picture& picture, int windowWidth,
            int windowHeight, bool drawBars);
  // Memory shared with the X server for a picture of width x height to be
  // composed in and shown by show() without a copy: the one of two that
  // does not hold the picture show() showed last, once the X server has
  // copied it out. Null where the X server takes no more shared memory.
  uint32_t* pictureToCompose(int width, int height);
  // Whether `memory` is one of the pictures pictureToCompose() hands out.
  bool holdsPicture(const void* memory) const;
  // The whole window black.
  void showBlack(int windowWidth, int windowHeight);
  // Returns once the X server has done everything asked of it so far: what
  // another connection draws next then lands on top.
  void finish();
  // The X server refused a request of the strips (an error on their
  // connection, which never ends the program).
  bool failed() const;

 private:
  struct Impl;
  explicit X11Strips(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
