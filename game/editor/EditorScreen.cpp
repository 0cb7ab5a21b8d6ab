/*
 * Turns button commands, keys and pointer events into edits of one StageEditor and lets the screen
 * catch up by revision number. When onFrame sees a new revision it rebuilds the preview and
 * controls, and once that revision has stood for kJudgeDelay it hands the stage to the judge. The
 * judge's callback ignores answers for another revision, then fills the verdict lines. Code that
 * swaps the editor, as open and NewStage do, must cancel the judging and reset the revisions,
 * since a new history counts from the start again. The play scene learns its stage and mode
 * through the preferences.
 */
#include "game/editor/EditorScreen.hpp"

#include <algorithm>
#include <cmath>

#include "game/audio/SoundManager.hpp"
#include "game/editor/PlayerStageList.hpp"
#include "game/frontend/LevelChoice.hpp"
#include "game/localisation/Translate.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/stages/StageLoader.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Screen.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

using editor::Part;
using editor::PartKind;
using editor::Setting;

namespace {

constexpr float kMarkerSpriteRadius = 450.0f;  // the ring sprite the marker is drawn with
constexpr Color kUnreachable{1.0f, 0.35f, 0.35f, 1.0f};
// The stage's reach with the launcher's orbit, which the view keeps whole, and where the tall
// layout puts its centre.
constexpr float kStageView = 440.0f;
// Holds for a screen exactly kCanvasHeight tall; placeStage shifts it by a tenth of any
// difference.
constexpr float kTallStageY = 175.0f;

// The stage as the editor shows it: standing still, so that a part stays where it is placed.
editor::EditorStage standingStill(editor::EditorStage stage) {
    // The stage came by value, so the spins are cleared in a copy: the edited stage keeps them,
    // and the judge and the saved file get them.
    stage.set(Setting::StageSpin, 0.0f);
    for (Part& p : stage.parts) p.spin = 0.0f;
    return stage;
}

// Rounds to the nearest whole percent, so 0.256 reads as 26; the language text has to bring any
// percent sign.
std::string percent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100.0f))); }

// Rounding to tenths before the split lets a carry reach the whole part: 2.96 becomes 30 tenths
// and reads "3.0". labs keeps a minus sign out of the decimals, so -1.5 gives -15 tenths and reads
// "-1.5".
std::string oneDecimal(float v) {
    const long tenths = std::lround(v * 10.0f);
    return std::to_string(tenths / 10) + "." + std::to_string(std::labs(tenths % 10));
}

// A scene without a sound manager leaves the instance empty, and the click is then skipped.
void playClick() {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayBtnSound(sound->clickSound);
}

}  // namespace

// Works from the arguments alone, so it can be called without a screen. The checks run from what
// blocks a stage outright to the finer results, and each early return leaves the later lines with
// empty keys, which refreshVerdict hides.
std::vector<EditorScreen::Line> EditorScreen::verdictText(const StageVerdict& v,
                                                          const editor::EditorStage& stage, bool judging) {
    // Fixed places: 0 the overall answer, 1 normal mode, 2 time mode, 3 three stars, 4 the success
    // rates. The scene's verdict labels follow the same order.
    std::vector<Line> lines(5);
    const int goal = static_cast<int>(stage.get(Setting::GemGoal));
    // What the editor sees itself comes first: it needs no judge.
    if (goal > stage.gems()) {
        lines[0] = {"editor.gemGoalTooHigh", {std::to_string(goal), std::to_string(stage.gems())}};
        return lines;
    }
    // A failure counts once the judging has finished; until then the checks below go on showing
    // what is known.
    if (!v.failure.empty() && v.finished) {
        lines[0] = {"editor.noJudge", {v.failure}};
        return lines;
    }
    if (!v.checked) {
        lines[0] = {"editor.judging", {}};
        return lines;
    }
    // The status has room for one message, so the first problem stands for them all.
    if (!v.problems.empty()) {
        lines[0] = {"editor.refused", {v.problems.front().message}};
        return lines;
    }
    if (!v.unreachable.empty()) {
        lines[0] = {"editor.unreachable", {std::to_string(v.unreachable.size())}};
        return lines;
    }
    const bool won = v.normal.won || v.time.won;
    if (v.finished || (v.normal.known && v.time.known))
        lines[0] = {won ? "editor.winnable" : "editor.notWinnable", {}};
    else
        lines[0] = {judging ? "editor.judging" : "editor.notWinnable", {}};

    if (!v.normal.known)
        lines[1] = {"editor.normalSearching", {}};
    else if (v.normal.won)
        lines[1] = {"editor.normalWon",
                    {std::to_string(v.normal.balls), std::to_string(v.normal.budget),
                     std::to_string(v.normal.stars)}};
    else
        lines[1] = {"editor.normalLost", {std::to_string(v.normal.budget)}};

    if (!v.time.known)
        lines[2] = {"editor.timeSearching", {}};
    else if (v.time.won)
        // The search times its win from the level's first frame, before the clock runs: a
        // win as the clock ran out would otherwise read as a few tenths past the budget.
        lines[2] = {
            "editor.timeWon",
            {oneDecimal(std::min(v.time.seconds, float(v.time.budget))), std::to_string(v.time.budget)}};
    else
        lines[2] = {"editor.timeLost", {std::to_string(v.time.budget)}};

    // There is no "searching" text here: the line stays hidden until the result is known.
    if (v.threeStars.known)
        lines[3] = {v.threeStarsWithBudget() ? "editor.threeStarsYes" : "editor.threeStarsNo",
                    {std::to_string(v.threeStars.par)}};

    // Needs the rates of both kinds of play. If the judging finishes without them, the line stays
    // empty rather than claiming that play goes on.
    if (v.aiming.known && v.tapping.known)
        lines[4] = {"editor.rates",
                    {percent(v.aiming.normal), percent(v.aiming.time), percent(v.tapping.normal)}};
    else if (!v.finished)
        lines[4] = {"editor.ratesPlaying", {}};
    return lines;
}

