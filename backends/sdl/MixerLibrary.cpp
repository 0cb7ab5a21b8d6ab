/*
 * Fills a table of SDL_mixer function pointers from the shared library by symbol name, for the
 * sound output to call through.
 */
#include "backends/sdl/MixerLibrary.hpp"

#include "engine/os/LoadedLibrary.hpp"

namespace spin {

const MixerLibrary* MixerLibrary::get(std::string* error) {
    // Each name must match the function its member is declared from: the member's type comes from
    // SDL_mixer's header, so a new call needs both a member there and a line here.
    return openOnce<MixerLibrary>(
        "libSDL2_mixer-2.0.so.0",
        [](LoadedLibrary& lib, MixerLibrary& m) {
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
        },
        error);
}

}  // namespace spin
