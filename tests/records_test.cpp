// The per-level record stores of both modes, run in a headless engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/InputEvent.hpp"
#include "engine/prefs/SqlitePreferences.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/persistence/DataPersistance.hpp"
#include "game/persistence/DataPersistanceCountDown.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/SceneList.hpp"
#include "platform/SceneObject.hpp"
#include "tests/support/Harness.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

// Scene 0 carries both stores and the main menu component; scene 1 is empty. Both stores
// sit on one root object.
class RecordsTest : public ::testing::Test {
public:
    // Builds scene 0; its first frame waits for a frame.
    void startEngine() {
        test::HarnessOptions options;
        options.scenes.push_back({"Menu", [](Scene&, Runtime& rt) {
                                      SceneObject* stores = rt.create("Records");
                                      stores->add<DataPersistance>();
                                      stores->add<DataPersistanceCountDown>();
                                      rt.create("MainMenu")->add<MainMenuManager>();
                                  }});
        options.scenes.push_back({"Other", [](Scene&, Runtime&) {}});
        harness_ = std::make_unique<test::Harness>(std::move(options));
    }

    void loadScene(int index) {
        harness_->engine().scenes().load(index);
        harness_->frame();  // the load is carried out at the end of this frame
        harness_->frame();  // the new scene's first frame
    }

    Preferences& prefs() { return harness_->runtime().prefs(); }

    int errorCount() const {
        int n = 0;
        for (const auto& line : harness_->log()) n += line.rfind("error: ", 0) == 0;
        return n;
    }

    // Every live store of type T in the loaded scenes, copies included.
    template <class T>
    int countLive() {
        int n = 0;
        for (Scene* s : harness_->engine().loadedScenes())
            for (auto& root : s->roots()) {
                std::vector<T*> found;
                root->getAllInChildren<T>(found, true);
                n += static_cast<int>(found.size());
            }
        return n;
    }

    std::string prefsFile() const { return harness_->dataFolder() + "/preferences.sqlite3"; }

    std::unique_ptr<test::Harness> harness_;
};

struct Mode {
    const char* name;
    std::function<LevelRecordStore*()> store;
    std::string_view prefix;
    std::string_view otherPrefix;
};

const std::vector<Mode>& modes() {
    static const std::vector<Mode> all = {
        {"normal", [] { return DataPersistance::instance.get(); }, keys::kNormalModeRecordPrefix,
         keys::kTimeModeRecordPrefix},
        {"time", [] { return DataPersistanceCountDown::instance.get(); }, keys::kTimeModeRecordPrefix,
         keys::kNormalModeRecordPrefix},
    };
    return all;
}

TEST_F(RecordsTest, SaveDataKeepsTheBestResultAndFlushesIt) {
    startEngine();
    harness_->frame();
    for (const Mode& mode : modes()) {
        SCOPED_TRACE(mode.name);
        LevelRecordStore* store = mode.store();
        ASSERT_NE(store, nullptr);
        const std::string key = std::string(mode.prefix) + "4";  // the record of level 5

        EXPECT_EQ(store->LoadData(4), 0) << "a level never saved";
        struct Step {
            int32_t save;
            int32_t expected;
        };
        for (Step step : {Step{2, 2}, Step{1, 2}, Step{3, 3}, Step{0, 3}}) {
            store->SaveData(4, step.save);
            EXPECT_EQ(store->LoadData(4), step.expected) << "after SaveData(4, " << step.save << ")";
            // Flushed at once, not at the end of the frame: a second store on the file sees it.
            Log quiet;
            quiet.setEcho(false);
            SqlitePreferences reader(prefsFile(), quiet);
            EXPECT_EQ(reader.readInt(key, -1), step.expected) << "after SaveData(4, " << step.save << ")";
        }

        // A skip with many gems collected stores more than three, unchanged.
        store->SaveData(11, 7);
        EXPECT_EQ(prefs().readInt(std::string(mode.prefix) + "11"), 7);
        // Level 1 is index 0: the key ends in the digit 0, without padding or sign.
        store->SaveData(0, 1);
        EXPECT_TRUE(prefs().exists(std::string(mode.prefix) + "0"));
    }
    EXPECT_EQ(errorCount(), 0);
}

TEST_F(RecordsTest, TheModesNeverTouchEachOthersKeys) {
    startEngine();
    harness_->frame();
    for (const Mode& mode : modes()) {
        SCOPED_TRACE(mode.name);
        prefs().remove(std::string(mode.prefix) + "2");
        prefs().writeInt(std::string(mode.otherPrefix) + "2", 3);
        LevelRecordStore* store = mode.store();
        EXPECT_EQ(store->LoadData(2), 0);
        store->SaveData(2, 1);
        EXPECT_EQ(store->LoadData(2), 1);
        EXPECT_EQ(prefs().readInt(std::string(mode.otherPrefix) + "2"), 3);

        // Only records count: the menu's first frame writes its first-run defaults.
        std::vector<std::string> written;
        prefs().forEach([&](const Preferences::Entry& e) {
            if (e.key.starts_with(mode.prefix) || e.key.starts_with(mode.otherPrefix))
                written.push_back(e.key);
        });
        EXPECT_EQ(written.size(), 2u);
    }
}

