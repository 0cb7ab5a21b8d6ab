#pragma once
// Links to the texts that ship with the game (the terms, the privacy notice). A release with
// a web site gives the address as a scene setting; the link opens it. An empty address, or
// one the platform refuses (logged), shows the shipped text in the in-game text panel.
#include <string>
#include <string_view>

#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Runtime;
class TextPanel;

// Opens `url`, or shows `asset` with its title key in `panel`; `who` names the caller in
// the log.
void openAddressOrText(Runtime& runtime, std::string_view url, TextPanel* panel, std::string_view titleKey,
                       std::string_view asset, std::string_view who);

// On a button: a click opens the link (in the menu through its OpenLink, with the click).
class LinkButton final : public Component {
public:
    std::string url;  // scene setting
    std::string titleKey;
    std::string textAsset;
    Ref<TextPanel> textPanel;

    void open();

protected:
    void onCreate() override;
};

}  // namespace spin
