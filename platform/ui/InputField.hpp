#pragma once
// A one-line text input. A click on it gives it the keyboard; typing edits at the caret,
// Left/Right/Home/End move it, Backspace/Delete remove a character, Enter ends the edit,
// Escape ends it and restores the text it had when the edit began. A press anywhere else
// also ends the edit. onValueChanged follows every change, onEndEdit every end of an edit.
//
// The field draws its own text (or the placeholder, greyed, while empty) inside its
// rectangle, and a caret while it has the keyboard.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.hpp"
#include "platform/FieldBounds.hpp"
#include "platform/Math.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

class InputField final : public Component {
public:
    std::string placeholder;
    int characterLimit = 0;  // in characters (code points); 0: no limit
    bool interactable = true;
    float fontSize = 40.0f;
    Color textColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color placeholderColor{0.5f, 0.5f, 0.5f, 1.0f};
    HorizontalAlign horizontalAlign = HorizontalAlign::Left;
    float padding = 16.0f;
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    std::vector<std::function<void(const std::string&)>> onEndEdit;

    static void fields(auto& t) {
        t.field("placeholder", &InputField::placeholder).count(0, bounds::kCount, "characters");
        t.field("characterLimit", &InputField::characterLimit).within(0, bounds::kCount);
        t.field("interactable", &InputField::interactable);
        t.field("fontSize", &InputField::fontSize).within(1, bounds::kFontSize);
        t.field("textColor", &InputField::textColor);
        t.field("placeholderColor", &InputField::placeholderColor);
        t.field("horizontalAlign", &InputField::horizontalAlign).names(kHorizontalAlignNames);
        t.field("padding", &InputField::padding).within(0, bounds::kFontSize);
        t.setter("text", &InputField::setTextWithoutNotify).count(0, bounds::kCount, "characters");
    }

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit), caret at its end; calls onValueChanged on a change.
    void setText(std::string_view text);
    void setTextWithoutNotify(std::string_view text);
    bool focused() const { return focused_; }
    // Byte offset of the caret in text().
    size_t caret() const { return caret_; }

private:
    friend class UiSystem;
    void focus();
    void endEdit(bool restore);
    void type(std::string_view typed);
    void erase(bool forward);
    void moveCaret(int codePoints);
    void changed();

    std::string text_;
    std::string before_;
    size_t caret_ = 0;
    bool focused_ = false;
};

}  // namespace spin
