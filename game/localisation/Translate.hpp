#pragma once
// The one way scene builders (and code that changes what a label says) make a label
// translated: the label shows the text of `key` in the current language and follows every
// change of language (TextTranslator.hpp). Key names: docs/localisation.md.
//
//   translate(*label, "settings.title");
//   translate(*note, "shop.skipped", {std::to_string(next)});  // "... stage {0}."
//
// (scenes/ui/UiBuilder's words() and captionButton() do it for the labels they make.)
//
// The first call adds the translator (a StyledTextTranslator on a styled label); a later
// call gives it the new key. Either way the label shows its text at once when a table is
// loaded, and at its first frame otherwise. Numbers go in as arguments, so that each
// language places them where it wants.
#include <string>
#include <string_view>
#include <vector>

namespace spin {

class Text;
class TextTranslator;

TextTranslator& translate(Text& label, std::string_view key, std::vector<std::string> args = {});

}  // namespace spin
