// Template-file factories of the UI components (see BuiltinComponents.hpp).
#include <string>

#include "engine/assets/BuiltinComponents.hpp"
#include "engine/assets/ComponentFields.hpp"
#include "platform/Assets.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Mask.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/TapArea.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

namespace spin {

namespace {

// Shared by the text components, the input field and the grid. The key is a parameter because the
// grid calls its field "align" and the others "horizontalAlign".
HorizontalAlign horizontal(const Fields& f, const char* key, HorizontalAlign fallback) {
    return fields::choice(f, key, fallback,
                          {{"Left", HorizontalAlign::Left},
                           {"Center", HorizontalAlign::Center},
                           {"Right", HorizontalAlign::Right}});
}

// What Text and StyledText share.
void textFields(Text& t, const Fields& f) {
    // Takes the base type, so StyledText gets the same fields through its Text part. Apart from
    // the text itself, each style field falls back to the value the component already has.
    t.fontSize = f.number("fontSize", t.fontSize);
    t.color = f.color("color", t.color);
    t.bold = f.flag("bold", t.bold);
    t.horizontalAlign = horizontal(f, "horizontalAlign", t.horizontalAlign);
    t.verticalAlign = fields::choice(
        f, "verticalAlign", t.verticalAlign,
        {{"Top", VerticalAlign::Top}, {"Middle", VerticalAlign::Middle}, {"Bottom", VerticalAlign::Bottom}});
    t.wrap = f.flag("wrap", t.wrap);
    t.shrinkToFit = f.flag("shrinkToFit", t.shrinkToFit);
    // The text falls back to an empty string, not to the component's current text, so a template
    // without "text" always sets it empty.
    t.setText(f.text("text", ""));
}

// Sets `owner`'s reference `slot` to the T on the object found, if `owner` is still there.
template <class T>
std::function<bool(SceneObject&)> component(Component& owner, Ref<T>& slot) {
    // The result is meant for fields::reference, which runs it after the copy is built. By then
    // the owner may be gone, and slot is a reference into the owner, so held is tested before slot
    // is written. If the object has no T, slot becomes null and the false return makes reference()
    // log the error.
    return [held = Ref<Component>(&owner), &slot](SceneObject& o) {
        T* t = o.get<T>();
        if (held) slot = t;
        return t != nullptr;
    };
}

}  // namespace

void registerUiComponents(Assets& assets) {
    // Only the Image factory needs this, to look up its sprite; the Assets object must outlive
    // that lambda.
    Assets* store = &assets;
    assets.registerComponent("RectTransform", [](SceneObject& o, const Fields& f) {
        auto* r = o.add<RectTransform>();
        // Stretching comes first so that the fields below can overrule it. Their fallbacks are
        // read after this call, so with "stretch" on and no "anchorMin" the stretched anchor
        // stays.
        if (f.flag("stretch", false)) r->stretchToParent();
        r->anchorMin = f.vec2("anchorMin", r->anchorMin);
        r->anchorMax = f.vec2("anchorMax", r->anchorMax);
        r->pivot = f.vec2("pivot", r->pivot);
        r->anchoredPosition = f.vec2("anchoredPosition", r->anchoredPosition);
        r->sizeDelta = f.vec2("sizeDelta", r->sizeDelta);
        // The offsets come after the anchors, position and size, so in a file that gives both
        // forms they are applied on top of the rest. Each is set only when present, since no
        // current value is read as a fallback.
        if (f.has("offsetMin")) r->setOffsetMin(f.vec2("offsetMin", {}));
        if (f.has("offsetMax")) r->setOffsetMax(f.vec2("offsetMax", {}));
    });
    assets.registerComponent("Image", [store](SceneObject& o, const Fields& f) {
        auto* img = o.add<Image>();
        // An unknown sprite name is reported and the image keeps its present sprite; the other
        // fields are still read.
        img->sprite = fields::sprite(*store, f, "sprite", img->sprite);
        img->color = f.color("color", img->color);
        // A name outside this list is reported together with the allowed ones, and the image's own
        // fill method stays.
        img->fillMethod = fields::choice(f, "fillMethod", img->fillMethod,
                                         {{"None", FillMethod::None},
                                          {"Horizontal", FillMethod::Horizontal},
                                          {"Vertical", FillMethod::Vertical},
                                          {"Radial360", FillMethod::Radial360}});
        // The amount is stored as written; no range is enforced at this point.
        img->fillAmount = f.number("fillAmount", img->fillAmount);
        img->fillOrigin = f.integer("fillOrigin", img->fillOrigin);
        img->fillClockwise = f.flag("fillClockwise", img->fillClockwise);
        img->preserveAspect = f.flag("preserveAspect", img->preserveAspect);
        img->blocksTaps = f.flag("blocksTaps", img->blocksTaps);
    });
    // These two differ only in the type added; textFields does the rest for both.
    assets.registerComponent("Text", [](SceneObject& o, const Fields& f) { textFields(*o.add<Text>(), f); });
    assets.registerComponent("StyledText",
                             [](SceneObject& o, const Fields& f) { textFields(*o.add<StyledText>(), f); });
    assets.registerComponent("Group", [](SceneObject& o, const Fields& f) {
        auto* g = o.add<Group>();
        g->alpha = f.number("alpha", g->alpha);
        g->interactable = f.flag("interactable", g->interactable);
        g->blocksTaps = f.flag("blocksTaps", g->blocksTaps);
    });
    assets.registerComponent("Button", [](SceneObject& o, const Fields& f) {
        auto* b = o.add<Button>();
        b->command = f.text("command", b->command);
        b->interactable = f.flag("interactable", b->interactable);
        b->normalTint = f.color("normalTint", b->normalTint);
        b->pressedTint = f.color("pressedTint", b->pressedTint);
        b->disabledTint = f.color("disabledTint", b->disabledTint);
        // The target may sit on an object that is not built yet, such as a later sibling, so only
        // the path is noted now and the Image is looked up once the whole copy exists. Without a
        // "target" field nothing is scheduled and the button keeps its default target.
        fields::reference(f, o, "target", "Button", "Image", component(*b, b->target));
    });
    // Has no fields, so the Fields parameter is left unnamed; naming the component in a template
    // is enough.
    assets.registerComponent("TapArea", [](SceneObject& o, const Fields&) { o.add<TapArea>(); });
    assets.registerComponent("Toggle", [](SceneObject& o, const Fields& f) {
        auto* t = o.add<Toggle>();
        t->interactable = f.flag("interactable", t->interactable);
        // Uses the setter without notification, since a starting value read from a template is not
        // a change made by the user.
        t->setIsOnWithoutNotify(f.flag("isOn", t->isOn()));
        // The graphic is a whole object rather than a component, so component() does not fit here.
        // Any object at the path will do, hence the constant true: only a path that leads nowhere
        // gets logged. The Ref guards against the toggle having been removed before the lookup
        // runs.
        fields::reference(f, o, "graphic", "Toggle", "object", [t = Ref<Toggle>(t)](SceneObject& g) {
            if (t) t->graphic = &g;
            return true;
        });
    });
    assets.registerComponent("GridLayout", [](SceneObject& o, const Fields& f) {
        auto* g = o.add<GridLayout>();
        g->cellSize = f.vec2("cellSize", g->cellSize);
        g->spacing = f.vec2("spacing", g->spacing);
        g->columns = f.integer("columns", g->columns);
        // Padding is one struct in the component but four flat keys in the file, so a template can
        // set one side and leave the other three at their defaults.
        g->padding.left = f.number("paddingLeft", g->padding.left);
        g->padding.right = f.number("paddingRight", g->padding.right);
        g->padding.top = f.number("paddingTop", g->padding.top);
        g->padding.bottom = f.number("paddingBottom", g->padding.bottom);
        g->align = horizontal(f, "align", g->align);
        g->fitHeight = f.flag("fitHeight", g->fitHeight);
    });
    assets.registerComponent("Mask", [](SceneObject& o, const Fields&) { o.add<Mask>(); });
    assets.registerComponent("ScrollView", [](SceneObject& o, const Fields& f) {
        auto* s = o.add<ScrollView>();
        s->horizontal = f.flag("horizontal", s->horizontal);
        s->vertical = f.flag("vertical", s->vertical);
        s->inertia = f.flag("inertia", s->inertia);
        s->decelerationRate = f.number("decelerationRate", s->decelerationRate);
        // The two references are resolved separately: if one path fails it is logged and left
        // unset, while the other is still connected.
        fields::reference(f, o, "content", "ScrollView", "RectTransform", component(*s, s->content));
        fields::reference(f, o, "viewport", "ScrollView", "RectTransform", component(*s, s->viewport));
    });
    assets.registerComponent("InputField", [](SceneObject& o, const Fields& f) {
        auto* i = o.add<InputField>();
        i->placeholder = f.text("placeholder", i->placeholder);
        i->characterLimit = f.integer("characterLimit", i->characterLimit);
        i->interactable = f.flag("interactable", i->interactable);
        i->fontSize = f.number("fontSize", i->fontSize);
        i->textColor = f.color("textColor", i->textColor);
        i->placeholderColor = f.color("placeholderColor", i->placeholderColor);
        i->horizontalAlign = horizontal(f, "horizontalAlign", i->horizontalAlign);
        i->padding = f.number("padding", i->padding);
        // Comes after characterLimit so that the setter already sees the limit from the file. As
        // with Text, an absent field means empty text.
        i->setTextWithoutNotify(f.text("text", ""));
    });
    assets.registerComponent("Dropdown", [](SceneObject& o, const Fields& f) {
        auto* d = o.add<Dropdown>();
        // The options are replaced as a whole by the list read, with no fallback to the current
        // ones.
        d->options = f.texts("options");
        d->styled = f.flag("styled", d->styled);
        d->interactable = f.flag("interactable", d->interactable);
        d->fontSize = f.number("fontSize", d->fontSize);
        d->textColor = f.color("textColor", d->textColor);
        d->itemHeight = f.number("itemHeight", d->itemHeight);
        d->listColor = f.color("listColor", d->listColor);
        d->selectedColor = f.color("selectedColor", d->selectedColor);
        // Must stay after the options: the value is an index into them, and the setter should find
        // the list already filled.
        d->setValueWithoutNotify(f.integer("value", d->value()));
        // The label needs a Text on the object at the path; without one the error is logged and
        // label is left null.
        fields::reference(f, o, "label", "Dropdown", "Text", component(*d, d->label));
    });
}

}  // namespace spin
