#include "platform/sdl/x11_strips.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_display.h"

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace {

// Each strip's size: about a core's share of the caches. Every strip costs
// a round of messages with the X server, so smaller ones (128 and 256 KB)
// cost more CPU per frame in play; larger ones (2 and 4 MB) no less, and
// more memory. A 1920 x 1080 screen takes six.
constexpr int kStripBytes = 1024 * 1024;
constexpr int kMinStripRows = 8;
// One strip is written while the X server copies the other out.
constexpr int kStrips = 2;
// X carries an image's height in 16 bits: a narrow window's strips would
// otherwise be refused.
constexpr int kMaxImageRows = 65535;
constexpr int kMaxStripRows = kMaxImageRows / kStrips;
// How long to wait for the X server to say it has copied a strip out before
// asking it outright: far longer than a copy takes, so only a lost answer
// waits that long.
constexpr int kCompletionWaitMs = 100;

}  // namespace

struct X11Strips::Impl {
  // Xlib's error handler is one for the whole process, and its default one
  // ends the program. Ours notes an error on a connection of the strips,
  // which are then given up for the window's surface, and leaves errors on
  // any other connection to the handler that was there before.
  static std::vector<Impl*>& open() {
    static std::vector<Impl*> impls;
    return impls;
  }
  static XErrorHandler& previousHandler() {
    static XErrorHandler handler = nullptr;
    return handler;
  }
  static int noteError(::Display* display, XErrorEvent* error) {
    for (Impl* impl : open())
      if (impl->display == display) {
        impl->failed = true;
        return 0;
      }
    XErrorHandler previous = previousHandler();
    return previous ? previous(display, error) : 0;
  }
  static void watchErrors(Impl* impl) {
    static const bool installed = [] {
      previousHandler() = XSetErrorHandler(noteError);
      return true;
    }();
    (void)installed;
    open().push_back(impl);
  }

  ::Display* display = nullptr;  // a connection of our own: its events are ours alone
  bool failed = false;           // the X server refused a request on it
  ::Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  int completionType = 0;

  // Pictures one above the other in one image of shared memory.
  struct SharedImage {
    XShmSegmentInfo segment{};
    XImage* image = nullptr;
    int width = 0, rows = 0;  // rows: of each picture
    // The number of the last put of each picture, to be copied out before
    // the picture is written again.
    uint64_t put[kStrips] = {};
    uint32_t* picture(int index) const {
      return reinterpret_cast<uint32_t*>(image->data) + size_t(index) * rows * width;
    }
  };
  SharedImage strips;
  int turn = 0;  // the strip written next
  // Pictures of the window's size composed where they are shown.
  SharedImage whole;
  int wholeShown = -1;  // which one holds the picture show() showed last
  // Which of `whole`'s pictures `memory` is, or -1.
  int wholePicture(const void* memory) const {
    for (int i = 0; i < kStrips && whole.image; ++i)
      if (memory == whole.picture(i)) return i;
    return -1;
  }
  // Puts asked for and those the X server said it copied out.
  uint64_t issued = 0, completed = 0;
  int barsWidth = 0, barsHeight = 0;

  ~Impl() {
    dropImage(strips);
    dropImage(whole);
    if (gc) XFreeGC(display, gc);
    if (display) XCloseDisplay(display);
    std::erase(open(), this);
  }

  void dropImage(SharedImage& shared) {
    if (!shared.image) return;
    finish();
    XShmDetach(display, &shared.segment);
    XSync(display, False);
    shmdt(shared.segment.shmaddr);
    shared.image->data = nullptr;
    XDestroyImage(shared.image);
    shared = SharedImage{};
  }

