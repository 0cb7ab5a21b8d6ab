#pragma once
// A drop-down: shows the chosen option; a click opens the list of options, drawn above
// everything else, and a click on one picks it (a click anywhere else closes the list).
// With `styled` the option labels are styled text (see StyledText.hpp).
//
// The caption is drawn by the drop-down itself, or, when `label` is set, kept in that text
// label.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/FieldBounds.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Text;

class Dropdown final : public Component {
public:
    std::vector<std::string> options;
    bool styled = false;
    bool interactable = true;
    Ref<Text> label;
    std::vector<std::function<void(int)>> onValueChanged;

    // Look of the caption and the list.
    float fontSize = 40.0f;
    Color textColor{0.0f, 0.0f, 0.0f, 1.0f};
    float itemHeight = 90.0f;
    Color listColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color selectedColor{0.80f, 0.88f, 1.0f, 1.0f};

    static void fields(auto& t) {
        t.field("options", &Dropdown::options).count(0, 1000, "options");
        t.field("styled", &Dropdown::styled);
        t.field("interactable", &Dropdown::interactable);
        t.field("fontSize", &Dropdown::fontSize).within(1, bounds::kFontSize);
        t.field("textColor", &Dropdown::textColor);
        t.field("itemHeight", &Dropdown::itemHeight).within(1, bounds::kFontSize);
        t.field("listColor", &Dropdown::listColor);
        t.field("selectedColor", &Dropdown::selectedColor);
        t.field("value", &Dropdown::value, &Dropdown::setValueWithoutNotify).within(0, 1000);
        t.reference("label", &Dropdown::label, "Text");
    }

    int value() const { return value_; }
    // Picks an option (clamped to the list); calls onValueChanged when it changes.
    void setValue(int index);
    void setValueWithoutNotify(int index);
    // The caption: options[value], or "" when there are none.
    std::string captionText() const;

    bool isOpen() const { return open_; }
    void show() { open_ = !options.empty(); }
    void hide() { open_ = false; }

protected:
    // A list left open while hidden would come back with the drop-down.
    void onDisable() override { hide(); }

private:
    int value_ = 0;
    bool open_ = false;
};

}  // namespace spin
