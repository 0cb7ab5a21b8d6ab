/*
 * Plays sound files through SDL_mixer and hands out voice numbers that stay distinct from the
 * mixer's channels, which are reused. play() opens the device on demand, or queues the request
 * while the device is held; openHeld() later runs that queue through the same start() as direct
 * calls. start() loads the file once, finds a channel and records the voice in two tables, one in
 * each direction, which stop() and isPlaying() rely on. The mixer pointer is null until the device
 * is open, so code that uses it must first know that the device is open or that a voice has a
 * channel.
 */
#include "backends/sdl/SdlAudioOut.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "backends/sdl/MixerLibrary.hpp"
#include "platform/Log.hpp"

namespace spin {

namespace {
constexpr int kFirstChannels = 32;
// Enough for every effect of a busy moment; past it a new one-shot is dropped, not queued.
constexpr int kMaxChannels = 128;
}  // namespace

struct SdlAudioOut::State {
    // Held differs from Unopened only in that open() refuses without marking a failure. Open and
    // Failed are final: no code leaves them.
    Log& log;
    const MixerLibrary* mix = nullptr;  // set once the device is open
    enum class Device { Unopened, Held, Open, Failed } device = Device::Unopened;
    struct Waiting {
        int voice;
        std::string file;
        float volume;
        bool loop;
    };
    // These voices already have their numbers, so callers can stop or query them before they have
    // a channel.
    std::vector<Waiting> waiting;  // asked for while the device is held
    bool paused = false;
    int nextVoice = 1;
    std::vector<int> voiceOnChannel;           // the voice each channel last started
    // An entry outlives a sound that ends by itself and goes when its channel is reused or the
    // voice is stopped, so being listed here does not mean being audible.
    std::map<int, int> channelOfVoice;         // live voices only
    std::map<std::string, Mix_Chunk*> chunks;  // nullptr: failed to load, logged once
    bool warnedFull = false;

    explicit State(Log& l) : log(l) {}

    bool open() {
        if (device == Device::Open) return true;
        if (device == Device::Failed || device == Device::Held) return false;
        // Set before the attempt, so that each early return below leaves the device failed and
        // later calls neither retry nor log again.
        device = Device::Failed;
        // Once up, the audio subsystem stays up even when no device opens: shutting it down
        // waits for SDL's device-watching thread, which sleeps in steps of a tenth of a second.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log.error(std::string("audio: no audio device, running silent: ") + SDL_GetError());
            return false;
        }
        if (SDL_GetNumAudioDevices(0) == 0) {  // -1 means unknown, and the default may still open
            const char* driver = SDL_GetCurrentAudioDriver();
            log.error(std::string("audio: no audio device on \"") + (driver ? driver : "?") +
                      "\", running silent");
            return false;
        }
        std::string why;
        const MixerLibrary* m = MixerLibrary::get(&why);
        if (!m) {
            log.error("audio: no mixer, running silent: " + why);
            return false;
        }
        m->init(MIX_INIT_OGG);
        if (m->openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            log.error(std::string("audio: cannot open the audio device, running silent: ") + SDL_GetError());
            m->quit();
            return false;
        }
        mix = m;
        mix->allocateChannels(kFirstChannels);
        // Has one entry per mixer channel; it must grow together with allocateChannels(), since
        // start() indexes it with the channel the mixer returns.
        voiceOnChannel.assign(kFirstChannels, kNoVoice);
        device = Device::Open;
        if (paused) mix->pause(-1);
        return true;
    }

    Mix_Chunk* chunk(const std::string& file) {
        auto it = chunks.find(file);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* c = mix->loadWav(file);
        if (!c) log.error("audio: cannot load " + file + ": " + SDL_GetError());
        // A null result is stored too, so a missing file is not read again at each play.
        chunks.emplace(file, c);
        return c;
    }

