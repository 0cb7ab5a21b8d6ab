// Scene loading, objects kept across scenes and singleton copies.
#include <gtest/gtest.h>

#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;
using spin::test::HarnessOptions;

namespace {

// The singleton rule of the game's managers: the first instance stays, copies remove
// their own object.
class Keeper final : public Component {
public:
    // Both statics outlive a Harness and are shared by the tests of one process, so a test that
    // relies on them resets them first.
    static inline Ref<Keeper> instance;
    static inline int created = 0;

protected:
    // Copies are counted too, before they are turned away, so `created` tells how many were made
    // and not how many live.
    void onCreate() override {
        ++created;
        if (instance && instance.get() != this) {
            // The copy leaves here without touching `instance`, which must go on pointing to the
            // first one.
            runtime().destroy(&object());
            return;
        }
        instance = this;
        runtime().keepAcrossScenes(&object());
    }
};

// Both scenes build a Keeper, so each load after the first makes a copy that has to remove itself.
// The marker objects show which scene is present. The builders keep only the pointer to the
// marker's name, which is fine for string literals.
SceneList twoScenes() {
    auto build = [](const char* marker) {
        return [marker](Scene&, Runtime& rt) {
            rt.create(marker);
            rt.create("Keeper")->add<Keeper>();
        };
    };
    return {{"Menu", build("menu-marker")}, {"Play", build("play-marker")}};
}

}  // namespace

TEST(Scenes, LoadByNameAndIndexReplacesTheSceneButKeepsSurvivors) {
    // Without this reset, the count of 3 below would include Keepers made by other tests.
    Keeper::instance = nullptr;
    Keeper::created = 0;
    Harness h(HarnessOptions{twoScenes()});
    EXPECT_EQ(h.runtime().scenes().activeBuildIndex(), 0);
    ASSERT_TRUE(Keeper::instance);
    Keeper* first = Keeper::instance.get();

    h.runtime().scenes().load("Play");
    EXPECT_NE(h.runtime().find("menu-marker"), nullptr) << "a load waits for the end of the frame";
    h.frame();
    EXPECT_EQ(h.runtime().scenes().activeName(), "Play");
    EXPECT_EQ(h.runtime().find("menu-marker"), nullptr);
    EXPECT_NE(h.runtime().find("play-marker"), nullptr);
    h.frame();

    h.runtime().scenes().load(0);
    h.frames(2);
    // One Keeper each for Menu at the start, Play, and Menu again through index 0.
    EXPECT_EQ(Keeper::created, 3);
    EXPECT_EQ(Keeper::instance.get(), first) << "the first instance survives";
    // The survivor need not be in the active scene, so the roots of all loaded scenes are
    // searched. Objects already destroyed but still listed do not count.
    int keepers = 0;
    for (Scene* s : h.engine().loadedScenes())
        for (auto& r : s->roots())
            if (r->alive() && r->name() == "Keeper") ++keepers;
    EXPECT_EQ(keepers, 1) << "copies removed themselves";
}

// While activation is held back, progress climbs to 0.9 and stays there with the old scene active.
// The last tenth comes only with the switch itself.
TEST(Scenes, AsyncLoadReportsProgressAndCanHoldActivation) {
    Harness h(HarnessOptions{twoScenes()});
    auto load = h.runtime().scenes().loadAsync("Play");
    load->setAllowActivation(false);
    // Below any progress, so the first comparison passes.
    float last = -1.0f;
    for (int i = 0; i < 20; ++i) {
        h.frame();
        EXPECT_GE(load->progress(), last);
        last = load->progress();
    }
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_EQ(h.runtime().scenes().activeName(), "Menu");
    load->setAllowActivation(true);
    h.frame();
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(h.runtime().scenes().activeName(), "Play");
}

TEST(Scenes, UnknownScenesAreLoggedAndIgnored) {
    Harness h(HarnessOptions{twoScenes()});
    h.runtime().scenes().load("Nowhere");
    // The list has two scenes, so only the indices 0 and 1 exist.
    h.runtime().scenes().load(7);
    h.frame();
    EXPECT_EQ(h.runtime().scenes().activeName(), "Menu");
    EXPECT_TRUE(h.logContains("\"Nowhere\" is not in the scene list"));
    EXPECT_TRUE(h.logContains("scene index 7"));
}

// Code may be waiting on the handle of the first load. If a replaced load did not report done,
// that wait would never end.
TEST(Scenes, AReplacedAsyncLoadStillReportsDone) {
    Harness h(HarnessOptions{twoScenes()});
    auto first = h.runtime().scenes().loadAsync("Play");
    h.frame();
    h.runtime().scenes().load("Menu");
    h.frame();
    EXPECT_TRUE(first->isDone());
    EXPECT_TRUE(h.logContains("replaced by a plain load"));
}

// Only whole trees are kept. Asking for a child must not tear it from its parent, so the root
// stays with it and the log tells the caller.
TEST(Scenes, KeepingAChildKeepsItsWholeRootAndSaysSo) {
    Harness h(HarnessOptions{twoScenes()});
    SceneObject* root = h.create("Audio");
    SceneObject* child = h.create("Music", root);
    h.runtime().keepAcrossScenes(child);
    EXPECT_TRUE(
        h.logContains("\"Music\" is not a root; its root \"Audio\" is kept with everything under it"));
    h.runtime().scenes().load("Play");
    h.frame();
    EXPECT_NE(h.runtime().find("Audio"), nullptr);
    EXPECT_EQ(child->parent(), root) << "the tree stays as it was";
}
