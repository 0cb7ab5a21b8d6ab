#pragma once
// A text label with inline markup:
//   <b>bold</b>   <color=#RRGGBB>, <color=#RRGGBBAA> ... </color>   <size=N> ... </size>
// Tags nest. A tag that is not understood, or not closed, is shown as typed and logged
// once. The label re-reads its markup on the next draw after setText or markForRedraw;
// rebuildNow re-reads it at once (so that runs() is current in the same call).
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Text.hpp"

namespace spin {

struct StyledRun {
    std::string text;
    Color color;
    float size = 0.0f;
    bool bold = false;
};

class StyledText final : public Text {
public:
    void setText(std::string_view text) override;
    void markForRedraw() { dirty_ = true; }
    void rebuildNow();

    // The text cut into runs of one style, as last rebuilt (rebuilt first if stale).
    const std::vector<StyledRun>& runs();
    // The text without its tags.
    std::string plainText();

private:
    std::vector<StyledRun> runs_;
    bool dirty_ = true;
    Color builtColor_{};
    float builtSize_ = 0.0f;
    bool builtBold_ = false;
};

// Cuts marked-up text into runs; unknown or unclosed tags stay as text. `problem`, when
// given, receives a description of the first tag that was not understood.
std::vector<StyledRun> parseStyledText(std::string_view text, Color color, float size, bool bold,
                                       std::string* problem = nullptr);

}  // namespace spin
