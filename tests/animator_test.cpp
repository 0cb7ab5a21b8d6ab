// The animator: named states of keyframes, played from their start, in game or real time,
// sharing the pose with code that moves the object.
#include "platform/Animator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "support/Harness.hpp"

using namespace spin;
using spin::test::Harness;

namespace {

// Builds a state with one track of two keys, `from` at 0 s and `to` at `seconds`, so the last key
// falls exactly on the state's end. The keys name no ease and run linearly: a fade from 1 to 0
// over 1 s reads 0.75 at 0.25 s.
AnimState ramp(std::string name, AnimProperty p, float from, float to, float seconds, bool loop = false) {
    return {std::move(name), seconds, loop, {{p, {{0.0f, from}, {seconds, to}}}}};
}

// Gives each test its own harness and an animated object at (10, 20). The base is away from zero
// so that a track written as an absolute position would show up at once: offsets must add to it.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        o = h.create("o");
        o->setLocalPosition({10, 20});
        anim = o->add<Animator>();
    }
    Harness h;
    SceneObject* o = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, HelloStatePlaysOnceAndHoldsItsLastPose) {
    anim->addState(ramp("Slide", AnimProperty::OffsetX, 0, 100, 1.0f));
    EXPECT_EQ(anim->currentState(), "");
    anim->play("Slide");
    h.run(0.5);
    // Base 10 plus half of the 100 offset.
    EXPECT_NEAR(o->localPosition().x, 60.0f, 1e-3f);
    EXPECT_TRUE(anim->isPlaying());
    // Runs to 1.5 s, past the end, where the offset must stay at 100.
    h.run(1.0);
    EXPECT_NEAR(o->localPosition().x, 110.0f, 1e-3f);
    EXPECT_EQ(o->localPosition().y, 20.0f) << "no track, no change";
    EXPECT_FALSE(anim->isPlaying());
    // The name outlives the playing, so only isPlaying() tells that a state has ended.
    EXPECT_EQ(anim->currentState(), "Slide");
    // Playing it again starts from the beginning, not from where it left the object.
    anim->play("Slide");
    // No frame runs in between: play() itself puts the first key's pose on the object, replacing
    // the held offset of 100 with 0.
    EXPECT_NEAR(o->localPosition().x, 10.0f, 1e-3f);
}

TEST_F(AnimatorTest, KeysBetweenAndBeyondAndLooping) {
    // Unsorted keys on purpose; the first and last values hold outside them.
    AnimState s{"Spin", 2.0f, true, {{AnimProperty::Rotation, {{1.5f, 90.0f}, {0.5f, 0.0f}}}}};
    ASSERT_TRUE(anim->addState(s));
    anim->play("Spin");
    struct Probe {
        double at;
        float rotation;
    };
    // At 1.0 s the time is halfway between the keys at 0.5 and 1.5, hence 45. The probe at 3.0 s
    // wraps round the 2 s loop to 1.0 s and must read the same.
    const Probe probes[] = {{0.25, 0.0f}, {0.5, 0.0f}, {1.0, 45.0f}, {1.75, 90.0f}, {3.0, 45.0f}};
    double t = 0.0;
    for (auto& p : probes) {
        // run() takes a length of time, not a moment, so only the step since the last probe is
        // passed.
        h.run(p.at - t);
        t = p.at;
        EXPECT_NEAR(o->localRotation(), p.rotation, 1e-2f) << "at " << p.at << " s";
    }
}

TEST_F(AnimatorTest, CodeThatMovesTheObjectKeepsItsChange) {
    AnimState s{"Pulse",
                1.0f,
                false,
                {{AnimProperty::OffsetX, {{0, 0}, {1, 100}}},
                 {AnimProperty::ScaleX, {{0, 1}, {1, 2}}},
                 {AnimProperty::Rotation, {{0, 0}, {1, 30}}}}};
    anim->addState(s);
    // Set before play(), so 2 is the base that the scale track multiplies.
    o->setLocalScale({2, 1});
    anim->play("Pulse");
    h.run(0.5);
    // What game code does to a target while it pulses.
    o->setLocalPosition(o->localPosition() + Vec2{1000, 0});
    o->setLocalScale({o->localScale().x + 0.5f, o->localScale().y});
    o->rotate(90.0f);
    h.run(1.0);
    // The animator swaps only its own share of the pose: base 10, the 1000 added by code, and the
    // track's final 100.
    EXPECT_NEAR(o->localPosition().x, 10.0f + 1000.0f + 100.0f, 1e-2f);
    EXPECT_NEAR(o->localRotation(), 90.0f + 30.0f, 1e-2f);
    // At half time the factor was 1.5 on a base of 2: 3, plus 0.5 by code is a base of 2.333.
    EXPECT_NEAR(o->localScale().x, (3.5f / 1.5f) * 2.0f, 1e-3f);
}

