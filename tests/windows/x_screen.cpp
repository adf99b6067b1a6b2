// Reads the screen of the X server in $DISPLAY back, for the tests of the
// Windows game under wine: writes it as a PNG, and says for each region
// X,Y,W,H given the share of its pixels that are not black.
//   tessaril-x-screen OUT.png [X,Y,W,H]...
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <exception>

#include "platform/png_writer.h"
#include "platform/surface.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tessaril-x-screen OUT.png [X,Y,W,H]...\n");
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
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(argv[i], "%d,%d,%d,%d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0 || x < 0 ||
        y < 0 || x + w > attrs.width || y + h > attrs.height) {
      std::fprintf(stderr, "tessaril-x-screen: not a region on the screen: %s\n", argv[i]);
      return 2;
    }
    long lit = 0;
    for (int r = y; r < y + h; ++r)
      for (int c = x; c < x + w; ++c) lit += shot.Pixel(c, r) != 0;
    std::printf("%.3f\n", double(lit) / (double(w) * h));
  }
  return 0;
}
