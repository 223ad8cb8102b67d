// The player's progress against the worst a machine does to a game: the game
// (the built-in player, in a child process) is killed with SIGKILL at many
// moments of a run, and every value it reported saved must be in the store,
// whole, also when another program held the store locked for a while. A
// disk that fills up and a data folder that cannot be made give a clear error
// line, and the game plays on; a start on a read-only folder after a kill
// shows what was committed.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace yt::test {
namespace {

using nlohmann::json;

// What the child reported of its settings writes.
struct WriteTrace {
    std::map<std::string, json> committed;  // the last committed value of each key (null: deleted)
    // Made and not reported committed, in the order made, a newer change of a
    // key replacing the older one: under way at a kill, or waiting for a lock.
    std::vector<std::pair<std::string, json>> pending;
    int commits = 0;

    // Takes one line of output; true when it was a committed write.
    bool take(const std::string& line) {
        const bool writing = line.rfind("writing ", 0) == 0;
        const bool wrote = line.rfind("wrote ", 0) == 0;
        if (!writing && !wrote) return false;
        const json change = json::parse(line.substr(line.find(' ') + 1));
        const std::string key = change.at(0).get<std::string>();
        std::erase_if(pending, [&key](const auto& p) { return p.first == key; });
        if (writing) {
            pending.emplace_back(key, change.at(1));
            return false;
        }
        committed[key] = change.at(1);
        ++commits;
        return true;
    }
    const json* pendingValue(const std::string& key) const {
        for (const auto& [k, v] : pending)
            if (k == key) return &v;
        return nullptr;
    }
};

std::string integrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

// Whether the store holds `value` (as the trace writes it) under `key`.
bool holds(const SettingsStore& store, const std::string& key, const json& value) {
    if (value.is_null()) return !store.hasKey(key);
    if (!store.hasKey(key)) return false;
    // Two defaults: a value of another type would read as the default.
    if (value.is_number_integer())
        return store.getInt(key, 0) == value.get<std::int32_t>() && store.getInt(key, 1) == value.get<std::int32_t>();
    if (value.is_number_float()) return store.getFloat(key, -1e30f) == value.get<float>();
    return store.getString(key, "\x01") == value.get<std::string>();
}

std::vector<std::string> autoplayAll(const std::filesystem::path& data) {
    return {"autoplay", "--all", "--trace-writes", "--data-dir", data.string()};
}

// The store a killed run left: whole, and holding every value it reported committed.
void checkAgainstTrace(const std::filesystem::path& data, const WriteTrace& trace) {
    EXPECT_EQ(integrityCheck(data / "settings.db"), "ok");
    Log log;
    LogCapture capture(log);
    SettingsStore store(data / "settings.db", log);
    EXPECT_TRUE(store.persistent());
    EXPECT_THAT(capture.errors(), ::testing::IsEmpty());
    ASSERT_FALSE(trace.committed.empty());
    for (const auto& [key, value] : trace.committed) {
        // A change made and not reported committed may or may not have been.
        const json* pending = trace.pendingValue(key);
        EXPECT_TRUE(holds(store, key, value) || (pending && holds(store, key, *pending)))
            << key << " reported as " << value.dump();
    }
}

// Kills the game and takes what it wrote before it died (still in the pipe).
void killAndDrain(Game& game, WriteTrace& trace) {
    game.kill();
    while (const auto line = game.line()) trace.take(*line);
    const int status = game.wait();
    // A kill near the end may land after the run has finished on its own (a
    // loaded machine lets it write its last lines into the pipe first): the
    // store must be as sound then too.
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    const bool finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ASSERT_TRUE(killed || finished) << "wait status " << status;
}

// One kill: `args` run until the `killAfter`-th reported commit, then SIGKILL;
// the store is then checked against what the game reported.
void killAndCheck(const std::vector<std::string>& args, int killAfter, const std::filesystem::path& data) {
    WriteTrace trace;
    Game game(args);
    while (const auto line = game.line())
        if (trace.take(*line) && trace.commits == killAfter) break;
    killAndDrain(game, trace);
    if (::testing::Test::HasFatalFailure()) return;
    checkAgainstTrace(data, trace);
}

// Each of the forty levels played alone (11 to 19 commits: the first-run
// coins, the chosen vehicle and level, the coins picked up) is killed once,
// and the forty-level run (about 490 commits, with the progress and unlock
// keys of each win) six times in its first quarter, at moments drawn from a
// fixed seed: the same moments every run.
TEST(ProgressSurvivesKill, EveryReportedWriteIsThereAfterEachKillAndTheStoreIsWhole) {
    std::mt19937 random(20261224);
    std::uniform_int_distribution<int> inOneLevel(1, 10);
    std::uniform_int_distribution<int> inTheFirstLevels(20, 130);
    TempDir root;
    for (const char* mode : {"sledge", "truck", "fly", "racing"})
        for (int level = 0; level < 10; ++level) {
            const int killAfter = inOneLevel(random);
            SCOPED_TRACE(fmt::format("{} {} killed after commit {}", mode, level, killAfter));
            const auto data = root / fmt::format("{}{}", mode, level);
            killAndCheck({"autoplay", "--mode", mode, "--level", std::to_string(level), "--trace-writes", "--data-dir",
                          data.string()},
                         killAfter, data);
        }
    for (int k = 0; k < 6; ++k) {
        const int killAfter = inTheFirstLevels(random);
        SCOPED_TRACE(fmt::format("all levels killed after commit {}", killAfter));
        const auto data = root / fmt::format("all{}", k);
        killAndCheck(autoplayAll(data), killAfter, data);
    }
}

// A game killed mid-run starts again on what it left and plays on.
TEST(ProgressSurvivesKill, TheGameStartsAgainOnAKilledStore) {
    TempDir root;
    const auto data = root / "data";
    {
        WriteTrace trace;
        Game game(autoplayAll(data));
        while (const auto line = game.line())
            if (trace.take(*line) && trace.committed.count("SL") && trace.committed["SL"] == 1) break;
        game.kill();
        game.wait();
    }
    std::int32_t coinsLeft = 0;
    {
        Log log;
        coinsLeft = SettingsStore(data / "settings.db", log).getInt("currency");
    }
    ASSERT_GT(coinsLeft, 0);
    Game again({"autoplay", "--mode", "sledge", "--level", "1", "--log", "--data-dir", data.string()});
    const std::string output = again.playToTheEnd();
    EXPECT_THAT(output, ::testing::Not(::testing::HasSubstr("Settings store")));
    Log log;
    SettingsStore store(data / "settings.db", log);
    EXPECT_EQ(store.getInt("SL"), 2) << "the progress the killed run saved, and the level after the one won";
    EXPECT_GT(store.getInt("currency"), coinsLeft) << "the coins of level 1 on top of those the killed run saved";
}

// Another program takes the store's write lock while the game plays and
// holds it for five more changes: nothing is committed meanwhile, the game
// plays on, the changes that waited are committed together once the lock has
// gone (in the order made, the newest value of a key winning, each reported
// committed only then), and a kill later on finds every reported write.
TEST(ProgressSurvivesKill, ChangesThatWaitedForALockAreCommittedOnceItHasGoneAndSurviveAKill) {
    TempDir root;
    const auto data = root / "data";
    WriteTrace trace;
    Game game({"autoplay", "--all", "--trace-writes", "--log", "--data-dir", data.string()});
    std::optional<std::string> line;
    while ((line = game.line()) && !trace.take(*line)) {
    }
    ASSERT_TRUE(line) << "the game reported no commit";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((data / "settings.db").c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 10'000);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    bool toldLocked = false;
    int madeWhileLocked = 0;
    int committedWhileLocked = 0;
    while (madeWhileLocked < 5 && (line = game.line())) {
        const bool wrote = trace.take(*line);
        if (!toldLocked) {
            toldLocked = line->find("settings.db is locked by another program") != std::string::npos;
            continue;
        }
        committedWhileLocked += wrote;
        madeWhileLocked += line->rfind("writing ", 0) == 0;
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_TRUE(toldLocked) << "the game never found the store locked";
    EXPECT_EQ(madeWhileLocked, 5) << "the game plays on";
    EXPECT_EQ(committedWhileLocked, 0);

    while ((line = game.line()) && line->find("settings.db is free again") == std::string::npos) trace.take(*line);
    ASSERT_TRUE(line) << "the changes that waited were never saved";
    const auto waited = trace.pending;
    ASSERT_FALSE(waited.empty());
    std::vector<std::string> reported;
    std::vector<std::string> expected;
    for (const auto& [key, value] : waited) {
        expected.push_back("wrote " + json::array({key, value}).dump());
        if ((line = game.line())) {
            reported.push_back(*line);
            trace.take(*line);
        }
    }
    EXPECT_EQ(reported, expected);

    const int killAt = trace.commits + 20;
    while ((line = game.line()))
        if (trace.take(*line) && trace.commits == killAt) break;
    killAndDrain(game, trace);
    if (HasFatalFailure()) return;
    checkAgainstTrace(data, trace);
}

// A run is killed with coins in the store's journal, then the folder can no
// longer be written: the next start shows the coins that were committed, not
// the older ones of the main file. Permissions do not stop root, so a child
// of root runs as nobody.
TEST(ProgressSurvivesKill, AStartOnAFolderMadeReadOnlyAfterAKillShowsTheCommittedCoins) {
    TempDir root;
    const auto data = root / "data";
    WriteTrace trace;
    {
        Game game(autoplayAll(data));
        while (const auto line = game.line())
            if (trace.take(*line) && trace.committed.count("currency") && trace.committed["currency"] != 150) break;
        killAndDrain(game, trace);
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(std::filesystem::exists(data / "settings.db-wal"));
    std::vector<std::string> coinsShown = {fmt::format("{}->", trace.committed["currency"].get<int>())};
    if (const json* pending = trace.pendingValue("currency")) coinsShown.push_back(fmt::format("{}->", pending->get<int>()));
    using std::filesystem::perms;
    std::filesystem::permissions(root.path(), perms::owner_all | perms::group_read | perms::group_exec |
                                                  perms::others_read | perms::others_exec);
    for (const auto& entry : std::filesystem::directory_iterator(data))
        std::filesystem::permissions(entry.path(), perms::owner_read | perms::group_read | perms::others_read);
    std::filesystem::permissions(data, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                                           perms::others_read | perms::others_exec);

    Game again({"autoplay", "--mode", "sledge", "--level", "0", "--log", "--data-dir", data.string()}, 0, true);
    std::string output;
    while (const auto l = again.line()) output += *l + "\n";
    const int status = again.wait();
    std::filesystem::permissions(data, perms::owner_all);
    // Run by root, the child is nobody, who may not reach the executable when
    // a folder above the build is closed to others (mktemp -d makes them so).
    if (WIFEXITED(status) && (WEXITSTATUS(status) == 126 || WEXITSTATUS(status) == 127) && output.empty())
        GTEST_SKIP() << "the game cannot be started as nobody from " << YT_GAME_EXE;
    EXPECT_THAT(output, ::testing::ContainsRegex("error Settings store .*settings.db cannot be written \\(.*\\): saved "
                                                 "values are read, but changes made now will not be saved"));
    EXPECT_TRUE(std::any_of(coinsShown.begin(), coinsShown.end(),
                            [&output](const std::string& coins) { return output.find(coins) != std::string::npos; }))
        << "the coins the killed run committed: " << coinsShown[0] << "\n" << output;
    EXPECT_THAT(output, ::testing::Not(::testing::HasSubstr("150->")));
}

// The disk fills up while the game plays: the failing writes are reported
// (one line per run of failures), the level is still won, the store on disk
// stays sound, and the changes still waiting at the end are named.
TEST(ProgressSurvivesKill, AFullDiskGivesAClearErrorAndTheGamePlaysOn) {
    TempDir root;
    const auto data = root / "data";
    // Room for the store and its shared-memory file, not for a growing journal.
    Game game({"autoplay", "--mode", "sledge", "--level", "2", "--log", "--data-dir", data.string()}, 40 * 1024);
    const std::string output = game.playToTheEnd();
    EXPECT_THAT(output, ::testing::HasSubstr("won"));
    EXPECT_THAT(output, ::testing::ContainsRegex("error Settings store .*settings.db: could not save '[A-Za-z0-9]+'.* "
                                                 "\\(.*\\); the changes are kept and saved once it can be written"));
    EXPECT_THAT(output, ::testing::ContainsRegex("settings.db could not be written \\(.*\\): the changes to '.*' were "
                                                 "not saved"));
    EXPECT_EQ(integrityCheck(data / "settings.db"), "ok");
}

// A data folder that cannot be made (its parent is a file): the game says so
// once and plays with settings in memory.
TEST(ProgressSurvivesKill, ADataFolderThatCannotBeMadeGivesAClearErrorAndTheGamePlaysOn) {
    TempDir root;
    const auto file = root / "a-file";
    std::ofstream(file) << "not a folder";
    Game game({"autoplay", "--mode", "truck", "--level", "0", "--log", "--data-dir", (file / "data").string()});
    const std::string output = game.playToTheEnd();
    EXPECT_THAT(output, ::testing::HasSubstr("Settings store: cannot create the folder"));
    EXPECT_THAT(output, ::testing::HasSubstr("settings are kept in memory only and will not be saved"));
}

}  // namespace
}  // namespace yt::test
