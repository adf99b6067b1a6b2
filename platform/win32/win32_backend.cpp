#include "platform/win32/win32_backend.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/frame_rate.h"
#include "platform/input.h"
#include "platform/keys.h"
#include "platform/surface.h"
#include "platform/win32/win32_pads.h"

namespace {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
constexpr wchar_t kWindowClass[] = L"TessarilWindow";
// The icon in platform/win32/program.rc.
constexpr int kIconResource = 1;
constexpr int kMsPerSecond = 1000;
// A relative due time for SetWaitableTimer, in 100 ns units, negative.
constexpr int64_t kTimerUnitsPerMs = 10000;
constexpr DWORD kTimerFlagHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr LPARAM kRepeatBit = LPARAM(1) << 30;
constexpr LPARAM kExtendedBit = LPARAM(1) << 24;
constexpr LPARAM kAltBit = LPARAM(1) << 29;
// The span the frames shown a second are told over, as the SDL window does.
constexpr int kFrameRateSpanMs = 5000;

std::wstring Wide(const std::string& utf8) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring wide(size_t(std::max(length, 0)), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), length);
  return wide;
}

class PerformanceClock : public Clock {
 public:
  PerformanceClock() { QueryPerformanceFrequency(&frequency_); }
  int64_t nowMs() override {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return int64_t(now.QuadPart / frequency_.QuadPart * kMsPerSecond +
                   now.QuadPart % frequency_.QuadPart * kMsPerSecond / frequency_.QuadPart);
  }
  int64_t timeOfDayMs() override {
    SYSTEMTIME local;
    GetLocalTime(&local);
    return ((int64_t(local.wHour) * 60 + local.wMinute) * 60 + local.wSecond) * kMsPerSecond +
           local.wMilliseconds;
  }

 private:
  LARGE_INTEGER frequency_;
};

// The letterbox: the picture as large as it fits, at its own proportions.
RECT Letterbox(int width, int height) {
  int w = width, h = int(int64_t(width) * kPictureHeight / kPictureWidth);
  if (h > height) {
    h = height;
    w = int(int64_t(height) * kPictureWidth / kPictureHeight);
  }
  const int left = (width - w) / 2, top = (height - h) / 2;
  return RECT{left, top, left + w, top + h};
}

}  // namespace

Clock& Win32Clock() {
  static PerformanceClock clock;
  return clock;
}

// A top-down 32-bit DIB section selected into a memory DC of its own.
class DibSection {
 public:
  DibSection() = default;
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;
  ~DibSection() { drop(); }

  // Keeps the pixels when the size is the same; new ones are black.
  bool resize(int width, int height) {
    if (bitmap_ && width == width_ && height == height_) return true;
    drop();
    if (width <= 0 || height <= 0) return false;
    if (!dc_) dc_ = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows, as the game's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) return false;
    pixels_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    std::memset(pixels_, 0, size_t(width) * size_t(height) * sizeof(uint32_t));
    old_ = SelectObject(dc_, bitmap_);
    return true;
  }
  uint32_t* pixels() const { return pixels_; }
  int width() const { return width_; }
  // Rows 0 .. rows of it to the window at x, y.
  void blit(HDC target, int x, int y, int rows) const {
    BitBlt(target, x, y, width_, rows, dc_, 0, 0, SRCCOPY);
  }

