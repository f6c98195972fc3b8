/*
 * Gives a test a live map server and, for PostgreSQL, a database of its own. The url of a
 * TestDatabase is passed to RunningMapServer::Start, which launches the program, waits for its
 * port and keeps its log in a temporary directory. An empty url selects SQLite but is also what a
 * failed PostgreSQL setup leaves, so error() has to be checked before starting the server.
 */
#include "support/map_server/running_map_server.hpp"

#include "support/listening_server.hpp"

#include <libpq-fe.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace cw::test {
namespace fs = std::filesystem;

const char* BackendName(MapBackend backend) { return backend == MapBackend::Sqlite ? "Sqlite" : "Postgres"; }

namespace {

// The address is the first line of the file named url in that directory; an unset variable or an
// unreadable file both give "".
std::string clusterUrl() {
  const char* dir = std::getenv("CUBEWORTH_TEST_PG_DIR");
  if (!dir || !*dir) return "";
  std::ifstream in(fs::path(dir) / "url");
  std::string url;
  std::getline(in, url);
  return url;
}

std::string withDatabase(const std::string& url, const std::string& name) {
  // postgresql://user@/maps_test?host=DIR -> the same with another database name.
  const auto slash = url.find("@/");
  // Both marks are required; slash + 2 keeps the "@/" in front of the new name.
  const auto query = url.find('?');
  if (slash == std::string::npos || query == std::string::npos) return "";
  return url.substr(0, slash + 2) + name + url.substr(query);
}

// Meant for statements that return no rows: a SELECT would end in PGRES_TUPLES_OK and count as a
// failure.
bool runSql(const std::string& url, const std::string& sql, std::string& error) {
  PGconn* conn = PQconnectdb(url.c_str());
  bool ok = PQstatus(conn) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(conn, sql.c_str());
    ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
  }
  // The message belongs to the connection, so it is copied before PQfinish, which is needed even
  // after a failed connect.
  if (!ok) error = PQerrorMessage(conn);
  PQfinish(conn);
  return ok;
}

}  // namespace

TestDatabase::TestDatabase(MapBackend backend) : backend_(backend) {
  if (backend == MapBackend::Sqlite) return;
  const std::string cluster = clusterUrl();
  if (cluster.empty()) {
    error_ = "no PostgreSQL test cluster (CUBEWORTH_TEST_PG_DIR is not set or has no url)";
    return;
  }
  std::random_device random;
  // Random digits keep tests running at the same time apart, and the plain name needs no quoting
  // in the SQL.
  name_ = "maps_" + std::to_string(random()) + std::to_string(random());
  // Leaving here keeps url_ empty, which tells the destructor that there is nothing to drop.
  if (!runSql(cluster, "CREATE DATABASE " + name_, error_)) return;
  url_ = withDatabase(cluster, name_);
}

TestDatabase::~TestDatabase() {
  if (backend_ == MapBackend::Postgres && !name_.empty() && !url_.empty()) {
    std::string ignored;
    // Connects through the cluster's own url, since PostgreSQL cannot drop the database a session
    // is connected to. FORCE ends sessions still open there, which would otherwise block the drop.
    runSql(clusterUrl(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)", ignored);
  }
}

std::unique_ptr<RunningMapServer> RunningMapServer::Start(const std::string& database, std::vector<std::string> extraArgs,
                                                          const fs::path& dataDir) {
  auto server = std::unique_ptr<RunningMapServer>(new RunningMapServer);
  // A folder given by the caller lies outside ownDir_'s care, so its data can be handed to a later
  // server.
  server->dataDir_ = dataDir.empty() ? server->ownDir_.path() / "data" : dataDir;
  std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--data-dir", server->dataDir_.string(),
                                   "--threads", "2",
                                   // A test that crashes leaves no server behind.
                                   "--exit-with-parent"};
  if (!database.empty()) {
    args.push_back("--database");
    args.push_back(database);
  }
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  const auto port = StartListeningServer(server->process_, CUBEWORTH_MAPS_BINARY, args,
                                         server->ownDir_.path() / "server.log", std::chrono::seconds(20));
  if (!port) return nullptr;
  server->port_ = *port;
  return server;
}

// Stop comes before the members are destroyed, and so before ownDir_ deletes the folder with the
// log.
RunningMapServer::~RunningMapServer() { process_.Stop(); }

std::string RunningMapServer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string RunningMapServer::log() const { return ReadWholeText(ownDir_.path() / "server.log"); }

// Read in binary so the upload matches the file byte for byte; a file that cannot be opened gives
// an empty string.
std::string BuiltInLevelBytes(int number) {
  std::ifstream in(fs::path(CUBEWORTH_ASSET_DIR) / "S-FgT4459" / ("level_" + std::to_string(number) + ".txt"),
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace cw::test
