// The country table and the flags: the table's line rules, flags for codes the table or the
// sprites lack, the country list's entries, and the choice that the menu keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/LanguageCodes.hpp"
#include "game/localisation/LanguageTable.hpp"
#include "game/localisation/TextTranslator.hpp"
#include "game/online/CountryList.hpp"
#include "game/online/CountryTable.hpp"
#include "game/online/OnFlagClick.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/ui/ChosenMark.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/InputField.hpp"
#include "server/core/GeoCountry.hpp"
#include "tests/support/Harness.hpp"
#include "tests/support/LeaderboardFixture.hpp"
#include "tests/support/MenuFixture.hpp"

namespace spin {
namespace {

// Follows a country from a line of table text to the flag and name on screen. The first tests
// parse text directly, the middle ones build a leaderboard scene on a harness whose start callback
// registers the sprites, and the last ones open the menu's own country list. What ties them
// together is the preference kCountryFlag: it holds the flag's name, neither its code nor a
// translation, and whatever a scene should find there is written before the scene is built. The
// language table is static, so tests that load a language end by forgetting it.
TEST(CountryTable, LineRules) {
    struct Case {
        const char* text;
        // Expected pairs stand in the order the parsed names iterate, which is by code and not by
        // line: FR, DE, IT in the text come out as DE, FR, IT.
        std::vector<std::pair<std::string, std::string>> table;
    };
    // The first equals sign splits a line, so XX=A=B names XX "A=B". Nothing is trimmed: a space
    // beside the sign stays in the code or the name. Lines without the sign, and lines starting
    // with a hash, are skipped without being reported as a problem. A backslash followed by n in
    // the text becomes a real line break in the name.
    const Case cases[] = {
        {"US=United States", {{"US", "United States"}}},
        {"#US=United States", {}},
        {"US", {}},
        {"", {}},
        {"XX=A=B", {{"XX", "A=B"}}},
        {" US=United States", {{" US", "United States"}}},
        {"US = United States", {{"US ", " United States"}}},
        {"BA=Bosnia and\\nHerzegovina", {{"BA", "Bosnia and\nHerzegovina"}}},
        {"FR=France\r\nDE=Germany\n\nIT=Italy\r\n", {{"DE", "Germany"}, {"FR", "France"}, {"IT", "Italy"}}},
        {"AA=x\rBB=y", {{"AA", "x\rBB=y"}}},  // a lone carriage return ends no line
        {"=Nameless\nZZ=", {{"", "Nameless"}, {"ZZ", ""}}},
    };
    for (const Case& c : cases) {
        CountryTable t = parseCountryTable(c.text);
        EXPECT_FALSE(t.problem) << c.text;
        std::vector<std::pair<std::string, std::string>> got(t.names.begin(), t.names.end());
        EXPECT_EQ(got, c.table) << c.text;
    }
}

TEST(CountryTable, ARepeatedCodeStopsTheReadingAndKeepsWhatCameBefore) {
    CountryTable t = parseCountryTable("FR=France\n# note\nDE=Germany\nFR=Francia\nIT=Italy\n");
    ASSERT_TRUE(t.problem);
    EXPECT_NE(t.problem->find("line 4"), std::string::npos) << *t.problem;
    // FR and DE remain. The repeated code does not replace the first name, and IT is lost because
    // it comes after the stop.
    EXPECT_EQ(t.names.size(), 2u);
    EXPECT_EQ(t.names.at("FR"), "France");
    EXPECT_FALSE(t.names.contains("IT"));
}

TEST(CountryTable, EveryPackagedCodeHasAFlagAndIsOneTheServerTakes) {
    test::Harness h{test::HarnessOptions{.onStart = [](Runtime& rt) { art::registerSprites(rt.assets()); }}};
    auto text = h.runtime().assets().readText("CountryCodes/cc");
    ASSERT_TRUE(text);
    CountryTable t = parseCountryTable(*text);
    EXPECT_FALSE(t.problem);
    // Without a lower bound, an empty or shortened table would pass the loop below with nothing
    // checked.
    EXPECT_GT(t.names.size(), 240u);
    for (const auto& [code, name] : t.names) {
        // A login sends the chosen country; one the server refused would fail every login.
        EXPECT_TRUE(server::GeoCountry::isCountryCode(code)) << code;
        // The country's name is also the key of its sprite, so a name changed in the table needs
        // the sprite renamed with it.
        EXPECT_TRUE(h.runtime().assets().hasSprite(name)) << code << " " << name;
    }
}

class Flags : public ::testing::Test {
protected:
    test::Harness h{test::HarnessOptions{.onStart = [](Runtime& rt) { art::registerSprites(rt.assets()); }}};
    test::LeaderboardScene s;
    Sprite flag(const std::string& name) { return h.runtime().assets().sprite(name); }
    // Called by each test rather than by the fixture's set-up, so that a test can first write the
    // preferences the scene will read. The frame lets the new components start.
    void build() {
        s = test::buildLeaderboardScene(h.runtime());
        h.frame();
    }
};

TEST_F(Flags, LookUpsByCode) {
    build();
    EXPECT_EQ(s.flags->GetCountry("US"), "United States");
    EXPECT_EQ(s.flags->GetFlagIcon("US"), flag("United States"));
    EXPECT_EQ(s.flags->GetFlagIcon("BA"), flag("Bosnia and\nHerzegovina"));
    // Codes match exactly: a leading space, lower case or an extra letter makes a code unknown,
    // and the lookup then gives nothing rather than a nearby country.
    for (const char* unknown : {"XX", "", " US", "us", "USA"}) {
        EXPECT_FALSE(s.flags->GetCountry(unknown)) << unknown;
        EXPECT_FALSE(s.flags->GetFlagIcon(unknown)) << unknown;
    }
    EXPECT_EQ(s.flags->GetCountryCode("Japan"), "JP");
    EXPECT_EQ(s.flags->GetCountryCode(""), "");
    // A country whose sprite is missing from flagIcons has no flag, though the table knows it.
    s.flags->flagIcons.erase(s.flags->flagIcons.begin());
    EXPECT_TRUE(s.flags->GetCountry("AF"));
    EXPECT_FALSE(s.flags->GetFlagIcon("AF"));
}

TEST_F(Flags, TheChosenCountryIsShownAtTheStartOfEveryVisit) {
    h.runtime().prefs().writeText(keys::kCountryFlag, "Bosnia and\nHerzegovina");
    build();
    h.run(1.0);  // long enough for a translator's check, had it stayed
    EXPECT_EQ(s.flags->mainCountryFlagImg->sprite, flag("Bosnia and\nHerzegovina"));
    EXPECT_EQ(s.flags->mainCountryFlagName->text(), "Bosnia and\nHerzegovina");
    // Showing the saved choice must not rewrite it; the line break in the name survives as well.
    EXPECT_EQ(h.runtime().prefs().readText(keys::kCountryFlag), "Bosnia and\nHerzegovina");
}

TEST_F(Flags, ASavedNameWithoutASpriteChangesNothing) {
    h.runtime().prefs().writeText(keys::kCountryFlag, "Atlantis");
    build();
    EXPECT_FALSE(s.flags->mainCountryFlagImg->sprite);
    // The label keeps its translator only while no country is shown; a translator left beside a
    // chosen name could overwrite it at its next check.
    EXPECT_TRUE(s.flags->mainCountryFlagName->object().get<TextTranslator>()) << "still says no country";
}

TEST(CountryList, TheTenthEntryShowsAndChoosesTheTenthFlagInEveryLanguage) {
    // In English the entry shows the flag's own name; in another language the country's
    // name in that language, while the choice is saved as the flag's name either way.
    struct Case {
        const char* language;
        const char* shown;
    };
    for (const Case& c : {Case{nullptr, "Antigua and Barbuda"}, Case{"ch", "安提瓜和巴布达"}}) {
        SCOPED_TRACE(c.language ? c.language : "no table");
        // Drops the table an earlier test or pass has loaded, otherwise the pass without a
        // language could still find one.
        GameMultiLang::forgetTable();
        test::Harness lh{
            test::HarnessOptions{.onStart = [](Runtime& rt) { art::registerSprites(rt.assets()); }}};
        if (c.language) {
            // The language has to be saved before the component that loads it is added, and both
            // come before the scene that shows the names.
            lh.runtime().prefs().writeText(keys::kLanguage, c.language);
            lh.create("GameMultiLang")->add<GameMultiLang>();
        }
        test::LeaderboardScene ls = test::buildLeaderboardScene(lh.runtime());
        SceneObject* list = lh.create("CountryList");
        std::vector<Button*> buttons;
        // An entry finds its flag by its place among its siblings, so child 9 must match
        // flagIcons[9]. Twelve entries put the tenth at neither end.
        for (int i = 0; i < 12; ++i) {
            SceneObject* entry = lh.create("Country", list);
            entry->add<Image>();
            buttons.push_back(entry->add<Button>());
            lh.create("Label", entry)->add<Text>();
            entry->add<OnFlagClick>();
        }
        lh.frame();
        const Sprite tenth = ls.flags->flagIcons[9];
        const std::string name = ls.flags->flagName(tenth);
        SceneObject* entry = list->child(9);
        EXPECT_EQ(entry->get<Image>()->sprite, tenth);
        lh.run(1.0);  // a translator's check, had it the wrong word
        EXPECT_EQ(entry->child(0)->get<Text>()->text(), c.shown);

        buttons[9]->click();
        lh.run(1.0);
        EXPECT_EQ(lh.runtime().prefs().readText(keys::kCountryFlag), name);
        EXPECT_EQ(ls.flags->mainCountryFlagImg->sprite, tenth);
        EXPECT_EQ(ls.flags->mainCountryFlagName->text(), c.shown);
        // The way back from the saved name to the code works in Chinese too, because the
        // translated name is never what is saved.
        EXPECT_EQ(ls.flags->GetCountryCode(lh.runtime().prefs().readText(keys::kCountryFlag)), "AG");
    }
    GameMultiLang::forgetTable();
}

// A language of another script that shows a country's name in Latin letters left it in English.
TEST(CountryNames, ChineseJapaneseAndThaiNameEveryCountryInTheirOwnScript) {
    for (const char* code : {"ch", "jp", "th"}) {
        std::ifstream in(std::string(SPIN_SOURCE_DIR) + "/assets/Languages/Countries/" + code + ".txt",
                         std::ios::binary);
        ASSERT_TRUE(in) << code;
        const ParsedLanguageTable t = parseLanguageTable(std::string(std::istreambuf_iterator<char>(in), {}));
        // One byte of 0x80 or above is enough, since UTF-8 uses such bytes only outside ASCII; a
        // name left as "Japan" has none. The cast matters because plain char may be signed, which
        // would make those bytes negative.
        for (const auto& [key, name] : t.entries)
            EXPECT_TRUE(std::any_of(name.begin(), name.end(),
                                    [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
                << code << ": " << key << "=" << name;
    }
}

// The menu's own country list, opened in a language.
class MenuCountryList {
public:
    // The language is saved before the menu opens, and the list is looked up only after two frames
    // have let the panel fill. If no list is found the pointer stays null, and search() and
    // marked() must not be called.
    explicit MenuCountryList(const char* language) {
        f.prefs().writeText(keys::kLanguage, language);
        m = &f.openMenu();
        m->OnButtonClick("LanguageBtn");
        m->OnButtonClick("CountryFlagBtn");
        f.h().frames(2);
        list = find(*m->countrySelectionPanel);
    }
    std::vector<std::string> shown() { return list ? list->shownNames() : std::vector<std::string>{}; }
    void search(const std::string& text) {
        list->search->setText(text);
        f.h().frames(2);
    }
    // The entries whose mark is on.
    std::vector<std::string> marked() {
        // Looks only at the direct children of each entry, and does not ask whether the entry
        // itself is active, so a mark on an entry hidden by the search is reported too.
        std::vector<std::string> out;
        for (auto& entry : list->object().children())
            for (auto& child : entry->children())
                if (child->name() == ui::kChosenMark && child->activeSelf()) out.push_back(entry->name());
        return out;
    }
    // Owns the menu; the two pointers below lead into it and are valid only as long as it lives.
    test::MenuFixture f{3};
    MainMenuManager* m = nullptr;
    CountryList* list = nullptr;

private:
    // Depth first, the object itself before its children; the first list found wins.
    static CountryList* find(SceneObject& o) {
        if (auto* l = o.get<CountryList>()) return l;
        for (auto& child : o.children())
            if (CountryList* l = find(*child)) return l;
        return nullptr;
    }
};

TEST(CountryList, EveryLanguageListsTheCountriesInItsOwnOrder) {
    for (const LanguageCode& l : kLanguages) {
        SCOPED_TRACE(l.code);
        MenuCountryList c(std::string(l.code).c_str());
        ASSERT_NE(c.list, nullptr);
        const std::vector<std::string> names = c.shown();
        ASSERT_GT(names.size(), 200u);
        Collation& collation = c.f.rt().collation();
        // Comparing neighbours is enough to prove the whole order. Equal keys are allowed, so two
        // names that sort alike may stand either way round.
        for (size_t i = 1; i < names.size(); ++i)
            EXPECT_LE(collation.sortKey(l.textLanguage, names[i - 1]),
                      collation.sortKey(l.textLanguage, names[i]))
                << names[i - 1] << " before " << names[i];
    }
    GameMultiLang::forgetTable();
}

TEST(CountryList, TheSearchFiltersAsTypedAndEachVisitStartsWithTheWholeList) {
    MenuCountryList c("vi");
    // Taken before any search, as the measure for the whole list after the panel is reopened.
    const size_t all = c.shown().size();
    // Without the accents, in the player's language or in English.
    c.search("nhat");
    EXPECT_EQ(c.shown(), std::vector<std::string>{"Nhật Bản"});
    c.search("Japan");
    EXPECT_EQ(c.shown(), std::vector<std::string>{"Nhật Bản"});
    EXPECT_FALSE(c.list->noMatch->activeSelf());
    c.search("zzzz");
    EXPECT_TRUE(c.shown().empty());
    EXPECT_TRUE(c.list->noMatch->activeSelf()) << "an empty list says why";
    c.m->OnButtonClick("CountryFlagBack");
    c.m->OnButtonClick("CountryFlagBtn");
    c.f.h().frames(2);
    EXPECT_EQ(c.list->search->text(), "");
    EXPECT_EQ(c.shown().size(), all);
    EXPECT_FALSE(c.list->noMatch->activeSelf());
    GameMultiLang::forgetTable();
}

TEST(CountryList, TheChosenCountryIsMarkedAndTheMarkFollowsATap) {
    MenuCountryList c("en");
    EXPECT_TRUE(c.marked().empty()) << "nothing chosen yet";
    c.search("japan");
    ASSERT_EQ(c.shown(), std::vector<std::string>{"Japan"});
    // The search hides entries instead of removing them, so the active check keeps the tap to
    // Japan alone.
    for (auto& entry : c.list->object().children())
        if (entry->activeSelf() && entry->get<Button>()) entry->get<Button>()->click();
    c.f.h().frames(2);
    EXPECT_EQ(c.f.prefs().readText(keys::kCountryFlag), "Japan");
    EXPECT_EQ(c.marked(), std::vector<std::string>{"Japan"});
    // A choice made elsewhere (the profile's country) moves the mark too.
    c.f.prefs().writeText(keys::kCountryFlag, "France");
    // No tap happens here: the mark has to follow the preference itself, within one frame.
    c.f.h().frames(1);
    EXPECT_EQ(c.marked(), std::vector<std::string>{"France"});
    GameMultiLang::forgetTable();
}

}  // namespace
}  // namespace spin
