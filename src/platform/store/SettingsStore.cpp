#include "platform/store/SettingsStore.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <limits>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/DataFolder.h"

namespace yt {

namespace {
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, value FROM settings";

// A file path as the path part of an SQLite URI.
std::string uriPath(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c > 0x7e)
            out += fmt::format("%{:02X}", c);
        else
            out += static_cast<char>(c);
    }
    return out;
}
}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, Log& log) : log_(log), file_(std::move(file)) {
    openOrRecover();
}

SettingsStore::SettingsStore(Engine& engine) : log_(engine.log()) {
    log_.error("No settings store was opened: settings are kept in memory only and will not be saved");
}

SettingsStore::~SettingsStore() { closeDb(); }

SettingsStore& SettingsStore::of(Engine& engine) { return engine.module<SettingsStore>(); }

SettingsStore& SettingsStore::open(Engine& engine, const std::filesystem::path& folder) {
    return engine.installModule(std::make_unique<SettingsStore>(folder / DataFolder::kSettingsFile, engine.log()));
}

void SettingsStore::closeDb() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(remove_);
    upsert_ = remove_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    writable_ = false;
}

bool SettingsStore::exec(const char* sql, std::string& why) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        why = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        return false;
    }
    return true;
}

SettingsStore::OpenResult SettingsStore::tryOpen(bool readOnly, std::string& why) {
    auto classify = [&](int rc) {
        const int primary = rc & 0xff;
        closeDb();
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return OpenResult::Damaged;
        if (primary == SQLITE_CANTOPEN) {
            std::error_code ec;
            const auto status = std::filesystem::status(file_, ec);
            const bool exists = !ec && std::filesystem::exists(status);
            // Something is there but cannot be opened as a file: treat it as a damaged database.
            if (exists && (!std::filesystem::is_regular_file(status) || ::access(file_.c_str(), R_OK) != 0))
                return OpenResult::Damaged;
        }
        return OpenResult::NotWritable;
    };

    int rc;
    if (readOnly) {
        // A WAL database in a folder that cannot be written can only be read as
        // immutable: there is nowhere to put the shared-memory file.
        const std::string uri = "file:" + uriPath(file_.string()) + "?mode=ro&immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    } else {
        rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    }
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return classify(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 1000);

    auto step = [&](const char* sql) {
        if (exec(sql, why)) return SQLITE_OK;
        return sqlite3_extended_errcode(db_) ? sqlite3_extended_errcode(db_) : SQLITE_ERROR;
    };
    if (!readOnly) {
        for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kCreateTable}) {
            rc = step(sql);
            if (rc != SQLITE_OK) return classify(rc);
        }
    }

    // A quick look at the pages catches a file that opens but is damaged inside.
    sqlite3_stmt* check = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        const std::string result = text ? text : "";
        sqlite3_finalize(check);
        if (result != "ok") {
            why = "integrity check: " + result;
            closeDb();
            return OpenResult::Damaged;
        }
    } else {
        why = sqlite3_errmsg(db_);
        sqlite3_finalize(check);
        return classify(rc);
    }

    cache_.clear();
    loadAll();
    if (!readOnly) {
        if (sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(db_, kDelete, -1, &remove_, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return classify(sqlite3_extended_errcode(db_));
        }
        writable_ = true;
    }
    return OpenResult::Ok;
}

void SettingsStore::loadAll() {
    sqlite3_stmt* select = nullptr;
    // A read-only open of a file without the table simply has nothing to load.
    if (sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr) != SQLITE_OK) {
        sqlite3_finalize(select);
        return;
    }
    while (sqlite3_step(select) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
        if (!k) continue;
        const std::string key(k, static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
        switch (sqlite3_column_type(select, 1)) {
            case SQLITE_INTEGER: {
                const auto v = static_cast<std::int64_t>(sqlite3_column_int64(select, 1));
                if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                    log_.error(fmt::format("Settings store {}: '{}' holds {}, beyond a 32-bit integer; it reads as absent",
                                           file_.string(), key, v));
                cache_[key] = v;
                break;
            }
            case SQLITE_FLOAT: cache_[key] = sqlite3_column_double(select, 1); break;
            case SQLITE_TEXT: {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
                cache_[key] = std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(select, 1)));
                break;
            }
            default: break;  // blobs and nulls were never written by the game
        }
    }
    sqlite3_finalize(select);
}