void EditorScreen::onCreate() {
    // Must exist before the list gets its pointer and before open reads a stage. The screen keeps
    // ownership; the list is handed a plain pointer.
    stages_ = std::make_unique<PlayerStages>(runtime().device().dataFolder(), runtime().log());
    if (PlayerStageList* list = stageList.get()) {
        list->stages = stages_.get();
        // Both callbacks hold a Ref instead of a bare this, so a call that comes after the screen
        // is gone does nothing.
        list->edit = [self = Ref<EditorScreen>(this)](int id) {
            if (EditorScreen* s = self.get()) s->open(id);
        };
        list->play = [self = Ref<EditorScreen>(this)](int id) {
            if (EditorScreen* s = self.get()) s->chooseMode(id);
        };
    }
    // The stage last open in the editor, if it is still there and the editor can show it.
    const int last = runtime().prefs().readInt(keys::kEditorStage, 0);
    if (last > 0) open(last);
    // A request good for one visit: it is cleared as it is read, so the next visit opens without
    // the stage list unless it is asked for again.
    if (runtime().prefs().readInt(keys::kEditorShowsStages, 0) == 1) {
        runtime().prefs().writeInt(keys::kEditorShowsStages, 0);
        if (SceneObject* panel = stagesPanel.get()) panel->setActive(true);
        if (PlayerStageList* list = stageList.get()) list->refresh();
    }
    placeStage();
    // Also records the shown revision, so the first onFrame does not build the same preview a
    // second time.
    refreshView();
}

// Nothing of the current stage is touched until the new one has been read and converted, so a
// failure leaves the editor as it was. A stage with no text fails without a log entry; one that
// cannot be converted is logged with the reason.
void EditorScreen::open(int id) {
    std::string why;
    auto text = stages_->text(id);
    auto stage = text ? editor::fromStageFile(*text, &why) : std::nullopt;
    if (!stage) {
        if (text) runtime().log().error("player stage " + std::to_string(id) + " cannot be edited: " + why);
        // Forgets the stage as the last one open, or every later visit would try it and fail
        // again.
        if (runtime().prefs().readInt(keys::kEditorStage, 0) == id)
            runtime().prefs().writeInt(keys::kEditorStage, 0);
        say("editor.notEditable");
        return;
    }
    // The callback compares revision numbers alone. A late answer about the old stage's revision 0
    // would match revision 0 of the new one, so the old judging has to be cancelled here.
    if (ticket_) runtime().stageJudge().cancel(ticket_);
    editor_ = editor::StageEditor(std::move(*stage));
    slot_ = id;
    // A fresh history starts at revision 0 again: the view and the verdict must follow.
    shownRevision_ = judgedRevision_ = -1;
    // The stage just read matches its file, so a verdict on it may be stored with the slot before
    // any save.
    savedRevision_ = editor_.revision();
    runtime().prefs().writeInt(keys::kEditorStage, id);
    if (SceneObject* panel = stagesPanel.get()) panel->setActive(false);
}

