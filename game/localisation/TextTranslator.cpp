/*
 * Keeps a label's text in step with the saved language by polling. The first frame, the timed
 * check and re-enabling all end in refresh(), which looks up the key, fills in the arguments and
 * hands the result to the virtual show(), where plain and styled labels differ. The one-shot
 * translator goes straight from the lookup to its label.
 */
#include "game/localisation/TextTranslator.hpp"

#include "game/localisation/GameMultiLang.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

std::string TextTranslator::savedLanguage() const {
    return runtime().prefs().readText(keys::kLanguage, "en");
}

void TextTranslator::refresh() {
    // The saved code is noted even when a fallback table is loaded; otherwise every check would
    // refresh the label again.
    selectedLanguage = savedLanguage();
    show(fillPlaceholders(GameMultiLang::GetTraduction(key, runtime().log()), args));
    shown_ = true;
}

std::string fillPlaceholders(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A placeholder has a single digit: "{10}" is copied as it is. Inserted arguments are not
        // scanned again, so one that holds "{1}" shows it literally.
        if (text[i] == '{' && i + 2 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' &&
            text[i + 2] == '}') {
            const auto n = static_cast<size_t>(text[i + 1] - '0');
            if (n < args.size()) {
                out += args[n];
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

void TextTranslator::onFirstFrame() {
    if (!object().get<Text>())
        runtime().log().error("translator \"" + key + "\" on \"" + object().name() +
                              "\": no text label to translate");
    refresh();
}

void TextTranslator::onEnable() {
    val = 0.0f;
    // A label hidden while the language changed would otherwise show the old language for
    // up to one check interval after its panel opens.
    if (shown_ && savedLanguage() != selectedLanguage) refresh();
}

void TextTranslator::onFrame() {
    val += runtime().time().unscaledDeltaTime();
    // Thirty frames of 1/60 s add up to a hair under 0.5 in floats: they are half a second.
    if (val < kCheckSeconds - 1e-4f) return;
    val = 0.0f;
    if (savedLanguage() != selectedLanguage) refresh();
}

void TextTranslator::show(const std::string& text) {
    if (Text* label = object().get<Text>()) label->setText(text);
}

void StyledTextTranslator::show(const std::string& text) {
    StyledText* label = object().get<StyledText>();
    if (!label) return;
    label->markForRedraw();
    label->setText(text);
    label->rebuildNow();
}

void StyledTextOneShotTranslator::onFirstFrame() {
    // Placeholders are not filled here: a "{0}" in the text is shown as it stands.
    if (StyledText* label = object().get<StyledText>())
        label->setText(GameMultiLang::GetTraduction(key, runtime().log()));
}

}  // namespace spin