  // kStrips pictures of width x rows; false when the X server takes no
  // shared memory of ours.
  bool makeImage(SharedImage& shared, int width, int rows) {
    if (shared.image && shared.width == width && shared.rows == rows) return true;
    dropImage(shared);
    XImage* image = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr,
                                    &shared.segment, unsigned(width), unsigned(kStrips * rows));
    if (!image) return false;
    const bool ours = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                      image->bytes_per_line == width * 4;
    shared.segment.shmid =
        ours ? shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * image->height, IPC_CREAT | 0600)
             : -1;
    // shmat says it failed with the address -1.
    void* const attached =
        shared.segment.shmid >= 0 ? shmat(shared.segment.shmid, nullptr, 0) : nullptr;
    if (!attached || reinterpret_cast<intptr_t>(attached) == -1) {
      if (shared.segment.shmid >= 0) shmctl(shared.segment.shmid, IPC_RMID, nullptr);
      XDestroyImage(image);
      shared = SharedImage{};
      return false;
    }
    shared.segment.shmaddr = static_cast<char*>(attached);
    shared.segment.readOnly = False;
    image->data = shared.segment.shmaddr;
    // A server on another machine cannot attach: it answers with an error.
    XShmAttach(display, &shared.segment);
    XSync(display, False);
    // Gone from the system once both sides let go of it, even after a crash.
    shmctl(shared.segment.shmid, IPC_RMID, nullptr);
    if (failed) {
      shmdt(shared.segment.shmaddr);
      image->data = nullptr;
      XDestroyImage(image);
      shared = SharedImage{};
      return false;
    }
    shared.image = image;
    shared.width = width;
    shared.rows = rows;
    return true;
  }

  bool makeStrips(int width) {
    return makeImage(strips, width,
                     std::clamp(kStripBytes / (width * 4), kMinStripRows, kMaxStripRows));
  }

  // Puts picture `index` of `shared`, `rows` of it, at (x, y) in the window.
  void put(SharedImage& shared, int index, int x, int y, int rows) {
    XShmPutImage(display, window, gc, shared.image, 0, index * shared.rows, x, y,
                 unsigned(shared.width), unsigned(rows), True);
    XFlush(display);  // copied out while the next one is written
    shared.put[index] = ++issued;
  }

  // Waits until the X server has copied out what was put as number `put`.
  void awaitCompletion(uint64_t put) {
    while (completed < put) {
      while (completed < put && XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == completionType) ++completed;
      }
      if (completed >= put) return;
      pollfd connection{ConnectionNumber(display), POLLIN, 0};
      if (poll(&connection, 1, kCompletionWaitMs) <= 0) finish();  // no answer: ask for one
    }
  }

  void finish() {
    XSync(display, False);
    // Everything asked is done: the answers in the queue say nothing more.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    completed = issued;
  }

  void fillBlack(const XRectangle* rectangles, int count) {
    XSetForeground(display, gc, BlackPixel(display, DefaultScreen(display)));
    XFillRectangles(display, window, gc, const_cast<XRectangle*>(rectangles), count);
  }
};

std::unique_ptr<X11Strips> X11Strips::Open(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  if constexpr (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->display = XOpenDisplay(DisplayString(info.info.x11.display));
  if (!impl->display) return nullptr;
  Impl::watchErrors(impl.get());
  if (!XShmQueryExtension(impl->display)) return nullptr;
  impl->window = info.info.x11.window;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(impl->display, impl->window, &attributes)) return nullptr;
  const Visual* visual = attributes.visual;
  if ((attributes.depth != 24 && attributes.depth != 32) || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0x00FF00 || visual->blue_mask != 0x0000FF)
    return nullptr;
  impl->visual = attributes.visual;
  impl->depth = attributes.depth;
  impl->gc = XCreateGC(impl->display, impl->window, 0, nullptr);
  impl->completionType = XShmGetEventBase(impl->display) + ShmCompletion;
  // Tried once now, so that a server that shares nothing is known at once.
  if (!impl->makeStrips(800)) return nullptr;
  return std::unique_ptr<X11Strips>(new X11Strips(std::move(impl)));
}

