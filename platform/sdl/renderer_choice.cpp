/*
 * Picks between SDL's renderer and the game's own scaling, from an override or from the OpenGL
 * renderer string. The RendererProbe constructor forks a child that writes its answer into a pipe;
 * result() reads that until end of file, reaps the child and splits the text at the first newline.
 * ChooseDisplayPath judges the outcome, and DescribeDisplayPath puts the same inputs into words.
 */
#include "platform/sdl/renderer_choice.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>

namespace {

std::string Lower(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char above 127 may be.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// In the child: a hidden OpenGL window, its context and the renderer string.
std::string AskOpenGl() {
  // Each failure returns an empty string, so the child writes nothing and the parent ends up with
  // an empty name.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
  SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  if (!window) return "";
  if (!SDL_GL_CreateContext(window)) return "";
  using GetString = const unsigned char* (*)(unsigned);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
  return name ? "opengl\n" + std::string(reinterpret_cast<const char*>(name)) : "";
}

}  // namespace

bool IsSoftwareRasterizer(const std::string& glRenderer) {
  static const std::array<const char*, 9> kSoftware{
      "llvmpipe", "softpipe",       "swrast",      "swiftshader",
      "software", "mesa offscreen", "gdi generic", "basic render driver",
      "lavapipe"};
  const std::string name = Lower(glRenderer);
  // A substring is enough: "llvmpipe (LLVM, 256 bits)" matches "llvmpipe".
  return std::any_of(kSoftware.begin(), kSoftware.end(),
                     [&](const char* s) { return name.find(s) != std::string::npos; });
}

DisplayPath ChooseDisplayPath(const std::string& renderDriverVariable,
                              const AcceleratedRenderer& found) {
  if (!renderDriverVariable.empty())
    return Lower(renderDriverVariable) == "software" ? DisplayPath::Own : DisplayPath::Gpu;
  if (found.name.empty() || Lower(found.name) == "software") return DisplayPath::Own;
  // A renderer that gave no OpenGL string is treated like a software one.
  return found.glRenderer.empty() || IsSoftwareRasterizer(found.glRenderer) ? DisplayPath::Own
                                                                            : DisplayPath::Gpu;
}

std::string DescribeDisplayPath(DisplayPath path, const std::string& renderDriverVariable,
                                const AcceleratedRenderer& found) {
  std::string why;
  if (!renderDriverVariable.empty())
    why = "SDL_RENDER_DRIVER=" + renderDriverVariable;
  else if (found.name.empty())
    why = "no OpenGL";
  else
    why = "OpenGL renderer: " + found.glRenderer;
  return std::string(path == DisplayPath::Own ? "the game's own scaling into the window"
                                              : "SDL's accelerated renderer") +
         " (" + why + ")";
}

RendererProbe::RendererProbe() {
  // A child of a process whose SDL video runs would share its connection.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return;
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  child_ = fork();
  if (child_ == 0) {
    close(fds[0]);
    const std::string answer = AskOpenGl();
    ssize_t written = 0;
    while (written < ssize_t(answer.size())) {
      const ssize_t n = write(fds[1], answer.data() + written, answer.size() - size_t(written));
      if (n <= 0) break;
      written += n;
    }
    // No exit handlers: they belong to the parent (its files, its SDL).
    _exit(0);
  }
  // The parent's copy of the write end must go, or read() would never report end of file and
  // result() would wait out its timeout.
  close(fds[1]);
  if (child_ < 0) {
    close(fds[0]);
    return;
  }
  fd_ = fds[0];
}

AcceleratedRenderer RendererProbe::result(int timeoutMs) {
  std::string answer;
  if (fd_ >= 0) {
    using namespace std::chrono;
    // One deadline covers all the reads, so an answer arriving in pieces cannot extend the wait.
    const auto end = steady_clock::now() + milliseconds(timeoutMs);
    for (;;) {
      const auto left = duration_cast<milliseconds>(end - steady_clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, int(left)) <= 0) {
        answer.clear();  // too slow to be a GPU worth taking
        break;
      }
      char buffer[256];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      // Zero means the child has closed its end; what was gathered stands.
      if (n <= 0) break;
      answer.append(buffer, size_t(n));
    }
    close(fd_);
    fd_ = -1;
  }
  if (child_ > 0) {
    // Until waitpid reaps it, even an exited child keeps its pid, so the signal cannot hit another
    // process.
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }
  AcceleratedRenderer found;
  const size_t newline = answer.find('\n');
  // "opengl\nllvmpipe" becomes name "opengl" and glRenderer "llvmpipe"; a second call has no
  // answer left and returns both empty.
  if (newline == std::string::npos) return found;
  found.name = answer.substr(0, newline);
  found.glRenderer = answer.substr(newline + 1);
  return found;
}

RendererProbe::~RendererProbe() {
  // With a zero timeout nothing is read: the pipe is closed and the child killed and reaped.
  if (fd_ >= 0 || child_ > 0) result(0);
}
