// The sound manager in a running engine: music with the manager, overlapping effects, the
// failure jingle and its hand-back, one manager across scene changes, and muting.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.hpp"
#include "engine/audio/RecordingAudioOut.hpp"
#include "engine/backend/InputEvent.hpp"
#include "engine/core/Engine.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/audio/SoundManagerTemplate.hpp"
#include "platform/SceneObject.hpp"
#include "tests/support/Harness.hpp"

namespace spin {
namespace {

// Recorded file names are matched by their tail, so a test can write "shoot.wav" or
// "Sounds/music.wav" whatever folder stands before it.
bool endsWith(const std::string& s, std::string_view suffix) { return s.ends_with(suffix); }

// Two scenes that each place a manager, as the menu and the play scene do.
test::HarnessOptions twoScenesWithManagers() {
    // No parent is given here, so each manager is a root of its scene; the last test in this file
    // covers a manager under a parent.
    const auto withManager = [](Scene&, Runtime& rt) { rt.instantiate(soundManagerTemplate(rt.assets())); };
    test::HarnessOptions o;
    o.scenes = {{"MainMenu", withManager}, {"GamePlay", withManager}};
    return o;
}

class SoundManagerTest : public ::testing::Test {
protected:
    // One frame runs before each test body, so the first scene has placed its manager and the
    // music's start is already in the recorded events.
    void SetUp() override { h_.frame(); }