// The choice is written before the load because it is what tells the play scene which stage and
// mode to use.
void EditorScreen::playOwn(int id, bool normalMode) {
    writeOwnStageChoice(runtime().prefs(), id, normalMode, true);
    runtime().scenes().load("GamePlay");
}

void EditorScreen::onDestroy() {
    if (ticket_) runtime().stageJudge().cancel(ticket_);
}

// Fits the stage's full reach, 2 * 440 = 880 units, into the height left over. Wide keeps 160
// units free: a height of 600 gives 440 / 880 = 0.5, and from 1040 up the scale stays at 1. Tall
// keeps 1250 free: a height of 1920 gives 670 / 880, about 0.76, and the cap is 0.86.
void EditorScreen::placeStage() {
    SceneObject* holder = stageHolder.get();
    if (!holder) return;
    // Tall: between the verdict and the tools, a little smaller than in play; wide: the left
    // half of the screen, as large as its height allows.
    const ScreenShape& shape = runtime().screen();
    if (shape.wide()) {
        const float scale = std::min(1.0f, (shape.size.y - 160.0f) / (2.0f * kStageView));
        holder->setLocalPosition({-shape.size.x * 0.23f, 0.0f});
        holder->setLocalScale({scale, scale});
    } else {
        const float scale = std::min(0.86f, (shape.size.y - 1250.0f) / (2.0f * kStageView));
        holder->setLocalPosition({0.0f, kTallStageY + (shape.size.y - kCanvasHeight) * 0.1f});
        holder->setLocalScale({scale, scale});
    }
}

// Placing the stage each frame lets it follow a change of the screen's shape. A new revision sets
// the waiting time back to zero, so edits at 0.0 s and 0.4 s lead to one judging at about 1.0 s.
// Unscaled time keeps the wait independent of the game's time scale.
void EditorScreen::onFrame() {
    placeStage();
    if (editor_.revision() != shownRevision_) {
        refreshView();
        unchangedFor_ = 0.0f;
    }
    unchangedFor_ += runtime().time().unscaledDeltaTime();
    if (judgedRevision_ != editor_.revision() && unchangedFor_ >= kJudgeDelay) judge();
}

// Marks the revision as judged when the judging starts, not when it ends; otherwise onFrame would
// start another one each frame. The old verdict is cleared first so that its lines do not stand
// beside the new stage.
void EditorScreen::judge() {
    judgedRevision_ = editor_.revision();
    verdict_ = {};
    judging_ = true;
    const int revision = judgedRevision_;
    ticket_ = runtime().stageJudge().judge(
        editor::toStageFile(editor_.stage()),
        [self = Ref<EditorScreen>(this), revision](const StageVerdict& v) {
            EditorScreen* s = self.get();
            // An answer for a revision that is no longer the judged one is dropped, as is one that
            // finds the screen gone.
            if (!s || s->judgedRevision_ != revision) return;
            s->verdict_ = v;
            s->judging_ = !v.finished;
            // Stored only when the slot's file holds the very revision judged: saved at revision 3
            // and judged at 5, nothing is written. Each of the three marks is -1 for unknown, 0
            // for no and 1 for yes.
            if (v.finished && s->slot_ > 0 && s->savedRevision_ == revision)
                s->stages_->saveVerdict(
                    s->slot_, {v.normal.known ? int(v.normal.won) : -1, v.time.known ? int(v.time.won) : -1,
                               v.threeStars.known ? int(v.threeStarsWithBudget()) : -1});
            s->refreshVerdict();
        });
    refreshVerdict();
}

