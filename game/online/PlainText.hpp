#pragma once
// Puts a text that belongs to no language (a country's or a server's name) into a label that
// may have shown a translated word before: the label's translator goes first, so that it
// cannot write its word over the name on its next check.
#include <string_view>

#include "game/localisation/TextTranslator.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

inline void showPlainText(Text& label, std::string_view text) {
    if (auto* translator = label.object().get<TextTranslator>()) label.runtime().destroy(translator);
    label.setText(text);
}

}  // namespace spin
