// vplay's exit statuses; with several files the first failure decides.
#pragma once

namespace vplay::app {

enum ExitStatus : int {
  kPlayed = 0,
  kUsage = 1,
  kBadFile = 2,
  kNoAudioDevice = 3,
  kOutputNotWritten = 4,
};

}  // namespace vplay::app
