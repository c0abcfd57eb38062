// SqlitePrefsStore: the preference store kept in one SQLite file.
//
//   SqlitePrefsStore(path)    opens the file, or creates it; throws SqlitePrefsStore::OpenError
//   Get / Keys                answered from memory: every value is loaded when the file opens
//   Set / Delete / DeleteAll  one transaction each, committed before the call returns
//   BeginBatch / EndBatch     the writes between them are one transaction, committed at EndBatch;
//                             only keys whose value differs from the file's are written
//
// Durability: the file is in WAL mode with synchronous=NORMAL, so a write that has returned
// survives the process being killed at any moment; a power cut may lose the last writes but never
// damages the file. The log is copied back into the file (checkpointed) by a WalCheckpointer on
// its own thread once it has grown by kCheckpointPages, never inside a write: a checkpoint waits
// for the disk, and the frame that saves must not. A write that fails is kept in memory for the session and
// logged as an error once; while writes fail nothing more is logged, and the first write that works again
// rewrites every value, so that nothing changed in between is lost.
//
// The file is marked as ours (application_id "KRpf", user_version 1), so another program's SQLite
// database is told apart from a preference file. Use OpenPreferenceStore to get the store with
// every failure handled; construct this class directly only where an exception is wanted.
#pragma once

#include "platform/backends/sqlite/WalCheckpointer.h"
#include "platform/prefs/PrefsStore.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefsStore : public PrefsStore {
public:
    // Why a file could not be opened as a preference store.
    class OpenError : public std::runtime_error {
    public:
        enum class Kind {
            NotAPreferenceFile, // not SQLite, truncated or damaged, or another program's database
            Unavailable,        // cannot be opened or written here (permissions, a directory in its place)
        };
        OpenError(Kind kind, const std::string& reason) : std::runtime_error(reason), kind_(kind) {}
        Kind kind() const { return kind_; }

    private:
        Kind kind_;
    };

    explicit SqlitePrefsStore(std::string path);
    ~SqlitePrefsStore() override;
    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    std::optional<PrefValue> Get(std::string_view key) const override;
    void Set(std::string_view key, const PrefValue& value) override;
    void Delete(std::string_view key) override;
    void DeleteAll() override;
    std::vector<std::string> Keys() const override;
    void BeginBatch() override;
    void EndBatch() override;

    // Pages the write-ahead log may grow by before it is checkpointed (4 KiB each).
    static constexpr int kCheckpointPages = 256;
    // Checkpoints done in the background so far (tests; none where the file is not in WAL mode).
    int CheckpointsCompleted() const;

    // The file this store writes.
    const std::string& Path() const { return path_; }

private:
    struct CloseDatabase {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    void Open();
    void CreateSchemaOrCheckOwnership();
    void CheckIntegrity();
    void LoadValues();
    void CheckWritable();
    Statement Prepare(const char* sql);
    // Runs a prepared write (or, after a failed one, rewrites everything); false when it did not
    // commit, with an error line naming `what` for the first failure only.
    bool RunWrite(sqlite3_stmt* statement, std::string_view what);
    // Notes the result of a commit (the error line for the first failure of a run of them).
    bool Outcome(bool committed, std::string_view what);
    // The batch's changes against the file, in one transaction.
    bool WriteBatch();
    void RememberBeforeBatch(std::string_view key);
    static int OnLogCommit(void* store, sqlite3* db, const char* database, int pages);
    static bool Step(sqlite3_stmt* statement);
    void BindUpsert(std::string_view key, const PrefValue& value);
    bool RewriteAll();

    std::string path_;
    std::unique_ptr<sqlite3, CloseDatabase> db_; // declared first: closed after the statements
    Statement upsert_;
    Statement delete_;
    Statement deleteAll_;
    std::map<std::string, PrefValue, std::less<>> cache_;
    bool unsaved_ = false; // a write failed: the file lacks some of the cache
    bool wal_ = false;     // the file is in write-ahead-log mode
    bool batching_ = false;
    // For each key written in the open batch, its value before the batch (none: absent).
    std::map<std::string, std::optional<PrefValue>, std::less<>> beforeBatch_;
    std::unique_ptr<WalCheckpointer> checkpointer_; // after db_: stopped before the file closes
};

} // namespace platform
