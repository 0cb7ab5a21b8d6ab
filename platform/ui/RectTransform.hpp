#pragma once
// A rectangle transform: places a UI object inside its parent's rectangle by anchors.
//
// Anchors are fractions of the parent rectangle (0,0 its bottom-left, 1,1 its top-right).
// With both anchors at one point the object has a fixed size (sizeDelta) and sits at
// anchoredPosition from that point; with anchors apart it stretches with the parent and
// sizeDelta is what it adds to the anchored span. The pivot is the point of the object's own
// rectangle (in fractions) that anchoredPosition places and that it rotates and scales
// about.
//
// The layout pass (end of frame, or Runtime::updateLayoutNow) computes rect() and sets the
// object's localPosition to the pivot's place, so the rest of the engine sees ordinary
// placement. A root object, or one whose parent has no rectangle transform, is laid out in
// the canvas, whose size the screen gives (platform/Screen.hpp: 1080 x 1920 or larger); a
// root with a rectangle transform always covers the whole canvas.
// Local rotation and scale are left alone.
#include "platform/Component.hpp"
#include "platform/FieldBounds.hpp"
#include "platform/Math.hpp"

namespace spin {

// The design area: the canvas is this size on a 9:16 screen and larger on any other.
inline constexpr float kCanvasWidth = 1080.0f;
inline constexpr float kCanvasHeight = 1920.0f;

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Corner offsets from the anchors: bottom-left and top-right. Setting one moves that
    // corner only, the other stays where it was.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 offset);
    void setOffsetMax(Vec2 offset);

    // "stretch" comes first: it sets the anchors that the fields after it may change.
    static void fields(auto& t) {
        t.setter("stretch", [](RectTransform& r, bool on) {
            if (on) r.stretchToParent();
        });
        t.field("anchorMin", &RectTransform::anchorMin).within(-10, 10);
        t.field("anchorMax", &RectTransform::anchorMax).within(-10, 10);
        t.field("pivot", &RectTransform::pivot).within(-10, 10);
        t.field("anchoredPosition", &RectTransform::anchoredPosition)
            .within(-bounds::kExtent, bounds::kExtent);
        t.field("sizeDelta", &RectTransform::sizeDelta).within(-bounds::kExtent, bounds::kExtent);
        t.setter("offsetMin", &RectTransform::setOffsetMin).within(-bounds::kExtent, bounds::kExtent);
        t.setter("offsetMax", &RectTransform::setOffsetMax).within(-bounds::kExtent, bounds::kExtent);
    }

    // Shorthands for the common shapes.
    void stretchToParent();                                // anchors 0..1, no offsets
    void setFixed(Vec2 anchor, Vec2 position, Vec2 size);  // both anchors at one point

    // The rectangle as of the last layout, in the object's own units with the pivot at 0,0.
    const Rect& rect() const { return rect_; }
    // The laid-out size, the same as rect() width and height.
    Vec2 size() const { return {rect_.w, rect_.h}; }
    // True once a layout pass has placed this transform.
    bool laidOut() const { return laidOut_; }

private:
    friend class UiLayout;
    Rect rect_{};
    bool laidOut_ = false;
};

}  // namespace spin