// Runs after each answer of the judge and at the end of refreshView, because a rebuilt preview has
// lost its red marks. The red is never taken off here; the next rebuild does that.
void EditorScreen::refreshVerdict() {
    const std::vector<Line> lines = verdictText(verdict_, editor_.stage(), judging_);
    for (size_t i = 0; i < verdictLines.size() && i < lines.size(); ++i) {
        Text* label = verdictLines[i].get();
        if (!label) continue;
        label->object().setActive(!lines[i].key.empty());
        if (!lines[i].key.empty()) translate(*label, lines[i].key, lines[i].args);
    }
    // Targets no ball reaches show in red ("/children/N" is part N).
    SceneObject* root = previewRoot_.get();
    // Part numbers in the verdict fit the preview only if both come from the same revision. After
    // an insertion or removal, number 3 could be another part.
    if (!root || judgedRevision_ != shownRevision_) return;
    for (const std::string& path : verdict_.unreachable) {
        constexpr std::string_view kChildren = "/children/";
        if (!path.starts_with(kChildren)) continue;
        // atoi stops at the first character that is not a digit, so "/children/12/x" gives 12. The
        // bounds check below guards against a number the preview has no child for.
        const int index = std::atoi(path.c_str() + kChildren.size());
        if (index >= 0 && index < root->childCount())
            if (Image* image = root->child(index)->get<Image>()) image->color = kUnreachable;
    }
}

// Builds the preview from scratch out of the same stage file text the game reads, with the spins
// cleared. The shown revision is set first because refreshVerdict, called last, compares it with
// the judged one.
void EditorScreen::refreshView() {
    shownRevision_ = editor_.revision();
    const editor::EditorStage& stage = editor_.stage();
    if (SceneObject* old = previewRoot_.get()) runtime().destroy(old);
    // Cleared at once, so that a missing holder or a failed parse leaves no reference to the
    // preview being destroyed.
    previewRoot_ = nullptr;
    if (SceneObject* holder = stageHolder.get()) {
        std::string error;
        // Problems are the verdict's to tell; the view shows what can be built.
        std::vector<TemplateProblem> quiet;
        // The sink points at a local vector, so it must be set back to null before this block
        // ends. It covers both parsing and instantiating.
        runtime().assets().setProblemSink(&quiet);
        preview_ =
            runtime().assets().parseTemplate(editor::toStageFile(standingStill(stage)), "editor", &error);
        if (preview_) previewRoot_ = runtime().instantiate(*preview_, holder);
        runtime().assets().setProblemSink(nullptr);
        if (SceneObject* root = previewRoot_.get()) root->setLocalPosition({});
    }
    // A field being typed in keeps its text, or a rebuild would wipe out a half-typed name.
    // Setting it without notification keeps this from counting as a rename.
    if (InputField* name = nameField.get(); name && !name->focused()) name->setTextWithoutNotify(stage.name);
    if (Button* b = undoButton.get()) b->interactable = editor_.canUndo();
    if (Button* b = redoButton.get()) b->interactable = editor_.canRedo();
    const Part* picked = editor_.selectedPart();
    if (SceneObject* tools = partTools.get()) tools->setActive(picked != nullptr);
    if (SceneObject* m = marker.get()) {
        m->setActive(picked != nullptr);
        if (picked) {
            // The ring clears the part by 12 units: a reach of 78 gives 90 / 450 = 0.2 of the
            // sprite's size.
            const float scale = (editor::reach(*picked) + 12.0f) / kMarkerSpriteRadius;
            m->setLocalPosition(picked->position);
            m->setLocalScale({scale, scale});
            // Moved last so that siblings added since, such as a new preview, do not cover it.
            m->setAsLastSibling();
        }
    }
    for (size_t i = 0; i < settingValues.size() && i < static_cast<size_t>(Setting::Count); ++i) {
        Text* label = settingValues[i].get();
        if (!label) continue;
        const auto s = static_cast<Setting>(i);
        const editor::SettingInfo& info = editor::settingInfo(s);
        const float v = stage.get(s);
        // Flags read as on or off, whole settings without decimals, the rest with one. The
        // background counts from 0 inside and from 1 on screen, so value 0 shows as "1".
        if (info.flag)
            translate(*label, v != 0.0f ? "editor.on" : "editor.off");
        else if (s == Setting::Background)
            label->setText(std::to_string(static_cast<int>(v) + 1));
        else
            label->setText(info.whole ? std::to_string(static_cast<int>(v)) : oneDecimal(v));
    }
    refreshVerdict();
}

// An empty key hides the label, which is how OnButtonClick clears the previous command's message.
void EditorScreen::say(std::string_view key, const std::vector<std::string>& args) {
    if (Text* label = statusLabel.get()) {
        label->object().setActive(!key.empty());
        if (!key.empty()) translate(*label, key, args);
    }
}

