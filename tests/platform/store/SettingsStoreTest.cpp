#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsStore.h"
#include "support/TempDir.h"

namespace yt {
namespace {

using test::TempDir;

// Reads one value with a separate SQLite connection, as another process would.
std::string readWithSqlite(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out = "<absent>";
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

TEST(SettingsStore, ValuesSurviveAReopenAndAbsentIntegersReadZero) {
    TempDir dir;
    Log log;
    LogCapture capture(log);
    const auto file = dir / "settings.db";
    {
        SettingsStore store(file, log);
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.getInt("SL"), 0);
        EXPECT_FALSE(store.hasKey("SL"));
        store.setInt("SL", 6);
        store.setInt("currency", -40);
        store.setFloat("volume", 0.75f);
        store.setString("Sledge 3", "Sledge 3");
        store.setString("quote'; DROP TABLE settings; --", "x");
        store.setInt("gone", 1);
        store.deleteKey("gone");
    }
    SettingsStore again(file, log);
    EXPECT_EQ(again.getInt("SL"), 6);
    EXPECT_EQ(again.getInt("currency"), -40);
    EXPECT_FLOAT_EQ(again.getFloat("volume"), 0.75f);
    EXPECT_EQ(again.getString("Sledge 3"), "Sledge 3");
    EXPECT_EQ(again.getString("quote'; DROP TABLE settings; --"), "x");
    EXPECT_FALSE(again.hasKey("gone"));
    // A value of another type reads as the default.
    EXPECT_EQ(again.getInt("Sledge 3", 9), 9);
    EXPECT_EQ(again.getString("SL", "none"), "none");
    EXPECT_TRUE(capture.errors().empty());
}

TEST(SettingsStore, EachWriteIsCommittedBeforeItReturns) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    SettingsStore store(file, log);
    store.setInt("RacingLevel", 3);
    EXPECT_EQ(readWithSqlite(file, "RacingLevel"), "3");
    store.setInt("RacingLevel", 4);
    EXPECT_EQ(readWithSqlite(file, "RacingLevel"), "4");
}

// The observer hears of a change before it is written and once it is on disk;
// a read by another connection at that moment already sees it.
TEST(SettingsStore, TheWriteObserverHearsOfEachChangeBeforeAndOnceCommitted) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    SettingsStore store(file, log);
    std::vector<std::string> heard;
    std::vector<std::string> onDiskWhenCommitted;
    store.setWriteObserver([&](std::string_view key, const SettingsStore::Stored* value, bool committed) {
        std::string v = "deleted";
        if (value) v = std::visit([](const auto& x) { return fmt::format("{}", x); }, *value);
        heard.push_back(fmt::format("{} {} {}", committed ? "wrote" : "writing", key, v));
        if (committed) onDiskWhenCommitted.push_back(readWithSqlite(file, std::string(key)));
    });
    store.setInt("SL", 4);
    store.setString("name", "Holly");
    store.deleteKey("SL");
    EXPECT_THAT(heard, ::testing::ElementsAre("writing SL 4", "wrote SL 4", "writing name Holly", "wrote name Holly",
                                              "writing SL deleted", "wrote SL deleted"));
    EXPECT_THAT(onDiskWhenCommitted, ::testing::ElementsAre("4", "Holly", "<absent>"));
}

TEST(SettingsStore, ADamagedFileIsMovedAsideWithOneErrorLineAndTheStoreStartsEmpty) {
    TempDir dir;
    Log log;
    LogCapture capture(log);
    const auto file = dir / "settings.db";
    {
        std::ofstream junk(file, std::ios::binary);
        junk << std::string(4096, '\x5a');
    }
    SettingsStore store(file, log);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("is damaged"), std::string::npos);
    EXPECT_NE(capture.errors()[0].find("settings.db.damaged-1"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db.damaged-1"));
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.getInt("SL"), 0);
    store.setInt("SL", 2);
    EXPECT_EQ(readWithSqlite(file, "SL"), "2");
}

TEST(SettingsStore, AValidDatabaseWithCorruptPagesIsCaughtByTheCheck) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    {
        SettingsStore store(file, log);
        for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    {
        // Keep the header intact, scribble over the pages behind it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4096 + 100);
        const std::string noise(8192, '\x7f');
        f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    LogCapture capture(log);
    SettingsStore store(file, log);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("is damaged"), std::string::npos);
    EXPECT_FALSE(store.hasKey("key1"));
    EXPECT_TRUE(store.persistent());
}

TEST(SettingsStore, SomethingThatIsNotAFileAtThePathIsMovedAside) {
    TempDir dir;
    Log log;
    LogCapture capture(log);
    std::filesystem::create_directory(dir / "settings.db");
    SettingsStore store(dir / "settings.db", log);
    EXPECT_EQ(capture.errors().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.db.damaged-1"));
    EXPECT_TRUE(store.persistent());
}

TEST(SettingsStore, AFolderThatCannotBeMadeGivesAClearErrorAndTheStoreWorksForTheRun) {
    TempDir dir;
    Log log;
    LogCapture capture(log);
    { std::ofstream(dir / "notafolder") << "x"; }
    SettingsStore store(dir / "notafolder" / "yuletide" / "settings.db", log);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("cannot create the folder"), std::string::npos);
    EXPECT_FALSE(store.persistent());
    store.setInt("currency", 150);
    EXPECT_EQ(store.getInt("currency"), 150);
}

TEST(SettingsStore, AReadOnlyFolderKeepsTheSavedValuesReadableAndReportsOnce) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through folder permissions";
    TempDir dir;
    Log log;
    const auto folder = dir / "data";
    {
        SettingsStore store(folder / "settings.db", log);
        store.setInt("SL", 4);
    }
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::permissions(folder / "settings.db", std::filesystem::perms::owner_read);
    LogCapture capture(log);
    SettingsStore store(folder / "settings.db", log);
    EXPECT_EQ(capture.errors().size(), 1u);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.getInt("SL"), 4);
    store.setInt("SL", 5);
    EXPECT_EQ(store.getInt("SL"), 5);
    EXPECT_EQ(capture.errors().size(), 1u);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST(SettingsStore, IntegersBeyondThirtyTwoBitsWrittenByHandReadAsAbsentWithAnErrorLine) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    { SettingsStore store(file, log); }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "INSERT INTO settings VALUES('SL', 99999999999)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    LogCapture capture(log);
    SettingsStore store(file, log);
    EXPECT_EQ(store.getInt("SL"), 0);
    EXPECT_EQ(capture.errors().size(), 1u);
}

TEST(SettingsStore, AnEngineWithoutAnOpenedStoreSaysSoAndKeepsValuesInMemory) {
    Engine engine;
    LogCapture capture(engine.log());
    SettingsStore& store = SettingsStore::of(engine);
    store.setInt("x", 1);
    EXPECT_EQ(SettingsStore::of(engine).getInt("x"), 1);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(capture.errors().size(), 1u);
}

TEST(DataFolder, FollowsTheGivenFolderThenXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string keep = oldXdg ? oldXdg : "";
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    EXPECT_EQ(DataFolder::resolve(std::filesystem::path("/tmp/given")), "/tmp/given");
    ::setenv("XDG_DATA_HOME", "/srv/xdg", 1);
    EXPECT_EQ(DataFolder::resolve(), "/srv/xdg/yuletide");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/santa", 1);
    EXPECT_EQ(DataFolder::resolve(), "/home/santa/.local/share/yuletide");
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", oldHome.c_str(), 1);
}

}  // namespace
}  // namespace yt
