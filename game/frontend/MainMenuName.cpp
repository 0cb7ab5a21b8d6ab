// The end of an edit of the player name.
#include "game/frontend/LeaderboardLogin.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/frontend/PlayerName.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/ui/InputField.hpp"

namespace spin {

void MainMenuManager::OnEndEditPlayerName() {
    InputField* field = playerNameInputField.get();
    if (!field) return;
    Preferences& prefs = runtime().prefs();
    std::string why;
    std::optional<std::string> name = acceptPlayerName(field->text(), &why);
    if (!name) {
        // Refused: the saved name comes back, and goes through the same steps (the padding
        // of a short one, the login), as an empty field always did.
        runtime().log().info("menu: the typed name was not taken: " + why);
        name =
            acceptPlayerName(prefs.readText(keys::kPlayerName)).value_or(prefs.readText(keys::kPlayerName));
    }
    field->setTextWithoutNotify(*name);
    prefs.writeText(keys::kPlayerName, *name);
    login();
}

}  // namespace spin
