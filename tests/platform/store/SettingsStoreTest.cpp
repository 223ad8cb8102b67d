/*
 * Checks that SettingsStore keeps the game's values in an SQLite file through reopens, damage,
 * locks, full disks, read-only folders and kills. Most tests open a store on a temporary folder,
 * bring about one trouble with OtherProgram, FullDisk, file permissions or raw bytes, and then
 * compare three views: what the store reads, what a separate connection finds on disk, and which
 * error lines were logged. Changes that cannot be written wait in the store, and the tests let a
 * later write, a flush, the engine's timed retry or the close save them. Waiting is steered by a
 * callback, so those tests need no real time.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <latch>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"
#include "platform/store/SettingsStore.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"

namespace yt {
namespace {

using test::FullDisk;
using test::TempDir;

// Reads one value with a separate SQLite connection, as another process would.
std::string readWithSqlite(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    // Opened for reading only, so that looking at the file cannot change it. If the file or its
    // table cannot be read, no row comes back and the result is "<absent>" as well.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out = "<absent>";
    // SQLite turns an integer into text here, so a stored 3 is compared as "3". The text belongs
    // to the statement and has to be copied before it is finalized.
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// Another program's connection to the store's file, holding a lock while it lives.
class OtherProgram {
public:
    // The begin text is run as it stands and may hold several statements, as long as the last one
    // opens the transaction that keeps the lock. A constructor cannot use the ASSERT macros, which
    // return, so a failure is added by hand.
    OtherProgram(const std::filesystem::path& file, const char* begin) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (sqlite3_exec(db_, begin, nullptr, nullptr, nullptr) != SQLITE_OK) ADD_FAILURE() << begin << " failed";
    }
    ~OtherProgram() {
        release();
        sqlite3_close(db_);
    }
    // A copy would close the same connection twice.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    void release() {
        // Autocommit is off only inside a transaction, so a second release, such as the
        // destructor's after an explicit one, does nothing. The rollback gives up the lock and
        // leaves the file's values as they were.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    sqlite3* db_ = nullptr;
};

// What a write observer heard, as "writing KEY VALUE" and "wrote KEY VALUE".
struct Heard {
    std::vector<std::string> lines;
    // The returned function keeps a pointer to this object, so a Heard must be declared before the
    // store it listens to: a closing store still reports what it commits.
    SettingsStore::WriteObserver observer() {
        return [this](std::string_view key, const SettingsStore::Stored* value, bool committed) {
            // A null value means that the key was deleted.
            std::string v = "deleted";
            if (value) v = std::visit([](const auto& x) { return fmt::format("{}", x); }, *value);
            lines.push_back(fmt::format("{} {} {}", committed ? "wrote" : "writing", key, v));
        };
    }
};

// A busy wait that never sleeps: the test decides what happens between attempts.
SettingsStore::Options onEachWait(std::function<bool(int attempt)> wait) {
    // The callback answers true to try again and false to give up. Attempts count from 1: with
    // attempt < 3 the calls 1 and 2 go on and call 3 ends the wait, three calls in all.
    SettingsStore::Options options;
    options.waitWhileLocked = std::move(wait);
    return options;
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
        // A key full of SQL must come back as a plain key, which holds only if keys are bound to
        // statements and not pasted into them.
        store.setString("quote'; DROP TABLE settings; --", "x");
        store.setInt("gone", 1);
        store.deleteKey("gone");
    }
    // Made after the first store has closed, so every value read below comes from the file.
    SettingsStore again(file, log);
    EXPECT_EQ(again.getInt("SL"), 6);
    EXPECT_EQ(again.getInt("currency"), -40);
    EXPECT_FLOAT_EQ(again.getFloat("volume"), 0.75f);
    EXPECT_EQ(again.getString("Sledge 3"), "Sledge 3");
    EXPECT_EQ(again.getString("quote'; DROP TABLE settings; --"), "x");
    EXPECT_FALSE(again.hasKey("gone"));
    // A value of another type reads as the default.
    EXPECT_EQ(again.getInt("Sledge 3", 9), 9);
    // The integer 6 is not converted to "6": a read of the wrong type gives the caller's default,
    // and the check at the end shows that it logs no error.
    EXPECT_EQ(again.getString("SL", "none"), "none");
    // The value as stored, whatever its type, tells those apart from an absent key.
    EXPECT_EQ(again.stored("SL"), SettingsStore::Stored(std::int64_t{6}));
    EXPECT_EQ(again.stored("Sledge 3"), SettingsStore::Stored(std::string("Sledge 3")));
    EXPECT_EQ(again.stored("gone"), std::nullopt);
    EXPECT_TRUE(capture.errors().empty());
}

TEST(SettingsStore, EachWriteIsCommittedBeforeItReturns) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    SettingsStore store(file, log);
    store.setInt("RacingLevel", 3);
    // The store is still open here, and another connection sees only committed data, so the write
    // cannot have been left for the close.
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
        // The file is read from inside the callback, at the moment the change is reported as
        // committed. A report made before the commit would record the old value here.
        if (committed) onDiskWhenCommitted.push_back(readWithSqlite(file, std::string(key)));
    });
    store.setInt("SL", 4);
    store.setString("name", "Holly");
    store.deleteKey("SL");
    EXPECT_THAT(heard, ::testing::ElementsAre("writing SL 4", "wrote SL 4", "writing name Holly", "wrote name Holly",
                                              "writing SL deleted", "wrote SL deleted"));
    EXPECT_THAT(onDiskWhenCommitted, ::testing::ElementsAre("4", "Holly", "<absent>"));
}

// Changes made together reach the disk in one commit: until it, another
// connection sees none of them; from it, all of them.
TEST(SettingsStore, ChangesMadeTogetherAreCommittedAsOne) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    SettingsStore store(file, log);
    store.setInt("currency", 500);
    std::vector<std::string> onDiskWhenCommitted;
    store.setWriteObserver([&](std::string_view key, const SettingsStore::Stored*, bool committed) {
        // The earlier report, made before the write, is skipped, because only the state at the
        // commit matters here.
        if (committed)
            onDiskWhenCommitted.push_back(fmt::format("{}: currency {}, record {}", key, readWithSqlite(file, "currency"),
                                                      readWithSqlite(file, "Frost Glider")));
    });
    store.together([&] {
        store.setInt("currency", 0);
        EXPECT_EQ(readWithSqlite(file, "currency"), "500") << "nothing is committed before the end";
        EXPECT_EQ(store.getInt("currency"), 0) << "reads see the change at once";
        store.setString("Frost Glider", "Frost Glider");
    });
    // Both reports come after the single commit. The one for currency therefore already sees the
    // record, which was written second; two separate commits would show "<absent>" there.
    EXPECT_THAT(onDiskWhenCommitted, ::testing::ElementsAre("currency: currency 0, record Frost Glider",
                                                            "Frost Glider: currency 0, record Frost Glider"));
    // Later writes are committed one by one again.
    store.setInt("SL", 2);
    EXPECT_EQ(readWithSqlite(file, "SL"), "2");
}

TEST(SettingsStore, ADamagedFileIsMovedAsideWithOneErrorLineAndTheStoreStartsEmpty) {
    TempDir dir;
    Log log;
    LogCapture capture(log);
    const auto file = dir / "settings.db";
    {
        std::ofstream junk(file, std::ios::binary);
        // A file of one repeated byte lacks the header that SQLite looks for, so it is not a
        // database at all.
        junk << std::string(4096, '\x5a');
    }
    SettingsStore store(file, log);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("is damaged"), std::string::npos);
    EXPECT_NE(capture.errors()[0].find("settings.db.damaged-1"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db.damaged-1"));
    // Having moved the file aside, the store makes a fresh one at the same path and saves there as
    // usual.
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
        // 400 values of 200 bytes come to 80,000 bytes, far more than one page of 4096, so there
        // are pages to damage behind the first. Closing the store brings them into the main file.
        for (int i = 0; i < 400; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    {
        // Keep the header intact, scribble over the pages behind it.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // With pages of 4096 bytes, offset 4196 lies 100 bytes into the second page. The 8192
        // bytes of noise run to 12388: the rest of page two, all of page three and 100 bytes of
        // page four. The header on page one still looks right, so only a check of the content can
        // find this.
        f.seekp(4096 + 100);
        const std::string noise(8192, '\x7f');
        f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
    }
    // The capture starts after the preparation, so it counts only the lines of this opening.
    LogCapture capture(log);
    SettingsStore store(file, log);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("is damaged"), std::string::npos);
    EXPECT_FALSE(store.hasKey("key1"));
    EXPECT_TRUE(store.persistent());
}

// The check's report of pages that belong to nothing runs over several lines;
// the error line about it is still one line.
TEST(SettingsStore, AFileWithPagesThatBelongToNothingGivesOneErrorLineOfOneLine) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    {
        SettingsStore store(file, log);
        for (int i = 0; i < 40; ++i) store.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    {
        // Two empty pages at the end, counted in the header's page count.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(0, std::ios::end);
        // The size in whole pages plus the two about to be added: a file of 5 pages gives 7. A
        // file stream has one position for reading and writing, so the write that follows starts
        // at the end, where seekg left it.
        const auto pages = static_cast<std::uint32_t>(f.tellg() / 4096) + 2;
        f.write(std::string(2 * 4096, '\0').data(), 2 * 4096);
        // SQLite keeps the page count as four bytes, highest first, at offset 28 of the header; 7
        // becomes 0, 0, 0, 7. Without this update the extra pages would lie beyond the counted
        // size.
        const char count[4] = {static_cast<char>(pages >> 24), static_cast<char>(pages >> 16),
                               static_cast<char>(pages >> 8), static_cast<char>(pages)};
        f.seekp(28);
        f.write(count, 4);
    }
    LogCapture capture(log);
    SettingsStore store(file, log);
    ASSERT_EQ(capture.errors().size(), 1u);
    // The report's first line is joined to the next with "; " where its line break was.
    EXPECT_THAT(capture.errors()[0], ::testing::HasSubstr("is damaged (integrity check: *** in database main ***; Page"));
    EXPECT_THAT(capture.errors()[0], ::testing::Not(::testing::HasSubstr("\n")));
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db.damaged-1"));
    EXPECT_TRUE(store.persistent());
}

TEST(SettingsStore, ADamagedCopyIsNeverMovedOverAnEarlierOne) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    // With the names 1 to 999 taken, the next free one is 1000, so the search for a name must not
    // stop at three digits.
    for (int n = 1; n <= 999; ++n) std::ofstream(dir / fmt::format("settings.db.damaged-{}", n)) << "copy " << n;
    std::ofstream(file, std::ios::binary) << std::string(4096, '\x5a');
    LogCapture capture(log);
    SettingsStore store(file, log);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_THAT(capture.errors()[0], ::testing::HasSubstr("moved it to " + (dir / "settings.db.damaged-1000").string()));
    std::ifstream earlier(dir / "settings.db.damaged-999");
    // The old copy's text and the new copy's size of 4096 bytes together show that nothing was
    // overwritten and that the damaged file arrived whole.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlier), {}), "copy 999");
    EXPECT_EQ(std::filesystem::file_size(dir / "settings.db.damaged-1000"), 4096u);
    EXPECT_TRUE(store.persistent());
}

TEST(SettingsStore, SomethingThatIsNotAFileAtThePathIsMovedAside) {
    TempDir dir;
    Log log;
    LogCapture capture(log);
    std::filesystem::create_directory(dir / "settings.db");
    SettingsStore store(dir / "settings.db", log);
    EXPECT_EQ(capture.errors().size(), 1u);
    // A folder at the path is moved as it is, and it remains a folder under its new name.
    EXPECT_TRUE(std::filesystem::is_directory(dir / "settings.db.damaged-1"));
    EXPECT_TRUE(store.persistent());
}

TEST(SettingsStore, AFolderThatCannotBeMadeGivesAClearErrorAndTheStoreWorksForTheRun) {
    TempDir dir;
    Log log;
    LogCapture capture(log);
    { std::ofstream(dir / "notafolder") << "x"; }
    // A plain file stands where a parent folder is needed, so the folder cannot be made, whatever
    // the user's rights. This therefore works for root too.
    SettingsStore store(dir / "notafolder" / "yuletide" / "settings.db", log);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_NE(capture.errors()[0].find("cannot create the folder"), std::string::npos);
    EXPECT_FALSE(store.persistent());
    store.setInt("currency", 150);
    // The value is held in memory only: reads within the run see it although persistent() is
    // false.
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
    // Reading and searching stay allowed but no file can be created in the folder, and the
    // database itself loses its write permission next.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::permissions(folder / "settings.db", std::filesystem::perms::owner_read);
    LogCapture capture(log);
    SettingsStore store(folder / "settings.db", log);
    EXPECT_EQ(capture.errors().size(), 1u);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.getInt("SL"), 4);
    store.setInt("SL", 5);
    EXPECT_EQ(store.getInt("SL"), 5);
    // The refused write adds no line of its own: the one from the start already covers the run.
    EXPECT_EQ(capture.errors().size(), 1u);
    // Files in a folder without write permission cannot be deleted, so it is given back before the
    // temporary folder goes.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

// While another program holds the write lock, each write keeps its change
// (the game reads it at once) and the changes are committed once the lock has
// gone: in the order made, the newest value of a key winning, each reported
// committed only then. Three things commit them: a later write, a flush, the
// close.
TEST(SettingsStore, WritesWhileAnotherProgramHoldsTheLockWaitAndAreCommittedInOrderOnceItHasGone) {
    // Local to this test, whose store has no engine. The enum of the same name further down adds
    // the timed retry, which needs one.
    enum class Then { LaterWrite, Flush, Close };
    for (const Then then : {Then::LaterWrite, Then::Flush, Then::Close}) {
        SCOPED_TRACE(static_cast<int>(then));
        TempDir dir;
        Log log;
        LogCapture capture(log);
        Heard heard;
        const auto file = dir / "settings.db";
        // Held in an optional so that the Close case can destroy it in the middle of the test. It
        // is declared after heard and capture, which it may still use while closing.
        std::optional<SettingsStore> store(std::in_place, file, log);
        store->setInt("SL", 1);
        store->setInt("gone", 1);
        store->setWriteObserver(heard.observer());

        // The store has already put the file in WAL mode, where this lock keeps other writers out
        // but lets readers in. That is why the separate connection can still read the old values
        // below.
        OtherProgram other(file, "BEGIN EXCLUSIVE");
        store->setInt("SL", 2);
        store->setString("name", "Holly");
        store->setInt("SL", 3);
        store->deleteKey("gone");
        EXPECT_EQ(store->getInt("SL"), 3);
        EXPECT_EQ(store->getString("name"), "Holly");
        EXPECT_FALSE(store->hasKey("gone"));
        EXPECT_TRUE(store->persistent());
        // Four changes wait under three keys, because the second write of SL replaces the first.
        EXPECT_EQ(store->waiting(), 3u);
        EXPECT_EQ(readWithSqlite(file, "SL"), "1");
        EXPECT_EQ(readWithSqlite(file, "name"), "<absent>");
        // Each change is announced when it is made, even SL 2, which never reaches the disk. No
        // "wrote" may appear while the lock is held.
        EXPECT_THAT(heard.lines, ::testing::ElementsAre("writing SL 2", "writing name Holly", "writing SL 3",
                                                        "writing gone deleted"));
        store->flush();  // still locked: nothing changes, nothing more is said
        EXPECT_EQ(store->waiting(), 3u);
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_THAT(capture.errors()[0], ::testing::HasSubstr("settings.db is locked by another program (database is "
                                                              "locked): changes are kept and saved once it is free"));

        other.release();
        heard.lines.clear();
        // SL 2 was made before the name, but SL 3 after it, so SL now takes its place behind the
        // name. The deletion came last and stays last.
        std::vector<std::string> committed = {"wrote name Holly", "wrote SL 3", "wrote gone deleted"};
        switch (then) {
            case Then::LaterWrite:
                store->setInt("coins", 7);
                // A later write is announced first, then the waiting changes are committed, then
                // its own. Older changes thus never land after newer ones.
                committed.insert(committed.begin(), "writing coins 7");
                committed.push_back("wrote coins 7");
                EXPECT_EQ(readWithSqlite(file, "coins"), "7");
                break;
            case Then::Flush: store->flush(); break;
            case Then::Close: store.reset(); break;
        }
        EXPECT_THAT(heard.lines, ::testing::ElementsAreArray(committed));
        EXPECT_EQ(readWithSqlite(file, "SL"), "3");
        EXPECT_EQ(readWithSqlite(file, "name"), "Holly");
        EXPECT_EQ(readWithSqlite(file, "gone"), "<absent>");
        // After the close there is no store left to ask.
        if (store) {
            EXPECT_EQ(store->waiting(), 0u);
        }
        // Still the single line from the first refusal; the news that the file is free is logged,
        // but not as an error.
        EXPECT_EQ(capture.errors().size(), 1u);
        EXPECT_TRUE(capture.containsSubstring("settings.db is free again: the changes that waited are saved"));
    }
}

// A store opened in an engine tries again on its own a moment later, so the
// changes of a game that writes nothing more still reach the disk.
TEST(SettingsStore, TheEngineTriesAgainAMomentLaterWithoutAnotherWrite) {
    TempDir dir;
    Engine engine;
    SettingsStore& store = SettingsStore::open(engine, dir.path());
    const auto file = dir / "settings.db";
    // In an optional so that the lock can be ended in the middle of the test.
    std::optional<OtherProgram> other(std::in_place, file, "BEGIN EXCLUSIVE");
    store.setInt("currency", 4242);
    // Ten frames of 0.1 second are one second of engine time, in which any retry meets the lock
    // and must leave the change waiting.
    engine.runFrames(10, 0.1);
    EXPECT_EQ(store.waiting(), 1u) << "still locked";
    other.reset();
    // The end of the lock does not save anything by itself; the store has to try again, which
    // takes frames.
    EXPECT_EQ(readWithSqlite(file, "currency"), "<absent>");
    // 0.3 second of engine time must be enough for the next try, so a longer pause between tries
    // would fail here.
    engine.runFrames(3, 0.1);
    EXPECT_EQ(store.waiting(), 0u);
    EXPECT_EQ(readWithSqlite(file, "currency"), "4242");
}

// A lock that outlasts the close: what could not be saved is named.
TEST(SettingsStore, ChangesStillLockedOutAtCloseAreNamedInAnErrorLine) {
    TempDir dir;
    Log log;
    LogCapture capture(log);
    const auto file = dir / "settings.db";
    { SettingsStore(file, log).setInt("currency", 150); }
    int waits = 0;
    std::optional<OtherProgram> other;
    {
        SettingsStore store(file, log, onEachWait([&](int attempt) {
                                ++waits;
                                return attempt < 3;
                            }));
        // The lock comes after the opening, so the store is a normal, writable one that is shut
        // out only later.
        other.emplace(file, "BEGIN EXCLUSIVE");
        store.setInt("SL", 5);
        store.setString("name", "Holly");
    }
    // Attempts 1 and 2 answer true and 3 answers false, so one bounded wait makes three calls.
    // That is the close; the two writes under the lock did not wait, or the count would be higher.
    EXPECT_EQ(waits, 3);
    // The first line tells of the lock, the second, at the close, names the keys that were lost.
    ASSERT_EQ(capture.errors().size(), 2u);
    EXPECT_THAT(capture.errors()[1], ::testing::HasSubstr("settings.db stayed locked by another program: the changes to "
                                                          "'SL', 'name' were not saved"));
    EXPECT_EQ(readWithSqlite(file, "SL"), "<absent>");
}

// A store opened while another program holds the write lock of an existing
// file reads its values at once (the WAL journal lets it) and its writes wait.
TEST(SettingsStore, AStoreOpenedWhileTheFileIsLockedReadsItsValuesAndItsWritesWait) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    { SettingsStore(file, log).setInt("SL", 4); }
    OtherProgram other(file, "BEGIN EXCLUSIVE");
    int waits = 0;
    LogCapture capture(log);
    // The callback would wait without end, so a start that waits here would hang; the count of 0
    // below shows that it was not called.
    SettingsStore store(file, log, onEachWait([&](int) { return ++waits, true; }));
    EXPECT_EQ(waits, 0);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.getInt("SL"), 4);
    store.setInt("SL", 5);
    EXPECT_EQ(store.waiting(), 1u);
    other.release();
    store.flush();
    EXPECT_EQ(readWithSqlite(file, "SL"), "5");
    // The write that had to wait gave the one line; neither the locked opening nor the flush added
    // another.
    EXPECT_EQ(capture.errors().size(), 1u);
}

// A second game that is creating the same fresh file holds it locked across
// its switch to the WAL journal: the start waits for it instead of going
// read-only.
TEST(SettingsStore, AStartThatFindsAFreshFileLockedWaitsForItAndThenSaves) {
    // On a fresh file, which is not yet in WAL mode, an exclusive lock shuts out readers as well,
    // while an immediate one stops only writers. The start has to wait for both.
    for (const char* begin : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
        SCOPED_TRACE(begin);
        TempDir dir;
        Log log;
        LogCapture capture(log);
        const auto file = dir / "settings.db";
        // This connection creates the file, so the store finds it present but without a table.
        OtherProgram other(file, begin);
        int waits = 0;
        SettingsStore store(file, log, onEachWait([&](int) {
                                // The lock goes during the second call, which still answers true,
                                // so the next attempt succeeds and no third call is made.
                                if (++waits == 2) other.release();
                                return true;
                            }));
        EXPECT_EQ(waits, 2);
        EXPECT_TRUE(store.persistent());
        // A wait that ends well is not an error and must leave no line.
        EXPECT_THAT(capture.errors(), ::testing::IsEmpty());
        store.setInt("SL", 1);
        EXPECT_EQ(readWithSqlite(file, "SL"), "1");
    }
}

// How the changes that wait reach the disk once they can.
enum class Then { LaterWrite, Flush, TimedRetry, Close };

const char* thenName(Then then) {
    switch (then) {
        case Then::LaterWrite: return "a later write";
        case Then::Flush: return "a flush";
        case Then::TimedRetry: return "the timed retry";
        case Then::Close: return "the close";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler that
    // warns of missing cases can point out a new one.
    return "?";
}

// The store that `then` is tried on: one of an engine for the timed retry
// (which waits the default two seconds at a locked start), else its own.
struct StoreUnderTest {
    Engine engine;
    // Empty for the timed retry, where the engine holds the store, and empty again after a close.
    // Callers test it before they touch the store.
    std::optional<SettingsStore> own;
    // Points into own or at the engine's store. After saveBy(Then::Close) it points at a destroyed
    // object and must not be used.
    SettingsStore* store = nullptr;
    StoreUnderTest(Then then, const std::filesystem::path& folder, Log& log, SettingsStore::Options options) {
        if (then == Then::TimedRetry) {
            // The engine has a log of its own, so its lines are passed on to the one the test
            // captures. The sink must be added before the store is opened, or the lines of the
            // start would be lost.
            engine.log().addSink([&log](const LogLine& l) { log.write(l.channel, l.text); });
            // The options are not used on this path, so a test's wait callback is not called for
            // the timed retry.
            store = &SettingsStore::open(engine, folder);
        } else {
            store = &own.emplace(folder / DataFolder::kSettingsFile, log, std::move(options));
        }
    }
    void saveBy(Then then) {
        switch (then) {
            case Then::LaterWrite: store->setInt("later", 1); break;
            case Then::Flush: store->flush(); break;
            // 0.3 second of engine time, enough for one retry to come round.
            case Then::TimedRetry: engine.runFrames(3, 0.1); break;
            case Then::Close: own.reset(); break;
        }
    }
};

// A lock held by another program through the whole start: the store reads
// what the file holds, keeps the changes, and saves them once the lock goes.
TEST(SettingsStore, AStartThatStaysLockedKeepsItsChangesAndSavesThemOnceTheLockHasGone) {
    for (const Then then : {Then::LaterWrite, Then::Flush, Then::TimedRetry, Then::Close}) {
        SCOPED_TRACE(thenName(then));
        TempDir dir;
        Log log;
        LogCapture capture(log);
        const auto file = dir / "settings.db";
        // A database in the rollback journal, as another program may leave it, locked.
        OtherProgram other(file, "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; "
                                 "INSERT INTO settings VALUES('SledgeLevel', 6); BEGIN EXCLUSIVE");
        int waits = 0;
        // For a store of its own the start gives up at the third call and goes on without write
        // access.
        StoreUnderTest under(then, dir.path(), log, onEachWait([&](int attempt) { return ++waits, attempt < 3; }));
        SettingsStore& store = *under.store;
        // Unlike a store that is locked out after its start, this one counts as not persistent
        // until it has been able to open the file for writing.
        EXPECT_FALSE(store.persistent());
        // An exclusive lock in the rollback journal shuts out ordinary readers, yet the store has
        // to find the 6 that was committed before it.
        EXPECT_EQ(store.getInt("SledgeLevel"), 6) << "what was saved is read";
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_THAT(capture.errors()[0], ::testing::HasSubstr("settings.db stayed locked by another program (database is "
                                                              "locked): saved values are read, but changes are kept and "
                                                              "saved once it is free"));
        store.setInt("SledgeLevel", 9);
        store.setString("bagi2", "1,2");
        store.deleteKey("SledgeLevel");
        // Set, deleted and set again, SledgeLevel still counts as one waiting key and ends at 9;
        // with bagi2 that makes the two below.
        store.setInt("SledgeLevel", 9);
        EXPECT_EQ(store.getInt("SledgeLevel"), 9);
        EXPECT_EQ(store.waiting(), 2u);
        store.flush();  // still locked
        EXPECT_EQ(store.waiting(), 2u);

        other.release();
        under.saveBy(then);
        EXPECT_EQ(readWithSqlite(file, "SledgeLevel"), "9");
        EXPECT_EQ(readWithSqlite(file, "bagi2"), "1,2");
        // After the close, store refers to a destroyed object, so it is looked at only while its
        // owner, own or the engine, still exists.
        if (under.own || then == Then::TimedRetry) {
            // The first successful save turns the store into a normal, persistent one for the rest
            // of the run.
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.waiting(), 0u);
        }
        EXPECT_EQ(capture.errors().size(), 1u);
        EXPECT_TRUE(capture.containsSubstring("settings.db is free again: the changes that waited are saved"));
    }
}

// The disk fills in the middle of a run and is freed again: every change
// made meanwhile reaches the disk, however it is next tried.
TEST(SettingsStore, ChangesThatAFullDiskRefusedWaitAndAreSavedOnceThereIsRoom) {
    for (const Then then : {Then::LaterWrite, Then::Flush, Then::TimedRetry, Then::Close}) {
        SCOPED_TRACE(thenName(then));
        TempDir dir;
        Log log;
        LogCapture capture(log);
        const auto file = dir / "settings.db";
        StoreUnderTest under(then, dir.path(), log, {});
        SettingsStore& store = *under.store;
        store.setInt("SledgeLevel", 6);
        // The limit is the journal's present size, so the next commit, which has to append to it,
        // finds no room. The 6 written before stays on disk.
        std::optional<FullDisk> disk(std::in_place, std::filesystem::file_size(dir / "settings.db-wal"));
        store.setInt("SledgeLevel", 9);
        store.setInt("SL", 3);
        store.setString("bagi2", "1,2");
        EXPECT_EQ(store.getInt("SledgeLevel"), 9);
        // Three keys were changed once each, so three wait; the reads in between already see the
        // new values.
        EXPECT_EQ(store.waiting(), 3u);
        if (then == Then::TimedRetry) under.engine.runFrames(3, 0.1);  // still full: tried and kept
        EXPECT_EQ(store.waiting(), 3u);
        ASSERT_EQ(capture.errors().size(), 1u) << "one line for the run of failures";
        EXPECT_THAT(capture.errors()[0], ::testing::HasSubstr("settings.db: could not save 'SledgeLevel' ("));
        EXPECT_THAT(capture.errors()[0], ::testing::HasSubstr("the changes are kept and saved once it can be written"));

        // There must be room before saveBy, because in the Close case the store gets no further
        // chance after it.
        disk->free();
        under.saveBy(then);
        disk.reset();
        EXPECT_EQ(readWithSqlite(file, "SledgeLevel"), "9");
        EXPECT_EQ(readWithSqlite(file, "SL"), "3");
        EXPECT_EQ(readWithSqlite(file, "bagi2"), "1,2");
        // No line was added since the first refusal: the retries that failed and the save that
        // worked both left the count at one.
        EXPECT_EQ(capture.errors().size(), 1u);
        EXPECT_TRUE(capture.containsSubstring("settings.db can be written again: the changes that waited are saved"));
    }
}

// A disk still full at close: every key that never reached it is named.
TEST(SettingsStore, ChangesAFullDiskStillRefusesAtCloseAreNamedInAnErrorLine) {
    TempDir dir;
    Log log;
    LogCapture capture(log);
    const auto file = dir / "settings.db";
    int waits = 0;
    std::optional<SettingsStore> store(std::in_place, file, log,
                                       onEachWait([&](int attempt) { return ++waits, attempt < 3; }));
    store->setInt("SledgeLevel", 6);
    {
        FullDisk disk(std::filesystem::file_size(dir / "settings.db-wal"));
        store->setInt("SledgeLevel", 9);
        store->setInt("SL", 3);
        store->setString("bagi2", "1,2");
        // The second write of SL moves it behind bagi2, which is why the error line names it last.
        store->setInt("SL", 4);
        // Removes the line from the first refused write, so that the first one found below is from
        // the close.
        capture.clear();
        // The store must close inside this scope, while the disk is still full.
        store.reset();
    }
    EXPECT_EQ(waits, 3);
    ASSERT_FALSE(capture.errors().empty());
    // The reason in the parentheses comes from the system or SQLite, so the pattern accepts any
    // text there but insists on the keys and their order.
    EXPECT_THAT(capture.errors()[0], ::testing::ContainsRegex("settings.db could not be written \\(.+\\): the changes to "
                                                              "'SledgeLevel', 'bagi2', 'SL' were not saved"));
    // The last value committed before the disk filled is still there, so a failed close does not
    // harm what was saved.
    EXPECT_EQ(readWithSqlite(file, "SledgeLevel"), "6");
}

// Two games started together on a fresh folder, many times over: both save.
TEST(SettingsStore, TwoGamesStartedTogetherOnAFreshFolderBothSave) {
    TempDir root;
    for (int round = 0; round < 30; ++round) {
        // A new folder for each round, so that both stores meet a missing file and compete to
        // create it 30 times.
        const auto file = root / fmt::format("data{}", round) / "settings.db";
        // Neither thread goes on until both have arrived, which makes the two openings overlap as
        // closely as possible.
        std::latch together(2);
        std::vector<std::string> errors[2];
        // Each thread writes only its own slot and the test reads them after both joins, so no
        // lock is needed.
        bool persistent[2] = {false, false};
        auto start = [&](int game) {
            Log log;
            LogCapture capture(log);
            together.arrive_and_wait();
            SettingsStore store(file, log);
            persistent[game] = store.persistent();
            store.setInt(fmt::format("game{}", game), round);
            // Copied out because the log and its capture end with the thread.
            errors[game] = capture.errors();
        };
        std::thread first(start, 0), second(start, 1);
        first.join();
        second.join();
        for (int game = 0; game < 2; ++game) {
            EXPECT_TRUE(persistent[game]) << "round " << round << ": " << ::testing::PrintToString(errors[game]);
            EXPECT_THAT(errors[game], ::testing::IsEmpty());
            // Both stores have closed by now. In round 7, game0 and game1 must both hold 7; a
            // missing key would mean that one start replaced or ignored the other's file.
            EXPECT_EQ(readWithSqlite(file, fmt::format("game{}", game)), std::to_string(round));
        }
    }
}

// A store whose last run was killed: the main file holds 150 coins, the WAL
// journal the 4242 committed after them.
std::filesystem::path storeKilledWithChangesInTheJournal(const TempDir& dir) {
    Log log;
    const auto file = dir / "settings.db";
    { SettingsStore(file, log).setInt("currency", 150); }
    // A connection that closes last without a checkpoint leaves the journal as a kill does.
    sqlite3* keeper = nullptr;
    // SQLite opens a file lazily, so the SELECT below is what makes this connection join the
    // journal. From then on the next store is not the last one to close, and its close leaves the
    // journal in place.
    sqlite3_open(file.c_str(), &keeper);
    sqlite3_db_config(keeper, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_exec(keeper, "SELECT 1 FROM settings", nullptr, nullptr, nullptr);
    { SettingsStore(file, log).setInt("currency", 4242); }
    // The last connection to close would normally copy the journal into the main file and delete
    // it; the option set above prevents that. The main file keeps 150 and the journal 4242.
    sqlite3_close(keeper);
    return file;
}

// The values a read of the main file alone finds, as an immutable open does.
std::string readMainFileOnly(const std::filesystem::path& file, const std::string& key) {
    sqlite3* db = nullptr;
    // The immutable flag makes SQLite ignore locks and the journal, and it is understood only with
    // SQLITE_OPEN_URI. Apart from that this reads as readWithSqlite does, so a difference between
    // the two is what the journal holds.
    sqlite3_open_v2(("file:" + file.string() + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                    nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    std::string out = "<absent>";
    if (sqlite3_step(st) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// A start that cannot write reads what was committed, the journal included,
// and its one error line says plainly what it could read.
TEST(SettingsStore, AReadOnlyStartReadsWhatWasCommittedOrSaysWhatItCouldNot) {
    struct Case {
        const char* name;
        // Prepares the folder before the store under test is opened; its own log is not captured.
        std::function<void(const TempDir&)> make;
        std::int32_t coins;  // what the game reads; -1: nothing
        const char* says;
    };
    const Case cases[] = {
        {"journal_with_the_newest_coins", [](const TempDir& d) { storeKilledWithChangesInTheJournal(d); }, 4242,
         "is opened for reading only: saved values are read, but changes made now will not be saved"},
        {"journal_without_its_shared_memory_file", [](const TempDir& d) {
             const auto file = storeKilledWithChangesInTheJournal(d);
             std::filesystem::remove(d / "settings.db-shm");
             // A folder in place of the shared-memory file keeps SQLite from using the journal.
             // The store then falls back to the main file, which gives 150 and not 4242, and the
             // line must say that newer changes exist.
             std::filesystem::create_directory(d / "settings.db-shm");
         }, 150, "and the newest changes in its journal cannot be read (settings.db-shm is a folder, not a regular file): "
                 "older saved values are read, and changes made now will not be saved"},
        {"checkpointed_file", [](const TempDir& d) {
             Log quiet;
             SettingsStore(d / "settings.db", quiet).setInt("currency", 9);
         },
         9, "is opened for reading only: saved values are read"},
        {"no_file", [](const TempDir&) {}, -1, "and there are no saved values: settings are kept in memory only"},
        {"not_a_database", [](const TempDir& d) { std::ofstream(d / "settings.db") << std::string(4096, 'x'); }, -1,
         "and its saved values cannot be read (file is not a database): settings are kept in memory only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.make(dir);
        if (c.coins == 4242) {
            // Proves the preparation: if the main file already held 4242, reading it would not
            // show that the journal was used.
            ASSERT_EQ(readMainFileOnly(dir / "settings.db", "currency"), "150") << "the newest coins are in the journal";
        }
        Log log;
        LogCapture capture(log);
        SettingsStore::Options readOnly;
        readOnly.readOnly = true;
        SettingsStore store(dir / "settings.db", log, readOnly);
        // With -1 as the default, a missing value reads as the -1 of the cases that expect
        // nothing.
        EXPECT_EQ(store.getInt("currency", -1), c.coins);
        EXPECT_FALSE(store.persistent());
        ASSERT_EQ(capture.errors().size(), 1u);
        EXPECT_THAT(capture.errors()[0], ::testing::HasSubstr(c.says));
        if (c.coins < 0) {
            // Where nothing could be read, the line must not promise that saved values are.
            EXPECT_THAT(capture.errors()[0], ::testing::Not(::testing::HasSubstr("values are read")));
        }
        store.setInt("currency", 1);
        // A change still counts for this run, and the count below shows that it adds no second
        // line.
        EXPECT_EQ(store.getInt("currency"), 1);
        EXPECT_EQ(capture.errors().size(), 1u);
    }
}

// The same start through the folder's permissions (which do not stop root).
TEST(SettingsStore, AReadOnlyFolderAfterAKillShowsTheCoinsOfTheJournal) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes through folder permissions";
    TempDir dir;
    storeKilledWithChangesInTheJournal(dir);
    // The journal and its shared-memory file are made read-only too, so the store has to read the
    // newest coins without writing to any of the three.
    for (const char* name : {"settings.db", "settings.db-wal", "settings.db-shm"})
        std::filesystem::permissions(dir / name, std::filesystem::perms::owner_read);
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Log log;
    LogCapture capture(log);
    SettingsStore store(dir / "settings.db", log);
    // Given back straight after the opening, so that the folder can be deleted even if a check
    // below ends the test early.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(store.getInt("currency"), 4242);
    // The folder can be written again by now, but the start could not write, and that still holds
    // for the store.
    EXPECT_FALSE(store.persistent());
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_THAT(capture.errors()[0], ::testing::HasSubstr("cannot be written"));
    EXPECT_THAT(capture.errors()[0], ::testing::HasSubstr(": saved values are read"));
}

TEST(SettingsStore, IntegersBeyondThirtyTwoBitsWrittenByHandReadAsAbsentWithAnErrorLine) {
    TempDir dir;
    Log log;
    const auto file = dir / "settings.db";
    { SettingsStore store(file, log); }
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // 99999999999 is above 2147483647, the largest 32-bit integer, though SQLite's 64-bit integers
    // hold it. It is written past the store, whose setInt could not be given it.
    sqlite3_exec(db, "INSERT INTO settings VALUES('SL', 99999999999)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    LogCapture capture(log);
    SettingsStore store(file, log);
    // The number is not cut down to 32 bits, which would give some unrelated level; the read gives
    // the default 0 instead.
    EXPECT_EQ(store.getInt("SL"), 0);
    EXPECT_EQ(capture.errors().size(), 1u);
}

TEST(SettingsStore, AnEngineWithoutAnOpenedStoreSaysSoAndKeepsValuesInMemory) {
    Engine engine;
    LogCapture capture(engine.log());
    SettingsStore& store = SettingsStore::of(engine);
    store.setInt("x", 1);
    // A second call of of() has to find the same store, or the value set through the first would
    // be missing.
    EXPECT_EQ(SettingsStore::of(engine).getInt("x"), 1);
    EXPECT_FALSE(store.persistent());
    // One line for the whole use, not one for each call of of() or each write.
    EXPECT_EQ(capture.errors().size(), 1u);
}

}  // namespace
}  // namespace yt
