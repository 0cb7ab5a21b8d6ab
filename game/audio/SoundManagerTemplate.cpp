#include "game/audio/SoundManagerTemplate.hpp"

#include "game/audio/SoundManager.hpp"
#include "platform/AudioSource.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

namespace {

struct Clips {
    AudioClip click, shoot, win, point, tick, gem, invincibility, failed, music;
};

}  // namespace

Template soundManagerTemplate(Assets& assets) {
    // Looked up once, when the scene is built; every copy shares the handles.
    const Clips clips{
        assets.clip("Sounds/click"),         assets.clip("Sounds/shoot"),  assets.clip("Sounds/win"),
        assets.clip("Sounds/point"),         assets.clip("Sounds/tick"),   assets.clip("Sounds/gem"),
        assets.clip("Sounds/invincibility"), assets.clip("Sounds/failed"), assets.clip("Sounds/music")};
    return {"SoundManager", [clips](SceneObject& root) {
                // The manager comes before the music source: a copy removes itself in its onCreate,
                // and the engine starts nothing after that on a doomed object, so the copy's music
                // never sounds over the music already playing.
                auto* manager = root.add<SoundManager>();
                manager->clickSound = clips.click;
                manager->ShootSound = clips.shoot;
                manager->WinSound = clips.win;
                manager->stagePointCollect = clips.point;
                manager->timeCount = clips.tick;
                manager->DiamondSound = clips.gem;
                manager->InvincibilitySound = clips.invincibility;
                manager->FailedSound = clips.failed;
                manager->orgMusic = clips.music;

                auto* music = root.add<AudioSource>();
                music->clip = clips.music;
                music->loop = true;
                music->playOnEnable = true;
                music->volume = kMusicVolume;

                SceneObject* effects = root.runtime().create("Effects", &root);
                effects->add<AudioSource>();
            }};
}

}  // namespace spin
