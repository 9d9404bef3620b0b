// Loading of SDL2 with dlopen and its audio functions with dlsym.
#include "output/sdl_audio.h"

#include <dlfcn.h>

#include <optional>

namespace vplay::output {
namespace {

// The name every SDL 2 release installs its library under.
constexpr const char* kLibrary = "libSDL2-2.0.so.0";

template <typename Function>
bool find(void* library, const char* name, Function& function) {
  // The type to cast to comes from the field passed in, so only the name string ties a symbol to
  // its signature: a name paired with the wrong field still compiles.
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

std::optional<SdlAudio> load(std::string& reason) {
  // RTLD_NOW resolves the library's functions here, so one that cannot be resolved fails the load
  // instead of a later call during playback.
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    reason = dlerror();
    return std::nullopt;
  }
  SdlAudio sdl{};
  // The chain stops at the first name not found, which leaves dlerror() describing that one.
  const bool found = find(library, "SDL_SetHint", sdl.SetHint) &&
                     find(library, "SDL_GetError", sdl.GetError) &&
                     find(library, "SDL_InitSubSystem", sdl.InitSubSystem) &&
                     find(library, "SDL_QuitSubSystem", sdl.QuitSubSystem) &&
                     find(library, "SDL_Quit", sdl.Quit) &&
                     find(library, "SDL_OpenAudioDevice", sdl.OpenAudioDevice) &&
                     find(library, "SDL_CloseAudioDevice", sdl.CloseAudioDevice) &&
                     find(library, "SDL_PauseAudioDevice", sdl.PauseAudioDevice) &&
                     find(library, "SDL_QueueAudio", sdl.QueueAudio) &&
                     find(library, "SDL_GetQueuedAudioSize", sdl.GetQueuedAudioSize) &&
                     find(library, "SDL_ClearQueuedAudio", sdl.ClearQueuedAudio);
  if (!found) {
    // Read before dlclose, which can replace the pending message.
    reason = dlerror();
    dlclose(library);
    return std::nullopt;
  }
  return sdl;  // the library stays loaded for the rest of the run
}

}  // namespace

const SdlAudio* load_sdl_audio(std::string& reason) {
  // Declared before the table because load() writes into it. Both statics are initialised once, so
  // a failed load is not retried and later calls report the same reason; after a success the
  // reason is empty.
  static std::string load_error;
  static const std::optional<SdlAudio> sdl = load(load_error);
  reason = load_error;
  return sdl ? &*sdl : nullptr;
}

}  // namespace vplay::output
