#pragma once
// The editor scene's component: it holds the stage being built (StageEditor), shows it as
// the game will play it (standing still), takes the commands of its buttons, the pointer on
// the stage and the keys, and keeps the judge's verdict on the stage as it stands.
//
// Commands (OnButtonClick):
//   Place:<kind>         Ring Wall Post Outline, or a target's tag (GreenPoint, Diamond, ...)
//   TurnLeft TurnRight Smaller Bigger Narrower Wider Thinner Thicker SpinLeft SpinRight Delete
//   Undo Redo Save TryIt Back Settings CloseSettings Stages CloseStages NewStage
//   TryNormal TryTime CloseTry   the mode chooser that TryIt and a listed stage's play open
//   and the commands of the player's stage list (PlayerStageList.hpp)
//   SettingDown:<n> SettingUp:<n>   a row of the settings panel (editor::Setting)
//
// Pointer on the stage: a press picks the part under it (or none), a drag moves the picked
// part on the snapping grid, one step of the history a drag. Keys: Left and Right move the
// picked part round the centre, Up and Down out and in, PageUp/PageDown turn it, Delete
// removes it, Tab picks the next, Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, Escape closes
// the topmost panel or goes back.
//
// The verdict: once the stage has stood unchanged for kJudgeDelay (real time), the judge
// gets it; every change drops the judging under way.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/editor/PlayerStages.hpp"
#include "game/editor/StageEditor.hpp"
#include "platform/Component.hpp"
#include "platform/Keys.hpp"
#include "platform/StageJudge.hpp"
#include "platform/Template.hpp"
#include "platform/ui/TapArea.hpp"

namespace spin {

class Text;
class Button;
class Image;
class PlayerStageList;
class InputField;

class EditorScreen final : public Component {
public:
    static constexpr float kJudgeDelay = 0.6f;

    // Scene references.
    Ref<SceneObject> stageHolder;  // at the stage's centre, in the world
    Ref<SceneObject> marker;       // the ring round the picked part
    Ref<InputField> nameField;
    Ref<Text> statusLabel;  // what the last command did (saved, refused)
    std::vector<Ref<Text>> verdictLines;
    Ref<Button> undoButton, redoButton;
    Ref<SceneObject> partTools;  // shown while a part is picked
    Ref<SceneObject> settingsPanel;
    Ref<SceneObject> stagesPanel;
    Ref<SceneObject> modePanel;  // which mode "Try it" (or a listed stage's play) plays
    Ref<PlayerStageList> stageList;
    std::vector<Ref<Text>> settingValues;  // one a row, in editor::Setting order

    void OnButtonClick(const std::string& command);
    void pointer(TapArea::Pointer phase, Vec2 canvasPosition);
    void key(Key key);
    // A name typed for the stage; a blank one keeps the name it has.
    void rename(const std::string& name);

    const editor::StageEditor& editor() const { return editor_; }
    const StageVerdict& verdict() const { return verdict_; }
    int slot() const { return slot_; }

    // What the verdict lines say, as language keys with their arguments.
    struct Line {
        std::string key;
        std::vector<std::string> args;
    };
    static std::vector<Line> verdictText(const StageVerdict& v, const editor::EditorStage& stage,
                                         bool judging);

protected:
    void onCreate() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void placeStage();
    void refreshView();
    void refreshVerdict();
    void judge();
    bool save();
    void tryIt();
    // Asks which mode to play in; `id` 0 is the stage being edited, saved first.
    void chooseMode(int id);
    void play(bool normalMode);
    void say(std::string_view key, const std::vector<std::string>& args = {});
    void thicken(int steps);
    void open(int id);
    void playOwn(int id, bool normalMode);

    editor::StageEditor editor_;
    std::unique_ptr<PlayerStages> stages_;
    int slot_ = 0;
    int shownRevision_ = -1;
    int judgedRevision_ = -1;
    int savedRevision_ = -1;
    float unchangedFor_ = 0.0f;
    StageJudge::Ticket ticket_ = 0;
    StageVerdict verdict_;
    bool judging_ = false;
    std::unique_ptr<Template> preview_;
    Ref<SceneObject> previewRoot_;
    bool dragging_ = false;
    int playing_ = 0;  // what the mode chooser plays, as chooseMode has it
};

}  // namespace spin
