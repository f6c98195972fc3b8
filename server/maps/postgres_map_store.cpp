/*
 * Keeps the map store in PostgreSQL through a fixed pool of connections. OpenPostgresMapStore
 * connects them, sets up the schema on the first and prepares every query on each. A store method
 * then borrows a connection through a Lease, waiting if none is idle, runs prepared queries by
 * name and returns it when the Lease ends. Methods that change records or likes do so between
 * BEGIN and COMMIT and raise the version number, which other processes can read.
 */
#include "postgres_map_store.hpp"

#include "map_schema.hpp"

#include <libpq-fe.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace cw::maps {
namespace {

// The name is what run is called with, and params must equal the number of $ placeholders in the
// statement.
struct Query {
  const char* name;
  const char* sql;
  int params;
};

// Every statement the store runs, prepared once per connection.
const Query kQueries[] = {
    {"add_pending", "INSERT INTO pending_uploads (file_key, address, name, size, received_at) VALUES ($1, $2, $3, $4, $5)", 5},
    {"take_pending",
     "DELETE FROM pending_uploads WHERE file_key = (SELECT file_key FROM pending_uploads WHERE address = $1 AND "
     "name = $2 AND received_at >= $3 ORDER BY received_at DESC, seq DESC LIMIT 1 FOR UPDATE SKIP LOCKED) "
     "RETURNING file_key, size, received_at",
     3},
    {"expire_pending", "DELETE FROM pending_uploads WHERE received_at < $1 RETURNING file_key", 1},
    {"add_record",
     "INSERT INTO maps (name, author, date, file_key, size, created_at, address) VALUES ($1, $2, $3, $4, $5, $6, $7) "
     "RETURNING id",
     7},
    {"all_records", "SELECT id, name, author, date, file_key, size, created_at, likes FROM maps ORDER BY id", 0},
    {"find_record", "SELECT id, name, author, date, file_key, size, created_at, likes FROM maps WHERE id = $1", 1},
    {"map_exists", "SELECT 1 FROM maps WHERE id = $1", 1},
    {"add_like", "INSERT INTO likes (map_id, address, day) VALUES ($1, $2, $3) ON CONFLICT DO NOTHING", 3},
    {"count_like", "UPDATE maps SET likes = likes + 1 WHERE id = $1", 1},
    {"forget_likes", "DELETE FROM likes WHERE day < $1", 1},
    {"bump_version", "UPDATE meta SET value = value + 1 WHERE key = 'version'", 0},
    {"version", "SELECT value FROM meta WHERE key = 'version'", 0},
};

// Owns one libpq result and clears it once. A move leaves null behind, which PQclear accepts;
// copying is disabled because two owners would free the same result.
class PgResult {
 public:
  explicit PgResult(PGresult* r) : r_(r) {}
  ~PgResult() { PQclear(r_); }
  PgResult(PgResult&& other) noexcept : r_(other.r_) { other.r_ = nullptr; }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PGresult* get() const { return r_; }
  // Statements without rows report COMMAND_OK and those with a row set TUPLES_OK, even when the
  // set is empty. "Nothing found" is therefore ok with rows() equal to 0.
  bool ok() const {
    const auto s = PQresultStatus(r_);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  }
  int rows() const { return PQntuples(r_); }
  std::string text(int row, int col) const { return std::string(PQgetvalue(r_, row, col), PQgetlength(r_, row, col)); }
  // Results are requested in text format, so numbers arrive as digits and are parsed here.
  std::int64_t integer(int row, int col) const { return std::strtoll(PQgetvalue(r_, row, col), nullptr, 10); }
  // libpq gives the count of changed rows as text; an empty text becomes 0.
  int affected() const { return std::atoi(PQcmdTuples(r_)); }

