#pragma once
// A text label drawn inside its object's rectangle. The face follows the script of each
// stretch of text (Latin, Thai, Han, kana) and the interface language (Runtime::
// setTextLanguage) for Han text.
#include <string>
#include <string_view>

#include "platform/Component.hpp"
#include "platform/Math.hpp"

namespace spin {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

class Text : public Component {
public:
    float fontSize = 40.0f;  // canvas units from line to line, roughly
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool wrap = true;    // break lines at the rectangle's width; false: one line per '\n'
    bool bold = false;
    // Shrinks the text, down to half its size, until it fits the rectangle.
    bool shrinkToFit = false;

    const std::string& text() const { return text_; }
    virtual void setText(std::string_view text) { text_ = std::string(text); }

protected:
    std::string text_;
};

}  // namespace spin
