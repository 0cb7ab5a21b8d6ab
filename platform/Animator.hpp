#pragma once
// An animator: plays one named state at a time on its object.
//
// A state is a keyframe animation: a duration, once or looping, and tracks. Each track
// drives one property through keys (time in seconds, value), eased from each key to the next
// by that key's ease (linear unless set, platform/Ease.hpp), holding the first and last
// value outside them:
//
//   property          value                         applied as
//   OffsetX, OffsetY  canvas units                  added to the local position
//   Rotation          degrees, anticlockwise        added to the local rotation
//   ScaleX, ScaleY    factor (1: unchanged)         multiplies the local scale
//   Alpha             0..1                          set on the target (see alphaTarget)
//   Color             a colour (AnimKey::color)     set on the target (see colorTarget)
//
// The animator only ever adds its own share, so code that moves, turns or scales the object
// meanwhile keeps its changes. Playing another state takes the previous state's share off
// first. A state played once holds its last pose when it ends.
//
// Animators advance in frame step 6, in game time unless realTime is set, and end with their
// object. Disabling one pauses it where it is.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Ease.hpp"
#include "platform/FieldBounds.hpp"
#include "platform/Fields.hpp"
#include "platform/Math.hpp"

namespace spin {

enum class AnimProperty { OffsetX, OffsetY, Rotation, ScaleX, ScaleY, Alpha, Color };

struct AnimKey {
    float time = 0.0f;
    float value = 0.0f;        // every property but Color
    Ease ease = Ease::Linear;  // from this key to the next
    spin::Color color{};       // Color tracks

    static void fields(auto& t) {
        t.field("time", &AnimKey::time).within(0, bounds::kSeconds);
        t.field("value", &AnimKey::value).within(-bounds::kExtent, bounds::kExtent);
        t.field("color", &AnimKey::color);
        t.field("ease", &AnimKey::ease)
            .names({{"Linear", Ease::Linear},
                    {"Step", Ease::Step},
                    {"In", Ease::In},
                    {"Out", Ease::Out},
                    {"InOut", Ease::InOut},
                    {"OutBack", Ease::OutBack}});
    }
};

struct AnimTrack {
    AnimProperty property = AnimProperty::OffsetX;
    std::vector<AnimKey> keys;

    static void fields(auto& t) {
        t.check([](AnimTrack&, const Fields& f) {
            if (!f.has("property")) f.error("a track needs a \"property\"");
        });
        t.field("property", &AnimTrack::property)
            .names({{"OffsetX", AnimProperty::OffsetX},
                    {"OffsetY", AnimProperty::OffsetY},
                    {"Rotation", AnimProperty::Rotation},
                    {"ScaleX", AnimProperty::ScaleX},
                    {"ScaleY", AnimProperty::ScaleY},
                    {"Alpha", AnimProperty::Alpha},
                    {"Color", AnimProperty::Color}});
        t.objects("keys", [](AnimTrack& track, AnimKey&& key, const Fields& f) {
            // A key gives the one kind of value its track animates.
            const bool colour = track.property == AnimProperty::Color;
            if (f.has(colour ? "value" : "color"))
                f.fieldError(colour ? "value" : "color", colour ? "means nothing in a Color track"
                                                                : "means nothing but in a Color track");
            track.keys.push_back(key);
        });
    }
};

struct AnimState {
    std::string name;
    float duration = 1.0f;
    bool loop = false;
    std::vector<AnimTrack> tracks;

    static void fields(auto& t) {
        t.field("name", &AnimState::name);
        t.field("duration", &AnimState::duration).within(0, bounds::kSeconds);
        t.field("loop", &AnimState::loop);
        t.objects("tracks", [](AnimState& state, AnimTrack&& track, const Fields&) {
            state.tracks.push_back(std::move(track));
        });
    }
};

class Animator final : public Component {
public:
    // Adds or replaces a state. Keys are sorted by time; a state without a name, with a
    // negative or non-number duration, or with a key at a time that is not a number is
    // refused with a log line.
    bool addState(AnimState state);
    bool hasState(std::string_view name) const;

    // Starts the state from its beginning, also when it is the one playing. An unknown name
    // is logged and changes nothing.
    void play(std::string_view name);
    // The last state played ("" before any).
    const std::string& currentState() const { return current_; }
    // False before any play and once a state played once has reached its end.
    bool isPlaying() const { return playing_; }
    // Seconds into the current state (within one loop for a looping state).
    float stateTime() const { return time_; }

    // Played at the animator's first frame, unless a state was played before.
    std::string entryState;
    // Follow unscaled time, so the state runs on while the game is paused.
    bool realTime = false;
    float speed = 1.0f;

    static void fields(auto& t) {
        t.objects("states", [](Animator& a, AnimState&& state, const Fields& f) {
            if (!a.addState(std::move(state))) f.error("state refused (see the line before)");
        });
        t.field("entryState", &Animator::entryState);
        t.check([](Animator& a, const Fields& f) {
            if (!a.entryState.empty() && !a.hasState(a.entryState))
                f.fieldError("entryState", "names no state of this animator");
        });
        t.field("realTime", &Animator::realTime);
        t.field("speed", &Animator::speed).within(0, 100);
    }
    // Where Alpha tracks go; when empty they set the alpha of a Group on the object.
    std::function<void(float)> alphaTarget;
    // Where Color tracks go; when empty they set the colour of the object's Image, or else of
    // its Text.
    std::function<void(spin::Color)> colorTarget;

    // Frame step 6.
    void advance(float gameDt, float realDt);

private:
    void onEnable() override;
    void onFirstFrame() override;
    void onDisable() override;
    void apply();
    void takeOffShare();
    const AnimState* find(std::string_view name) const;
    void setAlpha(float alpha);
    void setColor(spin::Color color);

    std::vector<AnimState> states_;
    std::string current_;
    int currentIndex_ = -1;
    float time_ = 0.0f;
    bool playing_ = false;
    bool registered_ = false;
    // The share of the pose this animator has put on the object.
    Vec2 offset_{};
    float rotation_ = 0.0f;
    Vec2 factor_{1.0f, 1.0f};
    Vec2 scaleBase_{1.0f, 1.0f};
    bool missingAlphaLogged_ = false;
    bool missingColorLogged_ = false;
};

}  // namespace spin
