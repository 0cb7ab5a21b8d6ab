// The main menu's language buttons.
#include "game/audio/SoundManager.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/LanguageCodes.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/ui/ChosenMark.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"

namespace spin {

void MainMenuManager::ClickToSelectLanguage(std::string_view name) {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBtnSound(sound->clickSound);
    const std::optional<LanguageCode> language = languageByButton(name);
    if (!language) return;

    Preferences& prefs = runtime().prefs();
    const bool hadLanguage = prefs.exists(keys::kLanguage);
    const std::string before = prefs.readText(keys::kLanguage);
    prefs.writeText(keys::kLanguage, language->code);
    GameMultiLang* table = GameMultiLang::Instance.get();
    if (!table) {
        runtime().log().error("language: no GameMultiLang in this run; the table of \"" +
                              std::string(language->code) + "\" is not loaded");
    } else if (!table->LoadLanguage()) {
        // A missing table would blank every label: the choice is taken back instead.
        runtime().log().error("language: \"" + std::string(language->code) +
                              "\" cannot be shown; the language stays");
        if (hadLanguage)
            prefs.writeText(keys::kLanguage, before);
        else
            prefs.remove(keys::kLanguage);
        table->LoadLanguage();
        return;
    }
    prefs.writeInt(keys::kLanguageButtonIndex, language->index);
    changeSelectedlanguageBtnColor();
}

void MainMenuManager::changeSelectedlanguageBtnColor() {
    // The highlight names the language the labels speak. "_languageIndex" alone would lie
    // after a drop-down change, which writes only the drop-downs' own row; it still serves
    // while no known table is loaded.
    const std::optional<LanguageCode> loaded = languageByCode(GameMultiLang::loadedLanguage());
    const int chosen = loaded ? loaded->index : runtime().prefs().readInt(keys::kLanguageButtonIndex, 0);
    for (const auto* list : {&languageBtns, &languageBtnsStartup}) {
        for (size_t i = 0; i < list->size(); ++i)
            if (SceneObject* o = (*list)[i].get()) {
                const bool on = static_cast<int>(i) == chosen;
                if (Image* img = o->get<Image>())
                    img->color = on ? kSelectedLanguageColor : Color{1.0f, 1.0f, 1.0f, 1.0f};
                // The tint alone hardly shows without colour: the mark does.
                ui::showChosenMark(*o, on);
            }
    }
}

}  // namespace spin
