#include "game/localisation/LangDropDown.hpp"

#include "game/localisation/LanguageCodes.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Dropdown.hpp"

namespace spin {

void LangDropDown::onCreate() {
    drp = object().get<Dropdown>();
    Dropdown* d = drp.get();
    if (!d) {
        runtime().log().error("language drop-down \"" + object().name() + "\": no drop-down on its object");
        return;
    }
    d->setValue(savedRow());
    index = d->value();
    d->onValueChanged.push_back([this](int) { changed(); });
}

int LangDropDown::savedRow() const {
    // The menu's language buttons save their own index, not the drop-downs' row: after a
    // button the saved row names another language. The row of the language in use wins, so
    // the drop-down says what the game speaks and picking that row again is no change.
    Preferences& prefs = runtime().prefs();
    if (prefs.exists(keys::kLanguage)) {
        const std::string code = prefs.readText(keys::kLanguage);
        for (size_t i = 0; i < myLangs.size(); ++i)
            if (myLangs[i] == code) return static_cast<int>(i);
    }
    return prefs.readInt(keys::kLanguageDropDownIndex, 0);
}

void LangDropDown::onDestroy() {
    if (Dropdown* d = drp.get()) d->onValueChanged.clear();
}

void LangDropDown::changed() {
    Dropdown* d = drp.get();
    if (!d) return;
    index = d->value();
    runtime().prefs().writeInt(keys::kLanguageDropDownIndex, index);
    if (index < 0 || index >= static_cast<int>(myLangs.size())) {
        // A row without a code would save garbage as the language: keep the language.
        runtime().log().error("language drop-down \"" + object().name() + "\": row " + std::to_string(index) +
                              " has no language code");
        return;
    }
    const std::string& code = myLangs[static_cast<size_t>(index)];
    runtime().prefs().writeText(keys::kLanguage, code);
    runtime().log().info("language changed to " + code);
    ApplyLanguageChanges();
}

void LangDropDown::ApplyLanguageChanges() { runtime().scenes().load(0); }

LangDropDown& makeLanguageDropDown(Dropdown& dropdown) {
    dropdown.options.clear();
    std::vector<std::string> codes;
    for (const LanguageCode& l : kLanguages) {
        dropdown.options.emplace_back(l.ownName);
        codes.emplace_back(l.code);
    }
    LangDropDown* c =
        dropdown.styled ? dropdown.object().add<StyledLangDropDown>() : dropdown.object().add<LangDropDown>();
    c->myLangs = std::move(codes);
    return *c;
}

}  // namespace spin
