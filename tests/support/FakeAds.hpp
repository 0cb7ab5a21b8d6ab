#pragma once
// An advert manager for tests: counts what the game asks of it and answers the rewarded-video
// question as told. Installed as the run's instance, kept across scenes.
#include "ads/ADManager.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"

namespace spin::test {

class FakeAds final : public ADManager {
public:
    int timed = 0;
    int rewarded = 0;
    int timerStarts = 0;
    bool available = false;

    void ShowAdsBasedOnTimer() override { ++timed; }
    void ShowRewardedVideo() override { ++rewarded; }
    bool isRewardedVideoAvailable() const override { return available; }
    void CheckForTimerStarting() override { ++timerStarts; }

    static FakeAds& install(Runtime& rt) {
        SceneObject* o = rt.create("Ads");
        rt.keepAcrossScenes(o);
        auto* ads = o->add<FakeAds>();
        _instance = ads;
        return *ads;
    }
};

}  // namespace spin::test
