#pragma once
// The player's country: the flag sprites, the country table, and the flag and name that the
// main menu shows for the chosen country. One per menu scene, on an object that is active
// from the start, reached through `instance` by the leaderboard and the country list.
//
// The choice is saved under "CountryFlag" as the flag sprite's name (the country's name, in
// no language; labels show it in the player's language) and kept across menu visits: a tap in the country
// list (OnFlagClick) sets it, and the leaderboard fills it from the player's profile only while it is empty.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.hpp"
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Image;
class Text;

class FlagSelection final : public Component {
public:
    static Ref<FlagSelection> instance;

    // Scene references.
    Ref<Image> mainCountryFlagImg;
    Ref<Text> mainCountryFlagName;
    // One flag a country, each named exactly as the country's name in the table; the
    // country list has one entry a sprite, in this order.
    std::vector<Sprite> flagIcons;

    // The country table: code to name ("CountryCodes/cc", CountryTable.hpp).
    std::map<std::string, std::string, std::less<>> countryCodesAndNames;

    // Shows the saved country in the main menu; a saved name that no sprite has changes
    // nothing.
    void SetFlag();
    // The country name for a code, or none.
    std::optional<std::string> GetCountry(std::string_view key);
    // The flag for a code, or an invalid sprite when the table lacks the code or no sprite
    // has the country's name.
    Sprite GetFlagIcon(std::string_view key);
    // The code of a country name, or empty: a login tells the backend the chosen country.
    std::string GetCountryCode(std::string_view name);
    // The name of a sprite of flagIcons (empty for any other).
    std::string flagName(Sprite flag) const;
    // Shows a country in the main menu: its flag in mainCountryFlagImg, its name in
    // mainCountryFlagName.
    void showCountry(Sprite flag, std::string_view name);
    // Puts a country's name (as the table and the sprites write it) into a label, in the
    // player's language where the language tables name the country, as written otherwise.
    void showName(Text& label, std::string_view name);

protected:
    void onCreate() override;
    void onFirstFrame() override;

private:
    void GetCountriesWithCodeValue();
    // The table is read on the first frame, or sooner by a look-up that comes first.
    void ensureTable();
    bool tableLoaded_ = false;
};

}  // namespace spin
