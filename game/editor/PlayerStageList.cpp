/*
 * Shows the player's stages a page at a time and carries out the commands that its own buttons
 * send back. Each button's command ends in the stage's id, and command() takes that id out again,
 * hands editing and playing to the callbacks and does the rest here. The rows are not updated in
 * place: refresh() destroys and rebuilds them, so a change to the store or to the page number has
 * to be followed by it. Deleting takes two commands, with the id kept in deleting_ between the
 * question and the answer.
 */
#include "game/editor/PlayerStageList.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/editor/EditorStage.hpp"
#include "game/editor/StageImport.hpp"
#include "game/localisation/Translate.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/UiBuilder.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace fs = std::filesystem;

namespace spin {

namespace {

using namespace ui;

// Limits the stage's part of the name; a number such as "-2" and the ".json" ending come on top.
constexpr size_t kMaxExportName = 40;

// What the judge last said, as the row's mark.
const char* verdictKey(const SavedVerdict& v) {
    // Being winnable in one mode is enough. A value of 1 is a yes and 0 a no; anything else means
    // that there is no answer yet.
    if (v.normal == 1 || v.time == 1)
        return v.threeStars == 1 ? "editor.listThreeStars" : "editor.listWinnable";
    // Takes a no in both modes. With normal at 0 and time at -1 the stage still counts as not
    // judged.
    if (v.normal == 0 && v.time == 0) return "editor.listNotWinnable";
    return "editor.listNotJudged";
}

// "StageEdit:12" gives 12. Text with no number after the prefix makes atoi return 0, which is no
// valid id, so the command is treated as not matching.
std::optional<int> idAfter(const std::string& command, std::string_view prefix) {
    if (!command.starts_with(prefix)) return std::nullopt;
    const int id = std::atoi(command.c_str() + prefix.size());
    return id > 0 ? std::optional<int>(id) : std::nullopt;
}

}  // namespace

// "../My Ring 5" becomes "MyRing5": with dots and separators gone, the result is always a single
// name inside the chosen folder. Letters outside ASCII are dropped too, so a name made only of
// those falls back to "stage" and the id.
std::string PlayerStageList::exportName(const std::string& stageName, int id) {
    std::string name;
    for (char c : stageName)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_')
            if (name.size() < kMaxExportName) name += c;
    return name.empty() ? "stage" + std::to_string(id) : name;
}

// An empty key hides the message line instead of translating anything, which is how an old message
// is cleared.
void PlayerStageList::say(std::string_view key, std::vector<std::string> args) {
    if (Text* label = message.get()) {
        label->object().setActive(!key.empty());
        if (!key.empty()) translate(*label, key, std::move(args));
    }
}

void PlayerStageList::refresh() {
    SceneObject* holder = rows.get();
    if (!holder || !stages) return;
    // Goes from the last child to the first, so that the indexes still to come stay right even if
    // a destroyed child leaves the list at once.
    for (int i = holder->childCount() - 1; i >= 0; --i) runtime().destroy(holder->child(i));
    const std::vector<int> ids = stages->ids();
    // Rounds up: 13 stages at 6 a page give (13 + 5) / 6 = 3 pages. An empty list still counts as
    // one page, which keeps the clamp below valid.
    const int pages = std::max(1, (static_cast<int>(ids.size()) + kRowsAPage - 1) / kRowsAPage);
    // The one place where the page is bounded. Callers may step past either end, and deleting the
    // only stage on the last page moves the view back one.
    page_ = std::clamp(page_, 0, pages - 1);
    if (Text* label = pageLabel.get())
        label->setText(std::to_string(page_ + 1) + " / " + std::to_string(pages));
    UiBuilder ui(runtime());
    Preferences& prefs = runtime().prefs();
    if (ids.empty())
        ui.words("Empty", holder, {kTop, {0, -60}, {880, 80}}, "editor.listEmpty",
                 {theme::kBody, theme::kTextSecondary});
    for (int i = 0; i < kRowsAPage; ++i) {
        // On the second page (page_ 1) the third row shows the stage at 1 * 6 + 2 = 8 in the list.
        const size_t at = static_cast<size_t>(page_ * kRowsAPage + i);
        if (at >= ids.size()) break;
        const int id = ids[at];
        const std::string n = std::to_string(id);
        // Rows are 140 high and 150 apart, which leaves a gap of 10; the third one sits at -60 -
        // 300 = -360.
        SceneObject* row =
            ui.box("Stage" + n, holder, {kTop, {0, -60.0f - 150.0f * static_cast<float>(i)}, {900, 140}});
        Image* back = ui.image("Back", row, {kCentre, {}, {900, 140}}, "Panel");
        back->preserveAspect = false;
        back->color = theme::kHudPill;
        // A stage whose file cannot be read, or that has no name, still gets its row, under
        // "stage" and its id.
        const auto text = stages->text(id);
        const std::string name = text ? editor::stageName(*text) : std::string();
        ui.label("Name", row, {kTopLeft, {200, -38}, {360, 56}}, name.empty() ? "stage" + n : name,
                 {theme::kBody, theme::kText, true, HorizontalAlign::Left});
        ui.words("Verdict", row, {kBottomLeft, {200, 36}, {360, 48}}, verdictKey(stages->verdict(id)),
                 {theme::kSmall, theme::kTextSecondary, false, HorizontalAlign::Left});
        // The best stars of each mode, kept apart from the campaign's.
        const int normal = prefs.readInt(std::string(keys::kPlayerStageNormalStarsPrefix) + n, 0);
        const int time = prefs.readInt(std::string(keys::kPlayerStageTimeStarsPrefix) + n, 0);
        ui.image("NormalStar", row, {kLeft, {410, 0}, {56, 56}}, normal > 0 ? "StarEarned" : "StarUnearned");
        ui.label("NormalStars", row, {kLeft, {455, 0}, {40, 56}}, std::to_string(normal),
                 {theme::kBody, theme::kGold, true});
        ui.image("TimeStar", row, {kLeft, {505, 0}, {56, 56}}, "IconTimeMode");
        ui.label("TimeStars", row, {kLeft, {550, 0}, {40, 56}}, std::to_string(time),
                 {theme::kBody, theme::kGold, true});
        // Each prefix must match the one command() looks for, since the button sends the prefix
        // with the id appended.
        struct Command {
            const char* name;
            const char* caption;
            const char* prefix;
            const char* sprite;
        } commands[] = {{"Edit", "editor.listEdit", "StageEdit:", "ButtonBlue"},
                        {"Play", "editor.listPlay", "StagePlay:", "ButtonGreen"},
                        {"Export", "editor.listExport", "StageExport:", "ButtonBlue"},
                        {"Delete", "editor.listDelete", "StageDelete:", "ButtonPink"}};
        std::vector<Text*> captions;
        for (int c = 0; c < 4; ++c) {
            // Two by two: Edit and Play above at x -210 and -70, Export and Delete below them.
            const Vec2 place{-210.0f + 140.0f * static_cast<float>(c % 2), c < 2 ? 32.0f : -32.0f};
            Button* b = ui.captionButton(commands[c].name, row, {kRight, place, {132, 60}},
                                         commands[c].sprite, commands[c].caption, commands[c].prefix + n);
            if (SceneObject* caption = b->object().findChild("Caption"))
                if (Text* t = caption->get<Text>()) captions.push_back(t);
        }
        ui.sameType(*row, captions);
    }
}

// A recognised command counts as handled even if nothing comes of it, for example when no callback
// is set. The colon in "StageDelete:" keeps the two answers to the question from being taken for a
// new request.
bool PlayerStageList::command(const std::string& command) {
    if (auto id = idAfter(command, "StageEdit:")) {
        if (edit) edit(*id);
    } else if (auto id = idAfter(command, "StagePlay:")) {
        if (play) play(*id);
    } else if (auto id = idAfter(command, "StageExport:")) {
        exportStage(*id);
    } else if (auto id = idAfter(command, "StageDelete:")) {
        askDelete(*id);
    } else if (command == "StageDeleteYes") {
        // A stage is gone for good once deleted: only the one the question named goes.
        if (stages && deleting_ > 0) stages->remove(deleting_);
        // Has to come after the removal, because it resets deleting_. A second StageDeleteYes then
        // finds 0 and deletes nothing.
        closeQuestion();
        say("");
        refresh();
    } else if (command == "StageDeleteNo") {
        closeQuestion();
    } else if (command == "StageImport") {
        importStage();
    } else if (command == "StagesPrev" || command == "StagesNext") {
        // May leave the range for a moment; refresh() brings it back.
        page_ += command == "StagesNext" ? 1 : -1;
        refresh();
    } else {
        return false;
    }
    return true;
}

// The id is stored here because the Yes command carries none. Nothing is asked about a stage that
// cannot be read.
void PlayerStageList::askDelete(int id) {
    auto text = stages ? stages->text(id) : std::nullopt;
    if (!text) return;
    const std::string name = editor::stageName(*text);
    deleting_ = id;
    if (Text* question = deleteQuestion.get())
        translate(*question, "editor.deleteAsk", {name.empty() ? "stage" + std::to_string(id) : name});
    if (SceneObject* panel = deletePanel.get()) panel->setActive(true);
}

// Forgets the id in any case, even with no panel to close; the result only tells whether a visible
// question was put away.
bool PlayerStageList::closeQuestion() {
    deleting_ = 0;
    SceneObject* panel = deletePanel.get();
    if (!panel || !panel->activeSelf()) return false;
    panel->setActive(false);
    return true;
}

void PlayerStageList::importStage() {
    InputField* field = pathField.get();
    if (!field || !stages || field->text().empty()) return say("editor.listNeedsPath");
    std::string why;
    // The qualifier is needed because the member function of the same name hides the free one. A
    // result of 0 means refused, with the reason in `why`, which goes to the log as well as to the
    // player.
    if (spin::importStage(runtime(), *stages, field->text(), &why) == 0) {
        runtime().log().error(why);
        return say("editor.importRefused", {why});
    }
    say("editor.imported");
    // Far beyond any real page, so that the clamp in refresh() picks the last one without the
    // count being known here.
    page_ = 1 << 20;  // the last page, where the new stage is
    refresh();
}

void PlayerStageList::exportStage(int id) {
    InputField* field = pathField.get();
    if (!field || !stages) return;
    auto text = stages->text(id);
    if (!text) return say("editor.notSaved");
    // Into the folder the field names (the folder of the file it names, the home folder when
    // it is empty), under a name made of the stage's own, never over a file that is there.
    std::string folder = field->text();
    if (folder.empty())
        if (const char* home = std::getenv("HOME")) folder = home;
    std::error_code ec;
    // Drops one level only: "/tmp/a.json" leads to "/tmp". If that is no folder either, the export
    // is refused, as no folder is created here.
    if (!folder.empty() && !fs::is_directory(folder, ec)) folder = fs::path(folder).parent_path().string();
    if (folder.empty() || !fs::is_directory(folder, ec)) return say("editor.listNeedsFolder");
    const std::string base = exportName(editor::stageName(*text), id);
    fs::path out = fs::path(folder) / (base + ".json");
    // With Ring.json already there it tries Ring-2.json, then Ring-3.json.
    for (int n = 2; fs::exists(out, ec) && n < 1000; ++n)
        out = fs::path(folder) / (base + "-" + std::to_string(n) + ".json");
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << *text;
    // One check covers opening, writing and flushing, since a stream that failed earlier stays
    // failed. The flush matters because a full disk may show only when the buffer is written out.
    if (!file.flush()) {
        runtime().log().error("cannot write " + out.string());
        return say("editor.notSaved");
    }
    runtime().log().info("player stage " + std::to_string(id) + " sent out to " + out.string());
    say("editor.exported", {out.string()});
}

}  // namespace spin
