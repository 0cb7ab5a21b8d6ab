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
#include "platform/Math.hpp"

namespace spin {

enum class AnimProperty { OffsetX, OffsetY, Rotation, ScaleX, ScaleY, Alpha, Color };

struct AnimKey {
    float time = 0.0f;
    float value = 0.0f;        // every property but Color
    Ease ease = Ease::Linear;  // from this key to the next
    spin::Color color{};       // Color tracks
};

struct AnimTrack {
    AnimProperty property = AnimProperty::OffsetX;
    std::vector<AnimKey> keys;
};

struct AnimState {
    std::string name;
    float duration = 1.0f;
    bool loop = false;
    std::vector<AnimTrack> tracks;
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
