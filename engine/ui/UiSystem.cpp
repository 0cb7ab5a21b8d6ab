/*
 * Turns a frame's input events into widget actions and scrolling. handleInput sends the events in
 * order to press, move, release, wheel and key, then runs glide once, so glide sees the whole
 * frame's drag movement. press finds its target through findHit and stores references that move
 * and release use later; both do nothing unless down_ is set. A held press may be followed by a
 * tap area, become a scroll view's drag, or act on a widget at release. The references can go
 * empty meanwhile, so they are tested before use.
 */
#include "engine/ui/UiSystem.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ads/AdLayer.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/UiLayout.hpp"
#include "engine/ui/UiWalk.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/TapArea.hpp"
#include "platform/ui/Toggle.hpp"

namespace spin {

namespace {

template <class T>
T* enabledOn(const SceneObject& o) {
    T* t = o.get<T>();
    return t && t->enabled() ? t : nullptr;
}

// A widget whose interactable flag is off still counts, so press stops its search there and does
// not pass on to a widget further up.
bool isWidget(const SceneObject& o) {
    return enabledOn<Button>(o) || enabledOn<Toggle>(o) || enabledOn<InputField>(o) || enabledOn<Dropdown>(o);
}

// Without a rectangle only a tap area can catch; findHit then skips its containment test.
bool catchesPress(const SceneObject& o, const RectTransform* rt) {
    if (!rt) return enabledOn<TapArea>(o) != nullptr;
    if (isWidget(o) || enabledOn<ScrollView>(o) || enabledOn<TapArea>(o)) return true;
    const Image* img = enabledOn<Image>(o);
    return img && img->blocksTaps;
}

// The point is taken into the object's own units, so the test stays exact for rotated or scaled
// objects.
bool localContains(const Affine& world, const Rect& r, Vec2 p) {
    return r.contains(world.inverse().apply(p));
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}
UiSystem::~UiSystem() = default;

void UiSystem::layout() { UiLayout::layoutScenes(engine_.loadedScenes(), engine_.screen().rect()); }

// Parents are visited before children and earlier siblings before later ones, so each match
// overwrites the last and the top-most remains. Returning true goes on to the children even when
// this object was missed, since they may lie outside its rectangle.
UiSystem::Hit UiSystem::findHit(Vec2 p) const {
    Hit hit;
    walkUi(engine_.loadedScenes(), [&](const UiNode& n) {
        if (n.clipped && !n.clip.contains(p)) return false;  // the clip holds for the whole subtree
        if (!n.hittable) return false;
        if (!catchesPress(*n.object, n.rect)) return true;
        if (n.rect && !localContains(n.world, n.rect->rect(), p)) return true;
        hit = {n.object, n.interactable, n.clipped, n.clip};
        return true;
    });
    return hit;
}

SceneObject* UiSystem::hitTest(Vec2 p) const { return findHit(p).object; }

Dropdown* UiSystem::openDropdown() const {
    Dropdown* open = nullptr;
    walkUi(engine_.loadedScenes(), [&](const UiNode& n) {
        if (auto* d = enabledOn<Dropdown>(*n.object); d && d->isOpen()) open = d;
        return true;
    });
    return open;
}

// Uses the clip saved at the press, but reads the matrix and rectangle afresh, so it follows a
// widget that has moved since. An object without a rectangle transform contains no point.
bool UiSystem::insideWidget(const SceneObject& o, Vec2 p) const {
    if (pressClipped_ && !pressClip_.contains(p)) return false;
    const auto* rt = o.get<RectTransform>();
    return rt && localContains(o.worldMatrix(), rt->rect(), p);
}

void UiSystem::press(Vec2 p) {
    forgetPress();
    down_ = true;
    pressAt_ = lastAt_ = p;

    if (Dropdown* open = openDropdown()) {
        // Taken before hide(). The list is in the drop-down's own units, so the press goes through
        // the inverse matrix.
        const DropdownListGeometry g = dropdownListGeometry(*open, engine_.screen().rect().y);
        const Vec2 local = g.world.inverse().apply(p);
        open->hide();
        // The list may have stayed open while a group over it turned interaction off: then
        // the press only closes it.
        if (open->interactable && groupsAllowInteraction(open->object()))
            for (int i = 0; i < g.count; ++i)
                if (g.item(i).contains(local)) {
                    open->setValue(i);
                    break;
                }
        down_ = false;  // the list took this press
        return;
    }

    const Hit hit = findHit(p);
    dropHiddenFocus();
    InputField* wasFocused = focused_.get();
    if (!hit.object) {
        if (wasFocused) wasFocused->endEdit(false);
        focused_ = nullptr;
        return;
    }
    pressClipped_ = hit.clipped;
    pressClip_ = hit.clip;

    // Also done when the hit is not interactable, so a list can still be dragged by an item that
    // is switched off.
    for (SceneObject* o = hit.object; o; o = o->parent())
        if (auto* s = enabledOn<ScrollView>(*o)) {
            scroll_ = s;
            s->stopMovement();
            break;
        }

    SceneObject* widget = nullptr;
    // A tap area on the hit object takes precedence over a widget on the same object or above it.
    if (!enabledOn<TapArea>(*hit.object))
        for (SceneObject* o = hit.object; o; o = o->parent())
            if (isWidget(*o)) {
                widget = o;
                break;
            }

    // Pressing the field being edited leaves its edit running. For another kind of widget
    // enabledOn gives null, which differs from wasFocused, so the edit ends.
    if (wasFocused && (!widget || enabledOn<InputField>(*widget) != wasFocused)) {
        focused_ = nullptr;
        wasFocused->endEdit(false);
    }

    if (auto* tap = enabledOn<TapArea>(*hit.object)) {
        if (!hit.interactable) return;
        // tap() may run code that removes the area, so the pointer is fetched again before it is
        // used.
        Ref<TapArea> held(tap);
        tap->tap();
        if (TapArea* t = held.get(); t && t->onPointer) {
            following_ = t;
            t->onPointer(TapArea::Pointer::Press, p);
        }
        return;
    }
    if (!widget || !hit.interactable) return;
    // The first interactable component wins when an object carries several. If none is
    // interactable, no matching reference is set and release does nothing.
    pressed_ = widget;
    if (auto* b = enabledOn<Button>(*widget); b && b->interactable) {
        button_ = b;
        b->pressed_ = true;
    } else if (auto* t = enabledOn<Toggle>(*widget); t && t->interactable) {
        toggle_ = t;
    } else if (auto* f = enabledOn<InputField>(*widget); f && f->interactable) {
        field_ = f;
    } else if (auto* d = enabledOn<Dropdown>(*widget); d && d->interactable) {
        dropdown_ = d;
    }
}

void UiSystem::move(Vec2 p) {
    if (!down_) return;
    const Vec2 delta = p - lastAt_;
    lastAt_ = p;
    if (TapArea* t = following_.get()) {
        if (t->onPointer) t->onPointer(TapArea::Pointer::Move, p);
        return;
    }
    // The distance is measured from the press, so small moves add up. Clearing the widget
    // references keeps release from activating the widget after a drag.
    if (!dragging_ && scroll_ && (p - pressAt_).length() > kDragStart) {
        dragging_ = true;
        scroll_->dragging_ = true;
        if (Button* b = button_.get()) b->pressed_ = false;
        button_ = nullptr;
        toggle_ = nullptr;
        field_ = nullptr;
        dropdown_ = nullptr;
        pressed_ = nullptr;
        // The part of the movement before the drag began counts too, so the content keeps
        // its place under the finger.
        const Vec2 lead = p - pressAt_ - delta;
        // With a press at y 100 and moves to 110 and 130, the second move has delta 20 and
        // distance 30, over the limit of 24. lead is 130 - 100 - 20 = 10, and with delta added
        // below the total is the full 30.
        scroll_->moveContent(lead);
        dragMoved_ += lead;
    }
    if (dragging_) {
        if (ScrollView* s = scroll_.get()) {
            s->moveContent(delta);
            dragMoved_ += delta;
        }
        return;
    }
    // button_ is kept while the pointer is outside, so coming back shows the button pressed again
    // and a release there still clicks.
    if (Button* b = button_.get()) b->pressed_ = insideWidget(b->object(), p);
}

void UiSystem::release(Vec2 p) {
    if (!down_) return;
    down_ = false;
    if (TapArea* t = following_.get()) {
        following_ = nullptr;
        if (t->onPointer) t->onPointer(TapArea::Pointer::Release, p);
        return;
    }
    if (dragging_) {
        dragging_ = false;
        if (ScrollView* s = scroll_.get()) {
            s->dragging_ = false;
            if (s->inertia)
                gliding_.emplace_back(s);
            else
                s->stopMovement();
        }
        return;
    }
    Button* b = button_.get();
    if (b) b->pressed_ = false;
    // Everything that made the widget usable at the press is asked again: the press may have
    // been held while the widget, its component or a group above it was switched off.
    SceneObject* o = pressed_.get();
    if (!o || !o->activeInHierarchy() || !insideWidget(*o, p) || !groupsAllowInteraction(*o)) return;
    if (b) {
        if (b->interactable && b->enabled()) b->click();
    } else if (Toggle* t = toggle_.get()) {
        if (t->interactable && t->enabled()) t->setIsOn(!t->isOn());
    } else if (InputField* f = field_.get()) {
        if (f->interactable && f->enabled()) {
            f->focus();
            focused_ = f;
        }
    } else if (Dropdown* d = dropdown_.get()) {
        if (d->interactable && d->enabled()) d->show();
    }
}

// A cancel has no position of its own, so the tap area gets the last one seen. The flags on the
// button and the scroll view must be reset before forgetPress, which only drops the references and
// would leave them set.
void UiSystem::cancelPress() {
    if (!down_) return;
    down_ = false;
    if (TapArea* t = following_.get()) {
        following_ = nullptr;
        if (t->onPointer) t->onPointer(TapArea::Pointer::Cancel, lastAt_);
    }
    if (Button* b = button_.get()) b->pressed_ = false;
    if (dragging_)
        if (ScrollView* s = scroll_.get()) {
            s->dragging_ = false;
            s->stopMovement();
        }
    forgetPress();
}

// The focus and the gliding views are left alone. release does not call this, so a finished press
// keeps its references until the next one, while down_ keeps move and release from using them.
void UiSystem::forgetPress() {
    dragging_ = false;
    following_ = nullptr;
    pressed_ = nullptr;
    button_ = nullptr;
    toggle_ = nullptr;
    field_ = nullptr;
    dropdown_ = nullptr;
    scroll_ = nullptr;
}

void UiSystem::dropHiddenFocus() {
    InputField* f = focused_.get();
    if (!f || f->activeAndEnabled()) return;
    // Nothing typed so far is lost: the edit ends as Enter would end it.
    focused_ = nullptr;
    f->endEdit(false);
}

void UiSystem::wheel(Vec2 p, float amount) {
    const Hit hit = findHit(p);
    for (SceneObject* o = hit.object; o; o = o->parent())
        if (auto* s = enabledOn<ScrollView>(*o)) {
            s->stopMovement();
            s->moveContent(s->vertical ? Vec2{0.0f, amount} : Vec2{-amount, 0.0f});
            return;
        }
}

void UiSystem::key(const InputEvent& e) {
    // A full-screen advert holds the game: no shortcut may resume or shoot under it.
    if (engine_.adLayer().fullScreenOpen()) return;
    dropHiddenFocus();  // an earlier event of this frame may have hidden it
    InputField* f = focused_.get();
    // focused_ may still point at a field whose own flag has been cleared; that counts as no
    // focus.
    if (!f || !f->focused_) {
        // Without a field the keys are the scene's shortcuts; typed text goes nowhere.
        if (e.kind != InputEvent::Kind::Key || scrollByKey(e.key)) return;
        Scene* scene = engine_.activeScene();
        if (scene && scene->keyHandler()) scene->keyHandler()(e.key);
        return;
    }
    using K = InputEvent::Key;
    if (e.kind == InputEvent::Kind::Text) {
        f->type(e.text);
        return;
    }
    switch (e.key) {
        case K::Backspace:
            f->erase(false);
            break;
        case K::Delete:
            f->erase(true);
            break;
        case K::Left:
            f->moveCaret(-1);
            break;
        case K::Right:
            f->moveCaret(1);
            break;
        case K::Home:
            f->moveCaret(-(1 << 30));
            break;
        case K::End:
            f->moveCaret(1 << 30);
            break;
        case K::Enter:
        case K::Escape:
            // Only Escape passes true to endEdit; Enter passes false, like the other places here
            // that end an edit.
            focused_ = nullptr;
            f->endEdit(e.key == K::Escape);
            break;
        case K::Tab:
        case K::Space:  // typed as text
        case K::Up:
        case K::Down:
        case K::PageUp:
        case K::PageDown:
        // A field keeps no history of its own, and the scene's must not change under the typing.
        case K::Undo:
        case K::Redo:
        case K::None:
            break;
    }
}

// On false, key() offers the key to the scene. A view that takes the key answers true even when it
// is already at its end, so the scene does not get it.
bool UiSystem::scrollByKey(Key key) {
    using K = Key;
    if (key != K::Up && key != K::Down && key != K::PageUp && key != K::PageDown && key != K::Home &&
        key != K::End)
        return false;
    ScrollView* top = nullptr;
    walkUi(engine_.loadedScenes(), [&](const UiNode& n) {
        if (auto* s = enabledOn<ScrollView>(*n.object); s && s->keyboard && (s->vertical || s->horizontal))
            top = s;
        return true;
    });
    if (!top) return false;
    if (key == K::Home || key == K::End) {
        // The start is the top of a vertical view and the left of a horizontal one.
        const float start = key == K::Home ? 1.0f : 0.0f;
        top->stopMovement();
        top->setNormalizedPosition({top->horizontal ? 1.0f - start : top->horizontalNormalizedPosition(),
                                    top->vertical ? start : top->verticalNormalizedPosition()});
        return true;
    }
    const Vec2 view = top->viewportSize();
    // A page is one line short of the viewport, so a line stays in sight: 600 high with a lineStep
    // of 40 gives 560. A viewport of 50 would give 10, so the step is kept at lineStep or more.
    const float page = (top->vertical ? view.y : view.x) - top->lineStep;
    const float step = key == K::Up || key == K::Down ? top->lineStep : std::max(page, top->lineStep);
    const float forward = key == K::Down || key == K::PageDown ? step : -step;
    top->scrollBy(top->vertical ? Vec2{0.0f, forward} : Vec2{-forward, 0.0f});
    return true;
}

void UiSystem::glide(float dt) {
    // Velocity follows the drag, smoothed, so a flick keeps its speed after release.
    if (dragging_) {
        if (ScrollView* s = scroll_.get()) {
            // Moving 12 units in 0.02 s is 600 units a second: from rest the velocity becomes 480,
            // then 576 after another such frame. Holding still leaves a fifth of it per frame, so
            // a pause before the release takes the flick away.
            const Vec2 now = dragMoved_ / dt;
            s->velocity_ = s->velocity_ * 0.2f + now * 0.8f;
        }
    }
    dragMoved_ = {};
    for (size_t i = 0; i < gliding_.size();) {
        ScrollView* s = gliding_[i].get();
        bool keep = s && !s->dragging_ && s->object().activeInHierarchy() && s->velocity_.length() > 1.0f;
        if (keep) {
            const Vec2 before = s->normalizedPosition();
            s->moveContent(s->velocity_ * dt);
            // The rate is the share of speed left after one second, so the slowdown does not
            // depend on the frame rate: at 0.25, half a second leaves half, in one step or in
            // thirty.
            s->velocity_ = s->velocity_ * std::pow(s->decelerationRate, dt);
            if (before == s->normalizedPosition()) keep = false;  // ran into an end
        }
        if (!keep) {
            if (s && !s->dragging_) s->velocity_ = {};
            // Erasing moves the next entry into slot i, so i advances only past entries that are
            // kept.
            gliding_.erase(gliding_.begin() + static_cast<long>(i));
        } else
            ++i;
    }
}

void UiSystem::handleInput(const std::vector<InputEvent>& events) {
    dropHiddenFocus();
    for (const InputEvent& e : events) {
        switch (e.kind) {
            case InputEvent::Kind::PointerDown:
                // A press while one is held means its release was lost (the back end drops
                // input while the window is away). Where the pointer went up is unknown, so
                // the old press acts on nothing.
                cancelPress();
                press(e.position);
                break;
            case InputEvent::Kind::PointerMove:
                move(e.position);
                break;
            case InputEvent::Kind::PointerUp:
                // The pointer may have travelled since the last move event. A release 30 units
                // from the press in a scroll view thus starts the drag first, and the widget is
                // not activated.
                move(e.position);
                release(e.position);
                break;
            case InputEvent::Kind::Wheel:
                wheel(e.position, e.wheel);
                break;
            case InputEvent::Kind::Text:
            case InputEvent::Kind::Key:
                key(e);
                break;
            case InputEvent::Kind::FocusLost:
                if (Scene* scene = engine_.activeScene(); scene && scene->focusLostHandler())
                    scene->focusLostHandler()();
                break;
        }
    }
    // UI motion follows real time: menus keep scrolling while the game is paused.
    glide(engine_.time().unscaledDeltaTime());
}

bool UiSystem::click(std::string_view command, std::string* error) {
    Button* byCommand = nullptr;
    Button* byName = nullptr;
    bool sawDisabled = false;
    // The walk only chooses; click() runs after it, so its callback does not change the tree
    // during the walk. The first usable match is kept, and a command match beats a name match met
    // earlier. sawDisabled only shapes the error text.
    walkUi(engine_.loadedScenes(), [&](const UiNode& n) {
        Button* b = enabledOn<Button>(*n.object);
        if (!b) return true;
        const bool usable = b->interactable && n.interactable;
        if (b->command == command) {
            if (usable && !byCommand) byCommand = b;
            sawDisabled = sawDisabled || !usable;
        } else if (n.object->name() == command) {
            if (usable && !byName) byName = b;
            sawDisabled = sawDisabled || !usable;
        }
        return true;
    });
    Button* b = byCommand ? byCommand : byName;
    if (!b) {
        if (error)
            *error = sawDisabled ? "the button \"" + std::string(command) + "\" is not interactable"
                                 : "no active button sends \"" + std::string(command) + "\"";
        return false;
    }
    b->click();
    return true;
}

bool UiSystem::tap(std::string* error) {
    TapArea* found = nullptr;
    Scene* active = engine_.activeScene();
    if (active)
        walkUi({active}, [&](const UiNode& n) {
            // Returning false skips one subtree but does not end the walk, so this check turns
            // away the objects still to come.
            if (found) return false;
            if (auto* t = enabledOn<TapArea>(*n.object); t && n.interactable) found = t;
            return !found;
        });
    if (!found) {
        if (error) *error = "the active scene has no active tap area";
        return false;
    }
    found->tap();
    return true;
}

}  // namespace spin
