#pragma once
// The game's one sound manager: background music and every effect. The first one created
// lives for the whole run (kept across scenes); a copy that comes with a later scene removes
// itself. Sound on and off is not decided here: the sound setting activates or deactivates
// the manager's whole object, and an inactive manager plays nothing.
//
// Its object carries the music source (an AudioSource set up with orgMusic, looping, playing
// on enable); its first child carries the effects source.
#include "platform/AudioSource.hpp"
#include "platform/Component.hpp"
#include "platform/Ref.hpp"
#include "platform/Routine.hpp"

namespace spin {

class SoundManager final : public Component {
public:
    static inline Ref<SoundManager> instance;

    // How long the failure jingle has before the music comes back, in real time: the jingle
    // usually plays on a paused game.
    static constexpr float kJingleSeconds = 2.2f;

    AudioClip clickSound;
    AudioClip ShootSound;
    AudioClip WinSound;
    AudioClip stagePointCollect;
    AudioClip timeCount;
    AudioClip DiamondSound;
    AudioClip InvincibilitySound;
    AudioClip FailedSound;
    AudioClip orgMusic;

    // Plays any effect once, on top of whatever the effects source already plays. Every
    // effect goes through here, the gem and point sounds too: the effects source itself
    // stays private so that nothing else can stop or replace what it plays.
    void PlayBtnSound(AudioClip clip);
    // The failure jingle on the music source, then the music again from its start.
    void SoundLevelFailed();

protected:
    void onCreate() override;
    void onEnable() override;

private:
    Routine PlayMusic();

    Ref<AudioSource> SoundAS;
    Ref<AudioSource> music_;
};

}  // namespace spin