 private:
  void drop() {
    if (bitmap_) {
      SelectObject(dc_, old_);
      DeleteObject(bitmap_);
    }
    bitmap_ = nullptr;
    pixels_ = nullptr;
    width_ = height_ = 0;
    if (dc_) DeleteDC(dc_);
    dc_ = nullptr;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
};

// A scaled picture goes to the window a band of about this many bytes at a
// time: the band stays in the caches, and no picture the screen's size is
// kept beside the window system's own.
constexpr size_t kBandBytes = size_t(1) << 17;

struct Win32Backend::Impl final : PixelLender {
  std::wstring caption;
  HWND window = nullptr;
  HANDLE timer = nullptr;
  bool fullScreen = false;
  bool cursorVisible = true;
  bool verbose = false;
  RECT windowedRect{};
  // The frame at the game's size, lent to the back buffer to compose in, so
  // that no frame is copied; shown as it is in a window of the game's size.
  // It is also what a resize, a restore or a full-screen switch shows again
  // without a frame of the game: between iterations it holds the frame
  // composed last, whole, and nothing composes while presenting stops
  // (paused, minimised, hidden), so no second picture is kept for that.
  DibSection picture;
  bool havePicture = false;
  TSurface* borrower = nullptr;  // the back buffer composing into the picture
  // A band of the scaled picture, for a window of another size.
  DibSection band;
  PictureScaler scaler;
  KeyHolders holders;
  const FormEvents* events = nullptr;  // while pumpEvents delivers
  bool closePending = false;
  FrameRateMeter frames;
  Win32Pads pads{holders};

  ~Impl() {
    if (borrower) borrower->ComposeIntoOwnMemory();
    if (verbose && frames.count() > 0)
      std::fprintf(stderr, "tessaril: frames: %lld shown, %.1f a second over the last %d s\n",
                   static_cast<long long>(frames.count()), frames.rate(kFrameRateSpanMs),
                   kFrameRateSpanMs / kMsPerSecond);
    // The window is left to the process's end, which takes it away: hiding
    // or destroying it here makes wine, on an X server without a window
    // manager, wait 2 s for a withdrawal no manager confirms. Its messages
    // reach no backend from now on.
    if (window) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (timer) CloseHandle(timer);
  }

  void SurfaceGone(const TSurface& surface) override {
    if (&surface == borrower) borrower = nullptr;
  }

  RECT client() const {
    RECT r{};
    GetClientRect(window, &r);
    return r;
  }

  // The last picture at the client's size, letterboxed between black bars.
  void show(HDC dc) {
    const RECT r = client();
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0) return;
    const RECT box = havePicture ? Letterbox(width, height) : RECT{0, 0, 0, 0};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT bars[] = {{0, 0, width, box.top},
                         {0, box.bottom, width, height},
                         {0, box.top, box.left, box.bottom},
                         {box.right, box.top, width, box.bottom}};
    for (const RECT& bar : bars)
      if (bar.right > bar.left && bar.bottom > bar.top) FillRect(dc, &bar, black);
    if (!havePicture) return;
    if (borrower) borrower->Settle();  // a clear still pending is in the picture too
    const int boxWidth = box.right - box.left, boxHeight = box.bottom - box.top;
    if (boxWidth == kPictureWidth && boxHeight == kPictureHeight) {
      picture.blit(dc, box.left, box.top, kPictureHeight);
      return;
    }
    const int bandRows =
        std::clamp(int(kBandBytes / (size_t(boxWidth) * sizeof(uint32_t))), 1, boxHeight);
    if (boxWidth <= 0 || !band.resize(boxWidth, bandRows)) return;
    const PictureScaler::Picture source{picture.pixels(), kPictureWidth, kPictureHeight,
                                        kPictureWidth};
    for (int first = 0; first < boxHeight; first += bandRows) {
      const int rows = std::min(bandRows, boxHeight - first);
      scaler.scaleBand(source, boxWidth, boxHeight, first,
                       PictureScaler::Target{band.pixels(), boxWidth, rows, boxWidth});
      band.blit(dc, box.left, box.top + first, rows);
    }
  }

  void showNow() {
    if (HDC dc = GetDC(window)) {
      show(dc);
      ReleaseDC(window, dc);
    }
  }

  void releaseAll() {
    std::vector<Key> up = holders.releaseAll();
    if (!events || !events->keyChanged) return;
    for (Key key : up) events->keyChanged(key, false);
  }

