#pragma once
// The in-game reader of the texts that ship with the game (the terms, the privacy notice):
// a panel with a title, a scrolling body and a close button.
//
// The texts are packaged text assets, "Texts/Terms" and so on, in the loaded language when
// a version of it exists ("Texts/Terms_th"), else in English. Their format:
//
//   # A heading           a line that starts with "# " is a heading
//   Any other line        a paragraph line; an empty line leaves a gap
//
// The body is a styled label in a scroll view. Its height is reckoned from the text (wide
// characters count double), a little generously, so that the end is always reachable.
#include <string>
#include <string_view>

#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class ScrollView;
class StyledText;
class Text;

class TextPanel final : public Component {
public:
    Ref<Text> title;
    Ref<StyledText> body;  // the scroll view's content
    Ref<ScrollView> scroll;
    float headingScale = 1.25f;
    // The body's width (the panel may not have been laid out yet when it opens).
    float bodyWidth = 800.0f;

    // Shows the panel with that title (a table key) and text asset, scrolled to the top.
    void show(std::string_view titleKey, std::string_view asset);
    void hide();
    // What the panel shows last (for tests and the gallery): the asset path it read.
    const std::string& shownAsset() const { return shownAsset_; }

    // The marked-up body of a text file, and the height it needs at that width and size.
    static std::string markup(std::string_view text, float fontSize, float headingScale);
    static float reckonHeight(std::string_view text, float width, float fontSize, float headingScale);

private:
    std::string shownAsset_;
};

}  // namespace spin
