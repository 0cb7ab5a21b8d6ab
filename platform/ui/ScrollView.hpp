#pragma once
// A scroll view: its viewport (its own rectangle, or `viewport`) shows a window onto
// `content`, a child of the viewport that is larger than it. Dragging or the wheel moves
// the content; on release it glides on and slows down (inertia). Everything drawn below the
// viewport is clipped to it, and presses outside it do not reach the content.
//
// Keys: while no text field has the keyboard, the top-most scroll view shown (with
// `keyboard` on) takes the scrolling keys: Up and Down move it by `lineStep`, PageUp and
// PageDown by a viewport less one step, Home and End to its ends. Along a horizontal-only
// view, Up and PageUp go left. Without such a view the keys go to the scene's handler.
//
// normalizedPosition: x 0 shows the left edge of the content, 1 the right edge; y 0 shows
// the bottom, 1 the top. Setting it lets code snap to an item; it is applied at the next
// layout (or at once after Runtime::updateLayoutNow).
#include <functional>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"

namespace spin {

class RectTransform;

class ScrollView final : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    // Fraction of the glide speed left after one second.
    float decelerationRate = 0.135f;

    static void fields(auto& t) {
        t.field("horizontal", &ScrollView::horizontal);
        t.field("vertical", &ScrollView::vertical);
        t.field("inertia", &ScrollView::inertia);
        t.field("decelerationRate", &ScrollView::decelerationRate).within(0, 1);
        t.reference("content", &ScrollView::content, "RectTransform");
        t.reference("viewport", &ScrollView::viewport, "RectTransform");
    }
    bool keyboard = true;
    float lineStep = 120.0f;
    std::vector<std::function<void(Vec2)>> onValueChanged;

    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({normalizedPosition().x, y}); }
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, normalizedPosition().y}); }

    // Moves the content by `delta` (content units; +y brings what lies below into view),
    // kept in range, ending a glide.
    void scrollBy(Vec2 delta);
    // The viewport's size as last laid out.
    Vec2 viewportSize() const;

    Vec2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

private:
    friend class UiSystem;
    friend class UiLayout;
    // How far the content can move inside the viewport, in viewport units (>= 0).
    Vec2 range() const;
    void moveContent(Vec2 delta);

    Vec2 velocity_{};
    bool dragging_ = false;
    bool pendingNormalized_ = false;
    Vec2 wantedNormalized_{};
};

}  // namespace spin
