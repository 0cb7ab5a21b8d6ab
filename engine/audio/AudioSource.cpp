/*
 * Plays clips for one source through the engine's mixer. A source has one main voice, restarted by
 * play(), and a list of one-shot voices that may overlap it and each other. Only voice ids are
 * kept, and the mixer is asked whether they still sound. Disabling the source silences all of
 * them.
 */
#include "platform/AudioSource.hpp"

#include <algorithm>

#include "engine/assets/AssetStore.hpp"
#include "engine/audio/AudioOut.hpp"
#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

namespace {

AudioOut& mixer(const Component& c) { return EngineAccess::engine(c).audio(); }

// Empty for an unset clip or one the store could not find (the store has logged that).
const std::string& fileOf(const Component& c, AudioClip clip) {
    return EngineAccess::engine(c).assetStore().clipFile(clip);
}

}  // namespace

void AudioSource::playOneShot(AudioClip c, float volumeScale) {
    // An inactive source is a muted one: the sound setting works by deactivating objects.
    if (!activeAndEnabled()) return;
    const std::string& file = fileOf(*this, c);
    if (file.empty()) return;
    AudioOut& out = mixer(*this);
    // Finished ids are dropped before a new one is added, so the list stays as short as the sounds
    // still playing.
    std::erase_if(shots_, [&](int v) { return !out.isPlaying(v); });
    // The product is clamped: 0.8 * 1.5 plays at 1.
    const int v = out.play(file, std::clamp(volume * volumeScale, 0.0f, 1.0f), false);
    if (v != AudioOut::kNoVoice) shots_.push_back(v);
}

void AudioSource::play() {
    AudioOut& out = mixer(*this);
    if (voice_ != AudioOut::kNoVoice) out.stop(voice_);
    // Cleared before the early returns, so a play() that can't start leaves no old id behind.
    voice_ = AudioOut::kNoVoice;
    if (!activeAndEnabled()) return;
    const std::string& file = fileOf(*this, clip);
    if (file.empty()) return;
    voice_ = out.play(file, std::clamp(volume, 0.0f, 1.0f), loop);
}

void AudioSource::stop() {
    AudioOut& out = mixer(*this);
    if (voice_ != AudioOut::kNoVoice) out.stop(voice_);
    voice_ = AudioOut::kNoVoice;
    for (int v : shots_) out.stop(v);
    shots_.clear();
}

bool AudioSource::isPlaying() const {
    const AudioOut& out = mixer(*this);
    if (voice_ != AudioOut::kNoVoice && out.isPlaying(voice_)) return true;
    return std::any_of(shots_.begin(), shots_.end(), [&](int v) { return out.isPlaying(v); });
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onDisable() { stop(); }

}  // namespace spin
