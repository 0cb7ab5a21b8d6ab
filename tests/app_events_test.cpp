// The app-activation event: reported once the social layer has started, recorded as a JSON
// line with its UTC time in the data folder's event log, and nowhere else.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "engine/social/LocalEventLog.hpp"
#include "game/ads/AppEventsManager.hpp"
#include "tests/support/Harness.hpp"

namespace spin {
namespace {

std::vector<std::string> lines(const std::string& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

test::HarnessOptions entryWithAppEvents(const std::string& dataFolder = {}) {
    test::HarnessOptions o;
    o.dataFolder = dataFolder;
    o.scenes = {{"Entry", [](Scene&, Runtime& rt) { rt.create("AppEvents")->add<AppEventsManager>(); }}};
    return o;
}

TEST(AppEvents, TheActivationIsRecordedAsOneJsonLineOnceTheLayerHasStarted) {
    test::Harness h(entryWithAppEvents());
    const std::string log = h.dataFolder() + "/" + std::string(LocalEventLog::kFileName);
    h.frame();  // the first frame starts the layer; its completion comes with the next frame
    EXPECT_TRUE(lines(log).empty()) << "nothing before the start has completed";
    h.frame();
    const auto recorded = lines(log);
    ASSERT_EQ(recorded.size(), 1u);
    const auto event = nlohmann::json::parse(recorded[0]);
    EXPECT_EQ(event.size(), 2u) << "the event's name and time, nothing else: " << recorded[0];
    EXPECT_EQ(event.value("event", ""), "activate_app");
    const std::string time = event.value("time", "");
    EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << time;
    EXPECT_EQ(time.substr(0, 4), LocalEventLog::utcTimestamp(std::chrono::system_clock::now()).substr(0, 4));

    // The scene again: the layer has started, so the activation is recorded at once.
    h.runtime().scenes().load("Entry");
    h.frame();
    h.frame();  // the new scene's first frame
    EXPECT_EQ(lines(log).size(), 2u);
    EXPECT_FALSE(h.logContains("failed to initialise"));
}

TEST(AppEvents, ALogThatCannotBeWrittenIsReportedAndNothingIsRecorded) {
    test::TempFolder data;
    const std::string log = data.path() + "/" + std::string(LocalEventLog::kFileName);
    std::filesystem::create_directories(log);  // a folder where the file should be
    test::Harness h(entryWithAppEvents(data.path()));
    h.frames(3);
    EXPECT_FALSE(h.runtime().social().isInitialized());
    EXPECT_TRUE(
        h.logContains("error: the social layer failed to initialise; the app activation is not reported"));
    EXPECT_TRUE(std::filesystem::is_directory(log));
}

TEST(AppEvents, TimesAreWrittenInUtcToTheMillisecond) {
    using namespace std::chrono;
    const struct {
        int64_t millis;
        const char* text;
    } cases[] = {{0, "1970-01-01T00:00:00.000Z"},
                 {1714555812345, "2024-05-01T09:30:12.345Z"},
                 {951782400999, "2000-02-29T00:00:00.999Z"}};
    for (const auto& c : cases)
        EXPECT_EQ(LocalEventLog::utcTimestamp(system_clock::time_point(milliseconds(c.millis))), c.text);
}

}  // namespace
}  // namespace spin