TEST_F(RecordsTest, ABadIndexIsLoggedAndChangesNothing) {
    startEngine();
    harness_->frame();
    for (const Mode& mode : modes()) {
        SCOPED_TRACE(mode.name);
        const int before = errorCount();
        mode.store()->SaveData(-1, 3);
        EXPECT_EQ(mode.store()->LoadData(-1), 0);
        EXPECT_EQ(errorCount() - before, 2);
        int keys = 0;
        prefs().forEach([&](const Preferences::Entry& e) {
            if (e.key.starts_with(mode.prefix) || e.key.starts_with(mode.otherPrefix)) ++keys;
        });
        EXPECT_EQ(keys, 0);
    }
}

TEST_F(RecordsTest, TheFirstStoresOutliveSceneChangesAndLaterCopiesRemoveThemselves) {
    startEngine();
    harness_->frame();
    DataPersistance* normal = DataPersistance::instance.get();
    DataPersistanceCountDown* timed = DataPersistanceCountDown::instance.get();
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(timed, nullptr);

    loadScene(1);
    EXPECT_EQ(DataPersistance::instance.get(), normal) << "kept across the scene change";
    EXPECT_EQ(DataPersistanceCountDown::instance.get(), timed);
    EXPECT_EQ(MainMenuManager::instance.get(), nullptr) << "the menu lives for its scene only";

    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        loadScene(0);  // the menu scene again brings a copy of each store
        EXPECT_EQ(DataPersistance::instance.get(), normal);
        EXPECT_EQ(DataPersistanceCountDown::instance.get(), timed);
        EXPECT_EQ(countLive<DataPersistance>(), 1);
        EXPECT_EQ(countLive<DataPersistanceCountDown>(), 1);
        EXPECT_EQ(harness_->engine().persistentScene().roots().size(), 1u)
            << "only the first stores are kept";
        MainMenuManager* menu = MainMenuManager::instance.get();
        ASSERT_NE(menu, nullptr) << "a new menu takes the place of the destroyed one";
    }
}

// The clean-up in the game's own scene list: the stores start with the menu, whose component
// they ask; the entry scene before it has none. `lockAllStages` is the menu's scene setting.
TEST(LegacySaveFiles, GoWhenTheMenuOpensWithStagesLocked) {
    struct Case {
        const char* name;
        bool lock;
        const char* firstScene;  // opened after the entry scene
        bool deleted;
    };
    const Case cases[] = {
        {"MenuLocked", true, "MainMenu", true},
        {"MenuNotLocked", false, "MainMenu", false},
        // A play scene opened straight: its stores start where no menu exists, and a later
        // menu finds them started.
        {"PlayFirstLocked", true, "GamePlay", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        test::HarnessOptions options;
        options.scenes = gameScenes();
        options.onStart = registerGameAssets;
        for (SceneEntry& entry : options.scenes) {
            if (entry.name != "MainMenu") continue;
            entry.build = [build = entry.build, lock = k.lock](Scene& scene, Runtime& rt) {
                build(scene, rt);
                std::vector<MainMenuManager*> menus;
                for (auto& root : scene.roots()) root->getAllInChildren<MainMenuManager>(menus, true);
                ASSERT_EQ(menus.size(), 1u);
                menus.front()->lockAllStages = lock;
            };
        }
        test::Harness h(std::move(options));
        const std::string normalFile = h.dataFolder() + std::string(keys::kLegacyNormalModeSaveFile);
        const std::string timeFile = h.dataFolder() + std::string(keys::kLegacyTimeModeSaveFile);
        std::ofstream(normalFile) << "old";
        std::ofstream(timeFile) << "old";
        // A later run: the terms are accepted, so the entry scene goes on to the menu.
        h.runtime().prefs().writeInt(keys::kIsFirstTimeGameOpened, 1);
        h.runtime().prefs().writeInt(keys::kCurrentLevel, 1);

        h.frames(2);  // the entry scene, before its wait is over
        EXPECT_TRUE(fs::exists(normalFile)) << "the entry scene has no menu to ask";
        if (std::string_view(k.firstScene) == "GamePlay") {
            h.runtime().scenes().load("GamePlay");
            h.frames(2);
            ASSERT_EQ(h.runtime().scenes().activeName(), "GamePlay");
            h.runtime().scenes().load("MainMenu");
            h.frames(2);
        } else {
            h.run(5.0);  // the entry scene's wait, then its load of the menu
        }
        h.frames(2);
        ASSERT_EQ(h.runtime().scenes().activeName(), "MainMenu");
        EXPECT_EQ(!fs::exists(normalFile), k.deleted);
        EXPECT_EQ(!fs::exists(timeFile), k.deleted);
    }
}

}  // namespace
}  // namespace spin