TEST_F(AnimatorTest, AnotherStateTakesThePreviousShareOffAndUnknownNamesChangeNothing) {
    anim->addState(ramp("Up", AnimProperty::OffsetY, 0, 50, 0.5f));
    anim->addState(ramp("Turn", AnimProperty::Rotation, 0, 90, 1.0f));
    anim->play("Up");
    h.run(1.0);
    // The state ended at 0.5 s, and its held 50 still sits on the base of 20.
    EXPECT_NEAR(o->localPosition().y, 70.0f, 1e-3f);
    anim->play("Turn");
    // Turn has no OffsetY track, so nothing later would overwrite the old 50; play() has to take
    // it off right away.
    EXPECT_NEAR(o->localPosition().y, 20.0f, 1e-3f);
    h.run(0.5);
    anim->play("Nope");
    EXPECT_TRUE(h.logContains("no state \"Nope\""));
    EXPECT_EQ(anim->currentState(), "Turn");
    h.run(0.5);
    // A restart by the failed play() would leave the rotation at 45 here.
    EXPECT_NEAR(o->localRotation(), 90.0f, 1e-2f) << "Turn ran on undisturbed";
}

TEST_F(AnimatorTest, GameTimeStopsWithTheTimeScaleRealTimeDoesNot) {
    SceneObject* other = h.create("menu");
    auto* real = other->add<Animator>();
    real->realTime = true;
    for (Animator* a : {anim, real}) {
        a->addState(ramp("Slide", AnimProperty::OffsetX, 0, 100, 1.0f));
        a->play("Slide");
    }
    // Frames go on at scale 0, so half a second of real time still reaches the second animator.
    h.runtime().time().setTimeScale(0.0f);
    h.run(0.5);
    EXPECT_NEAR(o->localPosition().x, 10.0f, 1e-3f);
    EXPECT_NEAR(other->localPosition().x, 50.0f, 1e-3f);
}

TEST_F(AnimatorTest, AlphaGoesToTheGroupOrTheCallbackOrIsReportedOnce) {
    anim->addState(ramp("Fade", AnimProperty::Alpha, 1, 0, 1.0f));
    anim->play("Fade");
    h.run(0.5);
    EXPECT_TRUE(h.logContains("no Group and no alphaTarget"));
    const size_t lines = h.log().size();
    h.run(0.2);
    EXPECT_EQ(h.log().size(), lines) << "reported once, not every frame";

    auto* group = o->add<Group>();
    anim->play("Fade");
    h.run(0.25);
    EXPECT_NEAR(group->alpha, 0.75f, 1e-3f);

    float seen = -1.0f;
    anim->alphaTarget = [&](float a) { seen = a; };
    // Half a second into the fade the value is 0.5; the group keeps the 0.75 it was last given.
    h.run(0.25);
    EXPECT_NEAR(seen, 0.5f, 1e-3f);
    EXPECT_NEAR(group->alpha, 0.75f, 1e-3f) << "the callback takes over";
}

TEST_F(AnimatorTest, EntryStatePausingAndTheEndOfTheObject) {
    SceneObject* blink = h.create("blink");
    auto* a = blink->add<Animator>();
    a->entryState = "Blink";
    a->addState(ramp("Blink", AnimProperty::ScaleY, 1, 2, 1.0f, true));
    EXPECT_EQ(a->currentState(), "");
    h.frame();  // the entry state starts at the first frame and runs from it
    EXPECT_EQ(a->currentState(), "Blink");
    // The frame above already used 1/60 s of the state, so this stops at exactly 0.25 s.
    h.run(0.25 - 1.0 / 60.0);
    a->setEnabled(false);
    h.run(0.5);
    EXPECT_NEAR(blink->localScale().y, 1.25f, 1e-3f) << "paused while disabled";
    a->setEnabled(true);
    h.run(0.25);
    // The half second spent disabled is not caught up: 0.25 s before and 0.25 s after make 0.5 s.
    EXPECT_NEAR(blink->localScale().y, 1.5f, 1e-3f);

    // Compared with a count taken beforehand because the fixture's own animator is registered too.
    const size_t before = h.engine().animators().count();
    h.runtime().destroy(blink);
    h.frame();
    EXPECT_EQ(h.engine().animators().count(), before - 1);
    // One more frame after the removal shows that updating goes on without the destroyed object.
    h.frame();
}

