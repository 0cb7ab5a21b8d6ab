#include "game/localisation/Translate.hpp"

#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/TextTranslator.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/StyledText.hpp"

namespace spin {

TextTranslator& translate(Text& label, std::string_view key, std::vector<std::string> args) {
    SceneObject& o = label.object();
    TextTranslator* t = o.get<TextTranslator>();
    if (!t) {
        if (dynamic_cast<StyledText*>(&label))
            t = o.add<StyledTextTranslator>();
        else
            t = o.add<TextTranslator>();
    }
    t->key = std::string(key);
    t->args = std::move(args);
    // Before any table exists (an entry scene still being built) the first frame shows it.
    if (GameMultiLang::Fields) t->refresh();
    return *t;
}

}  // namespace spin
