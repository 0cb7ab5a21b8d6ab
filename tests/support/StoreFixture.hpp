#pragma once
// A fixture for tests of the SQLite preference store against real files: a fresh folder per
// test, the store's complaints collected, and the means to tamper with the file as another
// program, a fuzzer or a bad disk would.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferences.hpp"
#include "platform/Log.hpp"

namespace spin::test {

class StoreFixture {
public:
    StoreFixture() {
        dir_ = std::filesystem::temp_directory_path() /
               ("spin-prefs-" + std::to_string(::getpid()) + "-" + testName());
        std::filesystem::remove_all(dir_);
        file_ = (dir_ / "nested" / "prefs.db").string();
        log_.setEcho(false);
        log_.addListener([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) problems_.emplace_back(line);
        });
    }
    ~StoreFixture() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::unique_ptr<SqlitePreferences> open() { return std::make_unique<SqlitePreferences>(file_, log_); }
    std::string folder() const { return std::filesystem::path(file_).parent_path().string(); }

    // The files that a store was moved to, without their logs.
    std::vector<std::string> asideFiles() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (auto& e : std::filesystem::directory_iterator(folder(), ec)) {
            const std::string name = e.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                out.push_back(e.path().string());
        }
        return out;
    }

    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void writeFile(const std::string& path, std::string_view bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
    }

    // Runs SQL on the store file behind the store's back, as another program would.
    void rawSql(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        char* err = nullptr;
        int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
        std::string msg = err ? err : "";
        sqlite3_free(err);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << msg;
    }

    // A store of `count` rows "key0000", "key0001", ...: even ones hold their number, odd
    // ones a text. Closed again, so that everything is in the main file.
    void fillStore(int count) {
        auto prefs = open();
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0)
                prefs->writeInt(rowKey(i), i);
            else
                prefs->writeText(rowKey(i), rowText(i));
        }
    }
    static std::string rowKey(int i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "key%04d", i);
        return buf;
    }
    static std::string rowText(int i) { return "value of row " + std::to_string(i); }
    // How many of the rows of fillStore() the store holds with their right values; any row
    // with a wrong value fails the test.
    static int rowsKept(const SqlitePreferences& prefs, int count) {
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            const std::string key = rowKey(i);
            if (!prefs.exists(key)) continue;
            ++kept;
            if (i % 2 == 0)
                EXPECT_EQ(prefs.readInt(key, -1), i) << key;
            else
                EXPECT_EQ(prefs.readText(key, "?"), rowText(i)) << key;
        }
        return kept;
    }

    std::filesystem::path dir_;
    std::string file_;
    Log log_;
    std::vector<std::string> problems_;

private:
    static std::string testName() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '-';
        return name;
    }
};

}  // namespace spin::test
