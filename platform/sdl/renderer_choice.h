#pragma once
// Which way the frames reach the screen. SDL takes an OpenGL renderer when
// there is one, but on a machine without a GPU driver (a virtual machine, a
// remote desktop, a broken driver) OpenGL is a software rasterizer that costs
// many times what the game's own path does, and its libraries stay in memory.
// So the OpenGL renderer string is read first, in a short-lived child
// process that takes those libraries with it.
#include <sys/types.h>

#include <string>

enum class DisplayPath {
  Own,  // frames composed in the window's own surface, scaled by the game
  Gpu,  // SDL's accelerated renderer, which scales on the GPU
};

// Whether an OpenGL renderer string names a rasterizer that runs on the CPU.
bool IsSoftwareRasterizer(const std::string& glRenderer);

// What the probe found: the renderer SDL would take ("opengl", or empty when
// no OpenGL context could be made) and its GL_RENDERER string.
struct AcceleratedRenderer {
  std::string name;
  std::string glRenderer;
};

// The choice: SDL_RENDER_DRIVER, when set, decides ("software" is the own
// path, anything else a renderer); otherwise a software rasterizer or no
// accelerated renderer at all means the own path.
DisplayPath ChooseDisplayPath(const std::string& renderDriverVariable,
                              const AcceleratedRenderer& found);

// One line saying which path and why, for --verbose.
std::string DescribeDisplayPath(DisplayPath path, const std::string& renderDriverVariable,
                                const AcceleratedRenderer& found);

// Asks a child process what OpenGL renderer a window would get. Start it
// before SDL's video is initialised in this process; the answer is read
// while the window opens.
class RendererProbe {
 public:
  RendererProbe();
  ~RendererProbe();
  RendererProbe(const RendererProbe&) = delete;
  RendererProbe& operator=(const RendererProbe&) = delete;
  // Waits at most timeoutMs; an empty name when the child found nothing,
  // failed or took too long.
  AcceleratedRenderer result(int timeoutMs);

 private:
  pid_t child_ = -1;
  int fd_ = -1;
};
