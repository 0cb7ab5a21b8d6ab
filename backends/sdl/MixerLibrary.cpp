#include "backends/sdl/MixerLibrary.hpp"

#include "engine/os/LoadedLibrary.hpp"

namespace spin {

const MixerLibrary* MixerLibrary::get(std::string* error) {
    static std::string failure;
    static const MixerLibrary* loaded = []() -> const MixerLibrary* {
        static LoadedLibrary lib("libSDL2_mixer-2.0.so.0");
        static MixerLibrary m;
        lib.resolve("Mix_Init", m.init);
        lib.resolve("Mix_Quit", m.quit);
        lib.resolve("Mix_OpenAudio", m.openAudio);
        lib.resolve("Mix_CloseAudio", m.closeAudio);
        lib.resolve("Mix_AllocateChannels", m.allocateChannels);
        lib.resolve("Mix_LoadWAV_RW", m.loadWavRw);
        lib.resolve("Mix_FreeChunk", m.freeChunk);
        lib.resolve("Mix_PlayChannelTimed", m.playChannelTimed);
        lib.resolve("Mix_HaltChannel", m.haltChannel);
        lib.resolve("Mix_Volume", m.volume);
        lib.resolve("Mix_Pause", m.pause);
        lib.resolve("Mix_Resume", m.resume);
        lib.resolve("Mix_Playing", m.playing);
        failure = lib.problem();
        return failure.empty() ? &m : nullptr;
    }();
    if (!loaded && error) *error = failure;
    return loaded;
}

}  // namespace spin
