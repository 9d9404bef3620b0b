// The two things vplay does with a file: play it on the audio device, or write it as WAV.
#pragma once

#include "app/command_line.h"

namespace vplay::app {

enum ExitStatus : int {
  kPlayed = 0,
  kUsage = 1,
  kBadFile = 2,
  kNoAudioDevice = 3,
  kOutputNotWritten = 4,
};

int play(const Command& command);
int write_wav(const Command& command);

}  // namespace vplay::app
