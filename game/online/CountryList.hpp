#pragma once
// The country list as a player uses it: the entries (OnFlagClick, the children of this
// object) in the order of the player's language, only those that hold what is typed into
// `search`, and the saved country marked.
//
//   when                          what happens
//   the list is shown             the search is emptied; the next frame sorts and marks
//   a frame, language changed     the entries are sorted again by their names in it
//   the search changes            entries that do not match hide; the list scrolls to its top
//   "CountryFlag" changes         the mark moves to that country's entry
//
// An entry matches by the name it shows or by its English name (the flag's), with case and
// accents set aside, so a player finds a country in their own script or in Latin letters.
// The mark is each entry's own (game/ui/ChosenMark.hpp).
// Sorting waits for the entries' first frame, where each takes its flag by its place among
// its siblings (OnFlagClick.hpp); after that an entry keeps its flag wherever it moves.
#include <string>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class InputField;
class ScrollView;
class SceneObject;

class CountryList final : public Component {
public:
    // Scene references.
    Ref<InputField> search;
    Ref<ScrollView> scroll;
    Ref<SceneObject> noMatch;  // shown while the search matches no country
    // The key of the search field's greyed hint, looked up again each time the list shows.
    std::string searchHintKey;
    // The names of the shown entries, in the order they stand (tests, the gallery).
    std::vector<std::string> shownNames() const;

protected:
    void onCreate() override;
    void onEnable() override;
    void onFrame() override;

private:
    struct Entry {
        Ref<SceneObject> object;
        std::string key;      // of its name label ("country.AF")
        std::string english;  // its flag's name
        std::string shown;    // its name in the sorted language
    };
    void collect();
    void sort(const std::string& language);
    void filter();
    void mark(const std::string& saved);

    std::vector<Entry> entries_;
    std::string sortedFor_;
    std::string marked_ = "\x01";  // no country is called that: the first frame marks
    std::string query_;
};

}  // namespace spin
