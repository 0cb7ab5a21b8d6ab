#pragma once
// SDL_mixer, loaded when the sound device is first opened rather than linked: the library
// brings a dozen decoders (MIDI, tracker modules, MP3, FLAC, Opus) with it, which would
// otherwise be loaded and relocated at every start before the first frame, and kept in
// memory on machines that have no sound card at all.
#include <SDL_mixer.h>

#include <string>

namespace spin {

struct MixerLibrary {
    // The library, loaded once; nullptr with the reason when it is missing or too old.
    static const MixerLibrary* get(std::string* error);

    decltype(&Mix_Init) init = nullptr;
    decltype(&Mix_Quit) quit = nullptr;
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWavRw = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
    decltype(&Mix_Pause) pause = nullptr;
    decltype(&Mix_Resume) resume = nullptr;
    decltype(&Mix_Playing) playing = nullptr;

    Mix_Chunk* loadWav(const std::string& file) const {
        return loadWavRw(SDL_RWFromFile(file.c_str(), "rb"), 1);
    }
    int play(int channel, Mix_Chunk* chunk, int loops) const {
        return playChannelTimed(channel, chunk, loops, -1);
    }
};

}  // namespace spin
