/*
 * Loads SDL_mixer at run time and fills a table with the functions the game calls. The first get()
 * does the work; later calls receive the same pointer, or the same failure text, without trying
 * again. A table is handed out only when every name in it was found.
 */
#include "backends/sdl/MixerLibrary.hpp"

#include <dlfcn.h>

namespace spin {

namespace {

template <class F>
bool resolve(void* lib, const char* name, F& out, std::string& missing) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    // Names add up, so one message can list them all, as in "Mix_Pause, Mix_Resume".
    if (!out) missing += std::string(missing.empty() ? "" : ", ") + name;
    return out != nullptr;
}

}  // namespace

const MixerLibrary* MixerLibrary::get(std::string* error) {
    static std::string failure;
    static const MixerLibrary* loaded = []() -> const MixerLibrary* {
        void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = dlerror();
            failure = why ? why : "cannot load libSDL2_mixer-2.0.so.0";
            return nullptr;
        }
        // Static, because its address outlives this function; the library is likewise never
        // closed, as the table points into it.
        static MixerLibrary m;
        std::string missing;
        resolve(lib, "Mix_Init", m.init, missing);
        resolve(lib, "Mix_Quit", m.quit, missing);
        resolve(lib, "Mix_OpenAudio", m.openAudio, missing);
        resolve(lib, "Mix_CloseAudio", m.closeAudio, missing);
        resolve(lib, "Mix_AllocateChannels", m.allocateChannels, missing);
        resolve(lib, "Mix_LoadWAV_RW", m.loadWavRw, missing);
        resolve(lib, "Mix_FreeChunk", m.freeChunk, missing);
        resolve(lib, "Mix_PlayChannelTimed", m.playChannelTimed, missing);
        resolve(lib, "Mix_HaltChannel", m.haltChannel, missing);
        resolve(lib, "Mix_Volume", m.volume, missing);
        resolve(lib, "Mix_Pause", m.pause, missing);
        resolve(lib, "Mix_Resume", m.resume, missing);
        resolve(lib, "Mix_Playing", m.playing, missing);
        if (!missing.empty()) {
            failure = "libSDL2_mixer-2.0.so.0 lacks " + missing;
            return nullptr;
        }
        return &m;
    }();
    if (!loaded && error) *error = failure;
    return loaded;
}

}  // namespace spin
