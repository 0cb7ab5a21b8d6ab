/*
 * Keeps a label's text in step with the saved language. The first frame fills the label; after
 * that, enabling and a timed check compare the saved language with the one last shown and refresh
 * on a difference. Subclasses change how the text reaches the label by overriding show().
 */
#include "localisation/TextTranslator.hpp"

#include "localisation/GameMultiLang.hpp"
#include "persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

std::string TextTranslator::savedLanguage() const {
    return runtime().prefs().readText(keys::kLanguage, "en");
}

// Notes the language along with showing the text, so later checks stay quiet until the preference
// changes again.
void TextTranslator::refresh() {
    selectedLanguage = savedLanguage();
    show(GameMultiLang::GetTraduction(key, runtime().log()));
    shown_ = true;
}

void TextTranslator::onFirstFrame() {
    if (!object().get<Text>())
        runtime().log().error("translator \"" + key + "\" on \"" + object().name() +
                              "\": no text label to translate");
    // Runs even after the error above: show() skips a label it cannot find.
    refresh();
}

void TextTranslator::onEnable() {
    // Restarts the interval; shown_ below leaves the first fill to onFirstFrame().
    val = 0.0f;
    // A label hidden while the language changed would otherwise show the old language for
    // up to one check interval after its panel opens.
    if (shown_ && savedLanguage() != selectedLanguage) refresh();
}

void TextTranslator::onFrame() {
    // Counts unscaled time, so a language changed while the game is paused still reaches its
    // labels.
    val += runtime().time().unscaledDeltaTime();
    if (val < kCheckSeconds) return;
    val = 0.0f;
    if (savedLanguage() != selectedLanguage) refresh();
}

void TextTranslator::show(const std::string& text) {
    if (Text* label = object().get<Text>()) label->setText(text);
}

// Marks the label and rebuilds it at once, so the new text does not wait for a later rebuild.
void StyledTextTranslator::show(const std::string& text) {
    StyledText* label = object().get<StyledText>();
    if (!label) return;
    label->markForRedraw();
    label->setText(text);
    label->rebuildNow();
}

// Sets the text without noting the language or calling refresh().
void StyledTextOneShotTranslator::onFirstFrame() {
    if (StyledText* label = object().get<StyledText>())
        label->setText(GameMultiLang::GetTraduction(key, runtime().log()));
}

}  // namespace spin
