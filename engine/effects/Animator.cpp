/*
 * Plays keyed states on a scene object: time moves through the current state, its tracks are
 * sampled, and the results go to the object's transform, to a Group, Image or Text, or to a
 * callback. Offset, rotation and scale are laid over what other code has set; the animator
 * remembers its own share and replaces only that, so both can move the object. Enabling puts it on
 * the engine's step list and disabling takes it off, while play picks a state and advance carries
 * it on.
 */
#include "platform/Animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.hpp"
#include "engine/core/EngineAccess.hpp"
#include "platform/Assert.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {

// The two keys around t and the eased fraction of the way between them (lo == hi outside).
struct Between {
    const AnimKey* lo;
    const AnimKey* hi;
    float u;
};

// Needs the keys sorted by time, as addState leaves them.
Between between(const AnimTrack& track, float t) {
    const auto& k = track.keys;
    SPIN_ASSERT(!k.empty(), "addState drops tracks without keys");
    // Outside the keys the nearest one holds: with keys at 1 and 3 seconds, t = 0.5 gives the
    // first key's value and t = 4 the last one's.
    if (t <= k.front().time) return {&k.front(), &k.front(), 0.0f};
    if (t >= k.back().time) return {&k.back(), &k.back(), 0.0f};
    // The first key later than t. The two returns above guarantee that it exists and has a key
    // before it, so `hi - 1` is valid.
    auto hi =
        std::upper_bound(k.begin(), k.end(), t, [](float v, const AnimKey& key) { return v < key.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    // Keys at 1 and 3 seconds with t = 2.5 give 1.5 / 2 = 0.75, which the earlier key's ease then
    // bends.
    const float u = span > 0.0f ? (t - lo->time) / span : 1.0f;
    return {&*lo, &*hi, applyEase(lo->ease, u)};
}

float sample(const AnimTrack& track, float t) {
    const Between b = between(track, t);
    return b.lo->value + (b.hi->value - b.lo->value) * b.u;
}

Color sampleColor(const AnimTrack& track, float t) {
    const Between b = between(track, t);
    const Color x = b.lo->color, y = b.hi->color;
    return {x.r + (y.r - x.r) * b.u, x.g + (y.g - x.g) * b.u, x.b + (y.b - x.b) * b.u,
            x.a + (y.a - x.a) * b.u};
}

}  // namespace

// Adds a state or replaces the one of the same name. A refused state is logged and leaves the list
// as it was.
bool Animator::addState(AnimState state) {
    auto refuse = [&](const std::string& why) {
        runtime().log().error("animator on \"" + object().name() + "\": state \"" + state.name +
                              "\" refused: " + why);
        return false;
    };
    if (state.name.empty()) return refuse("it has no name");
    if (!std::isfinite(state.duration) || state.duration < 0.0f)
        return refuse("its duration is not a length of time");
    std::erase_if(state.tracks, [](const AnimTrack& t) { return t.keys.empty(); });
    for (auto& track : state.tracks) {
        for (auto& key : track.keys) {
            const Color& c = key.color;
            // Checked before the sort: a NaN time has no place in an order, and both the sort and
            // the search in between() depend on one.
            if (!std::isfinite(key.time) || !std::isfinite(key.value) || !std::isfinite(c.r) ||
                !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a))
                return refuse("a key is not a number");
        }
        // Stable, so keys at the same time keep the order they were given in. Two keys at 1 second
        // make a jump: the value runs up to the first and goes on from the second.
        std::stable_sort(track.keys.begin(), track.keys.end(),
                         [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    }
    for (auto& s : states_)
        if (s.name == state.name) {
            // Replaced in place, so currentIndex_ stays right; if this state is playing, it goes
            // on at the same time with the new tracks.
            s = std::move(state);
            return true;
        }
    states_.push_back(std::move(state));
    return true;
}

// The pointer holds only until addState next changes the list.
const AnimState* Animator::find(std::string_view name) const {
    for (auto& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::hasState(std::string_view name) const { return find(name) != nullptr; }

// Starts the state from its beginning, even when it is the one already playing. An unknown name
// leaves the present state as it is.
void Animator::play(std::string_view name) {
    const AnimState* s = find(name);
    if (!s) {
        runtime().log().warn("animator on \"" + object().name() + "\" has no state \"" + std::string(name) +
                             "\"; nothing played");
        return;
    }
    // The last state's share comes off first, so the new one starts from the object's own
    // transform.
    takeOffShare();
    // Kept as an index because addState may reallocate states_, which would leave a pointer
    // dangling.
    currentIndex_ = static_cast<int>(s - states_.data());
    current_ = s->name;
    time_ = 0.0f;
    playing_ = true;
    // Shows the pose at time 0 at once instead of waiting for the next advance.
    apply();
}

void Animator::advance(float gameDt, float realDt) {
    if (!playing_ || currentIndex_ < 0) return;
    SPIN_ASSERT(currentIndex_ < static_cast<int>(states_.size()), "the current state is one of the states");
    const AnimState& s = states_[static_cast<size_t>(currentIndex_)];
    // A negative or non-finite speed counts as 0, so the pose stands still and time never runs
    // backwards.
    const float dt = (realTime ? realDt : gameDt) * (std::isfinite(speed) ? std::max(0.0f, speed) : 0.0f);
    time_ += dt;
    if (s.loop) {
        // The overshoot is kept: with a duration of 1, a time of 1.25 becomes 0.25. A loop without
        // length stays at 0, as fmod by 0 would give NaN.
        time_ = s.duration > 0.0f ? std::fmod(time_, s.duration) : 0.0f;
    } else if (time_ >= s.duration) {
        // Set to the exact end, so the apply below shows the final pose whatever the frame length;
        // after that, advance returns early.
        time_ = s.duration;
        playing_ = false;
    }
    apply();
}

// Gathers the values of the transform tracks first and writes them once at the end. A property
// without a track keeps its neutral value, which takes off any earlier share. Alpha and colour are
// written straight away and have no share to take off.
void Animator::apply() {
    if (currentIndex_ < 0) return;
    const AnimState& s = states_[static_cast<size_t>(currentIndex_)];
    Vec2 offset{};
    float rotation = 0.0f;
    Vec2 factor{1.0f, 1.0f};
    // A factor still on the object must be replaced even if the state has no scale track, which
    // can happen when addState replaced the playing state.
    bool scales = factor_.x != 1.0f || factor_.y != 1.0f;
    for (const AnimTrack& track : s.tracks) {
        if (track.property == AnimProperty::Color) {
            setColor(sampleColor(track, time_));
            continue;
        }
        const float v = sample(track, time_);
        switch (track.property) {
            case AnimProperty::OffsetX:
                offset.x = v;
                break;
            case AnimProperty::OffsetY:
                offset.y = v;
                break;
            case AnimProperty::Rotation:
                rotation = v;
                break;
            case AnimProperty::ScaleX:
                factor.x = v;
                scales = true;
                break;
            case AnimProperty::ScaleY:
                factor.y = v;
                scales = true;
                break;
            case AnimProperty::Alpha:
                setAlpha(v);
                break;
            case AnimProperty::Color:
                break;
        }
    }
    SceneObject& o = object();
    // Only the animator's share changes: at x = 12 with an old offset of 2, a new offset of 5
    // gives 12 - 2 + 5 = 15.
    if (offset != offset_) {
        o.setLocalPosition(o.localPosition() - offset_ + offset);
        offset_ = offset;
    }
    if (rotation != rotation_) {
        o.setLocalRotation(o.localRotation() - rotation_ + rotation);
        rotation_ = rotation;
    }
    if (scales) {
        // The base is read back each time, so a scale set by code meanwhile is kept; a factor
        // of 0 hides the base, and the last one seen stands in.
        const Vec2 now = o.localScale();
        // A scale of 3 under a factor of 1.5 gives a base of 2; a new factor of 0.5 then writes 1.
        if (std::abs(factor_.x) > 1e-6f) scaleBase_.x = now.x / factor_.x;
        if (std::abs(factor_.y) > 1e-6f) scaleBase_.y = now.y / factor_.y;
        o.setLocalScale(scaled(scaleBase_, factor));
        factor_ = factor;
    }
}

// Gives the object back the transform it has without the animator. The shares are reset as well,
// so a second call changes nothing. Alpha and colour stay as last shown.
void Animator::takeOffShare() {
    SceneObject& o = object();
    if (offset_ != Vec2{}) o.setLocalPosition(o.localPosition() - offset_);
    if (rotation_ != 0.0f) o.setLocalRotation(o.localRotation() - rotation_);
    if (factor_ != Vec2{1.0f, 1.0f}) {
        const Vec2 now = o.localScale();
        if (std::abs(factor_.x) > 1e-6f) scaleBase_.x = now.x / factor_.x;
        if (std::abs(factor_.y) > 1e-6f) scaleBase_.y = now.y / factor_.y;
        o.setLocalScale(scaleBase_);
    }
    offset_ = {};
    rotation_ = 0.0f;
    factor_ = {1.0f, 1.0f};
}

// The callback goes before the Group. With neither, the warning is logged once per animator, not
// on each frame.
void Animator::setAlpha(float alpha) {
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    if (alphaTarget) {
        alphaTarget(alpha);
    } else if (Group* g = object().get<Group>()) {
        g->alpha = alpha;
    } else if (!missingAlphaLogged_) {
        missingAlphaLogged_ = true;
        runtime().log().warn("animator on \"" + object().name() +
                             "\" has an alpha track but no Group and no alphaTarget; alpha is not shown");
    }
}

// The first target found gets the colour, in the order callback, Image, Text; the others are left
// alone.
void Animator::setColor(Color color) {
    color = {std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
             std::clamp(color.b, 0.0f, 1.0f), std::clamp(color.a, 0.0f, 1.0f)};
    if (colorTarget) {
        colorTarget(color);
    } else if (Image* img = object().get<Image>()) {
        img->color = color;
    } else if (Text* text = object().get<Text>()) {
        text->color = color;
    } else if (!missingColorLogged_) {
        missingColorLogged_ = true;
        runtime().log().warn(
            "animator on \"" + object().name() +
            "\" has a colour track but no Image, no Text and no colorTarget; colour is not shown");
    }
}

void Animator::onEnable() {
    // StepList::add asserts that an item is added once; registered_ keeps to that.
    if (!registered_) {
        registered_ = true;
        EngineAccess::engine(*this).animators().add(*this);
    }
}

// A state started by play before the first frame takes precedence over entryState.
void Animator::onFirstFrame() {
    if (currentIndex_ < 0 && !entryState.empty()) play(entryState);
}

// State and time are kept, so enabling the animator again carries on from the same pose.
void Animator::onDisable() {
    if (!registered_) return;
    registered_ = false;
    EngineAccess::engine(*this).animators().remove(*this);
}

}  // namespace spin
