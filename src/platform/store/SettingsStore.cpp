#include "platform/store/SettingsStore.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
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

// A write that finds the database locked waits this many milliseconds at most
// before its change is kept for later, so a frame never waits on another program.
constexpr int kBusyWaits = 2;
// How soon a store in an engine tries again to commit what waits (real seconds).
constexpr double kRetrySeconds = 0.25;
// A start or a close that finds the database locked tries again every 10 ms,
// for two seconds; neither is a frame.
constexpr int kLockedAttempts = 200;
constexpr auto kLockedWait = std::chrono::milliseconds(10);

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

// Another connection holds a lock SQLite needs. SQLITE_PROTOCOL is a lost race
// for the journal's locks, as passing as a busy answer.
bool isLocked(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_PROTOCOL;
}

// A write that failed for want of room or of the disk may work a moment
// later: its changes wait, as under a lock. Any other failure will not mend.
bool mayMend(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
           primary == SQLITE_READONLY || primary == SQLITE_NOMEM;
}

// SQLite's texts (an integrity check's report) may hold line breaks; an error line does not.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != '\n' && c != '\r')
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += "; ";
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
    return out;
}

std::string quotedKeys(const auto& changes) {
    std::string out;
    for (const auto& c : changes) out += (out.empty() ? "'" : ", '") + c.key + "'";
    return out;
}

std::filesystem::path withSuffix(std::filesystem::path file, const char* suffix) {
    file += suffix;
    return file;
}

bool existsHere(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

SettingsStore::Options withDefaults(SettingsStore::Options options) {
    if (!options.waitWhileLocked)
        options.waitWhileLocked = [](int attempt) {
            std::this_thread::sleep_for(kLockedWait);
            return attempt < kLockedAttempts;
        };
    return options;
}
}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file, Log& log) : SettingsStore(std::move(file), log, Options{}) {}

SettingsStore::SettingsStore(std::filesystem::path file, Log& log, Options options)
    : log_(log), file_(std::move(file)), options_(withDefaults(std::move(options))) {
    openOrRecover();
}

SettingsStore::SettingsStore(Engine& engine) : log_(engine.log()), options_(withDefaults({})) {
    log_.error("No settings store was opened: settings are kept in memory only and will not be saved");
}

SettingsStore::~SettingsStore() {
    // What still waits for a lock or for room on the disk gets a last chance:
    // closing is not a frame, so it may wait.
    flush();
    for (int attempt = 1; !waiting_.empty() && options_.waitWhileLocked(attempt); ++attempt) flush();
    if (!waiting_.empty() && writeFailing_)
        log_.error(fmt::format("Settings store {} could not be written ({}): the changes to {} were not saved",
                               file_.string(), failure_, quotedKeys(waiting_)));
    else if (!waiting_.empty())
        log_.error(fmt::format("Settings store {} stayed locked by another program: the changes to {} were not saved",
                               file_.string(), quotedKeys(waiting_)));
    closeDb();
}

SettingsStore& SettingsStore::of(Engine& engine) { return engine.module<SettingsStore>(); }

SettingsStore& SettingsStore::open(Engine& engine, const std::filesystem::path& folder) {
    auto store = std::make_unique<SettingsStore>(folder / DataFolder::kSettingsFile, engine.log());
    store->engine_ = &engine;
    return engine.installModule(std::move(store));
}

