/*
 * On each enabling, asks the online backend for its server address and shows it as plain text, or
 * shows a translated line when the address is empty.
 */
#include "game/online/LeaderboardServerLabel.hpp"

#include "game/localisation/Translate.hpp"
#include "game/online/PlainText.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

void LeaderboardServerLabel::onEnable() {
    Text* text = label ? label.get() : object().get<Text>();
    if (!text) return;
    const std::string address = runtime().online().serverAddress();
    if (address.empty()) {
        translate(*text, "settings.leaderboardOnDevice");
        return;
    }
    showPlainText(*text, address);
}

}  // namespace spin
