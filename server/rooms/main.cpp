// cubeworth-rooms: the realtime room server that race and doll-mode players meet on.
#include <enet/enet.h>
#include <signal.h>
#include <unistd.h>
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include "in_memory_room_directory.hpp"
#include "json_log.hpp"
#include "platform/log.hpp"
#include "room_worker.hpp"

using namespace cw::rooms;

namespace {

bool parseListen(const std::string& text, std::string& host, std::uint16_t& port) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  unsigned value = 0;
  const char* begin = text.data() + colon + 1;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(begin, end, value);
  // The parse must use up the text after the colon, so "7777x" and an empty port are refused. The
  // wider type lets 70000 be seen and refused, where a 16-bit port would wrap it to 4464.
  if (ec != std::errc() || stop != end || begin == end || value > 65535) return false;
  port = static_cast<std::uint16_t>(value);
  return true;
}

// User and kernel time of the whole process, all worker threads together. It only grows, so the
// stats loop takes the difference of two readings.
double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

// Reads the settings, binds and starts the workers, then stays in the stats loop until a signal or
// the parent's end. The exit code is 2 for a malformed listen address and 1 when ENet or a
// worker's socket cannot start.
int main(int argc, char** argv) {
  CLI::App app{"cubeworth-rooms - the realtime room server of Cubeworth: lobbies, rooms, events and state streams"};
  std::string listen = "127.0.0.1:7777";
  int workers = 1;
  int statsSeconds = 10;
  bool quiet = false;
  bool exitWithParent = false;
  // The options below write straight into these fields, and each worker later gets its own copy.
  WorkerSettings w;

  app.set_config("--config", "", "Read settings from an INI/TOML file (keys are the long flag names)");
  app.add_option("--listen", listen,
                 "IPv4 address and UDP port of the first worker; worker N listens on the port + N. Port 0 picks "
                 "free ports")
      ->capture_default_str();
  app.add_option("--workers", workers, "Worker threads, each with its own port and rooms")
      ->check(CLI::Range(1, 64))->capture_default_str();
  app.add_option("--game-version", w.gameVersion, "The one game version served; other clients are refused")
      ->capture_default_str();
  app.add_option("--max-peers", w.maxPeers, "Connections one worker takes at most")
      ->check(CLI::Range(1, 4095))->capture_default_str();
  app.add_option("--tick-ms", w.tickMs,
                 "Under load a worker reads and sends in batches at most this often (milliseconds)")
      ->check(CLI::Range(1, 100))->capture_default_str();
  app.add_option("--hold-ms", w.holdMs,
                 "What is due to a player waits at most this long for more, then goes in one packet, so that a "
                 "room's samples share datagrams (milliseconds)")
      ->check(CLI::Range(0, 100))->capture_default_str();
  app.add_option("--event-hold-ms", w.eventHoldMs,
                 "Events wait at most this long to ride the next packet of samples (milliseconds)")
      ->check(CLI::Range(0, 1000))->capture_default_str();
  app.add_option("--peer-timeout-ms", w.peerTimeoutMs, "A silent connection counts as dropped after this")
      ->check(CLI::Range(200, 60000))->capture_default_str();
  app.add_option("--rejoin-window-ms", w.rejoinWindowMs,
                 "How long a dropped player's place is kept for it to come back; 0 gives it up at once")
      ->check(CLI::Range(0, 600000))->capture_default_str();
  app.add_option("--events-per-second", w.eventsPerSecond, "Events one player may send a second (bursts of twice)")
      ->check(CLI::Range(1.0, 100000.0))->capture_default_str();
  app.add_option("--states-per-second", w.statesPerSecond, "State samples one player may send a second")
      ->check(CLI::Range(1.0, 100000.0))->capture_default_str();
  app.add_option("--requests-per-second", w.requestsPerSecond, "Other requests one player may send a second")
      ->check(CLI::Range(1.0, 100000.0))->capture_default_str();
  app.add_option("--max-over-budget", w.maxOverBudget, "Messages over budget within a second before the peer is closed")
      ->check(CLI::Range(1, 1000000))->capture_default_str();
  app.add_option("--socket-buffer-bytes", w.socketBufferBytes, "Receive and send buffer of each worker's socket")
      ->check(CLI::Range(65536, 1 << 30))->capture_default_str();
  app.add_option("--stats-seconds", statsSeconds, "Seconds between stats lines")
      ->check(CLI::Range(1, 3600))->capture_default_str();
  app.add_flag("--quiet", quiet, "Log warnings and errors only");
  app.add_flag("--exit-with-parent", exitWithParent,
               "Stop when the process that started this one ends (for a server a game starts for itself)");
  // Returns from main on a bad option or after printing the help, so the code below sees only
  // values within the ranges above.
  CLI11_PARSE(app, argc, argv);

  JsonLog log;
  log.SetQuiet(quiet);
  // The room logic's own diagnostic lines are for the game's console, not for this log.
  cw::Log::SetConsoleEnabled(false);
  if (!parseListen(listen, w.host, w.port)) {
    std::cerr << "--listen: expected IPV4:PORT, got \"" << listen << "\"\n";
    return 2;
  }
  if (enet_initialize() != 0) {
    log.Error("start_failed", {{"error", "ENet did not start"}});
    return 1;
  }

  // Blocked before any worker starts, because a new thread inherits the mask. Otherwise a worker
  // could receive the signal and its default action would end the process without the goodbyes;
  // blocked, it stays pending until the loop below takes it.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Declared before the pool, as the log is: the workers keep references to both, and locals are
  // destroyed in reverse order.
  InMemoryRoomDirectory directory;
  std::vector<std::unique_ptr<RoomWorker>> pool;
  for (int i = 0; i < workers; ++i) {
    WorkerSettings s = w;
    // With port 7777, worker 2 listens on 7779. Port 0 is passed on unchanged, so that the system
    // picks one for each worker.
    if (w.port != 0) s.port = static_cast<std::uint16_t>(w.port + i);
    pool.push_back(std::make_unique<RoomWorker>(i, s, directory, log));
    if (!pool.back()->Bind()) return 1;
  }
  // Threads start only once every socket is bound, so a port already in use ends the start before
  // any player is served.
  for (auto& worker : pool) worker->Start();
  for (int i = 0; i < workers; ++i) {
    // The port is asked of the worker, not taken from the settings, so the log shows the real one
    // when 0 was given.
    log.Info("listening", {{"address", w.host}, {"port", static_cast<int>(pool[i]->port())}, {"worker", i},
                           {"workers", workers}, {"game_version", w.gameVersion}, {"tick_ms", w.tickMs},
                           {"hold_ms", w.holdMs},
                           {"event_hold_ms", w.eventHoldMs}});
  }

  // The stats line every few seconds, until a stop signal comes.
  struct Totals {
    std::uint64_t in = 0, out = 0, bytesIn = 0, bytesOut = 0;
  } last;
  double lastCpu = processCpuSeconds();
  auto lastAt = std::chrono::steady_clock::now();
  // A process whose parent ends is given another one, so a changed id tells that the parent is
  // gone.
  const pid_t parent = getppid();
  for (;;) {
    // Woken every second: a game that was killed cannot stop its server, so the server notices
    // it was left alone.
    const timespec second{1, 0};
    // Gives the signal's number, or -1 when the second passes without one; then the checks below
    // run.
    const int received = sigtimedwait(&stopSignals, nullptr, &second);
    if (received > 0) {
      log.Info("stopping", {{"signal", received}});
      break;
    }
    if (exitWithParent && getppid() != parent) {
      log.Info("stopping", {{"parent_gone", true}});
      break;
    }
    const auto at = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(at - lastAt).count();
    // The baselines stay as they are on this path, so the measured span grows by about a second a
    // turn until it is long enough.
    if (seconds < statsSeconds) continue;
    Totals now;
    int players = 0, rooms = 0;
    // The workers go on counting during these reads, so the sums are close but not one exact
    // moment. Players and rooms are as of each worker's last publish, about a second old at most
    // in normal running.
    for (auto& worker : pool) {
      const WorkerStats& s = worker->stats();
      now.in += s.messagesIn.load();
      now.out += s.messagesOut.load();
      now.bytesIn += s.bytesIn.load();
      now.bytesOut += s.bytesOut.load();
      players += s.players.load();
      rooms += s.rooms.load();
    }
    const double cpu = processCpuSeconds();
    // Divides by the time that really passed, not by the setting: 5000 messages after 2000, over
    // 10 seconds, give 300 a second.
    auto rate = [&](std::uint64_t a, std::uint64_t b) { return static_cast<double>(a - b) / seconds; };
    // A hundred percent is one core fully used, so several workers can exceed it: 25 CPU seconds
    // within 10 seconds show as 250.
    log.Info("stats", {{"players", players},
                       {"rooms", rooms},
                       {"messages_in_per_s", rate(now.in, last.in)},
                       {"messages_out_per_s", rate(now.out, last.out)},
                       {"bytes_in_per_s", rate(now.bytesIn, last.bytesIn)},
                       {"bytes_out_per_s", rate(now.bytesOut, last.bytesOut)},
                       {"cpu_percent", 100.0 * (cpu - lastCpu) / seconds}});
    // The three baselines move together; the next rates and CPU share are right only if they
    // belong to the same moment.
    last = now;
    lastCpu = cpu;
    lastAt = at;
  }
  // Stop waits for the worker's thread, which first says goodbye to its players for up to about
  // 0.3 seconds, so the waits of several workers add up.
  for (auto& worker : pool) worker->Stop();
  // The workers' destructors destroy their ENet hosts, which has to happen before the library is
  // shut down.
  pool.clear();
  enet_deinitialize();
  return 0;
}
