#pragma once
// The UI's engine side: lays out rectangle transforms, routes pointer and keyboard input to
// the widgets, and answers the automation's clicks and taps.
//
// Pointer routing. A press goes to the top-most thing under the pointer in draw order (see
// UiWalk.hpp). Things that catch a press: objects with a rectangle transform that carry an
// Image with blocksTaps, a Button, Toggle, InputField, Dropdown, ScrollView or TapArea,
// and a TapArea without a rectangle transform (it covers the canvas). Presses outside a
// clipping viewport do not reach what it clips, and a Group with blocksTaps false lets them
// through its whole subtree.
//
//   top-most catcher is ...          the press goes to
//   a TapArea                         that tap area: onTap at once
//   a widget, or below one            the nearest Button/Toggle/InputField/Dropdown at or
//                                     above it; ignored if it or a group above it is not
//                                     interactable
//   anything else (a panel image)     nothing: the press stops there
//
//   while held     moving more than kDragStart inside a ScrollView turns the press into a
//                  drag of the nearest scroll view: the widget's press is cancelled
//   release        on the pressed widget's rectangle: Button clicks, Toggle flips,
//                  Dropdown opens, InputField takes the keyboard; elsewhere, or when the
//                  widget, its component or a group above it was switched off since the
//                  press, nothing
//   another press  the held one lost its release: it is cancelled, acting on nothing
//
// An open drop-down list is above everything: a press on an option picks it (unless the
// drop-down or a group above it is no longer interactable), a press anywhere else closes the
// list and goes no further. A press on anything but the focused input field ends its edit,
// and so does the field going inactive or disabled (keeping its text, as Enter does). Keys
// and typed text go to the focused input field; without one, the scrolling keys go to the
// top-most scroll view shown (ScrollView.hpp), other keys (and those when no view is shown)
// to the active scene's key handler, and typed text nowhere; while a full-screen advert is
// open, keys and text go nowhere at all. A FocusLost event goes to its focus-lost handler.
//
// Widget callbacks run inside handleInput, from frame step 2.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/backend/InputEvent.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Engine;
class SceneObject;
class Button;
class Toggle;
class InputField;
class Dropdown;
class ScrollView;
class TapArea;

class UiSystem {
public:
    // Canvas units a held pointer may move before a press in a scroll view becomes a drag.
    static constexpr float kDragStart = 24.0f;

    explicit UiSystem(Engine& engine);
    ~UiSystem();

    // Frame step 2: routes this frame's input, then lets released scroll views glide.
    void handleInput(const std::vector<InputEvent>& events);
    // Frame step 8, and Runtime::updateLayoutNow.
    void layout();

    // Activates the active, interactable button whose command name is `command` in the
    // loaded scenes (or, when no button sends that command, the one on an object of that
    // name); false with a reason when there is none.
    bool click(std::string_view command, std::string* error);
    // Activates the active scene's tap area once; false when there is none.
    bool tap(std::string* error);
    // Ends the press in progress without it acting on anything; also for when the back end
    // lost the pointer's release (the window was away).
    void cancelPress();

    // The object that would catch a press at `canvasPoint`, or nullptr.
    SceneObject* hitTest(Vec2 canvasPoint) const;
    InputField* focusedField() const { return focused_.get(); }
    // The top-most open drop-down, or nullptr.
    Dropdown* openDropdown() const;

private:
    struct Hit {
        SceneObject* object = nullptr;
        bool interactable = true;
        bool clipped = false;
        Rect clip;
    };
    Hit findHit(Vec2 p) const;
    void press(Vec2 p);
    void move(Vec2 p);
    void release(Vec2 p);
    // Drops every reference to the widgets of the last press.
    void forgetPress();
    // Takes the keyboard from a focused field that is no longer active and enabled.
    void dropHiddenFocus();
    void wheel(Vec2 p, float amount);
    void key(const InputEvent& e);
    // The scrolling keys for the top-most scroll view shown; false when none takes them.
    bool scrollByKey(Key key);
    void glide(float dt);
    bool insideWidget(const SceneObject& o, Vec2 p) const;

    Engine& engine_;
    // The press in progress.
    bool down_ = false;
    Vec2 pressAt_{}, lastAt_{};
    Ref<SceneObject> pressed_;  // the widget's object
    Ref<Button> button_;
    Ref<Toggle> toggle_;
    Ref<InputField> field_;
    Ref<Dropdown> dropdown_;
    Ref<ScrollView> scroll_;  // the scroll view a drag would move
    Ref<TapArea> following_;  // the tap area that follows this press (TapArea::onPointer)
    bool pressClipped_ = false;
    Rect pressClip_{};
    bool dragging_ = false;
    Vec2 dragMoved_{};  // this frame's drag movement
    Ref<InputField> focused_;
    std::vector<Ref<ScrollView>> gliding_;
};

}  // namespace spin
