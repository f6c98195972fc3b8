/*
 * Keeps map records, likes and pending uploads in one SQLite database, behind the MapStore
 * interface. Opening sets up the connection and the tables, then hands the connection to the
 * store, which closes it. Each operation takes the mutex, fetches a prepared statement from the
 * cache, binds and steps it through a guard, and turns SQLite failures into error texts. Adding a
 * record or a like runs in a transaction that also raises a version counter, so the counter moves
 * only together with a committed change.
 */
#include "sqlite_map_store.hpp"

#include "map_schema.hpp"

#include <sqlite3.h>

#include <mutex>
#include <unordered_map>

namespace cw::maps {
namespace {

// Owns one prepared statement and finalizes it at the end. Copying is off, since two owners would
// finalize the same handle twice.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Resets and clears a cached statement when the call using it ends, however it ends.
class Use {
 public:
  explicit Use(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use& text(int index, const std::string& value) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may go away before the step.
    sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Use& int64(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  int step() { return sqlite3_step(stmt_); }
  std::string columnText(int column) const {
    // A NULL column reads as an empty string. The text is fetched before its byte count, so the
    // count belongs to the UTF-8 form.
    const auto* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column)) : "";
  }
  std::int64_t columnInt(int column) const { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3_stmt* stmt_;
};

// readRecord reads these by position, so the order here and its column numbers must change
// together.
constexpr const char* kRecordColumns = "id, name, author, date, file_key, size, created_at, likes";

MapRecord readRecord(const Use& row) {
  MapRecord r;
  r.id = static_cast<std::int32_t>(row.columnInt(0));
  r.name = row.columnText(1);
  r.author = row.columnText(2);
  r.date = row.columnText(3);
  r.fileKey = row.columnText(4);
  r.size = row.columnInt(5);
  r.createdAt = row.columnInt(6);
  r.likes = static_cast<std::int32_t>(row.columnInt(7));
  return r;
}

class SqliteMapStore final : public MapStore {
 public:
  explicit SqliteMapStore(sqlite3* db) : db_(db) {}
  ~SqliteMapStore() override {
    // Statements are finalized first: sqlite3_close refuses to close a connection that still has
    // some.
    statements_.clear();
    sqlite3_close(db_);
  }

  Result<bool> AddPendingUpload(const PendingUpload& u) override {
    std::lock_guard lock(mutex_);
    Use q(statement("INSERT INTO pending_uploads (file_key, address, name, size, received_at) "
                    "VALUES (?1, ?2, ?3, ?4, ?5)"));
    q.text(1, u.fileKey).text(2, u.address).text(3, u.name).int64(4, u.size).int64(5, u.receivedAt);
    if (q.step() != SQLITE_DONE) return failure("store the upload");
    return true;
  }

  // Finds the newest upload with this address and name, received at notBefore or later, and
  // removes its row so it cannot be taken again. With equal times the higher rowid wins. No match
  // is an empty optional, not an error.
  Result<std::optional<PendingUpload>> TakePendingUpload(const std::string& address, const std::string& name,
                                                         std::int64_t notBefore) override {
    std::lock_guard lock(mutex_);
    std::optional<PendingUpload> found;
    {
      Use q(statement("SELECT file_key, size, received_at FROM pending_uploads WHERE address = ?1 AND "
                      "name = ?2 AND received_at >= ?3 ORDER BY received_at DESC, rowid DESC LIMIT 1"));
      q.text(1, address).text(2, name).int64(3, notBefore);
      const int rc = q.step();
      if (rc == SQLITE_ROW) {
        found = PendingUpload{address, name, q.columnText(0), q.columnInt(1), q.columnInt(2)};
      } else if (rc != SQLITE_DONE) {
        return failure("look up the upload");
      }
    }
    // The lookup's guard has ended here, so its read is reset before the delete runs.
    if (found) {
      Use d(statement("DELETE FROM pending_uploads WHERE file_key = ?1"));
      d.text(1, found->fileKey);
      if (d.step() != SQLITE_DONE) return failure("take the upload");
    }
    return found;
  }

  // Lists the keys first, since the rows are gone after the delete; both use the same bound under
  // one lock. A row received exactly at the given time stays.
  Result<std::vector<std::string>> ExpirePendingUploads(std::int64_t before) override {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    {
      Use q(statement("SELECT file_key FROM pending_uploads WHERE received_at < ?1"));
      q.int64(1, before);
      int rc;
      while ((rc = q.step()) == SQLITE_ROW) keys.push_back(q.columnText(0));
      if (rc != SQLITE_DONE) return failure("list old uploads");
    }
    Use d(statement("DELETE FROM pending_uploads WHERE received_at < ?1"));
    d.int64(1, before);
    if (d.step() != SQLITE_DONE) return failure("forget old uploads");
    return keys;
  }

