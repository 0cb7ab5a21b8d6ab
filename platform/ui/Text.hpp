#pragma once
// A text label drawn inside its object's rectangle. The face follows the script of each
// stretch of text (Latin, Thai, Han, kana) and the interface language (Runtime::
// setTextLanguage) for Han text. The rules of faces, breaks and the fit are set down in
// engine/ui/TextLayout.hpp.
#include <string>
#include <string_view>
#include <utility>

#include "platform/Component.hpp"
#include "platform/FieldBounds.hpp"
#include "platform/Math.hpp"
#include "platform/Ref.hpp"

namespace spin {

class SceneObject;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// The alignments by name in template files, for every component that has one.
inline constexpr std::pair<const char*, HorizontalAlign> kHorizontalAlignNames[] = {
    {"Left", HorizontalAlign::Left}, {"Center", HorizontalAlign::Center}, {"Right", HorizontalAlign::Right}};

// How far labels shrink to fit, unless told otherwise (drop-down rows too).
inline constexpr float kDefaultMinFontScale = 0.7f;

class Text : public Component {
public:
    float fontSize = 40.0f;  // the em size in canvas units; a line takes about 1.4 times that
    Color color{0.0f, 0.0f, 0.0f, 1.0f};
    HorizontalAlign horizontalAlign = HorizontalAlign::Center;
    VerticalAlign verticalAlign = VerticalAlign::Middle;
    bool bold = false;
    // Every label fits its rectangle, in every language. A text that would overflow:
    //   wrap          lines break at the rectangle's width, at the largest size (down to the
    //                 floor) at which the whole text fits;
    //   wrap = false  keeps its own lines ('\n') while shrinking down to the floor makes them
    //                 fit, and wraps only beyond that.
    // The floor is minFontScale times fontSize; without shrinkToFit the label keeps its size.
    // Lines break after spaces, between Thai words, and between Han and kana characters.
    bool wrap = true;
    bool shrinkToFit = true;
    float minFontScale = kDefaultMinFontScale;
    // Labels that name the same object here shrink together, to the largest size at which
    // every one of them fits: a row of buttons keeps one size of type, never one caption
    // smaller than its neighbours. Shown or hidden, every such label below that object counts.
    Ref<SceneObject> fitGroup;

    const std::string& text() const { return text_; }
    virtual void setText(std::string_view text) { text_ = std::string(text); }

    // StyledText's too.
    static void fields(auto& t) {
        t.field("fontSize", &Text::fontSize).within(1, bounds::kFontSize);
        t.field("color", &Text::color);
        t.field("bold", &Text::bold);
        t.field("horizontalAlign", &Text::horizontalAlign).names(kHorizontalAlignNames);
        t.field("verticalAlign", &Text::verticalAlign)
            .names({{"Top", VerticalAlign::Top},
                    {"Middle", VerticalAlign::Middle},
                    {"Bottom", VerticalAlign::Bottom}});
        t.field("wrap", &Text::wrap);
        t.field("shrinkToFit", &Text::shrinkToFit);
        t.setter("text", &Text::setText).count(0, bounds::kCount, "characters");
    }

protected:
    std::string text_;
};

}  // namespace spin
