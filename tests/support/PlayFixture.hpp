#pragma once
// The shipped play scene for rule tests: the game's own scene list, templates and assets,
// with the test's stages in an asset folder that is searched before the built one, as the
// game's --assets folder is. The engine starts on the entry scene, as the game does.
//
//   PlayFixture f({{3, test::fixtureStage("rules/Contact")}});
//   f.open(3);                      // the keys the level grid writes, then the play scene
//   f.c().ShootBall();
//
// A stage the test does not write is the campaign's own: tests that need a missing one ask
// for a number past the campaign.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/ads/ADManager.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/gameplay/Controller.hpp"
#include "game/gameplay/ShootBall.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/physics/Body.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/Harness.hpp"

namespace spin::test {

// ---- Stage files ---------------------------------------------------------------------

// The text of a stage file under tests/fixtures, by its path there without ".json"
// ("rules/Contact", "flight/Straight").
std::string fixtureStage(std::string_view name);
// The same stage with some of its MazeScript settings set: JSON members without the braces,
// as in R"("TotalNumberOfMoves": 3, "enableSpeedIncrement": true)".
std::string withSettings(const std::string& stage, const std::string& members);

// ---- The play scene ------------------------------------------------------------------

struct PlayOptions {
    // What the menu's first frame writes into MaxLevels of both record stores; 0 leaves it
    // unset, as for a play scene opened straight from the command line.
    int maxLevels = 20;
    // A change to the shipped play scene, as its author could make it: applied to the
    // controller right after the scene is built, before anything in it is created.
    std::function<void(Controller&)> authored;
};

class PlayFixture {
public:
    explicit PlayFixture(std::map<int, std::string> stages, PlayOptions options = {});
    ~PlayFixture();
    PlayFixture(const PlayFixture&) = delete;
    PlayFixture& operator=(const PlayFixture&) = delete;

    Harness& h() { return *harness_; }
    Runtime& rt() { return harness_->runtime(); }
    Preferences& prefs() { return rt().prefs(); }
    // The open play scene's controller (a failure when none is open).
    Controller& c();
    const std::string& activeScene() { return rt().scenes().activeName(); }
    // A sprite of the game's catalogue, by name.
    Sprite sprite(std::string_view name) { return rt().assets().sprite(name); }
    // The stage centre in the world: the launcher orbits it and balls fly towards it.
    Vec2 centre() { return c().point->position(); }

    // Writes what the level grid writes, opens the play scene and runs its first frame.
    void open(int stageNum, bool normalMode = true, bool tutorial = false);

    // A ball as a shot makes it, placed `at` from the stage centre, after its first frame;
    // held where it is unless it may fly, so that it touches only what the test says.
    ShootBall& ball(Vec2 at = {0, -800}, bool flies = false);
    // Delivers one contact of the ball with a stage object, as the physics step would: not
    // while either side is being destroyed.
    static void touch(ShootBall& ball, SceneObject& other);

    // A stage part by name.
    SceneObject& part(const std::string& name);
    static SceneObject* findBelow(SceneObject* root, const std::string& name);
    static int shownChildren(const Ref<SceneObject>& o);
    static bool shown(const Ref<SceneObject>& o) { return o && o->activeSelf(); }
    template <class T>
    static std::string text(const Ref<T>& label) {
        return label ? label->text() : "<missing>";
    }
    // Live copies of a template of that name anywhere in the loaded scenes.
    int copies(const std::string& name);
    // Log lines that contain the piece.
    int logged(std::string_view piece) const;
    // Plays of a sound file ("shoot.wav") so far.
    size_t plays(std::string_view file) { return h().audio().plays(file).size(); }
    SoundManager& sound() { return *SoundManager::instance.get(); }
    // The play scene's own advert manager.
    ADManager& ads();

private:
    PlayOptions options_;
    TempFolder stages_;
    std::unique_ptr<Harness> harness_;
};

}  // namespace spin::test
