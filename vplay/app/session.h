// What vplay does with its files: play them one after another on the audio device, write one
// as WAV, or list their blocks.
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
int list_files(const Command& command);

}  // namespace vplay::app
