#include "backends/sdl/SdlAudioOut.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/Log.hpp"

namespace spin {

namespace {
constexpr int kFirstChannels = 32;
// Enough for every effect of a busy moment; past it a new one-shot is dropped, not queued.
constexpr int kMaxChannels = 128;
}  // namespace

struct SdlAudioOut::State {
    Log& log;
    enum class Device { Unopened, Held, Open, Failed } device = Device::Unopened;
    struct Waiting {
        int voice;
        std::string file;
        float volume;
        bool loop;
    };
    std::vector<Waiting> waiting;  // asked for while the device is held
    bool paused = false;
    int nextVoice = 1;
    std::vector<int> voiceOnChannel;          // the voice each channel last started
    std::map<int, int> channelOfVoice;        // live voices only
    std::map<std::string, Mix_Chunk*> chunks; // nullptr: failed to load, logged once
    bool warnedFull = false;

    explicit State(Log& l) : log(l) {}

    bool open() {
        if (device == Device::Open) return true;
        if (device == Device::Failed || device == Device::Held) return false;
        device = Device::Failed;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log.error(std::string("audio: no audio device, running silent: ") + SDL_GetError());
            return false;
        }
        Mix_Init(MIX_INIT_OGG);
        if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            // The subsystem stays up: shutting it down waits for SDL's device-watching
            // thread, which sleeps in steps of a tenth of a second.
            log.error(std::string("audio: cannot open the audio device, running silent: ") + Mix_GetError());
            Mix_Quit();
            return false;
        }
        Mix_AllocateChannels(kFirstChannels);
        voiceOnChannel.assign(kFirstChannels, kNoVoice);
        device = Device::Open;
        if (paused) Mix_Pause(-1);
        return true;
    }

    Mix_Chunk* chunk(const std::string& file) {
        auto it = chunks.find(file);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* c = Mix_LoadWAV(file.c_str());
        if (!c) log.error("audio: cannot load " + file + ": " + Mix_GetError());
        chunks.emplace(file, c);
        return c;
    }

    int startOnFreeChannel(Mix_Chunk* c, bool loop) {
        int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch >= 0) return ch;
        const int have = static_cast<int>(voiceOnChannel.size());
        if (have < kMaxChannels) {
            const int more = std::min(have * 2, kMaxChannels);
            Mix_AllocateChannels(more);
            voiceOnChannel.resize(static_cast<size_t>(more), kNoVoice);
            ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        }
        if (ch < 0 && !warnedFull) {
            warnedFull = true;
            log.warn("audio: every channel is busy; extra sounds are dropped");
        }
        return ch;
    }

    void forget(int voice) {
        auto it = channelOfVoice.find(voice);
        if (it == channelOfVoice.end()) return;
        channelOfVoice.erase(it);
    }
};

SdlAudioOut::SdlAudioOut(Log& log) : s_(std::make_unique<State>(log)) {}

SdlAudioOut::~SdlAudioOut() {
    if (s_->device == State::Device::Open) {
        Mix_HaltChannel(-1);
        for (auto& [file, c] : s_->chunks)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOut::holdUntilOpened() {
    if (s_->device == State::Device::Unopened) s_->device = State::Device::Held;
}

void SdlAudioOut::openHeld() {
    if (s_->device != State::Device::Held) return;
    s_->device = State::Device::Unopened;
    std::vector<State::Waiting> waiting = std::move(s_->waiting);
    s_->waiting.clear();
    if (!s_->open()) return;
    for (const State::Waiting& w : waiting) start(w.voice, w.file, w.volume, w.loop);
}

int SdlAudioOut::play(const std::string& file, float volume, bool loop) {
    if (s_->device == State::Device::Held) {
        const int voice = s_->nextVoice++;
        s_->waiting.push_back({voice, file, volume, loop});
        return voice;
    }
    if (!s_->open()) return kNoVoice;
    const int voice = s_->nextVoice++;
    return start(voice, file, volume, loop) ? voice : kNoVoice;
}

bool SdlAudioOut::start(int voice, const std::string& file, float volume, bool loop) {
    Mix_Chunk* c = s_->chunk(file);
    if (!c) return false;
    const int ch = s_->startOnFreeChannel(c, loop);
    if (ch < 0) return false;
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (s_->paused) Mix_Pause(ch);
    // The channel's previous voice is over (the mixer only hands out free channels).
    s_->forget(s_->voiceOnChannel[static_cast<size_t>(ch)]);
    s_->voiceOnChannel[static_cast<size_t>(ch)] = voice;
    s_->channelOfVoice[voice] = ch;
    return true;
}

void SdlAudioOut::stop(int voice) {
    std::erase_if(s_->waiting, [voice](const State::Waiting& w) { return w.voice == voice; });
    auto it = s_->channelOfVoice.find(voice);
    if (it == s_->channelOfVoice.end()) return;
    Mix_HaltChannel(it->second);
    s_->channelOfVoice.erase(it);
}

bool SdlAudioOut::isPlaying(int voice) const {
    for (const State::Waiting& w : s_->waiting)
        if (w.voice == voice) return true;
    auto it = s_->channelOfVoice.find(voice);
    if (it == s_->channelOfVoice.end()) return false;
    // Paused channels still count: they carry on when the game does.
    return Mix_Playing(it->second) != 0;
}

void SdlAudioOut::stopAll() {
    s_->waiting.clear();
    if (s_->device == State::Device::Open) Mix_HaltChannel(-1);
    s_->channelOfVoice.clear();
}

void SdlAudioOut::setPaused(bool paused) {
    if (paused == s_->paused) return;
    s_->paused = paused;
    if (s_->device != State::Device::Open) return;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
}

bool SdlAudioOut::deviceOpen() const { return s_->device == State::Device::Open; }

int SdlAudioOut::channelCount() const { return static_cast<int>(s_->voiceOnChannel.size()); }

}  // namespace spin
