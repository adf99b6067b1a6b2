// Program start: the application, the form and its components, then the
// application's loop until Exit or the window is closed.
#include <cstdio>
#include <exception>
#include <memory>

#include "game/form.h"
#include "game/state.h"
#include "platform/application.h"
#include "platform/asset_path.h"
#include "platform/errors.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_backend.h"
#include "platform/text_ttf.h"

int main(int /*argc*/, char** argv) {
  SetExecutablePath(argv[0]);
  std::unique_ptr<Backend> backend;
  try {
    backend = MakeSdlBackend("Veltrane 2 - Tessaril");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tessaril: %s\n", e.what());
    return 1;
  }
  SetClock(&SdlClock());
  SetBackend(backend.get());
  try {
    std::unique_ptr<AudioDevice> audio = MakeSdlAudioDevice();
    SetAudioDevice(audio.get());
    std::unique_ptr<TextRasterizer> text = MakeTtfTextRasterizer();
    SetTextRasterizer(text.get());
    {
      // The form goes before the audio device: its wave lists hold voices.
      TForm1 form;
      Form1 = &form;
      form.FormCreate();
      Application.Run(form.DXTimer, form.Events());
      Form1 = nullptr;
    }
    SetTextRasterizer(nullptr);
    SetAudioDevice(nullptr);
  } catch (const std::exception& e) {
    // A missing or broken asset: say which, once, instead of failing every frame.
    backend->showError(std::string("tessaril: ") + e.what());
    SetBackend(nullptr);
    return 1;
  }
  SetBackend(nullptr);
  return 0;
}
