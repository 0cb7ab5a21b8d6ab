// Lifecycle order, deferred destruction and weak references.
#include <gtest/gtest.h>

#include <type_traits>

#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

// Writes every lifecycle call into a shared journal as "name:call".
struct Journal {
    // One entry per lifecycle call, in the order the calls happen. Probes of one test share the
    // journal, so it shows how calls on different objects interleave. Several tests clear it after
    // their setup so that the final comparison covers just the step they examine.
    std::vector<std::string> lines;
    // Entries are parted by single spaces, with none in front of the first: "P:create" and
    // "P:enable" give "P:create P:enable", and an empty journal gives an empty string.
    std::string joined() const {
        std::string s;
        for (auto& l : lines) s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

// Each call is noted before its hook runs, so whatever a hook causes is journaled after the call
// that caused it. Enable and first-frame calls are noted too, but have no hook.
class Probe : public Component {
public:
    Probe(Journal& j, std::string name) : j_(j), name_(std::move(name)) {}
    // Hooks start out empty and are assigned after add() has returned the probe. For onCreateDo
    // that is early enough during a template or scene build, because there onCreate waits until
    // the builder is done; the tests set it in such builders.
    std::function<void(Probe&)> onFrameDo;
    std::function<void(Probe&)> onCreateDo;
    std::function<void(Probe&)> onDisableDo;
    std::function<void(Probe&)> onDestroyDo;

protected:
    void onCreate() override {
        note("create");
        if (onCreateDo) onCreateDo(*this);
    }
    void onEnable() override { note("enable"); }
    void onFirstFrame() override { note("first"); }
    void onFrame() override {
        note("frame");
        if (onFrameDo) onFrameDo(*this);
    }
    void onDisable() override {
        note("disable");
        if (onDisableDo) onDisableDo(*this);
    }
    void onDestroy() override {
        note("destroy");
        if (onDestroyDo) onDestroyDo(*this);
    }

private:
    void note(const char* what) { j_.lines.push_back(name_ + ":" + what); }
    Journal& j_;
    std::string name_;
};

}  // namespace

TEST(Lifecycle, HelloOrderOfCallsForAnObjectAndItsChild) {
    Journal j;  // outlives the harness: teardown still writes to it
    Harness h;
    SceneObject* parent = h.create("parent");
    parent->add<Probe>(j, "P");
    SceneObject* child = h.create("child", parent);
    child->add<Probe>(j, "C");
    h.frame();
    // Create and enable run as a pair for each component, parent before child. First-frame and
    // frame calls are two separate passes over the objects, which is why C:first comes before
    // P:frame.
    EXPECT_EQ(j.joined(), "P:create P:enable C:create C:enable P:first C:first P:frame C:frame");
}

TEST(Lifecycle, TemplateBuildsCompletelyBeforeAnyCreateRuns) {
    Journal j;  // outlives the harness: teardown still writes to it
    Harness h;
    // Minus one tells a hook that never ran apart from one that ran and saw no children.
    int childrenSeenAtCreate = -1;
    Template t{"T", [&](SceneObject& root) {
                   auto* p = root.add<Probe>(j, "root");
                   // Both children are made after this line, yet the hook must count 2. Were
                   // onCreate run as soon as the probe is added, it would count 0.
                   p->onCreateDo = [&](Probe& self) { childrenSeenAtCreate = self.object().childCount(); };
                   root.runtime().create("a", &root);
                   root.runtime().create("b", &root);
               }};
    h.runtime().instantiate(t);
    EXPECT_EQ(childrenSeenAtCreate, 2);
}

TEST(Lifecycle, InactiveObjectsWaitForTheirFirstActivation) {
    Journal j;  // outlives the harness: teardown still writes to it
    Harness h;
    SceneObject* o = h.create("o");
    // The object has to be inactive before the probe is added, so that the probe has had no call
    // at all when the two frames pass.
    o->setActive(false);
    o->add<Probe>(j, "A");
    h.frames(2);
    EXPECT_TRUE(j.lines.empty());
    o->setActive(true);
    h.frame();
    o->setActive(false);
    o->setActive(true);
    // Create and first-frame happen once in a component's life; switching the object off and on
    // again repeats just disable and enable. Those two are journaled at once, as no frame follows
    // the second activation.
    EXPECT_EQ(j.joined(), "A:create A:enable A:first A:frame A:disable A:enable");
}

TEST(Lifecycle, DestructionIsDeferredToTheEndOfTheFrameAndRefsGoAbsent) {
    Journal j;  // outlives the harness: teardown still writes to it
    Harness h;
    SceneObject* victim = h.create("victim");
    victim->add<Probe>(j, "V");
    SceneObject* child = h.create("child", victim);
    // The raw pointers dangle once the objects are gone, so the checks after the frame go through
    // these references, which can be asked whether their object still exists.
    Ref<SceneObject> victimRef(victim), childRef(child);
    SceneObject* killer = h.create("killer");
    bool stillThereInFrame = false;
    auto* k = killer->add<Probe>(j, "K");
    k->onFrameDo = [&](Probe& self) {
        if (!victimRef) return;
        self.runtime().destroy(victimRef.get());
        // Read right after destroy() and inside the same frame callback, so it records whether the
        // request alone already made the reference absent.
        stillThereInFrame = static_cast<bool>(victimRef);
    };
    h.frame();
    EXPECT_TRUE(stillThereInFrame) << "a destroyed object lives until the end of the frame";
    EXPECT_FALSE(victimRef) << "and reads as absent afterwards";
    EXPECT_FALSE(childRef) << "its children go with it";
    EXPECT_EQ(h.runtime().find("victim"), nullptr);
    EXPECT_NE(j.joined().find("V:disable V:destroy"), std::string::npos);
}

TEST(Lifecycle, DelayedDestructionFollowsGameTime) {
    Harness h;
    SceneObject* o = h.create("o");
    Ref<SceneObject> ref(o);
    h.runtime().destroy(o, 0.5f);
    // The 2.0 run below is four times the 0.5 delay, so a delay counted in unscaled time would
    // have expired. Back at scale 1, none of the delay has been used up, and 0.55 passes it with a
    // small margin.
    h.runtime().time().setTimeScale(0.0f);
    h.run(2.0);
    EXPECT_TRUE(ref) << "time scale 0 holds a delayed destruction";
    h.runtime().time().setTimeScale(1.0f);
    h.run(0.55);
    EXPECT_FALSE(ref);
}

TEST(Lifecycle, DeactivationStopsRoutinesButKeepsDelayedCalls) {
    Journal j;  // outlives the harness: teardown still writes to it
    Harness h;
    SceneObject* o = h.create("o");
    auto* p = o->add<Probe>(j, "P");
    int ticks = 0;
    bool called = false;
    // A coroutine made from a lambda reaches its captures through the lambda object, which is not
    // copied into the coroutine. The lambda therefore has to be a named local that outlives the
    // routine's last resumption; a temporary called in place would leave ticks unreachable.
    auto counter = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    p->startRoutine("count", counter());
    p->callLater("late", 0.1f, [&] { called = true; });
    h.frames(3);
    // The count is taken just before deactivation and compared afterwards, so the test does not
    // depend on how many times the routine is resumed in three frames.
    const int before = ticks;
    o->setActive(false);
    h.run(0.2);
    EXPECT_EQ(ticks, before);
    EXPECT_TRUE(called);
}

TEST(Lifecycle, ReparentKeepsWorldPlacement) {
    Harness h;
    SceneObject* a = h.create("a");
    a->setLocalPosition({100, 0});
    a->setLocalRotation(90);
    a->setLocalScale({2, 2});
    SceneObject* b = h.create("b");
    b->setLocalPosition({100, 50});
    // True asks for the world placement to be kept, so the local values must change. The offset
    // from a is (0, 50); turned back by 90 degrees it is (50, 0), and divided by the scale of 2 it
    // is (25, 0). Local rotation becomes -90 and local scale 0.5, which combine with the parent's
    // to the old world values.
    b->setParent(a, true);
    EXPECT_NEAR(b->position().x, 100, 1e-3);
    EXPECT_NEAR(b->position().y, 50, 1e-3);
    EXPECT_NEAR(b->rotation(), 0, 1e-3);
    EXPECT_NEAR(b->lossyScale().x, 1, 1e-4);
    EXPECT_EQ(a->child(0), b);
    // A cycle is refused, not built.
    a->setParent(b, true);
    EXPECT_EQ(a->parent(), nullptr);
}

TEST(Lifecycle, RotateAroundAPoint) {
    Harness h;
    SceneObject* o = h.create("o");
    o->setPosition({100, 0});
    // Positive angles turn counterclockwise, (x, y) to (-y, x) for 90 degrees, so (100, 0) lands
    // on (0, 100). The object's own rotation turns by the same angle.
    o->rotateAround({0, 0}, 90);
    EXPECT_NEAR(o->position().x, 0, 1e-3);
    EXPECT_NEAR(o->position().y, 100, 1e-3);
    EXPECT_NEAR(o->localRotation(), 90, 1e-4);
}

TEST(Lifecycle, FindAllWithTagSeesOnlyActiveObjects) {
    Harness h;
    for (int i = 0; i < 3; ++i) h.create("p" + std::to_string(i))->setTag("GreenPoint");
    h.runtime().find("p1")->setActive(false);
    auto found = h.runtime().findAllWithTag("GreenPoint");
    // Stops the test on a wrong count, since the next lines index into the result. The matches are
    // expected in creation order, with the inactive p1 left out.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->name(), "p0");
    EXPECT_EQ(found[1]->name(), "p2");
    EXPECT_EQ(h.create("x")->tag(), "Untagged");
}

TEST(Lifecycle, ShuttingDownDisablesAndDestroysEveryObject) {
    Journal j;
    {
        // The inner scope ends the harness before the journal is compared, so the calls made by
        // its teardown are already written.
        Harness h;
        h.create("kept")->add<Probe>(j, "K");
        h.runtime().keepAcrossScenes(h.runtime().find("kept"));
        h.create("plain")->add<Probe>(j, "P");
        h.frame();
        j.lines.clear();
    }
    // The kept object was created first but goes last: the scene's objects are taken down before
    // those kept across scenes.
    EXPECT_EQ(j.joined(), "P:disable P:destroy K:disable K:destroy");
}

TEST(Lifecycle, ObjectsMadeWhileASceneIsTakenDownGoWithIt) {
    Journal j;
    SceneList scenes{{"A",
                      [&j](Scene&, Runtime& rt) {
                          auto* h = rt.create("debris-maker")->add<Probe>(j, "maker");
                          // This runs when scene A is unloaded, long after the builder has
                          // returned, so it captures nothing but the journal, which outlives the
                          // harness.
                          h->onDestroyDo = [&j](Probe& self) {
                              self.runtime().create("debris")->add<Probe>(j, "debris");
                          };
                      }},
                     {"B", [](Scene&, Runtime&) {}}};
    Harness h(spin::test::HarnessOptions{scenes});
    h.runtime().scenes().load("B");
    h.frames(2);
    EXPECT_NE(j.joined().find("debris:enable debris:disable debris:destroy"), std::string::npos)
        << j.joined();
    // Scene B builds nothing, so a root found here could only be debris that escaped the unloading
    // of A.
    EXPECT_TRUE(h.engine().activeScene()->roots().empty());
}

TEST(Lifecycle, ChangesToLiveObjectsDuringABuildTakeEffect) {
    Journal j;
    Harness h;
    SceneObject* other = h.create("other");
    other->add<Probe>(j, "other");
    h.frame();
    // The builder ignores its own root and changes an object that was live before the build.
    // Deferring the calls of new objects must not swallow such a change.
    h.runtime().instantiate(Template{"T", [&](SceneObject&) { other->setActive(false); }});
    EXPECT_FALSE(other->activeInHierarchy());
    h.runtime().instantiate(Template{"T2", [&](SceneObject&) {
                                         other->setActive(true);
                                         other->add<Probe>(j, "late");
                                     }});
    EXPECT_TRUE(other->activeInHierarchy());
    EXPECT_NE(j.joined().find("late:enable"), std::string::npos) << j.joined();
}

TEST(Lifecycle, ReactivatingInsideOnDisableKeepsTheOtherComponentsLive) {
    Journal j;
    Harness h;
    SceneObject* o = h.create("o");
    auto* a = o->add<Probe>(j, "a");
    o->add<Probe>(j, "b");
    h.frame();
    bool once = false;
    a->onDisableDo = [&](Probe& self) {
        if (once) return;
        once = true;
        self.object().setActive(true);
    };
    o->setActive(false);
    // Dropping the setup and the disable calls leaves the next frame's calls alone. Each probe
    // must then get exactly one frame call: b is not left disabled by the activation made inside
    // a's onDisable, and neither gets a second first-frame call.
    j.lines.clear();
    h.frame();
    EXPECT_TRUE(o->activeInHierarchy());
    EXPECT_EQ(j.joined(), "a:frame b:frame");
}

TEST(Lifecycle, AChildThatLeavesDuringItsDestructionStillDies) {
    Journal j;
    Harness h;
    SceneObject* parent = h.create("parent");
    SceneObject* child = h.create("child", parent);
    auto* c = child->add<Probe>(j, "child");
    // Leaving the parent from inside onDestroy changes the tree while it is being destroyed. The
    // child must not survive as a root of the scene by doing so.
    c->onDestroyDo = [](Probe& self) { self.object().setParent(nullptr); };
    Ref<SceneObject> childRef(child);
    h.frame();
    h.runtime().destroy(parent);
    // Clearing after destroy() loses nothing, because the destruction calls come at the end of the
    // next frame. An object doomed between frames is also skipped by that frame's own calls, hence
    // no child:frame.
    j.lines.clear();
    h.frames(2);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(j.joined(), "child:disable child:destroy") << "doomed with its parent: no frame, no enable";
    EXPECT_TRUE(h.engine().activeScene()->roots().empty());
}

// The play scene's controller copies the stage from its onCreate while the scene is still
// being placed: that copy must place its own objects only, and the scene's own objects keep
// their order.
TEST(Lifecycle, AnInstantiateFromOnCreatePlacesOnlyItsOwnObjects) {
    Journal j;
    Template stage{"Stage", [&j](SceneObject& root) {
                       root.add<Probe>(j, "stage");
                       root.runtime().create("part", &root)->add<Probe>(j, "part");
                   }};
    SceneList scenes{{"Play", [&](Scene&, Runtime& rt) {
                          SceneObject* a = rt.create("A");
                          // The copy is made while a2, child and b still wait for their onCreate.
                          // The nested instantiate must finish stage and part before it returns,
                          // without starting the waiting ones, so both names land between a1 and
                          // a2.
                          a->add<Probe>(j, "a1")->onCreateDo = [&](Probe& self) {
                              self.runtime().instantiate(stage);
                          };
                          a->add<Probe>(j, "a2");
                          rt.create("child", a)->add<Probe>(j, "child");
                          rt.create("B")->add<Probe>(j, "b");
                      }}};
    // Constructing the harness already loads the first scene of the list and runs its creates, so
    // the journal can be read without advancing a frame.
    Harness h(spin::test::HarnessOptions{scenes});
    std::vector<std::string> creates;
    // Keeps the create entries and cuts the seven characters of ":create", so "stage:create"
    // becomes "stage".
    for (auto& l : j.lines)
        if (l.ends_with(":create")) creates.push_back(l.substr(0, l.size() - 7));
    EXPECT_EQ(creates, (std::vector<std::string>{"a1", "stage", "part", "a2", "child", "b"}));
}

TEST(Lifecycle, ABuildInsideABuildWaitsForTheWholeOuterOne) {
    Journal j;
    Harness h;
    int outerChildrenSeen = -1;
    Template inner{"Inner", [&](SceneObject& root) {
                       root.add<Probe>(j, "inner")->onCreateDo = [&](Probe& self) {
                           outerChildrenSeen = self.object().parent()->childCount();
                       };
                   }};
    Template outer{"Outer", [&](SceneObject& root) {
                       // Called from a builder, not from an onCreate, so the copy's onCreate is
                       // held back even after this call returns. It then counts the inner copy and
                       // "later", which makes 2; run on return, it would count 1.
                       root.runtime().instantiate(inner, &root);
                       root.runtime().create("later", &root);
                   }};
    h.runtime().instantiate(outer);
    EXPECT_EQ(outerChildrenSeen, 2) << "the inner copy's onCreate sees the outer copy complete";
}

// The lists an object and a scene hand out are views: nothing taken from them can keep an
// object alive past its destruction.
static_assert(!std::is_copy_constructible_v<Owned<SceneObject>> &&
                  !std::is_copy_constructible_v<Owned<Component>>,
              "children(), components() and roots() hand out no ownership");

TEST(Lifecycle, AnEndlessCascadeOfDestructionsStopsAtTheLimitAndSaysSo) {
    Journal j;
    Harness h;
    // Each destruction makes another object and destroys it: it would never settle.
    std::function<void(Probe&)> again = [&](Probe& self) {
        SceneObject* next = self.runtime().create("next");
        next->add<Probe>(j, "next")->onDestroyDo = again;
        self.runtime().destroy(next);
    };
    SceneObject* first = h.create("first");
    first->add<Probe>(j, "first")->onDestroyDo = again;
    h.frame();
    h.runtime().destroy(first);
    h.frame();
    EXPECT_TRUE(h.logContains("destruction did not settle after " + std::to_string(kMaxDestructionRounds) +
                              " rounds"));
    int destroyed = 0;
    for (auto& l : j.lines) destroyed += l == "next:destroy";
    // The first round destroys "first" and makes the first "next"; each later round destroys one
    // "next" and makes another. With a limit of 10, for example, rounds 2 to 10 would destroy 9 of
    // them.
    EXPECT_EQ(destroyed, kMaxDestructionRounds - 1)
        << "one round a destruction, the first was the first object";
    h.frame();  // the rest waits for this frame's end, and goes on the same way
    EXPECT_GT(j.lines.size(), static_cast<size_t>(2 * kMaxDestructionRounds));
}