void EditorScreen::thicken(int steps) {
    editor_.thicken(steps);
    // The play scene draws every tube alike: the number is what shows the change.
    if (const Part* p = editor_.selectedPart(); p && p->kind == PartKind::Ring)
        say("editor.thicknessIs", {std::to_string(static_cast<int>(std::lround(p->thickness)))});
}

// The store returns the id it saved under, or 0 on failure. On failure the slot and saved revision
// stay as they were, so no later verdict is stored as if the edit were on file.
bool EditorScreen::save() {
    const int id = stages_->save(slot_, editor::toStageFile(editor_.stage()));
    if (id == 0) {
        say("editor.notSaved");
        return false;
    }
    slot_ = id;
    savedRevision_ = editor_.revision();
    runtime().prefs().writeInt(keys::kEditorStage, id);
    runtime().prefs().flush();
    say("editor.saved");
    return true;
}

void EditorScreen::tryIt() {
    // Played as the game plays any stage: only a stage the checks pass.
    std::vector<TemplateProblem> problems;
    // The parsed result is used only as a yes or no; the play scene loads the stage again from its
    // slot.
    if (!parseStage(runtime(), editor::toStageFile(editor_.stage()), "editor", problems)) {
        say("editor.cannotTry");
        return;
    }
    chooseMode(0);
}

void EditorScreen::chooseMode(int id) {
    playing_ = id;
    if (SceneObject* panel = modePanel.get()) panel->setActive(true);
}

// A listed stage plays straight from its slot. The edited one must be saved first, since play goes
// by slot; if that fails, the editor stays open with the message from save.
void EditorScreen::play(bool normalMode) {
    if (SceneObject* panel = modePanel.get()) panel->setActive(false);
    if (playing_ > 0) return playOwn(playing_, normalMode);
    if (save()) playOwn(slot_, normalMode);
}

void EditorScreen::OnButtonClick(const std::string& command) {
    playClick();
    // Cleared before the command runs, so that a message the command sets itself remains.
    say("");
    // Gives what follows the prefix, "Ring" for "Place:Ring", or nothing if the command starts
    // otherwise.
    auto arg = [&](std::string_view prefix) -> std::optional<std::string> {
        if (!command.starts_with(prefix)) return std::nullopt;
        return command.substr(prefix.size());
    };
    // Four kinds have names of their own, with Post meaning a circle and Outline a polygon. Any
    // other word is taken as a target's tag, so "Place:Diamond" places a target tagged Diamond.
    if (auto kind = arg("Place:")) {
        if (*kind == "Ring")
            editor_.place(PartKind::Ring);
        else if (*kind == "Wall")
            editor_.place(PartKind::Wall);
        else if (*kind == "Post")
            editor_.place(PartKind::Circle);
        else if (*kind == "Outline")
            editor_.place(PartKind::Polygon);
        else
            editor_.place(PartKind::Target, *kind);
        return;
    }
    // The number is the row's place in editor::Setting: "SettingUp:2" steps setting 2 up by one.
    // Numbers outside the enum are ignored, yet the command still counts as handled.
    for (const auto& [prefix, sign] : {std::pair{"SettingDown:", -1}, {"SettingUp:", 1}})
        if (auto row = arg(prefix)) {
            const int i = std::atoi(row->c_str());
            if (i >= 0 && i < static_cast<int>(Setting::Count))
                editor_.stepSetting(static_cast<Setting>(i), sign);
            return;
        }
    if (command == "TurnLeft")
        editor_.turn(1);
    else if (command == "TurnRight")
        editor_.turn(-1);
    else if (command == "Smaller")
        editor_.resize(-1);
    else if (command == "Bigger")
        editor_.resize(1);
    else if (command == "Narrower")
        editor_.widen(-1);
    else if (command == "Wider")
        editor_.widen(1);
    else if (command == "Thinner")
        thicken(-1);
    else if (command == "Thicker")
        thicken(1);
    else if (command == "SpinLeft")
        editor_.spin(1);
    else if (command == "SpinRight")
        editor_.spin(-1);
    else if (command == "Delete")
        editor_.remove();
    else if (command == "Undo")
        editor_.undo();
    else if (command == "Redo")
        editor_.redo();
    else if (command == "Save")
        save();
    else if (command == "TryIt")
        tryIt();
    else if (command == "TryNormal" || command == "TryTime")
        play(command == "TryNormal");
    else if (command == "CloseTry") {
        if (SceneObject* panel = modePanel.get()) panel->setActive(false);
    } else if (command == "Back")
        runtime().scenes().load("MainMenu");
    else if (command == "Settings" || command == "CloseSettings") {
        if (SceneObject* panel = settingsPanel.get()) panel->setActive(command == "Settings");
    } else if (command == "Stages" || command == "CloseStages") {
        if (SceneObject* panel = stagesPanel.get()) panel->setActive(command == "Stages");
        if (PlayerStageList* list = stageList.get(); list && command == "Stages") list->refresh();
    } else if (command == "NewStage") {
        // The same resets as in open, for the same reason. The saved revision becomes -1 as well,
        // because slot 0 has no file a verdict could belong to.
        if (ticket_) runtime().stageJudge().cancel(ticket_);
        editor_ = editor::StageEditor();
        slot_ = 0;
        shownRevision_ = judgedRevision_ = savedRevision_ = -1;
        runtime().prefs().writeInt(keys::kEditorStage, 0);
        if (SceneObject* panel = stagesPanel.get()) panel->setActive(false);
    } else if (PlayerStageList* list = stageList.get()) {
        // Whatever is not recognised above goes to the stage list, so a new editor command must be
        // matched before this branch and must not reuse one of the list's names.
        list->command(command);
    }
}