TEST_F(AnimatorTest, BrokenStatesAreRefusedWithALogLine) {
    struct Bad {
        // Serves both as the text expected in the log and as the label of a failing case.
        const char* why;
        AnimState state;
    };
    const Bad bad[] = {
        {"no name", AnimState{"", 1.0f, false, {}}},
        {"duration", AnimState{"Neg", -1.0f, false, {}}},
        {"not a number", AnimState{"Nan", 1.0f, false, {{AnimProperty::OffsetX, {{std::nanf(""), 1.0f}}}}}},
    };
    for (const Bad& b : bad) {
        EXPECT_FALSE(anim->addState(b.state)) << b.why;
        EXPECT_TRUE(h.logContains(b.why)) << b.why;
    }
    EXPECT_FALSE(anim->hasState("Neg"));
}

struct EaseCase {
    const char* name;
    Ease ease;
    float atQuarter, atHalf;  // the value of a 0 -> 100 key pair at 1/4 and 1/2 of the way
};

class Eased : public AnimatorTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(Eased, KeysGoTheirWayFromOneToTheNext) {
    const EaseCase& c = GetParam();
    // The ease belongs to the key a stretch starts from, so setting it on the first key shapes the
    // whole way.
    AnimState s{"Go", 1.0f, false, {{AnimProperty::OffsetX, {{0.0f, 0.0f, c.ease}, {1.0f, 100.0f}}}}};
    ASSERT_TRUE(anim->addState(s));
    anim->play("Go");
    h.run(0.25);
    EXPECT_NEAR(o->localPosition().x - 10.0f, c.atQuarter, 0.05f);
    h.run(0.25);
    EXPECT_NEAR(o->localPosition().x - 10.0f, c.atHalf, 0.05f);
    // Ends at 1.05 s, a little past the last key, so the final value is held rather than just
    // approached.
    h.run(0.55);
    EXPECT_NEAR(o->localPosition().x - 10.0f, 100.0f, 1e-3f) << "every ease arrives";
}

// In is the cube of the progress: 0.25 cubed is 0.015625, or 1.5625 of 100. Step holds the first
// key until the next one is reached, and OutBack overshoots to 108.77 before settling.
INSTANTIATE_TEST_SUITE_P(Animator, Eased,
                         ::testing::Values(EaseCase{"Linear", Ease::Linear, 25.0f, 50.0f},
                                           EaseCase{"Step", Ease::Step, 0.0f, 0.0f},
                                           EaseCase{"In", Ease::In, 1.5625f, 12.5f},
                                           EaseCase{"Out", Ease::Out, 57.8125f, 87.5f},
                                           EaseCase{"InOut", Ease::InOut, 6.25f, 50.0f},
                                           EaseCase{"OutBack", Ease::OutBack, 81.74f, 108.77f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimatorTest, ColourTracksTintTheImageOrTheTextOrTheCallback) {
    AnimState s{"Glow", 1.0f, false, {{AnimProperty::Color, {}}}};
    s.tracks[0].keys = {{0.0f, 0.0f, Ease::Linear, Color{1, 0, 0, 1}},
                        {1.0f, 0.0f, Ease::Linear, Color{0, 0, 1, 0}}};
    anim->addState(s);
    anim->play("Glow");
    h.run(0.5);
    EXPECT_TRUE(h.logContains("no Image, no Text and no colorTarget"));

    auto* text = o->add<Text>();
    anim->play("Glow");
    h.run(0.25);
    EXPECT_NEAR(text->color.r, 0.75f, 1e-3f);
    EXPECT_NEAR(text->color.b, 0.25f, 1e-3f);

    // Added while the state is playing: the tint moves from the text to the image without another
    // play().
    auto* img = o->add<Image>();
    h.run(0.25);
    EXPECT_NEAR(img->color.r, 0.5f, 1e-3f) << "the image comes first";
    EXPECT_NEAR(img->color.a, 0.5f, 1e-3f) << "alpha is part of the colour";

    Color seen{};
    anim->colorTarget = [&](Color c) { seen = c; };
    h.run(0.5);
    EXPECT_NEAR(seen.b, 1.0f, 1e-3f);
}

}  // namespace