X11Strips::X11Strips(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
X11Strips::~X11Strips() = default;

bool X11Strips::show(PictureScaler& scaler, const PictureScaler::Picture& picture, int windowWidth,
                     int windowHeight, bool drawBars) {
  Impl& x = *impl_;
  if (x.failed) return false;
  const LetterboxRect box = FitLetterbox(windowWidth, windowHeight, picture.width, picture.height);
  if (box.width <= 0 || box.height <= 0) return true;
  const bool sameSize = box.width == picture.width && box.height == picture.height;
  // One of the pictures composed in shared memory, if it is one.
  int whole = x.wholePicture(picture.pixels);
  if (picture.width != x.whole.width || picture.height != x.whole.rows ||
      picture.pitch != picture.width)
    whole = -1;
  if (!sameSize || whole < 0) {
    if (!x.makeStrips(box.width)) return false;
  }
  if (drawBars || windowWidth != x.barsWidth || windowHeight != x.barsHeight) {
    // Above and below, or left and right, of the picture.
    const int right = box.x + box.width, bottom = box.y + box.height;
    const XRectangle bars[4] = {
        {0, 0, uint16_t(windowWidth), uint16_t(box.y)},
        {0, int16_t(bottom), uint16_t(windowWidth), uint16_t(windowHeight - bottom)},
        {0, int16_t(box.y), uint16_t(box.x), uint16_t(box.height)},
        {int16_t(right), int16_t(box.y), uint16_t(windowWidth - right), uint16_t(box.height)}};
    XRectangle drawn[4];
    int count = 0;
    for (const XRectangle& bar : bars)
      if (bar.width > 0 && bar.height > 0) drawn[count++] = bar;
    if (count > 0) x.fillBlack(drawn, count);
    x.barsWidth = windowWidth;
    x.barsHeight = windowHeight;
  }
  // The picture shown stays where it is until another one is shown.
  x.wholeShown = whole;
  if (sameSize && whole >= 0) {
    x.put(x.whole, whole, box.x, box.y, box.height);
    return !x.failed;
  }
  const int pitch = x.strips.width;
  for (int y = 0; y < box.height; y += x.strips.rows) {
    const int rows = std::min(x.strips.rows, box.height - y);
    // The strip about to be written is the older one: the X server may
    // still be copying it out.
    x.awaitCompletion(x.strips.put[x.turn]);
    uint32_t* strip = x.strips.picture(x.turn);
    if (sameSize) {
      for (int row = 0; row < rows; ++row)
        std::memcpy(strip + size_t(row) * pitch, picture.pixels + size_t(y + row) * picture.pitch,
                    size_t(box.width) * 4);
    } else {
      scaler.scaleBand(picture, box.width, box.height, y, {strip, box.width, rows, pitch, true});
    }
    x.put(x.strips, x.turn, box.x, box.y + y, rows);
    x.turn = (x.turn + 1) % kStrips;
  }
  return !x.failed;
}

uint32_t* X11Strips::pictureToCompose(int width, int height) {
  Impl& x = *impl_;
  if (x.failed || width <= 0 || height > kMaxStripRows) return nullptr;
  if (!x.whole.image || x.whole.width != width || x.whole.rows != height) {
    x.wholeShown = -1;
    if (!x.makeImage(x.whole, width, height)) return nullptr;
  }
  const int index = x.wholeShown == 0 ? 1 : 0;
  x.awaitCompletion(x.whole.put[index]);
  return x.whole.picture(index);
}

bool X11Strips::holdsPicture(const void* memory) const {
  return impl_->wholePicture(memory) >= 0;
}

void X11Strips::showBlack(int windowWidth, int windowHeight) {
  const XRectangle all{0, 0, uint16_t(windowWidth), uint16_t(windowHeight)};
  impl_->fillBlack(&all, 1);
  XFlush(impl_->display);
  // The picture's place is black too: the next picture draws the bars anew.
  impl_->barsWidth = impl_->barsHeight = 0;
}

void X11Strips::finish() {
  impl_->finish();
}

bool X11Strips::failed() const {
  return impl_->failed;
}
