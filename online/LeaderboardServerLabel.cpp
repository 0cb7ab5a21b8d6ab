#include "online/LeaderboardServerLabel.hpp"

#include "localisation/TextTranslator.hpp"
#include "localisation/Translate.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

void LeaderboardServerLabel::onEnable() {
    Text* text = label ? label.get() : object().get<Text>();
    if (!text) return;
    const std::string address = runtime().online().serverAddress();
    if (address.empty()) {
        translate(*text, "leaderboard.onThisDevice");
        return;
    }
    // An address is no text of any language: no translator may write over it.
    if (auto* translator = text->object().get<TextTranslator>()) runtime().destroy(translator);
    text->setText(address);
}

}  // namespace spin
