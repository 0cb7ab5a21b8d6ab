// Localisation: the table format, the shipped tables, the language table singleton, the
// translators following a change of language, the menu's language buttons, the language
// drop-downs, and a change of language reaching the labels of the game's own scenes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "game/frontend/MainMenuManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/LangDropDown.hpp"
#include "game/localisation/LanguageCodes.hpp"
#include "game/localisation/LanguageTable.hpp"
#include "game/localisation/TextTranslator.hpp"
#include "game/localisation/Translate.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/Harness.hpp"

namespace spin {
namespace {

// ---- The table format ---------------------------------------------------------------------

struct ParseCase {
    // Becomes the case's name in the test report through the generator at the end of the suite, so
    // it may hold letters, digits and underscores only and must be unique within the suite; gtest
    // rejects the suite otherwise.
    const char* name;
    std::string text;
    std::map<std::string, std::string> entries;
    // Cases that give three initialisers expect a table without complaints. Skipped lines, such as
    // one without an equals sign, are not problems; the repeated key is the one case here that
    // expects 1.
    size_t problems = 0;
};

// Carries no state: the parser is a plain function from text to table, so these cases need no
// engine and no files.
class LanguageTableFormat : public ::testing::TestWithParam<ParseCase> {};

TEST_P(LanguageTableFormat, Parses) {
    const ParseCase& c = GetParam();
    const ParsedLanguageTable t = parseLanguageTable(c.text);
    // Copied into an ordered map so that the comparison does not depend on the parser's own
    // container. The whole table is compared, so an entry too many fails just as a missing one
    // does.
    const std::map<std::string, std::string> got(t.entries.begin(), t.entries.end());
    EXPECT_EQ(got, c.entries);
    // Compares the number of problems, not their wording, so messages can be reworded without
    // touching this test.
    EXPECT_EQ(t.problems.size(), c.problems);
}

// In these literals "\\n" is a backslash and an n in the table's text, while "\n" ends the line.
// The byte order mark case is split into two literals because a hex escape takes every hex digit
// that follows, and the "a" of "a=1" is one. A new case has to respect both points, or it tests
// other text than it seems to.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageTableFormat,
    ::testing::Values(ParseCase{"LfLines", "a=1\nb=2\n", {{"a", "1"}, {"b", "2"}}},
                      ParseCase{"CrLfLinesLeaveNoCr", "a=1\r\nb=2\r\n", {{"a", "1"}, {"b", "2"}}},
                      ParseCase{"MixedLineEnds", "a=1\r\nb=2\nc=3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
                      ParseCase{"LastLineWithoutEnd", "a=1", {{"a", "1"}}},
                      ParseCase{"BlankLinesSkipped", "\n\r\na=1\n\n\nb=2\n\n", {{"a", "1"}, {"b", "2"}}},
                      ParseCase{"LineWithoutEqualsSkipped", "just words\na=1\n", {{"a", "1"}}},
                      ParseCase{"CommentWithEqualsSkipped", "#a=1\nb=2\n", {{"b", "2"}}},
                      ParseCase{"SpaceBeforeHashIsAnEntry", " #a=1\n", {{" #a", "1"}}},
                      ParseCase{"HashInsideIsText", "a#=1#\n", {{"a#", "1#"}}},
                      ParseCase{"SplitsAtTheFirstEquals", "a=b=c\n", {{"a", "b=c"}}},
                      ParseCase{"EmptyKey", "=x\n", {{"", "x"}}},
                      ParseCase{"EmptyValue", "a=\n", {{"a", ""}}},
                      ParseCase{"NothingTrimmed", " a = 1 \n", {{" a ", " 1 "}}},
                      ParseCase{"EscapedLineBreak", "a=one\\ntwo\\n\n", {{"a", "one\ntwo\n"}}},
                      ParseCase{
                          "OtherBackslashesStay", "a=C:\\temp \\\\ \\t\\\n", {{"a", "C:\\temp \\\\ \\t\\"}}},
                      ParseCase{"EscapeOnlyInTheValue", "a\\nb=1\n", {{"a\\nb", "1"}}},
                      ParseCase{"KeysAreCaseSensitive", "a=1\nA=2\n", {{"a", "1"}, {"A", "2"}}},
                      ParseCase{"RepeatKeepsTheFirstAndIsReported", "a=1\na=2\n", {{"a", "1"}}, 1},
                      ParseCase{"ByteOrderMarkIgnored",
                                "\xEF\xBB\xBF"
                                "a=1\n",
                                {{"a", "1"}}},
                      ParseCase{"Utf8Kept", "a=ลองอีกครั้ง\n", {{"a", "ลองอีกครั้ง"}}}, ParseCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The shipped tables --------------------------------------------------------------------

ParsedLanguageTable shippedTable(std::string_view code) {
    // Reads straight from the source tree, not through an engine's asset folder, and in binary so
    // that the parser sees the line ends as they are stored.
    const std::string file = std::string(SPIN_SOURCE_DIR) + "/assets/Languages/" + std::string(code) + ".txt";
    std::ifstream in(file, std::ios::binary);
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failed open the parser gets an empty text, so the caller goes on with an empty table
    // and reports its gaps too.
    EXPECT_TRUE(in) << file;
    return parseLanguageTable(std::string(std::istreambuf_iterator<char>(in), {}));
}

// Compares keys in both directions: the first inner loop finds what a language lacks, the second
// what it has in excess. A key added to the English table therefore has to be added to the table
// of each listed language in the same change.
TEST(ShippedLanguageTables, EveryTableHasExactlyTheKeysOfTheEnglishOne) {
    const ParsedLanguageTable en = shippedTable("en");
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(en.problems.empty()) << en.problems.front();
    for (const LanguageCode& l : kLanguages) {
        const ParsedLanguageTable t = shippedTable(l.code);
        for (const std::string& p : t.problems) ADD_FAILURE() << l.code << ": " << p;
        // ADD_FAILURE does not end the test, so one run lists the gaps of the listed languages
        // together instead of stopping at the first.
        for (const auto& [key, english] : en.entries) {
            auto it = t.entries.find(key);
            // An entry may be empty where the English one is empty as well; an empty text for a
            // key that has English words counts as untranslated.
            if (it == t.entries.end())
                ADD_FAILURE() << l.code << " lacks \"" << key << "\" (English: " << english << ")";
            else if (it->second.empty() && !english.empty())
                ADD_FAILURE() << l.code << ": \"" << key << "\" is empty";
        }
        for (const auto& [key, text] : t.entries)
            if (!en.entries.contains(key))
                ADD_FAILURE() << l.code << " has \"" << key << "\", which English no longer has";
    }
}

// Pins the wording of two entries, so editing them in the English table has to be matched here. A
// missing key makes at() throw, which gtest reports as a failure of this test.
TEST(ShippedLanguageTables, FixedEnglishTextsAreTheEnglishEntries) {
    const ParsedLanguageTable en = shippedTable("en");
    EXPECT_EQ(en.entries.at("play.tutorialCompleted"), "Tutorial Completed");
    EXPECT_EQ(en.entries.at("play.tryAgain"), "Try Again");
}

// ---- Running: tables, translators, buttons, drop-downs ---------------------------------------

// Language tables of the test's own, in an asset folder of their own.
class TestTables {
public:
    // The code may contain a folder: "Countries/en" ends up as Languages/Countries/en.txt, which
    // is why the parent folders are created first. An existing table is replaced, and the
    // temporary stream closes at the end of the statement, so a load right after it reads the new
    // text.
    void write(const std::string& code, const std::string& text) {
        const std::filesystem::path file = folder_.path() + "/Languages/" + code + ".txt";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    const std::string& path() const { return folder_.path(); }

private:
    test::TempFolder folder_;
};

// The tables have deliberate gaps that tests lean on: "jp" lacks "farewell", and "vi" has no table
// at all. Filling either gap would make the tests for missing keys and missing tables meaningless.
class LocalisationTest : public ::testing::Test {
protected:
    // The loaded table is static and outlives a test, so it is dropped first; otherwise a test
    // that looks up a key before any table is loaded could find the previous test's entries.
    void SetUp() override {
        GameMultiLang::forgetTable();
        tables_.write("en", "greeting=Hello\nfarewell=Goodbye\n");
        tables_.write("th", "greeting=สวัสดี\nfarewell=ลาก่อน\n");
        tables_.write("jp", "greeting=こんにちは\n");
    }

    // Starts an engine whose scene list has the given scenes (each gets a GameMultiLang when
    // `withTable`).
    void start(SceneList scenes = {}, std::function<void(Runtime&)> onStart = {}) {
        // The engine reads from the test's own folder, so the shipped tables play no part here.
        // Tables may still be written after this call, since a later load reads them afresh.
        test::HarnessOptions o;
        o.assetFolder = tables_.path();
        o.scenes = std::move(scenes);
        o.onStart = std::move(onStart);
        // The helpers below dereference this pointer, so start() has to come before h(), prefs(),
        // placeTable() and label(). A second call would replace the harness.
        h_ = std::make_unique<test::Harness>(std::move(o));
    }
    test::Harness& h() { return *h_; }
    Preferences& prefs() { return h_->runtime().prefs(); }
    // The language is loaded by the time this returns: tests read loadedLanguage() straight
    // afterwards without running a frame. A saved language meant for this first load must be
    // written before the call.
    GameMultiLang* placeTable() { return h_->create("GameMultiLang")->add<GameMultiLang>(); }
    // Labels made here share one object name, so tests keep the returned pointer instead of
    // finding a label by name.
    Text* label(const std::string& key) {
        Text* t = h_->create("Label")->add<Text>();
        translate(*t, key);
        return t;
    }
    // Switches the saved language as the menu's buttons do and reloads the table.
    void switchTo(const std::string& code) {
        // The code is saved before the reload because LoadLanguage() takes the language from the
        // preferences. Labels are not touched here; they follow on their own.
        prefs().writeText(keys::kLanguage, code);
        // ASSERT leaves this helper only, not the calling test, which goes on with the old
        // language after the failure is recorded.
        ASSERT_TRUE(GameMultiLang::Instance);
        GameMultiLang::Instance->LoadLanguage();
    }

    // Declared before the harness and so destroyed after it: the engine is gone before the folder
    // it reads from is.
    TestTables tables_;
    std::unique_ptr<test::Harness> h_;
};

// Nothing is saved beforehand, and loading the default must not save it either: the key stays
// absent while the table, the translator and the engine's text language each report "en".
TEST_F(LocalisationTest, FreshInstallLoadsTheDefaultLanguageAndTranslatorsTreatItAsEnglish) {
    start();
    placeTable();
    Text* t = label("greeting");
    h().frame();
    EXPECT_FALSE(prefs().exists(keys::kLanguage));
    EXPECT_EQ(GameMultiLang::loadedLanguage(), "en");
    EXPECT_EQ(t->text(), "Hello");
    EXPECT_EQ(t->object().get<TextTranslator>()->selectedLanguage, "en");
    EXPECT_EQ(h().engine().textLanguage(), "en");
}

TEST_F(LocalisationTest, EachLanguagePicksItsOwnFaces) {
    start();
    placeTable();
    for (const LanguageCode& l : kLanguages) {
        // Each language gets a table first, because a code without one would fall back to the
        // default and the engine would be told the default's text language instead.
        tables_.write(std::string(l.code), "greeting=x\n");
        switchTo(std::string(l.code));
        EXPECT_EQ(h().engine().textLanguage(), l.textLanguage) << l.code;
    }
}

// Time scale 0 stops game time, so the label can catch up only if its check runs on real time.
TEST_F(LocalisationTest, ASwitchReachesALabelWithinHalfASecondEvenWhilePaused) {
    start();
    placeTable();
    Text* t = label("greeting");
    h().frame();
    h().runtime().time().setTimeScale(0.0f);
    switchTo("th");
    int frames = 0;
    // The cap of 120 frames, two seconds, ends the loop when the label does not follow; the check
    // after it then reports the stale text.
    while (t->text() != "สวัสดี" && frames < 120) {
        h().frame();
        ++frames;
    }
    EXPECT_EQ(t->text(), "สวัสดี");
    // 30 frames of 1/60 s are the half second allowed.
    EXPECT_LE(frames, 30) << "frames of 1/60 s until the label followed";
}

// 40 frames are about 0.67 s, longer than a shown label may take to follow, so the text that still
// reads "Hello" shows that hidden labels are left alone. Showing the label must then refresh it
// inside setActive(), since no frame runs before the last check.
TEST_F(LocalisationTest, AHiddenLabelIsCurrentTheMomentItIsShownAgain) {
    start();
    placeTable();
    Text* t = label("greeting");
    h().frame();
    t->object().setActive(false);
    switchTo("th");
    h().frames(40);
    EXPECT_EQ(t->text(), "Hello");
    t->object().setActive(true);
    EXPECT_EQ(t->text(), "สวัสดี");
}

// A translator reacts to a changed language code, not to changed text. The table here is reloaded
// with "Hi there" under the same "en", and after a full second the label still reads "Hello".
TEST_F(LocalisationTest, AReloadUnderTheSameCodeLeavesShownLabelsAlone) {
    start();
    placeTable();
    Text* t = label("greeting");
    h().frame();
    tables_.write("en", "greeting=Hi there\n");
    switchTo("en");
    h().run(1.0);
    EXPECT_EQ(t->text(), "Hello");
}

// Covers two behaviours at once: the followed text is switched while hidden and must be rebuilt as
// it is shown, with no frame in between, while the one-shot text keeps its first "Goodbye" for a
// second after the switch.
TEST_F(LocalisationTest, StyledTranslatorsRebuildAtOnceAndTheOneShotNeverFollows) {
    start();
    placeTable();
    SceneObject* o = h().create("Styled");
    auto* styled = o->add<StyledText>();
    translate(*styled, "greeting");
    EXPECT_NE(o->get<StyledTextTranslator>(), nullptr);
    SceneObject* once = h().create("Once");
    auto* fixed = once->add<StyledText>();
    // The key is set after the component is added but before the first frame, which is early
    // enough for its single translation.
    once->add<StyledTextOneShotTranslator>()->key = "farewell";
    h().frame();
    EXPECT_EQ(fixed->text(), "Goodbye");
    o->setActive(false);
    switchTo("th");
    o->setActive(true);
    // ASSERT, because the next line indexes the first run and would read past the end of an empty
    // list.
    ASSERT_EQ(styled->runs().size(), 1u);
    EXPECT_EQ(styled->runs()[0].text, "สวัสดี");
    h().run(1.0);
    EXPECT_EQ(fixed->text(), "Goodbye");
}

// A second translate() on the same text reuses the translator already there, as the pointer
// comparison shows, and the new key's text appears without a frame.
TEST_F(LocalisationTest, ANewKeyShowsAtOnce) {
    start();
    placeTable();
    Text* t = label("greeting");
    h().frame();
    TextTranslator& tr = translate(*t, "farewell");
    EXPECT_EQ(&tr, t->object().get<TextTranslator>());
    EXPECT_EQ(t->text(), "Goodbye");
}

// Counts follow the loads: the first label logs the key once, a second label with the same key
// adds nothing, and a reload, even under the same code, lets the key be reported again, giving 2.
TEST_F(LocalisationTest, AMissingKeyShowsEmptyTextAndNamesTheKeyOncePerLoad) {
    start();
    placeTable();
    switchTo("jp");
    Text* t = label("farewell");
    h().frame();
    EXPECT_EQ(t->text(), "");
    const std::string line = "There is no key with name: [farewell] in your text files";
    auto count = [&] {
        // Searches within each line, so whatever else the log puts on the line does not matter.
        return std::count_if(h().log().begin(), h().log().end(),
                             [&](auto& l) { return l.find(line) != l.npos; });
    };
    EXPECT_EQ(count(), 1);
    label("farewell");
    h().frame();
    EXPECT_EQ(count(), 1);
    switchTo("jp");
    label("farewell");
    EXPECT_EQ(count(), 2);
}

// No table is placed, so the lookups have nothing to read. Two labels over three frames must still
// leave a single line in the log, not one per key or per frame.
TEST_F(LocalisationTest, ALookupBeforeAnyTableGivesEmptyTextAndLogsOnce) {
    start();
    Text* a = label("greeting");
    Text* b = label("farewell");
    h().frames(3);
    EXPECT_EQ(a->text(), "");
    EXPECT_EQ(b->text(), "");
    EXPECT_EQ(std::count_if(h().log().begin(), h().log().end(),
                            [](auto& l) { return l.find("no table is loaded yet") != l.npos; }),
              1);
}

TEST_F(LocalisationTest, ASavedLanguageWithoutATableFallsBackToTheDefault) {
    start();
    // Written before the table is placed, because placing it already loads the saved language.
    prefs().writeText(keys::kLanguage, "xx");
    GameMultiLang* g = placeTable();
    EXPECT_EQ(GameMultiLang::loadedLanguage(), "en");
    EXPECT_TRUE(h().logContains("no table for the saved language \"xx\""));
    Text* t = label("greeting");
    h().frame();
    EXPECT_EQ(t->text(), "Hello");
    g->defaultLang = "zz";  // and with no default table either: empty, logged, no crash
    // The saved code is still "xx", so neither the saved nor the default table can be found. The
    // load reports false, yet leaves an empty table in place instead of a null one, so lookups
    // still have something to read.
    EXPECT_FALSE(g->LoadLanguage());
    EXPECT_TRUE(GameMultiLang::Fields && GameMultiLang::Fields->empty());
}

// Country names live in files of their own and are merged into the language's table. The Thai one
// also holds "greeting" to show which side wins a clash; Japanese has no such file, so
// "country.JP" comes from the English one.
TEST_F(LocalisationTest, CountryNamesComeWithTheLanguageAndFallBackToEnglish) {
    tables_.write("Countries/en", "country.TH=Thailand\ncountry.JP=Japan\n");
    tables_.write("Countries/th", "country.TH=ไทย\ngreeting=not this one\n");
    start();
    GameMultiLang* g = placeTable();
    prefs().writeText(keys::kLanguage, "th");
    g->LoadLanguage();
    Log& log = h().runtime().log();
    EXPECT_EQ(GameMultiLang::GetTraduction("country.TH", log), "ไทย");
    EXPECT_EQ(GameMultiLang::GetTraduction("greeting", log), "สวัสดี");  // the written table wins
    prefs().writeText(keys::kLanguage, "jp");                          // no country names of its own
    g->LoadLanguage();
    EXPECT_EQ(GameMultiLang::GetTraduction("country.JP", log), "Japan");
    EXPECT_TRUE(h().logContains("no country names \"Languages/Countries/jp\""));
}

// Both scenes create the component. The test never calls LoadLanguage() itself, so finding "th"
// loaded at the end proves that the second copy reloaded the table before it went, and the
// unchanged pointer proves that the first one survived.
TEST_F(LocalisationTest, ACopyWithALaterSceneReloadsTheTableAndGoes) {
    const auto withTable = [](Scene&, Runtime& rt) { rt.create("GameMultiLang")->add<GameMultiLang>(); };
    start({{"First", withTable}, {"Second", withTable}});
    h().frame();
    GameMultiLang* first = GameMultiLang::Instance.get();
    ASSERT_NE(first, nullptr);
    prefs().writeText(keys::kLanguage, "th");
    h().runtime().scenes().load(1);
    h().frames(2);
    EXPECT_EQ(GameMultiLang::Instance.get(), first);
    EXPECT_EQ(GameMultiLang::loadedLanguage(), "th");
    int tables = 0;
    for (auto* scene : h().engine().loadedScenes())
        for (auto& root : scene->roots())
            if (root->alive() && root->get<GameMultiLang>()) ++tables;
    EXPECT_EQ(tables, 1);
}

// The menu's language buttons, on a menu of just its two button lists.
class LanguageButtonsTest : public LocalisationTest {
protected:
    void SetUp() override {
        LocalisationTest::SetUp();
        start();
        placeTable();
        // The lists are filled after the component is added but before the first frame, so the
        // menu already finds its buttons when that frame runs.
        menu_ = h().create("Menu")->add<MainMenuManager>();
        // Buttons go in the order of kLanguages, so a position in either list equals the
        // language's row there; the tests rely on Thai being 3 and Japanese 5.
        for (const LanguageCode& l : kLanguages) {
            auto make = [&](const std::string& where) {
                SceneObject* b = h().create(where + std::string(l.button));
                b->add<Image>();
                return Ref<SceneObject>(b);
            };
            menu_->languageBtns.push_back(make("Panel"));
            menu_->languageBtnsStartup.push_back(make("Startup"));
        }
        h().frame();
    }
    Color colour(const std::vector<Ref<SceneObject>>& list, int i) {
        return list[size_t(i)]->get<Image>()->color;
    }

    MainMenuManager* menu_ = nullptr;
};

TEST_F(LanguageButtonsTest, ThaiSavesItsCodeAndIndexAndIsHighlightedInBothLists) {
    Text* t = label("greeting");
    h().frame();
    menu_->ClickToSelectLanguage("Thai");
    EXPECT_EQ(prefs().readText(keys::kLanguage), "th");
    EXPECT_EQ(prefs().readInt(keys::kLanguageButtonIndex), 3);
    EXPECT_EQ(GameMultiLang::loadedLanguage(), "th");
    for (int i = 0; i < 6; ++i) {
        // One button in each list carries the highlight; the other five must be plain white, which
        // also catches an old highlight left behind.
        const Color want = i == 3 ? MainMenuManager::kSelectedLanguageColor : Color{1, 1, 1, 1};
        EXPECT_EQ(colour(menu_->languageBtns, i), want) << i;
        EXPECT_EQ(colour(menu_->languageBtnsStartup, i), want) << i;
    }
    EXPECT_EQ(MainMenuManager::kSelectedLanguageColor, Color::hex(0x00c7ffff));
    // Slightly more than the half second a label may take to follow.
    h().run(0.55);
    EXPECT_EQ(t->text(), "สวัสดี");
}

TEST_F(LanguageButtonsTest, AnUnknownNameChangesNothing) {
    menu_->ClickToSelectLanguage("Klingon");
    EXPECT_FALSE(prefs().exists(keys::kLanguage));
    EXPECT_FALSE(prefs().exists(keys::kLanguageButtonIndex));
}

// Choosing Thai first gives the menu a language to return to. The failed choice must leave the
// code, the button index, the loaded table and the highlight all at Thai, so that they still agree
// after a restart.
TEST_F(LanguageButtonsTest, ALanguageWhoseTableIsMissingIsTakenBack) {
    menu_->ClickToSelectLanguage("Thai");
    menu_->ClickToSelectLanguage("Vietnamese");  // the test's tables have no "vi"
    EXPECT_EQ(prefs().readText(keys::kLanguage), "th");
    EXPECT_EQ(prefs().readInt(keys::kLanguageButtonIndex), 3);
    EXPECT_EQ(GameMultiLang::loadedLanguage(), "th");
    EXPECT_EQ(colour(menu_->languageBtns, 3), MainMenuManager::kSelectedLanguageColor);
    EXPECT_TRUE(h().logContains("\"vi\" cannot be shown"));
}

TEST_F(LanguageButtonsTest, TheHighlightFollowsTheLanguageInUseNotTheButtonsOwnIndex) {
    // A drop-down changed the language to Japanese after the buttons had chosen Thai: only
    // "_language" and the drop-downs' row moved, and the button index still says Thai.
    menu_->ClickToSelectLanguage("Thai");
    // switchTo() writes the code without the button index, which is what makes the two disagree:
    // index 3 against language "jp", row 5.
    switchTo("jp");
    prefs().writeInt(keys::kLanguageDropDownIndex, 5);
    menu_->changeSelectedlanguageBtnColor();
    EXPECT_EQ(colour(menu_->languageBtns, 5), MainMenuManager::kSelectedLanguageColor);
    EXPECT_EQ(colour(menu_->languageBtnsStartup, 5), MainMenuManager::kSelectedLanguageColor);
    EXPECT_EQ(colour(menu_->languageBtns, 3), Color(1, 1, 1, 1));
    EXPECT_EQ(prefs().readInt(keys::kLanguageButtonIndex), 3) << "the keys stay apart";
}

// Drop-downs restart the game at the entry scene.
class LanguageDropDownTest : public LocalisationTest {
protected:
    void SetUp() override {
        LocalisationTest::SetUp();
        // Build index 0 is the entry scene that loads the table, index 1 the scene with the
        // drop-down. A change of language loads index 0 again, so this order matters.
        const auto entry = [](Scene&, Runtime& rt) { rt.create("GameMultiLang")->add<GameMultiLang>(); };
        // styled_ is read when the scene is built, not when the lambda is made, so a test can
        // still set it after SetUp() as long as it does so before openMenu().
        const auto menu = [this](Scene&, Runtime& rt) {
            auto* d = rt.create("Languages")->add<Dropdown>();
            d->styled = styled_;
            makeLanguageDropDown(*d);
        };
        start({{"Entry", entry}, {"Menu", menu}});
    }
    // Returns null when the drop-down is not found, so callers assert on the result before using
    // it.
    Dropdown* openMenu() {
        h().runtime().scenes().load(1);
        h().frame();
        h().frame();
        SceneObject* o = h().runtime().find("Languages");
        return o ? o->get<Dropdown>() : nullptr;
    }

    bool styled_ = false;
};

// A row is saved without a language code, so a code found later would have been written by the
// restore itself. The additional frame gives a wrongly started restart time to show up as scene 0.
TEST_F(LanguageDropDownTest, RestoringTheSavedRowIsNoChange) {
    prefs().writeInt(keys::kLanguageDropDownIndex, 3);
    Dropdown* d = openMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->value(), 3);
    EXPECT_EQ(d->captionText(), "ไทย");
    h().frame();
    EXPECT_EQ(h().runtime().scenes().activeBuildIndex(), 1);
    EXPECT_FALSE(prefs().exists(keys::kLanguage));
}

// The caption has to come from the saved code and not from the drop-down's own row. If it showed
// row 0 here, choosing English would look like no change and the player would stay in Japanese.
TEST_F(LanguageDropDownTest, ShowsTheLanguageInUseAfterTheMenusButtonsChoseIt) {
    // The buttons save "_language" and their own index; the drop-downs' row still says 0.
    prefs().writeText(keys::kLanguage, "jp");
    prefs().writeInt(keys::kLanguageButtonIndex, 5);
    Dropdown* d = openMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->captionText(), "日本語");
    EXPECT_EQ(prefs().readInt(keys::kLanguageDropDownIndex), 0);  // restoring writes nothing
    d->setValue(0);                                               // English is a change now, and takes effect
    EXPECT_EQ(prefs().readText(keys::kLanguage), "en");
}

// The preferences are written within setValue(), while the scene changes on the next frame; that
// is why the keys are checked before the frame and the scene and table after it.
TEST_F(LanguageDropDownTest, AChangeSavesRowAndCodeAndRestartsInTheNewLanguage) {
    styled_ = true;
    Dropdown* d = openMenu();
    ASSERT_NE(d, nullptr);
    EXPECT_NE(d->object().get<StyledLangDropDown>(), nullptr);
    d->setValue(5);
    EXPECT_EQ(prefs().readInt(keys::kLanguageDropDownIndex), 5);
    EXPECT_EQ(prefs().readText(keys::kLanguage), "jp");
    EXPECT_FALSE(prefs().exists(keys::kLanguageButtonIndex));
    EXPECT_TRUE(h().logContains("language changed to jp"));
    h().frame();
    EXPECT_EQ(h().runtime().scenes().activeBuildIndex(), 0);
    EXPECT_EQ(GameMultiLang::loadedLanguage(), "jp");
}

// ---- The game's own scenes -------------------------------------------------------------------

// Every label with a translator shows its key's text in the loaded language (hidden ones too
// once they are shown). Returns the paths of those that do not.
std::vector<std::string> labelsBehind(SceneObject& o, const std::string& path = "") {
    std::vector<std::string> out;
    // A hidden label may lag behind until it is shown, so inactive branches are skipped whole,
    // children included.
    if (!o.activeInHierarchy()) return out;
    const std::string here = path.empty() ? o.name() : path + "/" + o.name();
    // The expected text is built the way a label shows it, with the placeholders filled from the
    // translator's arguments; comparing with the raw entry would report labels that hold
    // arguments. Objects without both a translator and a plain text are passed over.
    if (auto* t = o.get<TextTranslator>())
        if (Text* label = o.get<Text>();
            label && label->text() != fillPlaceholders(GameMultiLang::Fields->at(t->key), t->args))
            out.push_back(here + " shows \"" + label->text() + "\"");
    // Passing the path down makes a result name the label by its whole place in the tree, as in
    // "Root/Panel/Label shows ...", since bare object names can repeat.
    for (auto& child : o.children())
        for (auto& p : labelsBehind(*child, here)) out.push_back(p);
    return out;
}

struct SwitchCase {
    const char* name;
    const char* scene;
};

class LanguageSwitchInTheGame : public ::testing::TestWithParam<SwitchCase> {};

// Runs the game's own scenes with the shipped tables: the labels must agree before the switch,
// differ right after it, and agree again half a second later.
TEST_P(LanguageSwitchInTheGame, ReachesEveryShownLabelWithinHalfASecond) {
    test::HarnessOptions o;
    o.scenes = gameScenes();
    o.onStart = registerGameAssets;
    o.assetOverlays = {std::string(SPIN_SOURCE_DIR) + "/tests/fixtures/play"};
    test::Harness h(std::move(o));
    Preferences& prefs = h.runtime().prefs();
    prefs.writeInt(keys::kCurrentLevel, 1);
    prefs.writeInt(keys::kNormalMode, 1);
    h.runtime().scenes().load(GetParam().scene);
    h.frames(3);
    // Walks the scenes anew at each call, because the shown labels differ before the switch, after
    // it and after pausing.
    auto behind = [&] {
        std::vector<std::string> all;
        for (Scene* scene : h.engine().loadedScenes())
            for (auto& root : scene->roots())
                for (auto& p : labelsBehind(*root)) all.push_back(p);
        return all;
    };
    ASSERT_TRUE(behind().empty()) << behind().front();

    // The menu is switched through its own button. In a scene without a menu the code is saved and
    // the table reloaded directly, which is the part that labels react to.
    if (MainMenuManager* menu = MainMenuManager::instance.get()) {
        menu->ClickToSelectLanguage("Japanese");
    } else {
        prefs.writeText(keys::kLanguage, "jp");
        GameMultiLang::Instance->LoadLanguage();
    }
    ASSERT_EQ(GameMultiLang::loadedLanguage(), "jp");
    // Guards the test itself: labels follow with a delay, so right after the switch some must
    // still be behind. If none were, the check half a second later would pass without proving
    // anything.
    EXPECT_FALSE(behind().empty()) << "nothing was translated to begin with";
    h.run(0.5);
    for (const std::string& label : behind()) ADD_FAILURE() << label;
    // A panel opened after the switch is current the moment it shows.
    if (Controller* c = Controller::instance.get()) {
        // No frame runs between opening the panel and the check, so its labels have to refresh as
        // they are shown.
        c->OnButtonClick("Pause");
        for (const std::string& label : behind()) ADD_FAILURE() << "after pausing: " << label;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, LanguageSwitchInTheGame,
                         ::testing::Values(SwitchCase{"Menu", "MainMenu"}, SwitchCase{"Play", "GamePlay"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the drop-down tests, this goes through the game's real entry scene and shipped Vietnamese
// table. The reload is never asked for here; loading index 0 has to bring it about.
TEST(LanguageRestart, TheEntrySceneLoadedAgainSpeaksTheSavedLanguage) {
    // What a language drop-down does: save the code, then load build index 0.
    test::HarnessOptions o;
    o.scenes = gameScenes();
    o.onStart = registerGameAssets;
    test::Harness h(std::move(o));
    h.frames(2);
    ASSERT_EQ(GameMultiLang::loadedLanguage(), "en");
    h.runtime().prefs().writeText(keys::kLanguage, "vi");
    h.runtime().scenes().load(0);
    h.frames(2);
    EXPECT_EQ(GameMultiLang::loadedLanguage(), "vi");
}

}  // namespace
}  // namespace spin