 private:
  PGresult* r_;
};

// Reads columns by position, so the order must match the select lists of both all_records and
// find_record.
MapRecord readRecord(const PgResult& r, int row) {
  MapRecord m;
  m.id = static_cast<std::int32_t>(r.integer(row, 0));
  m.name = r.text(row, 1);
  m.author = r.text(row, 2);
  m.date = r.text(row, 3);
  m.fileKey = r.text(row, 4);
  m.size = r.integer(row, 5);
  m.createdAt = r.integer(row, 6);
  m.likes = static_cast<std::int32_t>(r.integer(row, 7));
  return m;
}

// Owns one libpq connection and closes it at the end. It has no lock of its own; the Lease makes
// sure one call uses it at a time.
class Connection {
 public:
  explicit Connection(PGconn* conn) : conn_(conn) {}
  ~Connection() { PQfinish(conn_); }
  PGconn* get() const { return conn_; }

  // Runs a prepared query with text parameters; a broken connection is reset once and retried,
  // so a restarted database does not take the server down with it.
  PgResult run(const char* name, const std::vector<std::string>& params) {
    for (int attempt = 0;; ++attempt) {
      std::vector<const char*> values;
      values.reserve(params.size());
      // The pointers borrow from params, which outlives the call below.
      for (const auto& p : params) values.push_back(p.c_str());
      PgResult r(PQexecPrepared(conn_, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
      // A failure on a working connection is an error of the statement itself, so repeating it
      // would not help. The second attempt returns whatever it gets, which ends the loop.
      if (r.ok() || attempt > 0 || PQstatus(conn_) == CONNECTION_OK) return r;
      PQreset(conn_);
      // Prepared statements belong to the session and are gone after a reset, so they must be
      // prepared again before the retry. If that fails, the first failed result is returned.
      if (PQstatus(conn_) != CONNECTION_OK || !prepare()) return r;
    }
  }
  // Sends plain SQL without the retry of run. The text may hold several statements, as the schema
  // does; the first error stops the rest.
  bool exec(const char* sql) {
    PgResult r(PQexec(conn_, sql));
    return r.ok();
  }
  bool prepare() {
    for (const auto& q : kQueries) {
      PgResult r(PQprepare(conn_, q.name, q.sql, q.params, nullptr));
      if (!r.ok()) return false;
    }
    return true;
  }
  std::string error() const { return PQerrorMessage(conn_); }

 private:
  PGconn* conn_;
};

class PostgresMapStore final : public MapStore {
 public:
  explicit PostgresMapStore(std::vector<std::unique_ptr<Connection>> pool) : pool_(std::move(pool)) {
    // Every connection starts idle. The list never grows beyond this size, so giving one back
    // later needs no new memory.
    for (auto& c : pool_) idle_.push_back(c.get());
  }

  Result<bool> AddPendingUpload(const PendingUpload& u) override {
    Lease c(*this);
    PgResult r = c->run("add_pending", {u.fileKey, u.address, u.name, std::to_string(u.size), std::to_string(u.receivedAt)});
    if (!r.ok()) return failure(*c, "store the upload");
    return true;
  }

  Result<std::optional<PendingUpload>> TakePendingUpload(const std::string& address, const std::string& name,
                                                         std::int64_t notBefore) override {
    Lease c(*this);
    // One DELETE both finds and removes the row, so two requests cannot take the same upload. SKIP
    // LOCKED passes over a row that another request is just taking instead of waiting for it. With
    // two uploads in the same second, seq 5 and seq 6, the one with 6 is taken.
    PgResult r = c->run("take_pending", {address, name, std::to_string(notBefore)});
    if (!r.ok()) return failure(*c, "take the upload");
    // No matching upload is a normal outcome, told apart from a database error by the empty
    // optional.
    if (r.rows() == 0) return std::optional<PendingUpload>();
    return std::optional<PendingUpload>(PendingUpload{address, name, r.text(0, 0), r.integer(0, 1), r.integer(0, 2)});
  }

  Result<std::vector<std::string>> ExpirePendingUploads(std::int64_t before) override {
    Lease c(*this);
    // The comparison is strict, while taking an upload accepts its limit itself: with the same
    // limit, a row received exactly then can still be taken and is not expired.
    PgResult r = c->run("expire_pending", {std::to_string(before)});
    if (!r.ok()) return failure(*c, "forget old uploads");
    std::vector<std::string> keys;
    for (int i = 0; i < r.rows(); ++i) keys.push_back(r.text(i, 0));
    return keys;
  }

  Result<MapRecord> AddRecord(const NewRecord& n) override {
    Lease c(*this);
    if (!c->exec("BEGIN")) return failure(*c, "begin");
    PgResult r = c->run("add_record", {n.name, n.author, n.date, n.fileKey, std::to_string(n.size),
                                       std::to_string(n.createdAt), n.address});
    // RETURNING gives the new number in one row. A file key that is already listed breaks the
    // UNIQUE rule and ends here as an error.
    if (!r.ok() || r.rows() != 1) return rollback(*c, "add the record");
    const std::int64_t id = r.integer(0, 0);
    // The version is raised before COMMIT and after the insert, so a process that sees the new
    // number can read the new row as well.
    if (!c->run("bump_version", {}).ok()) return rollback(*c, "count the change");
    if (!c->exec("COMMIT")) return rollback(*c, "commit");
    // Built from the input rather than read back; the 0 matches the column's default for likes.
    return MapRecord{static_cast<std::int32_t>(id), n.name, n.author, n.date, n.fileKey, n.size, n.createdAt, 0};
  }

  Result<std::vector<MapRecord>> AllRecords() override {
    Lease c(*this);
    PgResult r = c->run("all_records", {});
    if (!r.ok()) return failure(*c, "list the records");
    std::vector<MapRecord> out;
    out.reserve(r.rows());
    for (int i = 0; i < r.rows(); ++i) out.push_back(readRecord(r, i));
    return out;
  }

  Result<std::optional<MapRecord>> FindRecord(std::int32_t id) override {
    Lease c(*this);
    PgResult r = c->run("find_record", {std::to_string(id)});
    if (!r.ok()) return failure(*c, "find the record");
    if (r.rows() == 0) return std::optional<MapRecord>();
    return std::optional<MapRecord>(readRecord(r, 0));
  }

  Result<LikeOutcome> AddLike(std::int32_t id, const std::string& address, std::int64_t day) override {
    Lease c(*this);
    if (!c->exec("BEGIN")) return failure(*c, "begin");
    {
      // The map is looked up first because likes refer to maps: an unknown number would break the
      // foreign key and look like a database error instead of NoSuchMap.
      PgResult r = c->run("map_exists", {std::to_string(id)});
      if (!r.ok()) return rollback(*c, "find the map");
      if (r.rows() == 0) {
        // Early returns must end the transaction too, or the connection would go back to the pool
        // with it still open.
        c->exec("ROLLBACK");
        return LikeOutcome::NoSuchMap;
      }
    }
    {
      PgResult r = c->run("add_like", {std::to_string(id), address, std::to_string(day)});
      if (!r.ok()) return rollback(*c, "store the like");
      // Map, address and day form the primary key, so a second like on the same day inserts
      // nothing and affects 0 rows.
      if (r.affected() == 0) {
        c->exec("ROLLBACK");
        return LikeOutcome::AlreadyToday;
      }
    }
    // The total is kept in the map's own row. It cannot be recounted from the likes table, since
    // old rows there are deleted next.
    if (!c->run("count_like", {std::to_string(id)}).ok()) return rollback(*c, "count the like");
    // Rows of today and yesterday stay, for all maps: day 19675 deletes those below 19674.
    if (!c->run("forget_likes", {std::to_string(day - 1)}).ok()) return rollback(*c, "forget old likes");
    if (!c->run("bump_version", {}).ok()) return rollback(*c, "count the change");
    if (!c->exec("COMMIT")) return rollback(*c, "commit");
    return LikeOutcome::Counted;
  }

  Result<std::int64_t> Version() override {
    Lease c(*this);
    PgResult r = c->run("version", {});
    // The schema inserts the version row, so anything but one row counts as a failure.
    if (!r.ok() || r.rows() != 1) return failure(*c, "read the version");
    return r.integer(0, 0);
  }

  const char* kind() const override { return "postgresql"; }

 private:
  // One connection taken from the pool for one call.
  class Lease {
   public:
    // Waits without a time limit until a connection is idle. A method must not take a second Lease
    // while holding one: if all callers did so, each would wait for the others.
    explicit Lease(PostgresMapStore& store) : store_(store) {
      std::unique_lock lock(store_.mutex_);
      store_.freed_.wait(lock, [&] { return !store_.idle_.empty(); });
      conn_ = store_.idle_.back();
      store_.idle_.pop_back();
    }
    ~Lease() {
      {
        std::lock_guard lock(store_.mutex_);
        store_.idle_.push_back(conn_);
      }
      // One connection became free, so one waiter is woken, after the lock is released so that it
      // can take it at once.
      store_.freed_.notify_one();
    }
    Connection* operator->() const { return conn_; }
    Connection& operator*() const { return *conn_; }

   private:
    PostgresMapStore& store_;
    Connection* conn_;
  };

  static Error failure(Connection& c, const std::string& what) {
    return Error{"postgresql: cannot " + what + ": " + c.error()};
  }
  static Error rollback(Connection& c, const std::string& what) {
    // The message is read before ROLLBACK, which would replace it with its own outcome.
    Error e = failure(c, what);
    c.exec("ROLLBACK");
    return e;
  }

  // Owns the connections and stays unchanged after construction, so the plain pointers in idle_
  // remain valid. mutex_ guards idle_, and freed_ signals its waiters.
  std::vector<std::unique_ptr<Connection>> pool_;
  std::vector<Connection*> idle_;
  std::mutex mutex_;
  std::condition_variable freed_;
};

}  // namespace

Result<std::unique_ptr<MapStore>> OpenPostgresMapStore(const std::string& url, int connections) {
  std::vector<std::unique_ptr<Connection>> pool;
  // At least one connection is opened, whatever the argument; with an empty pool the first Lease
  // would wait forever.
  for (int i = 0; i < std::max(1, connections); ++i) {
    auto conn = std::make_unique<Connection>(PQconnectdb(url.c_str()));
    if (PQstatus(conn->get()) != CONNECTION_OK) {
      return Error{"postgresql: cannot connect: " + conn->error()};
    }
    // Drops server notices, such as those that IF NOT EXISTS raises for tables already there,
    // which libpq would otherwise print to stderr.
    PQsetNoticeProcessor(conn->get(), [](void*, const char*) {}, nullptr);
    // Several processes may start together on a fresh database; the lock makes the schema
    // set-up happen once.
    // Uploads of one name within a second are told apart by their order of arrival, as SQLite's
    // rowid does there; a database made before the column gets it here.
    if (i == 0 && (!conn->exec("SELECT pg_advisory_lock(7316)") || !conn->exec(MapSchema("id SERIAL PRIMARY KEY").c_str()) ||
                   !conn->exec("ALTER TABLE pending_uploads ADD COLUMN IF NOT EXISTS seq BIGSERIAL") ||
                   !conn->exec("SELECT pg_advisory_unlock(7316)"))) {
      // Returning closes this connection, and the end of its session also releases the advisory
      // lock if it was still held.
      return Error{"postgresql: cannot set up the schema: " + conn->error()};
    }
    // Must follow the schema set-up: PostgreSQL checks tables and columns while preparing, and
    // take_pending already needs the seq column.
    if (!conn->prepare()) return Error{"postgresql: cannot prepare the queries: " + conn->error()};
    pool.push_back(std::move(conn));
  }
  return std::unique_ptr<MapStore>(std::make_unique<PostgresMapStore>(std::move(pool)));
}

}  // namespace cw::maps
