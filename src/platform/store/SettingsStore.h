// SettingsStore: the player's saved values (integers, floats and texts by key),
// kept in SQLite in the data folder and read through an in-memory cache.
//
// Every write is committed before it returns (WAL journal, synchronous NORMAL:
// a committed write survives the process being killed, and costs no fsync).
// Statements are prepared, never built from keys or values. A damaged or
// unreadable database file is moved aside with one error line and the store
// starts empty; a folder that cannot be written gets an error line, the values
// already saved are still read, and changes last only for the run. Nothing
// here throws.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/EngineModule.h"

struct sqlite3;
struct sqlite3_stmt;

namespace yt {

class Engine;
class Log;

class SettingsStore final : public EngineModule {
public:
    // Opens or creates the database file at `file`.
    SettingsStore(std::filesystem::path file, Log& log);
    // A store in memory only, for an engine nobody gave a store (logged as an error).
    explicit SettingsStore(Engine& engine);
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The engine's store (a memory-only one, with an error line, if none was installed).
    static SettingsStore& of(Engine& engine);
    // Opens the store at `folder`/settings.db and installs it in `engine`.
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

    // A stored value: what setInt (as 64 bits), setFloat and setString write.
    using Stored = std::variant<std::int64_t, double, std::string>;
    // Told of each change to the database: before it is written (`committed`
    // false) and once it is committed (true; not told when the write fails).
    // A deleted key has no value. For tracing what reached the disk.
    using WriteObserver = std::function<void(std::string_view key, const Stored* value, bool committed)>;
    void setWriteObserver(WriteObserver observer) { observer_ = std::move(observer); }

    // False when changes are not being saved (no database, or it cannot be written).
    bool persistent() const { return writable_; }
    const std::filesystem::path& file() const { return file_; }

private:
    enum class OpenResult { Ok, Damaged, NotWritable };

    OpenResult tryOpen(bool readOnly, std::string& why);
    void openOrRecover();
    void moveAside(const std::string& why);
    void loadAll();
    void closeDb();
    bool exec(const char* sql, std::string& why);
    void write(std::string_view key, const Stored& value);
    void reportWriteFailure(std::string_view key, const char* what);
    void finishStatement(sqlite3_stmt* statement, std::string_view key, const Stored* value);

    Log& log_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    bool writable_ = false;
    bool writeFailing_ = false;
    std::map<std::string, Stored, std::less<>> cache_;
    WriteObserver observer_;
};

}  // namespace yt
