#include "game/audio/SoundManager.hpp"

#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

void SoundManager::onCreate() {
    if (instance && instance.get() != this) {
        // A copy goes at the end of this frame, and nothing more starts on it meanwhile: its
        // music source, added after the manager, never plays. Nor is it kept: keeping it
        // would keep its whole root.
        runtime().destroy(&object());
        return;
    }
    instance = this;

    SceneObject* first = object().child(0);
    SoundAS = first ? first->get<AudioSource>() : nullptr;
    if (!SoundAS)
        runtime().log().error("SoundManager \"" + object().name() +
                              "\": its first child has no audio source; effects stay silent");
    music_ = object().get<AudioSource>();
    if (!music_)
        runtime().log().error("SoundManager \"" + object().name() +
                              "\": no music source on its object; music and jingle stay silent");

    runtime().keepAcrossScenes(&object());
}

void SoundManager::onEnable() {
    // Muted in the middle of the jingle, the routine that would have brought the music back
    // ended with the object; the music source still holds the jingle. Put the music back
    // before the source restarts (it comes after this component, so it plays the music).
    AudioSource* music = music_.get();
    if (music && FailedSound && music->clip == FailedSound) {
        music->clip = orgMusic;
        music->loop = true;
    }
}

void SoundManager::PlayBtnSound(AudioClip clip) {
    if (AudioSource* fx = SoundAS.get()) fx->playOneShot(clip);
}

void SoundManager::SoundLevelFailed() {
    AudioSource* music = music_.get();
    if (!music || !activeAndEnabled()) return;
    music->clip = FailedSound;
    // The jingle is shorter than the wait; looping it would start it again before the music.
    music->loop = false;
    music->play();
    // A second failure within the wait starts the wait again, so its jingle is not cut off.
    stopRoutine("PlayMusic");
    startRoutine("PlayMusic", PlayMusic());
}

Routine SoundManager::PlayMusic() {
    co_await WaitRealSeconds{kJingleSeconds};
    if (AudioSource* music = music_.get()) {
        music->clip = orgMusic;
        music->loop = true;
        music->play();
    }
}

}  // namespace spin
