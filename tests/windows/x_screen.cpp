// Reads the screen of the X server in $DISPLAY back, for the tests of the
// Windows game under wine: writes it as a PNG, and says for each region
// X,Y,W,H given the share of its pixels that are not black; for a region
// after --uniform N, of its blocks of N x N pixels that are not all black,
// the share whose pixels are all one colour (a picture enlarged N times
// with nearest neighbours has only such blocks).
//   tessaril-x-screen OUT.png [[--uniform N] X,Y,W,H]...
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/png_writer.h"
#include "platform/surface.h"

namespace {

double LitShare(const TSurface& shot, int x, int y, int w, int h) {
  long lit = 0;
  for (int r = y; r < y + h; ++r)
    for (int c = x; c < x + w; ++c) lit += shot.Pixel(c, r) != 0;
  return double(lit) / (double(w) * h);
}

double UniformShare(const TSurface& shot, int x, int y, int w, int h, int block) {
  long lit = 0, uniform = 0;
  for (int top = y; top + block <= y + h; top += block)
    for (int left = x; left + block <= x + w; left += block) {
      const uint32_t first = shot.Pixel(left, top);
      bool same = true, bright = false;
      for (int r = top; r < top + block; ++r)
        for (int c = left; c < left + block; ++c) {
          same = same && shot.Pixel(c, r) == first;
          bright = bright || shot.Pixel(c, r) != 0;
        }
      lit += bright;
      uniform += bright && same;
    }
  return lit ? double(uniform) / double(lit) : 0.0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tessaril-x-screen OUT.png [[--uniform N] X,Y,W,H]...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "tessaril-x-screen: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attrs{};
  XGetWindowAttributes(display, root, &attrs);
  XImage* image = XGetImage(display, root, 0, 0, unsigned(attrs.width), unsigned(attrs.height),
                            AllPlanes, ZPixmap);
  if (!image) return 1;
  TSurface shot(attrs.width, attrs.height);
  for (int y = 0; y < attrs.height; ++y)
    for (int x = 0; x < attrs.width; ++x)
      shot.Pixels()[size_t(y) * attrs.width + x] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
  XDestroyImage(image);
  XCloseDisplay(display);
  try {
    WritePng(shot, argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessaril-x-screen: %s\n", e.what());
    return 1;
  }
  for (int i = 2; i < argc; ++i) {
    int block = 0;
    if (std::strcmp(argv[i], "--uniform") == 0) {
      if (i + 2 >= argc || (block = std::atoi(argv[i + 1])) <= 0) {
        std::fprintf(stderr, "tessaril-x-screen: --uniform takes a block size and a region\n");
        return 2;
      }
      i += 2;
    }
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0 || x < 0 ||
        y < 0 || x + w > attrs.width || y + h > attrs.height) {
      std::fprintf(stderr, "tessaril-x-screen: not a region on the screen: %s\n", argv[i]);
      return 2;
    }
    std::printf("%.3f\n",
                block ? UniformShare(shot, x, y, w, h, block) : LitShare(shot, x, y, w, h));
  }
  return 0;
}
