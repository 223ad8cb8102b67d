// SettingsStore: the player's saved values (integers, floats and texts by key),
// kept in SQLite in the data folder and read through an in-memory cache.
//
// Every write is committed before it returns (WAL journal, synchronous NORMAL:
// a committed write survives the process being killed, and costs no fsync),
// unless another program holds the database locked. Then the write waits a
// couple of milliseconds at most and the change is kept (reads see it at
// once); the changes kept are committed together, in the order made and the
// newest value of a key winning, by the next write, by a retry a moment later
// (for a store opened in an engine), or at close. A start that finds the file
// locked waits for it a moment, then reads what it holds and keeps the
// changes the same way, opening it for writing once the lock has gone. A
// write that fails for want of room (a full disk) keeps its changes waiting
// too, and a line at close names every key that never reached the disk.
//
// Statements are prepared, never built from keys or values. A damaged or
// unreadable database file, or anything at its place that is not a regular
// file, is moved aside with one error line and the store starts empty. A
// folder that cannot be written gets an error line; the values committed
// (the journal's included) are read, or the line says they could not be; and
// changes last only for the run. Nothing here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/EngineModule.h"

struct sqlite3;
struct sqlite3_stmt;

namespace yt {

class Engine;
class Log;

class SettingsStore final : public EngineModule {
public:
    struct Options {
        // Opens the file for reading only, as in a folder that cannot be written.
        bool readOnly = false;
        // Called between attempts while the database stays locked at open and
        // at close: waits a moment and says whether to try again. By default
        // 10 ms at a time, for two seconds.
        std::function<bool(int attempt)> waitWhileLocked;
    };

    // Opens or creates the database file at `file`.
    SettingsStore(std::filesystem::path file, Log& log);
    SettingsStore(std::filesystem::path file, Log& log, Options options);
    // A store in memory only, for an engine nobody gave a store (logged as an error).
    explicit SettingsStore(Engine& engine);
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The engine's store (a memory-only one, with an error line, if none was installed).
    static SettingsStore& of(Engine& engine);
    // Opens the store at `folder`/settings.db and installs it in `engine`,
    // whose main-thread queue retries the changes that wait for a lock.
    static SettingsStore& open(Engine& engine, const std::filesystem::path& folder);

    // Reads give the default for an absent key or a value of another type.
    std::int32_t getInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float getFloat(std::string_view key, float defaultValue = 0) const;
    std::string getString(std::string_view key, std::string_view defaultValue = {}) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, std::int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    // The changes `write` makes are committed together, in one transaction:
    // a process killed at any moment keeps all of them or none.
    void together(const std::function<void()>& write);

    // Commits the changes that wait for a lock, if it has gone (never waits).
    void flush();
    // How many changes wait to be committed.
    std::size_t waiting() const { return waiting_.size(); }
    // Raised by every change of a value (and when the file is read again):
    // a reader that keeps what it read knows when to read again.
    std::uint64_t version() const { return version_; }

    // A stored value: what setInt (as 64 bits), setFloat and setString write.
    using Stored = std::variant<std::int64_t, double, std::string>;
    // The value stored under `key`, whatever its type; none when absent. For
    // readers that tell a value of another type from an absent one.
    std::optional<Stored> stored(std::string_view key) const;
    // Told of each change to the database: when it is made (`committed`
    // false) and once it is committed (true; not told when the write fails,
    // nor for a change that a newer one of its key replaced while it waited).
    // A deleted key has no value. For tracing what reached the disk. It is
    // told at close too, so what it refers to must outlive the store.
    using WriteObserver = std::function<void(std::string_view key, const Stored* value, bool committed)>;
    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

    // False when changes are not being saved (no database, or it cannot be written).
    bool persistent() const { return writable_; }
    const std::filesystem::path& file() const { return file_; }

private:
    enum class OpenResult { Ok, Damaged, Locked, NotWritable };
    struct Change {
        std::string key;
        std::optional<Stored> value;  // none: deleted
    };

    static int onBusy(void* self, int count);
    OpenResult openWhenFree(std::string& why);
    OpenResult tryOpen(std::string& why);
    bool readCommitted(const char* uriOptions, std::string& why);
    // `untilFree`: the file is locked, and changes wait until it can be opened for writing.
    void openReadOnly(const std::string& problem, bool untilFree = false);
    bool reopen();
    void openOrRecover();
    bool moveAside(const std::filesystem::path& what, const std::string& problem, bool withJournal);
    int checkPages(std::string& why);
    int loadAll();
    void closeDb();
    void change(std::string_view key, std::optional<Stored> value);
    int commitWaiting(std::string& why);
    int run(sqlite3_stmt* statement);
    void scheduleRetry();

    Log& log_;
    std::filesystem::path file_;
    Options options_;
    Engine* engine_ = nullptr;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    bool writable_ = false;
    bool writeFailing_ = false;
    bool lockReported_ = false;
    bool retryScheduled_ = false;
    std::uint64_t version_ = 0;
    bool reopenPending_ = false;  // started read-only under a lock; opened for writing once it goes
    std::string failure_;         // why the last write failed, while writes fail
    int together_ = 0;  // depth of `together`: changes wait for its end
    std::map<std::string, Stored, std::less<>> cache_;
    std::vector<Change> waiting_;  // in the order made; one per key
    WriteObserver observer_;
    // A retry posted to the engine's queue is dropped once the store is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace yt
