#pragma once
// Sound through the page's Web Audio: effects as PCM buffers, music as Ogg
// Vorbis the browser decodes. Without Web Audio, a silent device.
#include <memory>

#include "platform/audio.h"

std::unique_ptr<AudioDevice> MakeWebAudioDevice();