    RecordingAudioOut& audio() { return h_.audio(); }
    SoundManager& manager() {
        SoundManager* m = SoundManager::instance.get();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    void frames(int n) { h_.frames(n); }
    int64_t frame() { return h_.engine().time().frameCount(); }
    // Steps until `done` or `limit` frames; the frame it became true, or -1.
    int64_t stepUntil(const std::function<bool()>& done, int limit) {
        // The frame comes before the check, so a condition that already holds is seen one frame
        // later. The result is the engine's frame count, not the number of steps, and callers
        // subtract the frame they began at.
        for (int i = 0; i < limit; ++i) {
            h_.frame();
            if (done()) return frame();
        }
        return -1;
    }
    bool playing(std::string_view file) {
        auto files = audio().playingFiles();
        return std::any_of(files.begin(), files.end(), [&](auto& f) { return endsWith(f, file); });
    }
    int managers() {
        int n = 0;
        // The walk has to call itself, hence a named std::function. Objects that are still in the
        // tree but no longer alive are not counted, though their children are visited.
        std::function<void(const SceneObject&)> visit = [&](const SceneObject& o) {
            if (o.alive() && o.get<SoundManager>()) ++n;
            for (auto& ch : o.children()) visit(*ch);
        };
        for (Scene* s : h_.engine().loadedScenes())
            for (auto& r : s->roots()) visit(*r);
        return n;
    }
    bool errorsLogged() const {
        for (auto& l : h_.log())
            if (l.starts_with("error:")) return true;
        return false;
    }

    test::Harness h_{twoScenesWithManagers()};
};

TEST_F(SoundManagerTest, MusicStartsWithTheManagerAndEveryClipIsWired) {
    EXPECT_FALSE(errorsLogged());
    const auto music = audio().plays("Sounds/music.wav");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_TRUE(music[0].loop);
    EXPECT_TRUE(playing("Sounds/music.wav"));

    SoundManager& m = manager();
    const std::vector<std::pair<AudioClip, const char*>> clips = {
        {m.clickSound, "Sounds/click.wav"},
        {m.ShootSound, "Sounds/shoot.wav"},
        {m.WinSound, "Sounds/win.wav"},
        {m.stagePointCollect, "Sounds/point.wav"},
        {m.timeCount, "Sounds/tick.wav"},
        {m.DiamondSound, "Sounds/gem.wav"},
        {m.InvincibilitySound, "Sounds/invincibility.wav"},
        {m.FailedSound, "Sounds/failed.wav"},
        {m.orgMusic, "Sounds/music.wav"},
    };
    for (auto& [clip, file] : clips) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(endsWith(h_.engine().assetStore().clipFile(clip), file));
        // A matching name does not show that there is any sound behind it, so the length must be
        // above zero too.
        EXPECT_GT(h_.engine().assets().clipSeconds(clip), 0.0f);
    }
}

TEST_F(SoundManagerTest, EffectsOverlapInsteadOfCuttingEachOtherOff) {
    SoundManager& m = manager();
    m.PlayBtnSound(m.ShootSound);
    m.PlayBtnSound(m.ShootSound);
    // A frame passes before the third effect, so the shots have to last beyond the call that
    // started them.
    frames(1);
    m.PlayBtnSound(m.clickSound);
    EXPECT_EQ(audio().plays("shoot.wav").size(), 2u);
    // The recorded starts alone cannot show an overlap: had the second shot cut off the first,
    // there would still be two starts but only one voice sounding.
    int shots = 0;
    for (auto& f : audio().playingFiles()) shots += endsWith(f, "shoot.wav");
    EXPECT_EQ(shots, 2);
    EXPECT_TRUE(playing("click.wav"));
    EXPECT_TRUE(playing("music.wav")) << "effects leave the music alone";
}

TEST_F(SoundManagerTest, JingleHandsBackToTheMusicFromTheStartEvenWhilePaused) {
    // At time scale 0 scaled time stands still, so the hand-back only comes if the wait runs on
    // unscaled time.
    h_.engine().time().setTimeScale(0.0f);
    // The music's first start is wiped from the record; otherwise the wait below would find it and
    // end after one frame.
    audio().clearEvents();
    const int64_t failedAt = frame();
    manager().SoundLevelFailed();
    EXPECT_TRUE(playing("failed.wav"));
    EXPECT_FALSE(playing("music.wav"));
    ASSERT_EQ(audio().plays("failed.wav").size(), 1u);
    EXPECT_FALSE(audio().plays("failed.wav")[0].loop)
        << "a looping jingle would start again before the music";

    const int64_t musicAt = stepUntil([&] { return !audio().plays("music.wav").empty(); }, 400);
    ASSERT_NE(musicAt, -1) << "the music never came back at time scale 0";
    // The jingle's seconds become frames at sixty a second, with one frame of leeway for where in
    // a frame the wait begins and ends.
    EXPECT_NEAR(static_cast<double>(musicAt - failedAt), SoundManager::kJingleSeconds * 60.0, 1.0);
    EXPECT_TRUE(audio().plays("music.wav")[0].loop);
    EXPECT_TRUE(playing("music.wav"));
    EXPECT_FALSE(playing("failed.wav"));
}

TEST_F(SoundManagerTest, AFailureDuringTheJingleStartsTheWaitAgain) {
    manager().SoundLevelFailed();
    // Sixty frames put the second failure one second into the first wait. Were that wait not
    // replaced, the music would return about sixty frames too early for the check below.
    frames(60);
    audio().clearEvents();
    const int64_t second = frame();
    manager().SoundLevelFailed();
    const int64_t musicAt = stepUntil([&] { return !audio().plays("music.wav").empty(); }, 400);
    EXPECT_NEAR(static_cast<double>(musicAt - second), SoundManager::kJingleSeconds * 60.0, 1.0);
    // A wait left over from either failure would show up in these frames as a second start of the
    // music.
    frames(300);
    EXPECT_EQ(audio().plays("music.wav").size(), 1u);
}

TEST_F(SoundManagerTest, EnteringScenesAgainKeepsOneManagerAndItsMusic) {
    SoundManager* first = &manager();
    // The voice number is kept so that the end of the test can tell the same unbroken playback
    // from a new one of the same file.
    const int musicVoice = audio().plays("music.wav").at(0).voice;
    // The numbers are build indices in the order of the scene list: 0 is MainMenu and 1 is
    // GamePlay, so GamePlay is entered twice.
    for (int scene : {1, 0, 1}) {
        SCOPED_TRACE(scene);
        h_.engine().scenes().load(scene);
        frames(3);
        EXPECT_EQ(h_.engine().scenes().activeBuildIndex(), scene);
        EXPECT_EQ(managers(), 1);
        EXPECT_EQ(SoundManager::instance.get(), first);
    }
    // The copies never started their music, not even for the frame they lived.
    ASSERT_EQ(audio().plays("music.wav").size(), 1u);
    // A single start does not prove that the music still sounds, so the first voice itself is
    // asked.
    EXPECT_TRUE(audio().isPlaying(musicVoice));
    for (auto& e : audio().events()) EXPECT_NE(e.kind, AudioEvent::Kind::Stop) << e.file;
}

TEST_F(SoundManagerTest, AnInactiveManagerPlaysNothing) {
    SoundManager& m = manager();
    m.object().setActive(false);
    // No frame is run in between: the music has to stop within the setActive call.
    EXPECT_TRUE(audio().playingFiles().empty()) << "muting stops the music";
    audio().clearEvents();
    m.PlayBtnSound(m.clickSound);
    m.PlayBtnSound(m.DiamondSound);
    m.SoundLevelFailed();
    // Time passes so that a delayed start, such as the jingle's hand-back, would have a chance to
    // be recorded.
    frames(200);
    EXPECT_TRUE(audio().events().empty());

    m.object().setActive(true);
    // All starts are counted here, whatever the file, so an effect held back while muted and
    // played now would fail this.
    ASSERT_EQ(audio().plays().size(), 1u);
    EXPECT_TRUE(playing("music.wav")) << "sound back on restarts the music";
}

TEST_F(SoundManagerTest, MutingDuringTheJingleBringsBackTheMusicNotTheJingle) {
    SoundManager& m = manager();
    m.SoundLevelFailed();
    frames(30);
    m.object().setActive(false);
    // The manager stays inactive for these frames, so its wait is interrupted, not merely paused
    // for a moment.
    frames(300);
    audio().clearEvents();
    m.object().setActive(true);
    const auto started = audio().plays();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_TRUE(endsWith(started[0].file, "music.wav"));
    // The jingle plays without looping, so music restarted with that setting left over would play
    // once and fall silent.
    EXPECT_TRUE(started[0].loop);
}

// A manager placed under a parent keeps that parent's root (the root is what is kept); a
// copy that removes itself must not keep its root too, or every visit leaves one behind.
TEST(SoundManagerPlacement, CopiesUnderAParentLeaveNoRootsBehind) {
    const auto underAParent = [](Scene&, Runtime& rt) {
        rt.instantiate(soundManagerTemplate(rt.assets()), rt.create("Audio"));
    };
    test::HarnessOptions o;
    o.scenes = {{"MainMenu", underAParent}, {"GamePlay", underAParent}};
    test::Harness h(o);
    h.frame();
    SoundManager* first = SoundManager::instance.get();
    for (int visit = 0; visit < 5; ++visit) {
        // The index goes 1, 0, 1, 0, 1, so each load enters the scene that is not the current one
        // and creates another "Audio" root.
        h.engine().scenes().load(1 - visit % 2);
        h.frames(2);
    }
    EXPECT_EQ(SoundManager::instance.get(), first);
    // If each copy kept its parent, the five visits would leave six roots here instead of one.
    EXPECT_EQ(h.engine().persistentScene().roots().size(), 1u)
        << "the first manager's root, and nothing else";
}

}  // namespace
}  // namespace spin
