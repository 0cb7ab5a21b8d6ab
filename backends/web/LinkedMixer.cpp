// The browser build links SDL_mixer in: there is nothing to load at run time there.
#include "backends/sdl/MixerLibrary.hpp"

namespace spin {

const MixerLibrary* MixerLibrary::get(std::string*) {
    static const MixerLibrary linked{
        &Mix_Init,       &Mix_Quit,      &Mix_OpenAudio,        &Mix_CloseAudio,  &Mix_AllocateChannels,
        &Mix_LoadWAV_RW, &Mix_FreeChunk, &Mix_PlayChannelTimed, &Mix_HaltChannel, &Mix_Volume,
        &Mix_Pause,      &Mix_Resume,    &Mix_Playing};
    return &linked;
}

}  // namespace spin