void SettingsStore::closeDb() {
    for (sqlite3_stmt** statement : {&upsert_, &remove_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    writable_ = false;
}

int SettingsStore::onBusy(void* self, int count) {
    // Once changes wait, the lock is known to be held: later attempts do not wait at all.
    if (count >= kBusyWaits || static_cast<const SettingsStore*>(self)->lockReported_) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

// The quick look at the pages catches a file that opens but is damaged inside.
int SettingsStore::checkPages(std::string& why) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    if (rc != SQLITE_ROW) {
        why = sqlite3_errmsg(db_);
        sqlite3_finalize(check);
        return rc;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    const std::string result = text ? text : "";
    sqlite3_finalize(check);
    if (result == "ok") return SQLITE_OK;
    why = "integrity check: " + oneLine(result);
    return SQLITE_CORRUPT;
}

SettingsStore::OpenResult SettingsStore::tryOpen(std::string& why) {
    auto fail = [&](int rc) {
        closeDb();
        cache_.clear();
        if (isLocked(rc)) return OpenResult::Locked;
        const int primary = rc & 0xff;
        if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return OpenResult::Damaged;
        // A file that is there but cannot be read is as good as damaged.
        if (primary == SQLITE_CANTOPEN && existsHere(file_) && ::access(file_.c_str(), R_OK) != 0)
            return OpenResult::Damaged;
        return OpenResult::NotWritable;
    };
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return fail(rc);
    }
    sqlite3_extended_result_codes(db_, 1);
    // SQLite opens a file it may not write for reading only, without a word.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = sqlite3_errstr(SQLITE_READONLY);
        return fail(SQLITE_READONLY);
    }
    sqlite3_busy_handler(db_, &SettingsStore::onBusy, this);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", kCreateTable}) {
        char* err = nullptr;
        rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
        if (rc != SQLITE_OK) {
            why = err ? err : sqlite3_errstr(rc);
            sqlite3_free(err);
            return fail(rc);
        }
    }
    if ((rc = checkPages(why)) != SQLITE_OK) return fail(rc);
    cache_.clear();
    if ((rc = loadAll()) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return fail(rc);
    }
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_, kUpsert}, {&remove_, kDelete}, {&begin_, "BEGIN IMMEDIATE"}, {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"}};
    for (const auto& [statement, sql] : statements) {
        if ((rc = sqlite3_prepare_v2(db_, sql, -1, statement, nullptr)) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return fail(rc);
        }
    }
    writable_ = true;
    return OpenResult::Ok;
}

// Another game starting on the same folder holds the file for a moment (the
// switch to the WAL journal): a lock at the start is waited for, not taken
// for a folder that cannot be written.
SettingsStore::OpenResult SettingsStore::openWhenFree(std::string& why) {
    for (int attempt = 1;; ++attempt) {
        const OpenResult r = tryOpen(why);
        if (r != OpenResult::Locked || !options_.waitWhileLocked(attempt)) return r;
    }
}

int SettingsStore::loadAll() {
    sqlite3_stmt* select = nullptr;
    // A read-only open of a file without the table simply has nothing to load.
    if (const int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select, nullptr); rc != SQLITE_OK) {
        sqlite3_finalize(select);
        return (rc & 0xff) == SQLITE_ERROR ? SQLITE_OK : rc;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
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
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Opens the file for reading only, with `uriOptions`, and loads what it holds.
bool SettingsStore::readCommitted(const char* uriOptions, std::string& why) {
    closeDb();
    cache_.clear();
    const std::string uri = "file:" + uriPath(file_.string()) + uriOptions;
    int rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_handler(db_, &SettingsStore::onBusy, this);
        rc = checkPages(why);
        if (rc == SQLITE_OK && (rc = loadAll()) != SQLITE_OK) why = sqlite3_errmsg(db_);
    } else {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    }
    // Reads go through the cache: the file is not needed any more.
    closeDb();
    if (rc != SQLITE_OK) cache_.clear();
    return rc == SQLITE_OK;
}

// The store of a run that cannot write: it reads what was committed, the
// journal's changes included, or says plainly what it could not read.
void SettingsStore::openReadOnly(const std::string& problem, bool untilFree) {
    const std::string name = file_.string();
    const char* kNotSaved = untilFree ? "changes are kept and saved once it is free" : "changes made now will not be saved";
    if (!existsHere(file_)) {
        log_.error(fmt::format("Settings store {} {}, and there are no saved values: settings are kept in memory only "
                               "and will not be saved",
                               name, problem));
        return;
    }
    if (const std::string odd = FileReader::notARegularFile(file_); !odd.empty()) {
        log_.error(fmt::format("Settings store {} {}, and it cannot be read (it {}): settings are kept in memory only "
                               "and will not be saved",
                               name, problem, odd));
        return;
    }
    const auto journal = withSuffix(file_, "-wal");
    std::string oddSide;
    for (const char* suffix : {"-wal", "-shm"})
        if (const std::string odd = FileReader::notARegularFile(withSuffix(file_, suffix)); !odd.empty() && oddSide.empty())
            oddSide = withSuffix(file_.filename(), suffix).string() + " " + odd;
    std::string why = oddSide;
    // The journal is read through its shared-memory file (read-only if need be).
    if (oddSide.empty() && readCommitted("?mode=ro", why)) {
        log_.error(fmt::format("Settings store {} {}: saved values are read, but {}", name, problem, kNotSaved));
        return;
    }
    // Without it only the main file can be read, as immutable: it lacks the
    // changes committed since the last checkpoint, if the journal holds any.
    std::error_code ec;
    const bool journalHoldsChanges =
        existsHere(journal) && (!oddSide.empty() || std::filesystem::file_size(journal, ec) > 0 || ec);
    std::string mainWhy;
    if (!readCommitted("?mode=ro&immutable=1", mainWhy)) {
        log_.error(fmt::format("Settings store {} {}, and its saved values cannot be read ({}): settings are kept in "
                               "memory only and will not be saved",
                               name, problem, oneLine(mainWhy)));
        return;
    }
    if (!journalHoldsChanges) {
        log_.error(fmt::format("Settings store {} {}: saved values are read, but {}", name, problem, kNotSaved));
        return;
    }
    log_.error(fmt::format("Settings store {} {}, and the newest changes in its journal cannot be read ({}): older "
                           "saved values are read, and {}",
                           name, problem, oneLine(why), kNotSaved));
}

