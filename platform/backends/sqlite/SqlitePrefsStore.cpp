#include "platform/backends/sqlite/SqlitePrefsStore.h"

#include "platform/core/Log.h"

#include <sqlite3.h>

namespace platform {
namespace {

// "KRpf" (Key Rings preferences), written into the file header.
constexpr int kApplicationId = 0x4B527066;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 2000;

using Kind = SqlitePrefsStore::OpenError::Kind;

// Damage to the file itself; every other failure is about where it lives.
Kind KindOf(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Kind::NotAPreferenceFile
                                                                 : Kind::Unavailable;
}

[[noreturn]] void Fail(sqlite3* db, int rc, const std::string& doing) {
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw SqlitePrefsStore::OpenError(KindOf(rc), doing + ": " + message);
}

// Runs SQL that returns no rows the caller needs.
void Exec(sqlite3* db, const char* sql, const std::string& doing) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, doing);
}

// The first column of every row of a query.
std::vector<std::string> QueryText(sqlite3* db, const char* sql, const std::string& doing) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, doing);
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    std::vector<std::string> rows;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        rows.emplace_back(text ? text : "");
    }
    if (rc != SQLITE_DONE) Fail(db, rc, doing);
    return rows;
}

int QueryInt(sqlite3* db, const char* sql, const std::string& doing) {
    const std::vector<std::string> rows = QueryText(db, sql, doing);
    return rows.empty() ? 0 : std::stoi(rows.front());
}

} // namespace

void SqlitePrefsStore::CloseDatabase::operator()(sqlite3* db) const {
    sqlite3_close(db);
}
void SqlitePrefsStore::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqlitePrefsStore::SqlitePrefsStore(std::string path) : path_(std::move(path)) {
    Open();
    CreateSchemaOrCheckOwnership();
    CheckIntegrity();
    LoadValues();
    CheckWritable();
    upsert_ = Prepare("INSERT OR REPLACE INTO preferences (key, value) VALUES (?1, ?2)");
    delete_ = Prepare("DELETE FROM preferences WHERE key = ?1");
    deleteAll_ = Prepare("DELETE FROM preferences");
    if (wal_) {
        // Replaces SQLite's checkpoint inside the commit that fills the log.
        sqlite3_wal_hook(db_.get(), &SqlitePrefsStore::OnLogCommit, this);
        checkpointer_ = std::make_unique<WalCheckpointer>(path_);
    }
}

SqlitePrefsStore::~SqlitePrefsStore() {
    if (batching_) EndBatch(); // a batch still open when the store closes is kept
}

void SqlitePrefsStore::Open() {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw); // a handle comes back even on failure, and must be closed
    if (rc != SQLITE_OK) Fail(raw, rc, "cannot open it");
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Opening an existing file we may not write falls back to read-only without an error.
    if (sqlite3_db_readonly(raw, "main") == 1)
        throw OpenError(Kind::Unavailable, "it can only be opened read-only");
}

void SqlitePrefsStore::CreateSchemaOrCheckOwnership() {
    sqlite3* db = db_.get();
    // The first read of the header: a file that is not SQLite fails here.
    const int applicationId = QueryInt(db, "PRAGMA application_id", "cannot read its header");
    const int version = QueryInt(db, "PRAGMA user_version", "cannot read its header");
    const std::vector<std::string> tables =
        QueryText(db, "SELECT name FROM sqlite_schema WHERE type = 'table'", "cannot read its schema");

    if (applicationId == 0 && version == 0 && tables.empty()) {
        // A new (or empty) file: make it ours. The value column has no type, so integers and
        // text keep their own storage class.
        const std::string schema =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
            "PRAGMA application_id = " +
            std::to_string(kApplicationId) + ";PRAGMA user_version = " + std::to_string(kSchemaVersion) +
            ";COMMIT;";
        Exec(db, schema.c_str(), "cannot create its table");
    } else if (applicationId != kApplicationId) {
        throw OpenError(Kind::NotAPreferenceFile, "it is a SQLite database of another program");
    } else if (version > kSchemaVersion) {
        // Never touch what a newer build wrote: it may be played again with that build.
        throw OpenError(Kind::Unavailable, "it was written by a newer version of the game (format " +
                                               std::to_string(version) + ")");
    } else {
        sqlite3_stmt* probe = nullptr;
        const int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK)
            throw OpenError(Kind::NotAPreferenceFile,
                            std::string("its preferences table is missing or malformed (") +
                                sqlite3_errmsg(db) + ")");
    }
    // WAL stays set in the file; synchronous holds for this connection.
    const std::vector<std::string> mode =
        QueryText(db, "PRAGMA journal_mode = WAL", "cannot switch it to write-ahead logging");
    wal_ = !mode.empty() && mode.front() == "wal";
    if (!wal_)
        Debug::LogWarning("Preference file " + path_ + " cannot use write-ahead logging here; it keeps a " +
                          (mode.empty() ? std::string("rollback") : mode.front()) + " journal");
    Exec(db, "PRAGMA synchronous = NORMAL", "cannot set its durability");
}

void SqlitePrefsStore::CheckIntegrity() {
    // A truncated file may still have an intact header: look at every page.
    const std::vector<std::string> problems = QueryText(db_.get(), "PRAGMA quick_check", "cannot check it");
    if (problems.size() != 1 || problems.front() != "ok")
        throw OpenError(Kind::NotAPreferenceFile,
                        "it is damaged (" + (problems.empty() ? "" : problems.front()) + ")");
}

