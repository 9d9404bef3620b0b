// SDL2's audio functions, loaded from the library when playback first needs them, so writing
// WAV, listing a file or printing help never loads SDL and the libraries it pulls in.
#pragma once

#include <SDL.h>

#include <string>

namespace vplay::output {

struct SdlAudio {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_GetError) GetError;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_Quit) Quit;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_QueueAudio) QueueAudio;
  decltype(&SDL_GetQueuedAudioSize) GetQueuedAudioSize;
  decltype(&SDL_ClearQueuedAudio) ClearQueuedAudio;
};

// The functions, loaded once; nullptr with the reason when the library cannot be loaded.
const SdlAudio* load_sdl_audio(std::string& reason);

}  // namespace vplay::output
