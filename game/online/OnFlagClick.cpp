#include "game/online/OnFlagClick.hpp"

#include "game/online/FlagSelection.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {
Text* firstLabel(SceneObject& entry) {
    SceneObject* child = entry.child(0);
    return child ? child->get<Text>() : nullptr;
}
}  // namespace

void OnFlagClick::onFirstFrame() {
    FlagSelection* flags = FlagSelection::instance.get();
    const int index = object().siblingIndex();
    if (flags && index >= 0 && index < static_cast<int>(flags->flagIcons.size())) {
        const Sprite flag = flags->flagIcons[static_cast<size_t>(index)];
        if (Image* img = object().get<Image>()) img->sprite = flag;
        if (Text* label = firstLabel(object())) flags->showName(*label, flags->flagName(flag));
    }
    if (Button* button = object().get<Button>())
        button->onClick.push_back([self = Ref<OnFlagClick>(this)] {
            if (OnFlagClick* entry = self.get()) entry->OnClick();
        });
}

void OnFlagClick::OnClick() {
    // The label shows the name in the player's language; what is saved is the flag's own
    // name, which every language and every later visit read back the same.
    FlagSelection* flags = FlagSelection::instance.get();
    Image* own = object().get<Image>();
    if (!flags || !own) return;
    const std::string name = flags->flagName(own->sprite);
    if (name.empty()) return;
    runtime().prefs().writeText(keys::kCountryFlag, name);
    flags->showCountry(own->sprite, name);
}

}  // namespace spin