void EditorScreen::rename(const std::string& name) {
    const size_t first = name.find_first_not_of(" \t");
    if (first == std::string::npos) {
        refreshView();  // the field shows the name kept
        return;
    }
    // Trims spaces and tabs at both ends: "  My stage " has its first letter at 2 and its last at
    // 9, which gives 8 characters. The last position exists because a first one was found.
    editor_.setName(name.substr(first, name.find_last_not_of(" \t") - first + 1));
}

void EditorScreen::pointer(TapArea::Pointer phase, Vec2 canvasPosition) {
    SceneObject* holder = stageHolder.get();
    if (!holder) return;
    // The inverse matrix undoes the holder's shift and scale, giving stage units at any layout.
    // With the holder at (0, 175) and scale 0.5, canvas point (100, 175) becomes (200, 0).
    const Vec2 at = holder->worldMatrix().inverse().apply(canvasPosition);
    switch (phase) {
        case TapArea::Pointer::Press:
            editor_.select(editor_.partAt(at));
            // A press on an empty spot picks nothing, and the moves that follow are then ignored.
            // The flag also keeps beginDrag and endDrag in pairs.
            dragging_ = editor_.selectedPart() != nullptr;
            if (dragging_) editor_.beginDrag();
            break;
        case TapArea::Pointer::Move:
            if (dragging_) editor_.dragTo(at);
            break;
        case TapArea::Pointer::Release:
        case TapArea::Pointer::Cancel:
            if (dragging_) editor_.endDrag();
            dragging_ = false;
            break;
    }
}

void EditorScreen::key(Key key) {
    switch (key) {
        case Key::Left:
            return editor_.nudge(1, 0);
        case Key::Right:
            return editor_.nudge(-1, 0);
        case Key::Up:
            return editor_.nudge(0, 1);
        case Key::Down:
            return editor_.nudge(0, -1);
        case Key::PageUp:
            return editor_.turn(1);
        case Key::PageDown:
            return editor_.turn(-1);
        case Key::Undo:
            return void(editor_.undo());
        case Key::Redo:
            return void(editor_.redo());
        case Key::Delete:
        case Key::Backspace:
            return editor_.remove();
        case Key::Tab: {
            const int n = static_cast<int>(editor_.stage().parts.size());
            // Wraps round: with three parts, the one after number 2 is number 0. The check on n
            // avoids a division by zero on an empty stage.
            if (n > 0) editor_.select((editor_.selected() + 1) % n);
            return;
        }
        case Key::Escape:
            // The topmost panel first, then the editor itself.
            if (PlayerStageList* list = stageList.get(); list && list->closeQuestion()) return;
            // Each press closes one panel. The mode chooser comes first because it can open over
            // the stage list.
            for (const Ref<SceneObject>& ref : {modePanel, settingsPanel, stagesPanel})
                if (SceneObject* panel = ref.get(); panel && panel->activeSelf())
                    return panel->setActive(false);
            return OnButtonClick("Back");
        default:
            return;
    }
}

}  // namespace spin
