#pragma once
// Sound output on the SDL mixer. Nothing here names an SDL type.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

// Opens the mixer on the first audio driver that works, in the order given
// ("" is the system's own choice); with none, a silent device. A missing or
// busy sound card is never an error.
std::unique_ptr<AudioDevice> MakeSdlAudioDevice(const std::vector<std::string>& drivers = {
                                                    "", "dummy"});

// The driver the open mixer plays through, or "" when none is open.
std::string SdlAudioDriverInUse();
