#pragma once
// The player's own stages on a grid of their own, in the editor's "My stages" panel: a row a
// stage with its name, what the judge last said of it and its best stars in each mode, and
// its commands; a page at a time. Below the rows a path field for bringing a file in
// (StageImport.hpp) and for the folder a stage is sent out to.
//
// Commands (the editor's dispatcher hands them here):
//   StageEdit:<id> StagePlay:<id> StageExport:<id> StageImport StagesPrev StagesNext
//   StageDelete:<id>   asks first: StageDeleteYes deletes it, StageDeleteNo keeps it
#include <functional>
#include <string>

#include "game/editor/PlayerStages.hpp"
#include "platform/Component.hpp"

namespace spin {

class InputField;
class Text;

class PlayerStageList final : public Component {
public:
    static constexpr int kRowsAPage = 6;

    Ref<SceneObject> rows;  // the rows are made under it
    Ref<InputField> pathField;
    Ref<Text> message;
    Ref<Text> pageLabel;
    Ref<SceneObject> deletePanel;  // the question before a stage is deleted
    Ref<Text> deleteQuestion;
    PlayerStages* stages = nullptr;  // the editor's
    // The editor opens a stage given by id, and plays one.
    std::function<void(int id)> edit;
    std::function<void(int id)> play;

    // False when the command is none of the list's.
    bool command(const std::string& command);
    void refresh();
    // Closes the question before a delete, keeping the stage; false when none was open.
    bool closeQuestion();

    // A file name for a stage sent out: its name's letters, digits, '-' and '_', or the id.
    static std::string exportName(const std::string& stageName, int id);

private:
    void exportStage(int id);
    void importStage();
    void askDelete(int id);
    void say(std::string_view key, std::vector<std::string> args = {});

    int page_ = 0;
    int deleting_ = 0;  // the stage the open question is about
};

}  // namespace spin