void SettingsStore::moveAside(const std::string& why) {
    closeDb();
    std::filesystem::path target;
    for (int n = 1; n < 1000; ++n) {
        target = file_;
        target += fmt::format(".damaged-{}", n);
        std::error_code ec;
        if (!std::filesystem::exists(target, ec)) break;
    }
    std::error_code ec;
    std::filesystem::rename(file_, target, ec);
    if (ec) {
        log_.error(fmt::format("Settings store {} is damaged ({}) and could not be moved aside ({}): settings are kept "
                               "in memory only and will not be saved",
                               file_.string(), why, ec.message()));
        file_.clear();
        return;
    }
    // The journal files belong to the damaged database; keep them with it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file_;
        side += suffix;
        std::filesystem::path sideTarget = target;
        sideTarget += suffix;
        std::error_code ignored;
        if (std::filesystem::exists(side, ignored)) std::filesystem::rename(side, sideTarget, ignored);
    }
    log_.error(fmt::format("Settings store {} is damaged ({}): moved it to {} and starting with empty settings",
                           file_.string(), why, target.string()));
}

void SettingsStore::openOrRecover() {
    std::error_code ec;
    const std::filesystem::path folder = file_.parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    if (ec) {
        log_.error(fmt::format("Settings store: cannot create the folder {} ({}): settings are kept in memory only "
                               "and will not be saved",
                               folder.string(), ec.message()));
        return;
    }
    std::string why;
    OpenResult r = tryOpen(false, why);
    if (r == OpenResult::Ok) return;
    if (r == OpenResult::Damaged) {
        moveAside(why);
        if (file_.empty()) return;
        std::string again;
        if (tryOpen(false, again) == OpenResult::Ok) return;
        log_.error(fmt::format("Settings store {} cannot be created ({}): settings are kept in memory only and will "
                               "not be saved",
                               file_.string(), again));
        return;
    }
    log_.error(fmt::format("Settings store {} cannot be written ({}): saved values are read, but changes made now "
                           "will not be saved",
                           file_.string(), why));
    if (std::filesystem::exists(file_, ec)) {
        std::string ignored;
        tryOpen(true, ignored);
    }
}

std::int32_t SettingsStore::getInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const auto* v = std::get_if<std::int64_t>(&it->second);
    // A value edited by hand beyond 32 bits is not a value the game wrote.
    if (!v || *v < std::numeric_limits<std::int32_t>::min() || *v > std::numeric_limits<std::int32_t>::max())
        return defaultValue;
    return static_cast<std::int32_t>(*v);
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const auto* v = std::get_if<double>(&it->second);
    return v ? static_cast<float>(*v) : defaultValue;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::string(defaultValue);
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool SettingsStore::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

void SettingsStore::setInt(std::string_view key, std::int32_t value) { write(key, Stored(std::int64_t{value})); }
void SettingsStore::setFloat(std::string_view key, float value) { write(key, Stored(static_cast<double>(value))); }
void SettingsStore::setString(std::string_view key, std::string_view value) { write(key, Stored(std::string(value))); }

void SettingsStore::write(std::string_view key, const Stored& value) {
    auto it = cache_.find(key);
    if (it != cache_.end())
        it->second = value;
    else
        cache_.emplace(std::string(key), value);
    if (!writable_) return;

    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<std::int64_t>(&value))
        sqlite3_bind_int64(upsert_, 2, *i);
    else if (const auto* d = std::get_if<double>(&value))
        sqlite3_bind_double(upsert_, 2, *d);
    else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    finishStatement(upsert_, key, &value);
}

void SettingsStore::deleteKey(std::string_view key) {
    auto it = cache_.find(key);
    if (it != cache_.end()) cache_.erase(it);
    if (!writable_) return;
    sqlite3_bind_text(remove_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    finishStatement(remove_, key, nullptr);
}

// Runs a bound upsert or delete (one statement: its own transaction, committed
// when it is done) and reports how it went.
void SettingsStore::finishStatement(sqlite3_stmt* statement, std::string_view key, const Stored* value) {
    if (observer_) observer_(key, value, false);
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (rc != SQLITE_DONE) {
        reportWriteFailure(key, sqlite3_errmsg(db_));
        return;
    }
    writeFailing_ = false;
    if (observer_) observer_(key, value, true);
}

void SettingsStore::reportWriteFailure(std::string_view key, const char* what) {
    // One line per run of failures (a full disk fails every write), not one per write.
    if (writeFailing_) return;
    writeFailing_ = true;
    log_.error(fmt::format("Settings store {}: could not save '{}' ({}); the value holds for this run only",
                           file_.string(), key, what));
}

}  // namespace yt
