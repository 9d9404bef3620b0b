// vplay's exit statuses; with several files the first failure decides.
#pragma once

namespace vplay::app {

enum ExitStatus : int {
  kSuccess = 0,  // written (--wav, --voc) or listed (--info)
  kPlayed = 0,   // played, also when stopped by a key
  kUsage = 1,
  kBadFile = 2,
  kNoAudioDevice = 3,
  kOutputNotWritten = 4,
};

}  // namespace vplay::app
