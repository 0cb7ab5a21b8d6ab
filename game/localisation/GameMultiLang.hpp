#pragma once
// The game's one language table. The first GameMultiLang created lives for the whole run
// (kept across scenes); a copy that comes with a later scene reloads the table, with the
// saved language and its own defaultLang, and then removes itself. So every scene that
// carries one starts with the table of the language saved in "_language".
//
// The table itself (Fields) belongs to the process, not to the instance: lookups work from
// any scene, and a reload replaces it as a whole. Beside the written table it holds the
// language's country names ("country.AF", from "Languages/Countries/" + code). Labels follow a change through
// their translators (TextTranslator.hpp), which re-read their text when "_language" changes.
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "game/localisation/LanguageTable.hpp"
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Log;

class GameMultiLang final : public Component {
public:
    static inline Ref<GameMultiLang> Instance;
    // The loaded table; absent until the first load, emptied at the start of every load.
    static inline std::optional<LanguageEntries> Fields;

    // Scene setting: the language used while "_language" is absent.
    std::string defaultLang = "en";

    // Reloads Fields from "Languages/" + the saved code, and points the text renderer at that
    // language's faces. A saved code without a table is logged and the defaultLang table is
    // loaded instead, so that labels never go blank; returns false then (and when even that
    // table is missing, which leaves the table empty).
    bool LoadLanguage();

    // The text of `key` in the loaded table; the empty text on a miss. A miss is logged, once
    // per key and load, with the Part's wording; a lookup before any table was ever loaded is
    // logged once. The log is the caller's (runtime().log()): the table has none of its own.
    static std::string GetTraduction(std::string_view key, Log& log);

    // The code whose table is loaded ("" when none is).
    static const std::string& loadedLanguage() { return loaded_; }
    // Forgets the table, as at process start (for tests that need a process without one).
    static void forgetTable();

protected:
    void onCreate() override;

private:
    bool loadTable(const std::string& code);
    void addCountryNames(const std::string& code);

    static inline std::string loaded_;
    static inline std::set<std::string, std::less<>> missesLogged_;
    static inline bool unloadedLogged_ = false;
};

}  // namespace spin
