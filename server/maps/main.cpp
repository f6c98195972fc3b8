// cubeworth-maps: the map server that shares players' levels.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <thread>

#include "http_server.hpp"
#include "json_log.hpp"
#include "level_folder.hpp"
#include "list_cache.hpp"
#include "map_seeder.hpp"
#include "map_service.hpp"
#include "map_store.hpp"
#include "platform/asset_store.hpp"
#include "server_address.hpp"
#include "thumbnail_maker.hpp"

namespace fs = std::filesystem;
using namespace cw::maps;

namespace {

// Picks the default data folder: XDG_DATA_HOME, then HOME, then a folder relative to the working
// directory. A variable set to an empty string counts as unset. With HOME=/home/player the result
// is /home/player/.local/share/cubeworth-maps.
fs::path defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "cubeworth-maps";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/cubeworth-maps";
  return "cubeworth-maps-data";
}

}  // namespace

// Parses the settings, opens the store and the level folder, then either seeds and exits or serves
// until told to stop. The exit code is 2 for a bad listen address, 1 for a later failure to start
// or seed, and 0 after seeding or a normal stop.
int main(int argc, char** argv) {
  CLI::App app{"cubeworth-maps - the map server of Cubeworth: upload, list, like and download players' levels"};
  std::string listen = "127.0.0.1:8080";
  std::string dataDir = defaultDataDir().string();
  std::string database;
  std::string publicUrl;
  std::string assets = cw::DefaultAssetDirectory().string();
  // hardware_concurrency() may return 0 when the count is unknown, hence the lower bound of 1.
  int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  HttpServerOptions http;
  MapServiceSettings service;
  int refreshMs = 1000;
  // 64 shifted left by 20 bits is 67108864 bytes, or 64 MiB.
  std::size_t cacheBytes = 64u << 20;
  // A negative value means no seeding was asked for. The option itself accepts only 0 and up, so
  // --seed 0 still takes the seeding branch and exits.
  int seed = -1;
  bool quiet = false;
  bool exitWithParent = false;

  app.set_config("--config", "", "Read settings from an INI/TOML file (keys are the long flag names)");
  app.add_option("--listen", listen, "Address and port to listen on; port 0 picks a free one")->capture_default_str();
  app.add_option("--data-dir", dataDir, "Folder of the level files (and the SQLite database)")->capture_default_str();
  app.add_option("--database", database,
                 "sqlite:PATH or postgresql://... (default: sqlite in the data folder). Several server processes "
                 "may share one PostgreSQL database and one data folder");
  app.add_option("--public-url", publicUrl, "Scheme and host that download links start with (default: http://LISTEN)");
  app.add_option("--assets", assets, "The game's asset folder (block table and atlas, for thumbnails)")
      ->capture_default_str();
  app.add_option("--threads", threads, "Request threads")->check(CLI::Range(1, 256))->capture_default_str();
  // Options bound to http and service write straight into those structs, so the defaults in their
  // declarations are also the ones shown in the help text.
  app.add_option("--max-connections", http.maxConnections, "Open connections at most")
      ->check(CLI::Range(1, 100000))->capture_default_str();
  app.add_option("--max-connections-per-address", http.maxConnectionsPerAddress,
                 "Open connections from one address at most")->check(CLI::Range(1, 100000))->capture_default_str();
  app.add_option("--timeout", http.timeoutSeconds, "Seconds an idle or slow connection is kept")
      ->check(CLI::Range(1, 3600))->capture_default_str();
  app.add_option("--max-upload-bytes", http.maxUploadBytes, "Largest upload body")->capture_default_str();
  app.add_option("--max-body-bytes", http.maxBodyBytes, "Largest body of any other request")->capture_default_str();
  app.add_option("--max-header-bytes", http.maxHeaderBytes, "Largest request headers")->capture_default_str();
  app.add_option("--uploads-per-hour", service.uploadsPerHour, "Uploads one address may send an hour")
      ->check(CLI::Range(1, 1000000))->capture_default_str();
  app.add_option("--likes-per-minute", service.likesPerMinute, "Likes one address may send a minute")
      ->check(CLI::Range(1, 1000000))->capture_default_str();
  app.add_option("--upload-window", service.uploadWindowSeconds, "Seconds an uploaded file waits for its record")
      ->check(CLI::Range(1, 86400))->capture_default_str();
  // With 0, ListCache asks the store for its version on practically every Current() call.
  app.add_option("--list-refresh-ms", refreshMs, "How often other processes' changes are looked for")
      ->check(CLI::Range(0, 600000))->capture_default_str();
  app.add_option("--file-cache-bytes", cacheBytes, "Memory for recently served level files")->capture_default_str();
  app.add_option("--seed", seed, "Fill the database with N generated maps, then exit")->check(CLI::Range(0, 1000000));
  app.add_flag("--quiet", quiet, "Log warnings and errors only");
  app.add_flag("--exit-with-parent", exitWithParent,
               "Stop when the program that started this one ends (the game's bundled server)");
  // This macro returns from main by itself on a bad option and also after --help, so nothing below
  // has run by then.
  CLI11_PARSE(app, argc, argv);

  JsonLog log;
  log.SetQuiet(quiet);
  auto address = ParseServerAddress(listen);
  if (!address) {
    std::cerr << "--listen: " << address.error() << "\n";
    return 2;
  }
  // Worked out after parsing, so that a --data-dir given by the user also moves the default
  // database.
  if (database.empty()) database = "sqlite:" + (fs::path(dataDir) / "maps.sqlite3").string();

  std::error_code ec;
  // Must come before the store is opened, since the default SQLite file lies in this folder.
  fs::create_directories(dataDir, ec);
  if (ec) {
    log.Error("start_failed", {{"error", "cannot create the data folder " + dataDir + ": " + ec.message()}});
    return 1;
  }
  auto store = OpenMapStore(database);
  if (!store) {
    log.Error("start_failed", {{"error", store.error()}});
    return 1;
  }
  // The level files get a subfolder of their own, apart from the database file. This object and
  // the store are handed on by reference, so both have to outlive the service and the server.
  LevelFolder files(fs::path(dataDir) / "levels", cacheBytes);
  if (auto opened = files.Open(); !opened) {
    log.Error("start_failed", {{"error", opened.error()}});
    return 1;
  }
  // Seeding needs only the store and the folder, so it ends here, before any port is opened.
  if (seed >= 0) {
    auto seeded = SeedMaps(**store, files, seed);
    if (!seeded) {
      log.Error("seed_failed", {{"error", seeded.error()}});
      return 1;
    }
    log.Info("seeded", {{"maps", *seeded}, {"store", (*store)->kind()}});
    return 0;
  }

  auto thumbnails = ThumbnailMaker::Load(cw::AssetStore(assets));
  // Not fatal: the server runs on without thumbnails, and the service is given a null pointer
  // below.
  if (!thumbnails) log.Warn("thumbnails_off", {{"error", thumbnails.error()}});

  // Signals are taken by this thread alone, so request threads never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // New threads inherit the signal mask, so this must come before HttpServer::Start creates any. A
  // blocked SIGINT or SIGTERM stays pending until sigtimedwait() below collects it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // Writing to a connection the client has closed would otherwise end the whole process; ignored,
  // the write just fails with an error.
  signal(SIGPIPE, SIG_IGN);

  http.address = address->host;
  http.port = address->port;
  http.threads = threads;
  http.isUploadPath = &MapService::IsUploadPath;
  // The public address is known only once the port is: fill it in after listening starts.
  std::unique_ptr<MapService> mapService;
  std::unique_ptr<ListCache> lists;
  // Null until the service is complete. Requests can arrive as soon as the server listens, and
  // until then they are answered with 503.
  std::atomic<MapService*> ready{nullptr};
  auto server = HttpServer::Start(
      http,
      [&](const HttpServerRequest& request) {
        // The acquire load pairs with the release store below: a thread that sees the pointer also
        // sees the fully built service behind it.
        MapService* s = ready.load(std::memory_order_acquire);
        return s ? s->Handle(request) : HttpServerReply::Text(503, "starting");
      },
      log);
  if (!server) {
    log.Error("start_failed", {{"error", server.error()}});
    return 1;
  }
  const std::uint16_t port = (*server)->port();
  service.publicUrl = publicUrl.empty() ? "http://" + FormatServerAddress(address->host, port) : publicUrl;
  // The lambda follows mapService, which is still null here. That works because the ListCache
  // constructor only stores the function, and requests cannot reach the service before ready is
  // set.
  lists = std::make_unique<ListCache>(
      **store, [&](const MapRecord& r) { return mapService->LinkOf(r); }, std::chrono::milliseconds(refreshMs));
  mapService = std::make_unique<MapService>(**store, files, *lists, log, service,
                                            thumbnails ? &*thumbnails : nullptr);
  // Has to be the last step of the setup, since request threads may use the service and the lists
  // from this moment on.
  ready.store(mapService.get(), std::memory_order_release);
  log.Info("listening", {{"address", address->host}, {"port", static_cast<int>(port)},
                         {"store", (*store)->kind()}, {"data_dir", dataDir}, {"threads", threads}});

  // Remembered for comparison: when the parent ends, the system gives this process another one and
  // getppid() changes.
  const pid_t parent = getppid();
  int received = 0;
  for (;;) {
    const timespec second{1, 0};
    // Waits for at most a second, so a vanished parent is noticed within about that time. A
    // timeout returns -1, and the loop goes round again.
    received = sigtimedwait(&stopSignals, nullptr, &second);
    if (received > 0) break;
    // A game that was killed cannot stop its server: the server notices it was left alone.
    if (exitWithParent && getppid() != parent) break;
  }
  // The loop ends either with a signal number above 0 or because the parent is gone, so received
  // <= 0 is enough to tell the two apart.
  log.Info("stopping", {{"signal", received > 0 ? received : 0}, {"parent_gone", received <= 0}});
  // Destroys the server while the objects its handler refers to (ready, mapService, lists, files
  // and the store) still exist.
  server->reset();
  return 0;
}
