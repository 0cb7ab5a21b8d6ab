// The stage editor, reached with "Create" on the main menu:
//
//   top bar       back, the stage's name, undo, redo
//   verdict       what the judge found of the stage as it stands, a line each
//   stage         the stage as the game will play it, standing still; press to pick a part,
//                 drag to move it
//   part tools    turn, spin, size, band and thickness of the picked part (shown while one is)
//   place rows    a button for each kind of part and target, and delete
//   bottom bar    the settings panel, the player's stages, save, try it (in the mode the
//                 player then chooses)
//
// On a wide screen the stage takes the left half and the rest the right.
#include "game/scenes/editor/EditorScene.hpp"

#include "game/ads/BannerRoom.hpp"
#include "game/editor/EditorScreen.hpp"
#include "game/editor/PlayerStageList.hpp"
#include "game/scenes/SharedServices.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/UiBuilder.hpp"
#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/TapArea.hpp"

namespace spin {

namespace {

using namespace ui;

constexpr Vec2 kStageSide{0.27f, 0.5f};
constexpr Vec2 kToolSide{0.73f, 0.5f};
constexpr int kMaxStageName = 24;

struct Tool {
    const char* name;
    const char* caption;
    const char* command;
    const char* sprite = nullptr;  // the row's own when none
};

// A row of equal buttons across `width`, centred on `y` of `parent`, their captions shrinking
// together.
void buttonRow(UiBuilder& ui, SceneObject* parent, std::initializer_list<Tool> tools, float y, float width,
               const char* sprite) {
    const float n = static_cast<float>(tools.size());
    const float step = width / n;
    std::vector<Text*> captions;
    float x = -width * 0.5f + step * 0.5f;
    for (const Tool& t : tools) {
        Button* b = ui.captionButton(t.name, parent, {kCentre, {x, y}, {step - 12.0f, 100.0f}},
                                     t.sprite ? t.sprite : sprite, t.caption, t.command);
        if (SceneObject* caption = b->object().findChild("Caption"))
            if (Text* text = caption->get<Text>()) captions.push_back(text);
        x += step;
    }
    ui.sameType(*parent, captions);
}

void buildVerdict(UiBuilder& ui, SceneObject& canvas, EditorScreen& e) {
    SceneObject* box = ui.box("Verdict", &canvas, {kTop, {0, -270}, {1020, 260}});
    ui.shaped(*box, {kToolSide, {0, 640}, {1020, 260}});
    Image* back = ui.image("Back", box, {kCentre, {}, {1020, 260}}, "Panel");
    back->preserveAspect = false;
    back->color = theme::kHudPill;
    for (int i = 0; i < 5; ++i) {
        Text* line =
            ui.words("Line" + std::to_string(i), box,
                     {kTop,
                      {
                          0,
                          -30.0f - 46.0f * i,
                      },
                      {980, 44}},
                     "editor.judging",
                     {theme::kSmall, i == 0 ? theme::kGold : theme::kText, i == 0, HorizontalAlign::Left});
        e.verdictLines.emplace_back(line);
    }
}

void buildSettings(UiBuilder& ui, SceneObject& canvas, EditorScreen& e) {
    SceneObject* panel = ui.fill("SettingsPanel", &canvas);
    ui.tint("Dim", panel, theme::kDim, true);
    SceneObject* frame = ui.box("Frame", panel, {kCentre, {}, {1000, 1500}});
    Image* back = ui.image("Back", frame, {kCentre, {}, {1000, 1500}}, "DialogFrame", true);
    back->preserveAspect = false;
    ui.words("Title", frame, {kTop, {0, -80}, {800, 90}}, "editor.settings",
             {theme::kHeading, theme::kText, true});
    std::vector<Text*> labels;
    for (int i = 0; i < static_cast<int>(editor::Setting::Count); ++i) {
        const editor::SettingInfo& info = editor::settingInfo(static_cast<editor::Setting>(i));
        const float y = -190.0f - 94.0f * static_cast<float>(i);
        SceneObject* row = ui.box("Row" + std::to_string(i), frame, {kTop, {0, y}, {920, 88}});
        labels.push_back(ui.words("Label", row, {kLeft, {250, 0}, {500, 80}}, info.label,
                                  {theme::kSmall, theme::kText, false, HorizontalAlign::Left}));
        ui.captionButton("Down", row, {kRight, {-330, 0}, {110, 80}}, "ButtonBlue", "editor.less",
                         "SettingDown:" + std::to_string(i));
        e.settingValues.emplace_back(
            ui.label("Value", row, {kRight, {-200, 0}, {150, 80}}, "", {theme::kBody, theme::kGold, true}));
        ui.captionButton("Up", row, {kRight, {-70, 0}, {110, 80}}, "ButtonBlue", "editor.more",
                         "SettingUp:" + std::to_string(i));
    }
    ui.sameType(*frame, labels);
    ui.captionButton("Close", frame, {kBottom, {0, 90}, {420, 120}}, "ButtonGreen", "common.close",
                     "CloseSettings");
    panel->setActive(false);
    e.settingsPanel = panel;
}

void buildStageList(UiBuilder& ui, SceneObject& canvas, EditorScreen& e) {
    SceneObject* panel = ui.fill("StagesPanel", &canvas);
    ui.tint("Dim", panel, theme::kDim, true);
    SceneObject* frame = ui.box("Frame", panel, {kCentre, {}, {1000, 1560}});
    Image* back = ui.image("Back", frame, {kCentre, {}, {1000, 1560}}, "DialogFrame", true);
    back->preserveAspect = false;
    ui.words("Title", frame, {kTop, {0, -80}, {800, 90}}, "editor.myStages",
             {theme::kHeading, theme::kText, true});
    auto* list = panel->add<PlayerStageList>();
    list->rows = ui.box("Rows", frame, {kTop, {0, -620}, {900, 900}});
    ui.captionButton("Prev", frame, {kTop, {-300, -1120}, {200, 90}}, "ButtonBlue", "editor.less",
                     "StagesPrev");
    list->pageLabel =
        ui.label("Page", frame, {kTop, {0, -1120}, {300, 80}}, "1 / 1", {theme::kBody, theme::kText, true});
    ui.captionButton("Next", frame, {kTop, {300, -1120}, {200, 90}}, "ButtonBlue", "editor.more",
                     "StagesNext");
    // A file to bring in, or the folder to send a stage out to.
    Image* field = ui.image("PathField", frame, {kTop, {-120, -1235}, {660, 100}}, "TextField", true);
    field->preserveAspect = false;
    auto* input = field->object().add<InputField>();
    input->fontSize = theme::kSmall;
    input->textColor = theme::kText;
    input->padding = 30.0f;
    input->placeholder = "~/stage.json";
    list->pathField = input;
    ui.captionButton("Import", frame, {kTop, {340, -1235}, {220, 100}}, "ButtonGreen", "editor.import",
                     "StageImport");
    list->message = ui.words("Message", frame, {kTop, {0, -1325}, {900, 70}}, "editor.imported",
                             {theme::kSmall, theme::kGoldLight, true});
    list->message->object().setActive(false);
    std::vector<Text*> captions;
    for (Button* b : {ui.captionButton("New", frame, {kBottom, {-230, 90}, {400, 110}}, "ButtonOrange",
                                       "editor.newStage", "NewStage"),
                      ui.captionButton("Close", frame, {kBottom, {230, 90}, {400, 110}}, "ButtonGreen",
                                       "common.close", "CloseStages")})
        if (SceneObject* caption = b->object().findChild("Caption")) captions.push_back(caption->get<Text>());
    ui.sameType(*frame, captions);
    panel->setActive(false);
    e.stagesPanel = panel;
    e.stageList = list;
}

// A question over everything else, with its answers in a row (and, given `close`, a way out
// below them): hidden until a command shows it.
SceneObject* buildQuestion(UiBuilder& ui, SceneObject& canvas, const char* name, const char* question,
                           std::initializer_list<Tool> answers, const char* close, Text** questionLabel) {
    SceneObject* panel = ui.fill(name, &canvas);
    ui.tint("Dim", panel, theme::kDim, true);
    const float height = close ? 560.0f : 440.0f;
    SceneObject* frame = ui.box("Frame", panel, {kCentre, {}, {940, height}});
    Image* back = ui.image("Back", frame, {kCentre, {}, {940, height}}, "DialogFrame", true);
    back->preserveAspect = false;
    Text* words = ui.words("Question", frame, {kTop, {0, -130}, {820, 150}}, question,
                           {theme::kBody, theme::kText, true});
    if (questionLabel) *questionLabel = words;
    SceneObject* row = ui.box("Answers", frame, {kTop, {0, -300}, {860, 120}});
    buttonRow(ui, row, answers, 0, 860, "ButtonGreen");
    if (close)
        ui.captionButton("Close", frame, {kBottom, {0, 90}, {420, 110}}, "ButtonBlue", "common.close", close);
    panel->setActive(false);
    return panel;
}

}  // namespace

void buildEditorScene(Scene& scene, Runtime& rt) {
    placeSharedServices(rt);
    UiBuilder ui(rt);

    SceneObject* backdrop = ui.canvas("Backdrop");
    ui.backdrop("Background", backdrop, "Background2");

    // The world: the stage and a faint guide along the launcher's orbit.
    SceneObject* world = rt.create("World");
    SceneObject* holder = rt.create("StageHolder", world);
    SceneObject* orbit = rt.create("Orbit", holder);
    constexpr float kOrbitSpriteRadius = 450.0f;
    const float guide = 470.0f / kOrbitSpriteRadius;
    orbit->setLocalScale({guide, guide});
    Image* orbitImage = orbit->add<Image>();
    orbitImage->sprite = rt.assets().sprite("Ring450");
    orbitImage->color = Color{1.0f, 1.0f, 1.0f, 0.14f};

    // The advert banner keeps its strip at the bottom, as on every other screen.
    SceneObject* screen = ui.canvas("Canvas");
    SceneObject* canvas = BannerRoom::under(*screen);
    auto* e = canvas->add<EditorScreen>();
    e->stageHolder = holder;
    SceneObject* marker = rt.create("Marker", holder);
    Image* markerImage = marker->add<Image>();
    markerImage->sprite = rt.assets().sprite("Ring450");
    markerImage->color = Color{theme::kGold.r, theme::kGold.g, theme::kGold.b, 0.9f};
    marker->setActive(false);
    e->marker = marker;

    // Presses on the stage, under every button.
    SceneObject* touch = ui.fill("StageTouch", canvas);
    auto* area = touch->add<TapArea>();
    area->onPointer = [screen = Ref<EditorScreen>(e)](TapArea::Pointer phase, Vec2 at) {
        if (EditorScreen* s = screen.get()) s->pointer(phase, at);
    };

    // Top bar.
    SceneObject* top = ui.box("TopBar", canvas, {kTop, {0, -80}, {1040, 120}});
    ui.button("BackBtn", top, {kLeft, {70, 0}, {120, 120}}, "IconBack", "Back");
    // The stage's name, the name its file and its row in the player's stages carry.
    Image* nameBack = ui.image("StageName", top, {kCentre, {-70, 0}, {400, 96}}, "TextField", true);
    nameBack->preserveAspect = false;
    auto* name = nameBack->object().add<InputField>();
    name->characterLimit = kMaxStageName;
    name->fontSize = theme::kBody;
    name->textColor = theme::kText;
    name->padding = 24.0f;
    name->horizontalAlign = HorizontalAlign::Center;
    name->onEndEdit.push_back([screen = Ref<EditorScreen>(e)](const std::string& text) {
        if (EditorScreen* s = screen.get()) s->rename(text);
    });
    e->nameField = name;
    e->undoButton = ui.captionButton("UndoBtn", top, {kRight, {-290, 0}, {200, 100}}, "ButtonBlue",
                                     "editor.undo", "Undo");
    e->redoButton =
        ui.captionButton("RedoBtn", top, {kRight, {-90, 0}, {200, 100}}, "ButtonBlue", "editor.redo", "Redo");
    ui.sameType(*top, {e->undoButton.get(), e->redoButton.get()});

    buildVerdict(ui, *canvas, *e);

    // Tools: the picked part's, the place rows and the bottom bar, one block at the bottom.
    SceneObject* tools = ui.box("Tools", canvas, {kBottom, {0, 375}, {1060, 750}});
    ui.shaped(*tools, {kToolSide, {0, -205}, {1060, 750}});
    SceneObject* partTools = ui.box("PartTools", tools, {kTop, {0, -165}, {1060, 330}});
    // Each of the picked part's measures with a pair of arrows, as the settings have them.
    struct Measure {
        const char* name;
        const char* label;
        const char* less;
        const char* more;
    };
    const Measure measures[] = {{"Turn", "editor.turn", "TurnRight", "TurnLeft"},
                                {"Spin", "editor.spin", "SpinRight", "SpinLeft"},
                                {"Size", "editor.size", "Smaller", "Bigger"},
                                {"Band", "editor.band", "Narrower", "Wider"},
                                {"Thickness", "editor.thickness", "Thinner", "Thicker"}};
    std::vector<Text*> measureLabels;
    for (int i = 0; i < static_cast<int>(std::size(measures)); ++i) {
        const Vec2 centre{-265.0f + 530.0f * static_cast<float>(i % 2),
                          110.0f - 110.0f * static_cast<float>(i / 2)};
        SceneObject* group = ui.box(measures[i].name, partTools, {kCentre, centre, {520, 100}});
        measureLabels.push_back(ui.words("Label", group, {kLeft, {140, 0}, {270, 80}}, measures[i].label,
                                         {theme::kBody, theme::kText, true, HorizontalAlign::Left}));
        ui.captionButton("Less", group, {kRight, {-190, 0}, {110, 96}}, "ButtonPink", "editor.less",
                         measures[i].less);
        ui.captionButton("More", group, {kRight, {-65, 0}, {110, 96}}, "ButtonPink", "editor.more",
                         measures[i].more);
    }
    ui.sameType(*partTools, measureLabels);
    e->partTools = partTools;
    SceneObject* place = ui.box("Place", tools, {kCentre, {0, -85}, {1060, 230}});
    buttonRow(ui, place,
              {{"PlaceRing", "editor.ring", "Place:Ring"},
               {"PlaceWall", "editor.wall", "Place:Wall"},
               {"PlacePost", "editor.post", "Place:Post"},
               {"PlaceOutline", "editor.outline", "Place:Outline"},
               {"DeleteBtn", "editor.delete", "Delete"}},
              52, 1060, "ButtonOrange");
    // The targets by their own pictures: the player knows them from the play scene.
    const char* targets[] = {"GreenPoint", "Diamond",    "OrangePoint",
                             "OrangeGem",  "BlackPoint", "DestroyBall"};
    for (int i = 0; i < 6; ++i)
        ui.button(std::string("Place") + targets[i], place,
                  {kCentre, {-450.0f + 180.0f * i, -62}, {104, 104}}, targets[i],
                  std::string("Place:") + targets[i]);
    SceneObject* bottom = ui.box("BottomBar", tools, {kBottom, {0, 70}, {1060, 120}});
    buttonRow(ui, bottom,
              {{"SettingsBtn", "editor.settings", "Settings"},
               {"StagesBtn", "editor.myStages", "Stages"},
               {"SaveBtn", "editor.save", "Save"},
               {"TryItBtn", "editor.tryIt", "TryIt"}},
              0, 1060, "ButtonGreen");
    e->statusLabel = ui.words("Status", tools, {kBottom, {0, 155}, {1000, 48}}, "editor.saved",
                              {theme::kSmall, theme::kGoldLight, true});
    e->statusLabel->object().setActive(false);

    buildSettings(ui, *canvas, *e);
    buildStageList(ui, *canvas, *e);
    // Over the player's stages too: a stage there is played the same way.
    e->modePanel = buildQuestion(
        ui, *canvas, "ModePanel", "editor.tryWhich",
        {{"TryNormal", "editor.tryNormal", "TryNormal"}, {"TryTime", "editor.tryTime", "TryTime"}},
        "CloseTry", nullptr);
    Text* deleteQuestion = nullptr;
    e->stageList->deletePanel =
        buildQuestion(ui, *canvas, "DeletePanel", "editor.deleteAsk",
                      {{"DeleteYes", "editor.listDelete", "StageDeleteYes", "ButtonPink"},
                       {"DeleteNo", "editor.deleteKeep", "StageDeleteNo", "ButtonBlue"}},
                      nullptr, &deleteQuestion);
    e->stageList->deleteQuestion = deleteQuestion;

    scene.setDispatcher([screen = Ref<EditorScreen>(e)](const std::string& name) {
        if (EditorScreen* s = screen.get()) s->OnButtonClick(name);
    });
    scene.setKeyHandler([screen = Ref<EditorScreen>(e)](Key key) {
        if (EditorScreen* s = screen.get()) s->key(key);
    });
}

}  // namespace spin