    int startOnFreeChannel(Mix_Chunk* c, bool loop) {
        // Channel -1 lets the mixer choose a free one; loops is -1 for endless and 0 for a single
        // pass.
        int ch = mix->play(-1, c, loop ? -1 : 0);
        if (ch >= 0) return ch;
        const int have = static_cast<int>(voiceOnChannel.size());
        if (have < kMaxChannels) {
            // Doubles up to the limit: 32, 64, then 128. Sounds already playing keep their
            // channels.
            const int more = std::min(have * 2, kMaxChannels);
            mix->allocateChannels(more);
            voiceOnChannel.resize(static_cast<size_t>(more), kNoVoice);
            ch = mix->play(-1, c, loop ? -1 : 0);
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
        const MixerLibrary* m = s_->mix;
        // Playback stops before the chunks it reads are freed, and the chunks go before the mixer
        // closes.
        m->haltChannel(-1);
        for (auto& [file, c] : s_->chunks)
            if (c) m->freeChunk(c);
        m->closeAudio();
        m->quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioOut::holdUntilOpened() {
    if (s_->device == State::Device::Unopened) s_->device = State::Device::Held;
}

void SdlAudioOut::openHeld() {
    if (s_->device != State::Device::Held) return;
    // open() refuses while the state is Held. If it then fails, the queue is dropped and its
    // voices report as not playing.
    s_->device = State::Device::Unopened;
    std::vector<State::Waiting> waiting = std::move(s_->waiting);
    s_->waiting.clear();
    if (!s_->open()) return;
    for (const State::Waiting& w : waiting) start(w.voice, w.file, w.volume, w.loop);
}

int SdlAudioOut::play(const std::string& file, float volume, bool loop) {
    // The number is given before the file is loaded, so a valid voice here may still never sound.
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
    // Maps 0..1 to the mixer's 0..128, so 0.5 gives 64. It is set after the start because the
    // channel is known only then.
    s_->mix->volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    if (s_->paused) s_->mix->pause(ch);
    // The channel's previous voice is over (the mixer only hands out free channels).
    s_->forget(s_->voiceOnChannel[static_cast<size_t>(ch)]);
    s_->voiceOnChannel[static_cast<size_t>(ch)] = voice;
    s_->channelOfVoice[voice] = ch;
    return true;
}

void SdlAudioOut::stop(int voice) {
    std::erase_if(s_->waiting, [voice](const State::Waiting& w) { return w.voice == voice; });
    // Because start() forgets the previous voice of a reused channel, an old number finds no entry
    // here and cannot halt a newer sound.
    auto it = s_->channelOfVoice.find(voice);
    if (it == s_->channelOfVoice.end()) return;
    s_->mix->haltChannel(it->second);
    s_->channelOfVoice.erase(it);
}

bool SdlAudioOut::isPlaying(int voice) const {
    for (const State::Waiting& w : s_->waiting)
        if (w.voice == voice) return true;
    auto it = s_->channelOfVoice.find(voice);
    if (it == s_->channelOfVoice.end()) return false;
    // Paused channels still count: they carry on when the game does.
    return s_->mix->playing(it->second) != 0;
}

void SdlAudioOut::stopAll() {
    s_->waiting.clear();
    if (s_->device == State::Device::Open) s_->mix->haltChannel(-1);
    s_->channelOfVoice.clear();
}

void SdlAudioOut::setPaused(bool paused) {
    if (paused == s_->paused) return;
    s_->paused = paused;
    // Before the device opens only the flag is kept; start() then pauses each new channel itself.
    if (s_->device != State::Device::Open) return;
    if (paused)
        s_->mix->pause(-1);
    else
        s_->mix->resume(-1);
}

bool SdlAudioOut::deviceOpen() const { return s_->device == State::Device::Open; }

// 0 until the device has opened.
int SdlAudioOut::channelCount() const { return static_cast<int>(s_->voiceOnChannel.size()); }

}  // namespace spin