  // Returns whether the message was the game's.
  bool key(UINT message, WPARAM wParam, LPARAM lParam, Win32Backend& owner) {
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool repeat = (lParam & kRepeatBit) != 0;
    const uint16_t scanCode =
        uint16_t(((lParam >> 16) & 0xFF) | ((lParam & kExtendedBit) ? kExtendedScanCode : 0));
    const KeyHolders::Source source{KeyHolders::kKeyboard, scanCode};
    if (!down) {
      const std::optional<Key> up = holders.release(source);
      if (up && events && events->keyChanged) events->keyChanged(*up, false);
      return true;
    }
    const bool altEnter = wParam == VK_RETURN && (lParam & kAltBit) != 0;
    if (altEnter || wParam == VK_F11) {
      if (!repeat) owner.setFullScreen(!fullScreen);
      return true;
    }
    // Alt+F4 and the other system keys go on to the system.
    if (message == WM_SYSKEYDOWN && wParam != VK_F10) return false;
    const std::optional<Key> key = KeyAtPcScanCode(scanCode);
    if (!events) return true;
    if (key && !repeat && holders.press(source, *key) && events->keyChanged)
      events->keyChanged(*key, true);
    if (events->keyDown) events->keyDown(uint16_t(wParam));
    return true;
  }

  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam, Win32Backend& owner) {
    switch (message) {
      case WM_CLOSE:
        if (events && events->closeRequested)
          events->closeRequested();
        else
          closePending = true;
        return 0;
      case WM_KEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYDOWN:
      case WM_SYSKEYUP:
        if (key(message, wParam, lParam, owner)) return 0;
        break;
      case WM_CHAR:
        if (events && events->keyPress && wParam < 256) events->keyPress(char(wParam));
        return 0;
      case WM_SYSCHAR:
        if (wParam == VK_RETURN) return 0;  // Alt+Enter: no beep
        break;
      case WM_KILLFOCUS:
        releaseAll();
        return 0;
      case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) releaseAll();
        InvalidateRect(window, nullptr, FALSE);
        return 0;
      case WM_ERASEBKGND:
        return 1;  // the paint covers every pixel: never a white window
      case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        show(dc);
        EndPaint(window, &paint);
        return 0;
      }
      case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && !(cursorVisible && !fullScreen)) {
          SetCursor(nullptr);
          return TRUE;
        }
        break;
      default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, LONG_PTR(create->lpCreateParams));
  }
  auto* owner = reinterpret_cast<Win32Backend*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  Win32Backend::Impl* impl = owner ? owner->impl() : nullptr;
  if (!impl || !impl->window) return DefWindowProcW(window, message, wParam, lParam);
  return impl->handle(message, wParam, lParam, *owner);
}

}  // namespace

Win32Backend::Win32Backend(const std::string& caption, const DesktopWindowOptions& options)
    : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  d.caption = Wide(caption);
  d.verbose = options.verbose;
  d.scaler.setMode(options.scale);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  // A DC of its own: no DC fetched and given back at every present.
  windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIconResource));
  windowClass.hIconSm = windowClass.hIcon;
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when registered before

  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW;
  RECT frame{0, 0, kPictureWidth, kPictureHeight};
  AdjustWindowRect(&frame, kStyle, FALSE);
  d.window = CreateWindowExW(0, kWindowClass, d.caption.c_str(), kStyle, CW_USEDEFAULT,
                             CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                             nullptr, nullptr, instance, this);
  if (!d.window)
    throw std::runtime_error("cannot open a window (error " + std::to_string(GetLastError()) + ")");
  if (!d.picture.resize(kPictureWidth, kPictureHeight))
    throw std::runtime_error("cannot make the window's picture");
  // High resolution where the system has it (Windows 10 1803 on); a plain
  // waitable timer elsewhere, which wakes at the system's tick.
  d.timer = CreateWaitableTimerExW(nullptr, nullptr, kTimerFlagHighResolution, TIMER_ALL_ACCESS);
  if (!d.timer) d.timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  if (!d.timer) throw std::runtime_error("cannot make a waitable timer");
  ShowWindow(d.window, SW_SHOWNORMAL);
  if (options.fullScreen) setFullScreen(true);
  UpdateWindow(d.window);
  if (d.verbose)
    std::fprintf(stderr,
                 "tessaril: display: GDI, the frame in a DIB section, scaled in bands (%s)\n",
                 options.scale == ScaleMode::Sharp ? "sharp" : "smooth");
}