  Result<MapRecord> AddRecord(const NewRecord& r) override {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // halfway through the transaction.
    if (!exec("BEGIN IMMEDIATE")) return failure("begin");
    std::int64_t id = 0;
    {
      Use q(statement("INSERT INTO maps (name, author, date, file_key, size, created_at, address) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
      q.text(1, r.name).text(2, r.author).text(3, r.date).text(4, r.fileKey).int64(5, r.size);
      q.int64(6, r.createdAt).text(7, r.address);
      if (q.step() != SQLITE_DONE) return rollback("add the record");
      // An INTEGER PRIMARY KEY column is the rowid itself, so this is the new record's id.
      id = sqlite3_last_insert_rowid(db_);
    }
    // Ids are 32-bit outside the database. Checking before the commit lets the rollback remove the
    // row again, and makes the cast below lossless.
    if (id > INT32_MAX) return rollback("add the record: no record numbers left");
    if (!bumpVersion()) return rollback("count the change");
    if (!exec("COMMIT")) return rollback("commit");
    return MapRecord{static_cast<std::int32_t>(id), r.name, r.author, r.date, r.fileKey, r.size, r.createdAt, 0};
  }

  Result<std::vector<MapRecord>> AllRecords() override {
    std::lock_guard lock(mutex_);
    std::vector<MapRecord> out;
    Use q(statement(("SELECT " + std::string(kRecordColumns) + " FROM maps ORDER BY id").c_str()));
    int rc;
    while ((rc = q.step()) == SQLITE_ROW) out.push_back(readRecord(q));
    if (rc != SQLITE_DONE) return failure("list the records");
    return out;
  }

  Result<std::optional<MapRecord>> FindRecord(std::int32_t id) override {
    std::lock_guard lock(mutex_);
    Use q(statement(("SELECT " + std::string(kRecordColumns) + " FROM maps WHERE id = ?1").c_str()));
    q.int64(1, id);
    const int rc = q.step();
    if (rc == SQLITE_ROW) return std::optional<MapRecord>(readRecord(q));
    if (rc != SQLITE_DONE) return failure("find the record");
    return std::optional<MapRecord>();
  }

  // Counts at most one like for a map, address and day. The check, the like row, the total and the
  // version change in one transaction, so a failure at any step leaves all of them as they were.
  Result<LikeOutcome> AddLike(std::int32_t id, const std::string& address, std::int64_t day) override {
    std::lock_guard lock(mutex_);
    if (!exec("BEGIN IMMEDIATE")) return failure("begin");
    {
      Use q(statement("SELECT 1 FROM maps WHERE id = ?1"));
      q.int64(1, id);
      const int rc = q.step();
      // DONE without a row means there is no such map; the rollback ends the transaction, or the
      // next BEGIN would fail.
      if (rc == SQLITE_DONE) {
        exec("ROLLBACK");
        return LikeOutcome::NoSuchMap;
      }
      if (rc != SQLITE_ROW) return rollback("find the map");
    }
    {
      Use q(statement("INSERT INTO likes (map_id, address, day) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING"));
      q.int64(1, id).text(2, address).int64(3, day);
      if (q.step() != SQLITE_DONE) return rollback("store the like");
    }
    // ON CONFLICT DO NOTHING still ends in SQLITE_DONE, so only the change count tells a new like
    // from a repeated one. This must be read before another statement changes rows.
    if (sqlite3_changes(db_) == 0) {
      exec("ROLLBACK");
      return LikeOutcome::AlreadyToday;
    }
    {
      Use q(statement("UPDATE maps SET likes = likes + 1 WHERE id = ?1"));
      q.int64(1, id);
      if (q.step() != SQLITE_DONE) return rollback("count the like");
    }
    // Yesterday's rows are all a once-a-day rule needs; older ones only grow the file.
    {
      Use q(statement("DELETE FROM likes WHERE day < ?1"));
      // For day 100 the bound is 99: rows of day 98 and earlier go, 99 and 100 stay.
      q.int64(1, day - 1);
      if (q.step() != SQLITE_DONE) return rollback("forget old likes");
    }
    if (!bumpVersion()) return rollback("count the change");
    if (!exec("COMMIT")) return rollback("commit");
    return LikeOutcome::Counted;
  }

  Result<std::int64_t> Version() override {
    std::lock_guard lock(mutex_);
    Use q(statement("SELECT value FROM meta WHERE key = 'version'"));
    if (q.step() != SQLITE_ROW) return failure("read the version");
    return q.columnInt(0);
  }

  const char* kind() const override { return "sqlite"; }

 private:
  // Prepares each SQL text once and reuses it. The map keeps its own copy of the text, so callers
  // may pass a temporary. Callers hold mutex_, here and in the helpers below, which do not lock
  // because the mutex is not recursive.
  sqlite3_stmt* statement(const char* sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) it = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
    return it->second->get();
  }
  bool exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  // Call it inside the transaction of the change it counts, so a rollback takes the increase back
  // too.
  bool bumpVersion() {
    Use q(statement("UPDATE meta SET value = value + 1 WHERE key = 'version'"));
    return q.step() == SQLITE_DONE;
  }
  Error failure(const std::string& what) { return Error{"sqlite: cannot " + what + ": " + sqlite3_errmsg(db_)}; }
  Error rollback(const std::string& what) {
    // The message is built first, because the ROLLBACK would replace the connection's last error.
    Error e = failure(what);
    exec("ROLLBACK");
    return e;
  }

  sqlite3* db_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
};

}  // namespace

Result<std::unique_ptr<MapStore>> OpenSqliteMapStore(const std::string& path) {
  sqlite3* db = nullptr;
  // NOMUTEX turns off SQLite's own locking of the connection; the store's mutex_ takes its place.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // A failed open can still give a handle, which holds the message and must be closed.
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return Error{"sqlite: cannot open " + path + ": " + message};
  }
  // Waits up to five seconds for a lock held by another connection before a call fails as busy.
  sqlite3_busy_timeout(db, 5000);
  char* err = nullptr;
  // foreign_keys is a setting of the connection, not of the file, so it is set at every open.
  const std::string setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;" + MapSchema("id INTEGER PRIMARY KEY");
  if (sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string message = err ? err : "unknown error";
    sqlite3_free(err);
    sqlite3_close(db);
    return Error{"sqlite: cannot set up " + path + ": " + message};
  }
  return std::unique_ptr<MapStore>(std::make_unique<SqliteMapStore>(db));
}

}  // namespace cw::maps
