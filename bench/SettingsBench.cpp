// A committed settings write against a bare SQLite write of the same row, with
// the same journal settings; and a write while another program holds the
// database's write lock (the frame it lands in must not wait for the lock);
// and the window's reads of the player's settings in a frame.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "menus/PlayerSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace {

// mkdtemp overwrites the six X's in place, so the template has to be a writable local string. Each
// call makes a new folder, so no run of a benchmark finds a database left by an earlier one.
std::filesystem::path freshFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "yuletide-bench-XXXXXX").string();
    return ::mkdtemp(tmpl.data());
}

void BM_SettingsStoreWrite(benchmark::State& state) {
    const auto dir = freshFolder();
    yt::Log log;
    {
        // The inner block destroys the store before its folder is removed, and the log, declared
        // outside, outlives it.
        yt::SettingsStore store(dir / "settings.db", log);
        int v = 0;
        for (auto _ : state) store.setInt("currency", ++v);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsStoreWrite)->Unit(benchmark::kMicrosecond);

void BM_SettingsStoreWriteWhileLocked(benchmark::State& state) {
    const auto dir = freshFolder();
    yt::Log log;
    {
        yt::SettingsStore store(dir / "settings.db", log);
        // Written before the lock is taken, so that only the loop's writes meet it.
        store.setInt("currency", 0);
        sqlite3* other = nullptr;
        sqlite3_open((dir / "settings.db").c_str(), &other);
        // EXCLUSIVE takes the write lock at once, where a plain BEGIN would wait for the first
        // statement. The transaction stays open through the whole loop.
        sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
        int v = 0;
        for (auto _ : state) store.setInt("currency", ++v);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsStoreWriteWhileLocked)->Unit(benchmark::kMicrosecond);

// What the window reads of the player's settings each frame, with a text of
// 50 MB written by hand where a switch belongs.
void BM_PlayerSettingsReadsOfAFrame(benchmark::State& state) {
    const auto dir = freshFolder();
    {
        yt::Engine engine;
        yt::SettingsStore::open(engine, dir).setString(yt::PlayerSettings::kVsync.key, std::string(50u << 20, 'x'));
        yt::PlayerSettings& settings = yt::PlayerSettings::of(engine);
        for (auto _ : state) {
            benchmark::DoNotOptimize(settings.musicVolume() + settings.effectsVolume() + settings.softwareWorldScale());
            benchmark::DoNotOptimize(settings.vsync() != settings.fullscreen());
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_PlayerSettingsReadsOfAFrame)->Unit(benchmark::kMicrosecond);

void BM_BareSqliteWrite(benchmark::State& state) {
    const auto dir = freshFolder();
    sqlite3* db = nullptr;
    sqlite3_open((dir / "bare.db").c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // Prepared once, so the loop doesn't pay for parsing SQL. The first pass inserts the row with
    // 1; the second finds the key and updates it to 2.
    sqlite3_prepare_v2(db,
                       "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                       "excluded.value",
                       -1, &st, nullptr);
    int v = 0;
    for (auto _ : state) {
        sqlite3_bind_text(st, 1, "currency", 8, SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, ++v);
        // With no BEGIN around it, each step is a transaction of its own and commits before
        // returning.
        sqlite3_step(st);
        // Without the reset, the next pass's binds would be refused as misuse.
        sqlite3_reset(st);
    }
    // sqlite3_close refuses to close a connection that still has a prepared statement, so this
    // goes first.
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BareSqliteWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