Win32Backend::~Win32Backend() = default;

bool Win32Backend::canDraw() {
  return IsWindowVisible(impl_->window) && !IsIconic(impl_->window);
}

void Win32Backend::present(TSurface& backBuffer) {
  Impl& d = *impl_;
  if (backBuffer.Width() != kPictureWidth || backBuffer.Height() != kPictureHeight) return;
  if (d.borrower != &backBuffer) {
    // A back buffer composing in memory of its own: its frame copied this
    // once, and from now on composed into the picture. Its own memory is
    // handed over and freed here, not kept beside the picture.
    if (d.borrower) d.borrower->ComposeIntoOwnMemory();
    constexpr size_t kBytes = size_t(kPictureWidth) * kPictureHeight * sizeof(uint32_t);
    // Memory another display lent stays where it is; the surface's own goes.
    if (backBuffer.ComposesIntoLentMemory())
      std::memcpy(d.picture.pixels(), backBuffer.Pixels(), kBytes);
    const std::vector<uint32_t> own = backBuffer.ComposeIntoInExchange(d.picture.pixels(), &d);
    if (!own.empty()) std::memcpy(d.picture.pixels(), own.data(), kBytes);
    d.borrower = &backBuffer;
  }
  d.havePicture = true;
  d.showNow();
  d.frames.shown(Win32Clock().nowMs());
}

void Win32Backend::pumpEvents(const FormEvents& events) {
  Impl& d = *impl_;
  d.events = &events;
  if (d.closePending && events.closeRequested) {
    d.closePending = false;
    events.closeRequested();
  }
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      if (events.closeRequested) events.closeRequested();
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  d.pads.poll(events);
  d.events = nullptr;
}

void Win32Backend::waitEvents(int64_t untilMs) {
  Impl& d = *impl_;
  const int64_t remaining = untilMs - Win32Clock().nowMs();
  if (remaining <= 0) return;
  LARGE_INTEGER due;
  due.QuadPart = -remaining * kTimerUnitsPerMs;
  if (!SetWaitableTimer(d.timer, &due, 0, nullptr, nullptr, FALSE)) {
    Sleep(DWORD(std::min<int64_t>(remaining, kMsPerSecond)));
    return;
  }
  MsgWaitForMultipleObjects(1, &d.timer, FALSE, INFINITE, QS_ALLINPUT);
}

void Win32Backend::showCursor(bool visible) {
  impl_->cursorVisible = visible;
  POINT p;
  GetCursorPos(&p);
  SetCursorPos(p.x, p.y);  // makes the system ask WM_SETCURSOR again
}

void Win32Backend::showError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  // Unattended runs (tests under a virtual display) must not hang on a box
  // nobody can click.
  if (std::getenv("TESSARIL_NO_MESSAGE_BOX")) return;
  setFullScreen(false);
  impl_->cursorVisible = true;
  MessageBoxW(impl_->window, Wide(message).c_str(), impl_->caption.c_str(), MB_OK | MB_ICONERROR);
}

const KeyHolders& Win32Backend::keyHolders() const {
  return impl_->holders;
}

bool Win32Backend::fullScreen() const {
  return impl_->fullScreen;
}

void Win32Backend::setFullScreen(bool on) {
  Impl& d = *impl_;
  if (on == d.fullScreen) return;
  if (on) {
    GetWindowRect(d.window, &d.windowedRect);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    GetMonitorInfoW(MonitorFromWindow(d.window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& r = monitor.rcMonitor;
    SetWindowLongPtrW(d.window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
    d.fullScreen = true;
    SetWindowPos(d.window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  } else {
    SetWindowLongPtrW(d.window, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    d.fullScreen = false;
    const RECT& r = d.windowedRect;
    SetWindowPos(d.window, HWND_NOTOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  }
  d.showNow();
}
