#pragma once
// Language drop-downs: a change of row saves the row ("_language_index") and its code
// ("_language") and restarts the game at the entry scene, whose GameMultiLang then loads the
// new table. LangDropDown sits on a plain drop-down, StyledLangDropDown on a styled one; they
// behave the same.
//
// On creation the drop-down is set to the row of the language in use ("_language"; the saved
// row when that is not among the rows) before the handler listens, so restoring the row is
// not a change. On destruction every listener of the drop-down is removed.
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Dropdown;

class LangDropDown : public Component {
public:
    std::vector<std::string> myLangs;  // scene setting: the code of each row, in row order
    Ref<Dropdown> drp;                 // the drop-down on this object, found on creation
    int index = 0;                     // the row last chosen

    // Restarts the game at the entry scene (build index 0), synchronously.
    void ApplyLanguageChanges();

protected:
    void onCreate() override;
    void onDestroy() override;

private:
    int savedRow() const;
    void changed();
};

class StyledLangDropDown final : public LangDropDown {};

// Fills the drop-down with the six languages, each named in its own language, and adds the
// matching language drop-down (styled when the drop-down is).
LangDropDown& makeLanguageDropDown(Dropdown& dropdown);

}  // namespace spin