void SqlitePrefsStore::LoadValues() {
    sqlite3* db = db_.get();
    Statement all = Prepare("SELECT key, value FROM preferences");
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 0));
        std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(all.get(), 0)));
        switch (sqlite3_column_type(all.get(), 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(all.get(), 1);
            if (v >= INT32_MIN && v <= INT32_MAX) {
                cache_.emplace(std::move(key), static_cast<int32_t>(v));
                continue;
            }
            break;
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all.get(), 1));
            cache_.emplace(
                std::move(key),
                std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(all.get(), 1))));
            continue;
        }
        default:
            break;
        }
        // Only an edit by hand puts anything else there; the game reads it as absent.
        Debug::LogWarning("Preference " + key + " in " + path_ +
                          " is neither a 32-bit integer nor text; it reads as absent");
    }
    if (rc != SQLITE_DONE) Fail(db, rc, "cannot read its values");
}

void SqlitePrefsStore::CheckWritable() {
    // Taking the write lock needs the file and its write-ahead log to be writable.
    Exec(db_.get(), "BEGIN IMMEDIATE; COMMIT;", "it cannot be written");
}

SqlitePrefsStore::Statement SqlitePrefsStore::Prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) Fail(db_.get(), rc, "cannot prepare its statements");
    return statement;
}

bool SqlitePrefsStore::Step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

void SqlitePrefsStore::BindUpsert(std::string_view key, const PrefValue& value) {
    sqlite3_stmt* s = upsert_.get();
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<int32_t>(&value))
        sqlite3_bind_int(s, 2, *i);
    else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
}

bool SqlitePrefsStore::RewriteAll() {
    sqlite3* db = db_.get();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = Step(deleteAll_.get());
    for (auto it = cache_.begin(); ok && it != cache_.end(); ++it) {
        BindUpsert(it->first, it->second);
        ok = Step(upsert_.get());
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

bool SqlitePrefsStore::RunWrite(sqlite3_stmt* statement, std::string_view what) {
    bool ok;
    if (unsaved_) {
        // The file lacks earlier changes too: this write puts every value back at once.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        ok = RewriteAll();
    } else {
        ok = Step(statement);
    }
    return Outcome(ok, what);
}

bool SqlitePrefsStore::Outcome(bool ok, std::string_view what) {
    if (ok) {
        if (unsaved_) Debug::Log("Preferences are saved to " + path_ + " again");
        unsaved_ = false;
        return true;
    }
    // Said once: a full disk would otherwise log at every save of the game.
    if (!unsaved_)
        Debug::LogError("Could not save preferences (" + std::string(what) + ") to " + path_ + ": " +
                        sqlite3_errmsg(db_.get()) +
                        "; changes hold for this session only until the file can be written again");
    unsaved_ = true;
    return false;
}

int SqlitePrefsStore::OnLogCommit(void* store, sqlite3*, const char*, int pages) {
    auto* self = static_cast<SqlitePrefsStore*>(store);
    if (pages >= kCheckpointPages && self->checkpointer_) self->checkpointer_->Request();
    return SQLITE_OK;
}

int SqlitePrefsStore::CheckpointsCompleted() const {
    return checkpointer_ ? checkpointer_->Completed() : 0;
}

void SqlitePrefsStore::BeginBatch() {
    batching_ = true;
}

void SqlitePrefsStore::RememberBeforeBatch(std::string_view key) {
    if (beforeBatch_.find(key) == beforeBatch_.end()) beforeBatch_.emplace(std::string(key), Get(key));
}

void SqlitePrefsStore::EndBatch() {
    batching_ = false;
    size_t changes = 0;
    for (const auto& [key, before] : beforeBatch_)
        if (Get(key) != before) ++changes;
    // A save that writes back what the file holds (delete, then the same values) costs nothing.
    if (changes > 0)
        Outcome(unsaved_ ? RewriteAll() : WriteBatch(), "saving " + std::to_string(changes) + " changes");
    beforeBatch_.clear();
}

bool SqlitePrefsStore::WriteBatch() {
    sqlite3* db = db_.get();
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    bool ok = true;
    for (auto it = beforeBatch_.begin(); ok && it != beforeBatch_.end(); ++it) {
        const std::string& key = it->first;
        const auto now = cache_.find(key);
        const bool present = now != cache_.end();
        if (present ? it->second == now->second : !it->second) continue; // unchanged
        if (present) {
            BindUpsert(key, now->second);
            ok = Step(upsert_.get());
        } else {
            sqlite3_bind_text(delete_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            ok = Step(delete_.get());
        }
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

std::optional<PrefValue> SqlitePrefsStore::Get(std::string_view key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

void SqlitePrefsStore::Set(std::string_view key, const PrefValue& value) {
    if (batching_) RememberBeforeBatch(key);
    // The cache first, so that a rewrite after a failed write includes this value.
    auto it = cache_.find(key);
    if (it == cache_.end())
        cache_.emplace(std::string(key), value);
    else
        it->second = value;
    if (batching_) return;
    BindUpsert(key, value);
    RunWrite(upsert_.get(), "setting " + std::string(key));
}

void SqlitePrefsStore::Delete(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return; // nothing stored: nothing to write
    if (batching_) {
        RememberBeforeBatch(key);
        cache_.erase(it);
        return;
    }
    const std::string name = it->first;
    cache_.erase(it);
    sqlite3_bind_text(delete_.get(), 1, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    RunWrite(delete_.get(), "deleting " + name);
}

void SqlitePrefsStore::DeleteAll() {
    if (batching_) {
        for (const auto& entry : cache_)
            RememberBeforeBatch(entry.first);
        cache_.clear();
        return;
    }
    cache_.clear();
    RunWrite(deleteAll_.get(), "deleting all");
}

std::vector<std::string> SqlitePrefsStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(cache_.size());
    for (const auto& entry : cache_)
        keys.push_back(entry.first);
    return keys;
}

} // namespace platform