// Moves `what` aside as `what`.damaged-N, never over an earlier copy; the
// database's journal files go with it (`withJournal`).
bool SettingsStore::moveAside(const std::filesystem::path& what, const std::string& problem, bool withJournal) {
    closeDb();
    std::filesystem::path target;
    for (unsigned long n = 1;; ++n) {
        target = what;
        target += fmt::format(".damaged-{}", n);
        if (!existsHere(target) &&
            (!withJournal || (!existsHere(withSuffix(target, "-wal")) && !existsHere(withSuffix(target, "-shm")))))
            break;
    }
    std::error_code ec;
    std::filesystem::rename(what, target, ec);
    if (ec) {
        log_.error(fmt::format("Settings store {} {} and could not be moved aside ({}): settings are kept in memory "
                               "only and will not be saved",
                               what.string(), problem, ec.message()));
        return false;
    }
    if (withJournal) {
        for (const char* suffix : {"-wal", "-shm"}) {
            const auto side = withSuffix(what, suffix);
            std::error_code ignored;
            if (existsHere(side)) std::filesystem::rename(side, withSuffix(target, suffix), ignored);
        }
    }
    log_.error(fmt::format("Settings store {} {}: moved it to {}{}", what.string(), problem, target.string(),
                           withJournal ? " and starting with empty settings" : ""));
    return true;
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
    if (options_.readOnly) {
        openReadOnly("is opened for reading only");
        return;
    }
    if (const std::string odd = FileReader::notARegularFile(file_); !odd.empty() && !moveAside(file_, odd, true)) return;
    // Without its journal files the database is what its last checkpoint left.
    // SQLite opens a journal that is a link read-only, for every run after.
    for (const char* suffix : {"-wal", "-shm"}) {
        const auto side = withSuffix(file_, suffix);
        std::string odd = FileReader::notARegularFile(side);
        std::error_code linkError;
        if (odd.empty() && std::filesystem::is_symlink(side, linkError)) odd = "is a link, not a regular file";
        if (!odd.empty() && !moveAside(side, odd, false)) return;
    }
    std::string why;
    const OpenResult r = openWhenFree(why);
    if (r == OpenResult::Ok) return;
    if (r == OpenResult::Damaged) {
        if (!moveAside(file_, fmt::format("is damaged ({})", oneLine(why)), true)) return;
        std::string again;
        if (openWhenFree(again) == OpenResult::Ok) return;
        log_.error(fmt::format("Settings store {} cannot be created ({}): settings are kept in memory only and will "
                               "not be saved",
                               file_.string(), oneLine(again)));
        return;
    }
    if (r == OpenResult::Locked) {
        // Read what is there; changes wait, and each retry tries the open again.
        openReadOnly(fmt::format("stayed locked by another program ({})", oneLine(why)), true);
        reopenPending_ = true;
        lockReported_ = true;
    } else
        openReadOnly(fmt::format("cannot be written ({})", oneLine(why)));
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

std::optional<SettingsStore::Stored> SettingsStore::stored(std::string_view key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

void SettingsStore::setInt(std::string_view key, std::int32_t value) { change(key, Stored(std::int64_t{value})); }
void SettingsStore::setFloat(std::string_view key, float value) { change(key, Stored(static_cast<double>(value))); }
void SettingsStore::setString(std::string_view key, std::string_view value) { change(key, Stored(std::string(value))); }
void SettingsStore::deleteKey(std::string_view key) { change(key, std::nullopt); }

void SettingsStore::together(const std::function<void()>& write) {
    ++together_;
    write();
    // What waits is committed as one transaction (commitWaiting).
    if (--together_ == 0) flush();
}

void SettingsStore::change(std::string_view key, std::optional<Stored> value) {
    ++version_;
    auto it = cache_.find(key);
    if (!value) {
        if (it != cache_.end()) cache_.erase(it);
    } else if (it != cache_.end()) {
        it->second = *value;
    } else {
        cache_.emplace(std::string(key), *value);
    }
    if (!writable_ && !reopenPending_) return;
    // A newer change of a key replaces the one waiting and joins the end of the line.
    std::erase_if(waiting_, [key](const Change& c) { return c.key == key; });
    waiting_.push_back({std::string(key), std::move(value)});
    if (observer_) {
        const Change made = waiting_.back();
        observer_(made.key, made.value ? &*made.value : nullptr, false);
    }
    if (together_ == 0) flush();
}

// Opens the file for writing once the lock that kept the start out has gone.
// What the file holds then is read again, the changes that wait over it.
bool SettingsStore::reopen() {
    std::map<std::string, Stored, std::less<>> kept = cache_;
    std::string why;
    if (tryOpen(why) != OpenResult::Ok) {
        cache_ = std::move(kept);
        return false;
    }
    reopenPending_ = false;
    ++version_;
    for (const Change& c : waiting_) {
        if (c.value)
            cache_[c.key] = *c.value;
        else if (const auto it = cache_.find(c.key); it != cache_.end())
            cache_.erase(it);
    }
    return true;
}

void SettingsStore::flush() {
    if (waiting_.empty()) return;
    if (reopenPending_ && !reopen()) {
        scheduleRetry();
        return;
    }
    if (!db_) return;
    std::string why;
    const int rc = commitWaiting(why);
    if (isLocked(rc)) {
        // One line when changes start to wait, not one per attempt.
        if (!lockReported_)
            log_.error(fmt::format("Settings store {} is locked by another program ({}): changes are kept and saved "
                                   "once it is free",
                                   file_.string(), oneLine(why)));
        lockReported_ = true;
        scheduleRetry();
        return;
    }
    if (rc != SQLITE_OK && mayMend(rc)) {
        // One line per run of failures (a full disk fails every write), not one per write.
        if (!writeFailing_)
            log_.error(fmt::format("Settings store {}: could not save {} ({}); the changes are kept and saved once it "
                                   "can be written",
                                   file_.string(), quotedKeys(waiting_), oneLine(why)));
        writeFailing_ = true;
        failure_ = oneLine(why);
        scheduleRetry();
        return;
    }
    std::vector<Change> done;
    done.swap(waiting_);
    const bool waited = std::exchange(lockReported_, false);
    const bool failed = std::exchange(writeFailing_, false);
    if (rc != SQLITE_OK) {
        log_.error(fmt::format("Settings store {}: could not save {} ({}); the {} for this run only", file_.string(),
                               quotedKeys(done), oneLine(why), done.size() == 1 ? "value holds" : "values hold"));
        return;
    }
    if (waited) log_.info(fmt::format("Settings store {} is free again: the changes that waited are saved", file_.string()));
    if (failed)
        log_.info(fmt::format("Settings store {} can be written again: the changes that waited are saved", file_.string()));
    if (observer_)
        for (const Change& c : done) observer_(c.key, c.value ? &*c.value : nullptr, true);
}

// Commits what waits: one change as its own transaction, several in one, so
// that they land together or not at all.
int SettingsStore::commitWaiting(std::string& why) {
    const bool several = waiting_.size() > 1;
    int rc = several ? run(begin_) : SQLITE_OK;
    for (std::size_t i = 0; rc == SQLITE_OK && i < waiting_.size(); ++i) {
        const Change& c = waiting_[i];
        sqlite3_stmt* statement = c.value ? upsert_ : remove_;
        sqlite3_bind_text(statement, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
        if (!c.value) {
        } else if (const auto* n = std::get_if<std::int64_t>(&*c.value)) {
            sqlite3_bind_int64(statement, 2, *n);
        } else if (const auto* d = std::get_if<double>(&*c.value)) {
            sqlite3_bind_double(statement, 2, *d);
        } else {
            const std::string& s = std::get<std::string>(*c.value);
            sqlite3_bind_text(statement, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        rc = run(statement);
    }
    if (several && rc == SQLITE_OK) rc = run(commit_);
    if (rc != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) run(rollback_);
    }
    return rc;
}

int SettingsStore::run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The changes that wait are tried again a moment later, paused game or not
// (real time), even if the game writes nothing more.
void SettingsStore::scheduleRetry() {
    if (!engine_ || retryScheduled_) return;
    retryScheduled_ = true;
    engine_->mainThread().post(kRetrySeconds, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        retryScheduled_ = false;
        flush();
    });
}

}  // namespace yt
