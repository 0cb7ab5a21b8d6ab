#pragma once
// Translators: components on a text label that show the text of their key in the current
// language and follow a change of language without a scene reload.
//
// A TextTranslator (or StyledTextTranslator, for a styled label) sets its label's text on
// its first frame, then checks the saved language every 0.5 s of real time (also while the
// game is paused) and re-reads its text when the code changed since it last read it. A label
// that comes back into view after a change of language is refreshed at once, so a panel
// never opens in the old language. A table reloaded under the same code does not refresh
// labels already shown.
//
// A StyledTextOneShotTranslator sets its styled label's text on its first frame only.
//
// Scene builders do not add these by hand: translate(label, key) (Translate.hpp) does.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.hpp"

namespace spin {

class Text;

class TextTranslator : public Component {
public:
    static constexpr float kCheckSeconds = 0.5f;

    std::string key;                // scene setting: the table key of the label
    std::vector<std::string> args;  // what {0}, {1}, ... of the text stand for (numbers)
    float val = 0.0f;               // real seconds since the last language check
    std::string selectedLanguage;   // the code whose text the label shows

    // Shows the text of `key` in the saved language now (after code changed `key`).
    void refresh();

protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
    // Puts the text into the label on this object (nothing when there is none).
    virtual void show(const std::string& text);

private:
    std::string savedLanguage() const;
    bool shown_ = false;
};

// The text with {0}, {1}, ... replaced by the arguments; a placeholder without an argument
// stays as it is.
std::string fillPlaceholders(std::string_view text, const std::vector<std::string>& args);

class StyledTextTranslator final : public TextTranslator {
protected:
    // Marks the label for a full redraw, sets the text and rebuilds it at once, so that an
    // inactive label is current too.
    void show(const std::string& text) override;
};

class StyledTextOneShotTranslator final : public Component {
public:
    std::string key;  // scene setting

protected:
    void onFirstFrame() override;
};

}  // namespace spin
