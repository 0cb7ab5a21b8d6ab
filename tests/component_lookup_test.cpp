// Finding components by class, and which components the frame loop calls.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

// A class that others derive from, with frame work of its own.
class Ticker : public Component {
public:
    int frames = 0;

protected:
    void onFrame() override { ++frames; }
};
// Inherits the frame work without declaring it again.
class SlowTicker final : public Ticker {};
// No frame work at all.
class Marker final : public Component {};
// A second base beside Component, as the inspectable game components have.
struct Tagged {
    virtual ~Tagged() = default;
    int label = 7;
};
class TaggedMarker final : public Component, public Tagged {};
// Never added.
class Absent final : public Component {};

}  // namespace

TEST(ComponentLookup, FindsByExactClassByBaseAndBySecondBase) {
    Harness h;
    SceneObject* o = h.create("holder");
    Marker* marker = o->add<Marker>();
    SlowTicker* slow = o->add<SlowTicker>();
    TaggedMarker* tagged = o->add<TaggedMarker>();
    h.frame();

    struct Case {
        const char* what;
        const void* found;
        const void* expected;
    } cases[] = {
        {"final class", o->get<Marker>(), marker},
        {"final class derived from a base", o->get<SlowTicker>(), slow},
        {"base class finds the derived one", o->get<Ticker>(), static_cast<Ticker*>(slow)},
        {"class with two bases", o->get<TaggedMarker>(), tagged},
        {"second base", o->get<Tagged>(), static_cast<Tagged*>(tagged)},
        {"const look-up", std::as_const(*o).get<const TaggedMarker>(), tagged},
        {"a class never added", o->get<Absent>(), nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(c.found, c.expected) << c.what;
    // The cast keeps the second base's offset: its fields read as set.
    ASSERT_NE(o->get<Tagged>(), nullptr);
    EXPECT_EQ(o->get<Tagged>()->label, 7);
}

TEST(ComponentLookup, ARemovedComponentIsNoLongerFound) {
    Harness h;
    SceneObject* parent = h.create("parent");
    SceneObject* child = h.create("child", parent);
    SlowTicker* slow = parent->add<SlowTicker>();
    child->add<Ticker>();
    h.frame();
    std::vector<Ticker*> all;
    parent->getAllInChildren<Ticker>(all);
    EXPECT_EQ(all.size(), 2u);

    h.engine().destroy(slow);
    h.frame();
    EXPECT_EQ(parent->get<SlowTicker>(), nullptr);
    EXPECT_EQ(parent->get<Ticker>(), nullptr);
    all.clear();
    parent->getAllInChildren<Ticker>(all);
    EXPECT_EQ(all.size(), 1u);
}

TEST(ComponentLookup, FrameWorkIsCalledWhereverAClassInheritsIt) {
    Harness h;
    SceneObject* o = h.create("holder");
    o->add<Marker>();
    Ticker* plain = o->add<Ticker>();
    SlowTicker* slow = o->add<SlowTicker>();
    o->add<Marker>();
    for (int i = 0; i < 5; ++i) h.frame();
    EXPECT_EQ(plain->frames, 5);
    EXPECT_EQ(slow->frames, 5);

    // Added later, on an object whose other components have long been left out.
    SlowTicker* late = o->add<SlowTicker>();
    for (int i = 0; i < 3; ++i) h.frame();
    EXPECT_EQ(late->frames, 3);
    EXPECT_EQ(plain->frames, 8);
}
