/*
 * Writes the test's stages into a temporary asset folder, starts the shipped scenes over it, and
 * gives tests handles into the running play scene. The constructor only prepares the engine;
 * open() then writes the preferences, loads the scene and runs the controller's first frame, so
 * c(), ball() and part() need it first. Stage text can pass from fixtureStage() through
 * withSettings() into the constructor's map.
 */
#include "tests/support/PlayFixture.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/core/EngineAccess.hpp"
#include "game/ads/house/HouseNetwork.hpp"
#include "game/scenes/SceneList.hpp"
#include "platform/physics/Contact.hpp"

namespace spin::test {

namespace fs = std::filesystem;

std::string fixtureStage(std::string_view name) {
    const fs::path file = fs::path(SPIN_SOURCE_DIR) / "tests/fixtures" / (std::string(name) + ".json");
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << "no fixture stage " << file;
    return text.str();
}

// Parses both texts and merges the members into the MazeScript component: a key already there is
// overwritten, a new one is added. Malformed JSON throws. A stage without a MazeScript keeps its
// settings as they were.
std::string withSettings(const std::string& stage, const std::string& members) {
    nlohmann::json root = nlohmann::json::parse(stage);
    const nlohmann::json settings = nlohmann::json::parse("{" + members + "}");
    for (auto& component : root["components"])
        if (component["type"] == "MazeScript") component.update(settings);
    return root.dump(2);
}

namespace {

// The shipped scene list, with the play scene's builder followed by the test's change.
SceneList scenesWith(const std::function<void(Controller&)>& authored) {
    SceneList scenes = gameScenes();
    if (!authored) return scenes;
    for (SceneEntry& entry : scenes) {
        if (entry.name != "GamePlay") continue;
        // The capture copies the shipped builder before the assignment replaces entry.build;
        // calling entry.build from inside would recurse. A failed ASSERT_EQ returns from the
        // lambda, so the test's change is not applied.
        entry.build = [build = entry.build, authored](Scene& scene, Runtime& rt) {
            build(scene, rt);
            std::vector<Controller*> found;
            for (auto& root : scene.roots()) root->getAllInChildren<Controller>(found, true);
            ASSERT_EQ(found.size(), 1u) << "the play scene has one controller";
            authored(*found.front());
        };
    }
    return scenes;
}

int count(SceneObject* root, const std::string& name) {
    if (!root) return 0;
    // Adds 1 for a live object of that name, else 0. Children are still visited under an object
    // that does not count.
    int n = root->alive() && root->name() == name;
    for (auto& ch : root->children()) n += count(ch.get(), name);
    return n;
}

}  // namespace

PlayFixture::PlayFixture(std::map<int, std::string> stages, PlayOptions options)
    : options_(std::move(options)) {
    // The flags live for the process; every test starts a fresh run.
    MainMenuManager::DestroySplash = false;
    MainMenuManager::normalModeHomePressed = false;
    MainMenuManager::timeModeHomePressed = false;

    fs::create_directories(fs::path(stages_.path()) / "Stages");
    // Key 3 becomes Stages/Stage3.json.
    for (auto& [n, json] : stages)
        std::ofstream(fs::path(stages_.path()) / "Stages" / ("Stage" + std::to_string(n) + ".json")) << json;

    HarnessOptions o;
    o.scenes = scenesWith(options_.authored);
    o.assetOverlays = {stages_.path()};
    o.onStart = registerGameAssets;
    o.adNetwork = HouseNetwork::factory(HouseSettings{});
    // Declared after stages_, so the engine is destroyed before the folder it reads from.
    harness_ = std::make_unique<Harness>(std::move(o));
    // As the menu's first run leaves it: sound on.
    prefs().writeInt(keys::kSound, 1);
}

PlayFixture::~PlayFixture() = default;

Controller& PlayFixture::c() {
    Controller* c = Controller::instance.get();
    if (!c) ADD_FAILURE() << "no play scene is open";
    return *c;
}

void PlayFixture::open(int stageNum, bool normalMode, bool tutorial) {
    prefs().writeInt(keys::kTutorial, tutorial ? 1 : 0);
    prefs().writeInt(keys::kCurrentLevel, stageNum);
    prefs().writeInt(keys::kNormalMode, normalMode ? 1 : 0);
    rt().scenes().load("GamePlay");
    h().frame();  // the load is carried out at the end of this frame
    // Between the two frames the record stores can already be reached but the controller has not
    // had its first frame, so it meets the limit from its start. A store that is absent is
    // skipped.
    if (options_.maxLevels > 0) {
        if (auto* normal = DataPersistance::instance.get()) normal->MaxLevels = options_.maxLevels;
        if (auto* timed = DataPersistanceCountDown::instance.get()) timed->MaxLevels = options_.maxLevels;
    }
    h().frame();  // the controller's first frame
}

// The offset is added to the stage parent's position: with the parent at (0, 100), the default (0,
// -800) puts the ball at (0, -700). Velocity is cleared after the frame, so that one set during
// that frame is wiped too.
ShootBall& PlayFixture::ball(Vec2 at, bool flies) {
    SceneObject* b =
        rt().instantiate(c().Ball, c().StageParent.get(), c().StageParent->position() + at, 0.0f);
    h().frame();
    if (!flies) b->get<Body>()->setVelocity({});
    return *b->get<ShootBall>();
}

void PlayFixture::touch(ShootBall& ball, SceneObject& other) {
    if (ball.object().isBeingDestroyed() || other.isBeingDestroyed()) return;
    // Only the other object is filled in; the contact's remaining fields keep their defaults.
    Contact k;
    k.other = &other;
    EngineAccess::callContact(ball, k);
}

SceneObject& PlayFixture::part(const std::string& name) {
    SceneObject* found = findBelow(c().stage(), name);
    if (!found) ADD_FAILURE() << "no stage part " << name;
    return *found;
}

// Depth first, the root itself included, so of several parts with one name the first in child
// order wins. A dying match is passed over, though its children are still searched.
SceneObject* PlayFixture::findBelow(SceneObject* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->name() == name && root->alive()) return root;
    for (auto& ch : root->children())
        if (SceneObject* f = findBelow(ch.get(), name)) return f;
    return nullptr;
}

int PlayFixture::shownChildren(const Ref<SceneObject>& o) {
    int n = 0;
    // A null reference ends the loop at once and gives 0. activeSelf() is the child's own switch,
    // so children count even under a hidden parent.
    for (int i = 0; o && i < o->childCount(); ++i) n += o->child(i)->activeSelf();
    return n;
}

int PlayFixture::copies(const std::string& name) {
    int n = 0;
    for (Scene* s : h().engine().loadedScenes())
        for (auto& r : s->roots()) n += count(r.get(), name);
    return n;
}

// Counts lines, not occurrences: a line holding the piece twice adds 1.
int PlayFixture::logged(std::string_view piece) const {
    int n = 0;
    for (auto& l : harness_->log()) n += l.find(piece) != std::string::npos;
    return n;
}

ADManager& PlayFixture::ads() {
    ADManager* ads = ADManager::Instance();
    if (!ads) ADD_FAILURE() << "no advert manager";
    return *ads;
}

}  // namespace spin::test
