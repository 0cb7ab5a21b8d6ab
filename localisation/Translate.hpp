#pragma once
// The one way scene builders (and code that changes what a label says) make a label
// translated: the label shows the text of `key` in the current language and follows every
// change of language (TextTranslator.hpp). Key names: docs/localisation.md.
//
//   Text* title = ui.label("Title", panel, at, "", style);
//   translate(*title, "settings.title");
//
// The first call adds the translator (a StyledTextTranslator on a styled label); a later
// call gives it the new key. Either way the label shows its text at once when a table is
// loaded, and at its first frame otherwise.
#include <string_view>

namespace spin {

class Text;
class TextTranslator;

TextTranslator& translate(Text& label, std::string_view key);

}  // namespace spin
