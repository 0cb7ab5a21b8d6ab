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
#include "platform/SceneObject.hpp"
#include "tests/support/Harness.hpp"

namespace spin {
namespace {

namespace fs = std::filesystem;

// Scene 0 carries both stores and, unless withMenu is off, the main menu component; scene 1
// is empty. Both stores sit on one root object, as the menu scene's author places them.
class RecordsTest : public ::testing::Test {
public:
    // Builds scene 0; its first frame (and so the legacy clean-up) waits for a frame.
    void startEngine() {
        test::HarnessOptions options;
        options.scenes.push_back({"Menu", [this](Scene&, Runtime& rt) {
                                      SceneObject* stores = rt.create("Records");
                                      stores->add<DataPersistance>();
                                      stores->add<DataPersistanceCountDown>();
                                      if (withMenu) {
                                          auto* menu = rt.create("MainMenu")->add<MainMenuManager>();
                                          menu->lockAllStages = lockAllStages;
                                      }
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

    bool withMenu = true;
    bool lockAllStages = false;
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

TEST_F(RecordsTest, TheLegacySaveFilesGoOnlyWhenStagesAreLocked) {
    struct Case {
        const char* name;
        bool withMenu;
        bool lock;
        bool deleted;
    };
    const Case cases[] = {
        {"locked", true, true, true},
        {"not locked", true, false, false},
        {"no menu", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness_.reset();
        withMenu = c.withMenu;
        lockAllStages = c.lock;
        startEngine();
        const std::string folder = harness_->dataFolder();
        const std::string normalFile = folder + std::string(keys::kLegacyNormalModeSaveFile);
        const std::string timeFile = folder + std::string(keys::kLegacyTimeModeSaveFile);
        std::ofstream(normalFile) << "old";
        std::ofstream(timeFile) << "old";
        harness_->frames(2);
        EXPECT_EQ(!fs::exists(normalFile), c.deleted);
        EXPECT_EQ(!fs::exists(timeFile), c.deleted);
    }
}

}  // namespace
}  // namespace spin
