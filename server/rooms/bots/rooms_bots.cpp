// cubeworth-rooms-bots: a load run against the room server. N bots meet in rooms of 8, each
// owns one object and sends its state 20 times a second and an event now and then, like racing
// players. Reports players, messages a second, relay latency and the server's CPU. Loopback only,
// bounded in players and time.
#include <enet/enet.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <cmath>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <optional>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/child_process.hpp"
#include "platform/net/room_wire.hpp"
#include "platform/net/state_schedule.hpp"

namespace {

using Clock = std::chrono::steady_clock;
namespace wire = cw::wire;
namespace req = cw::wire::req;

// Relay latency in 10 µs buckets up to 200 ms.
constexpr int BUCKET_US = 10;
constexpr int BUCKETS = 20000;

std::int32_t microsNow(Clock::time_point origin) {
  return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - origin).count());
}

struct Bot {
  ENetPeer* peer = nullptr;
  int index = 0;
  bool connected = false;
  bool inRoom = false;
  bool creator = false;
  int actor = 0;
  int viewId = 0;
  Clock::time_point nextState;
  // With server phases: the next mark, seconds on the server's clock.
  double nextMark = 0.0;
  Clock::time_point nextEvent;
  Clock::time_point nextJoin;
  float phase = 0.0f;
  int samples = 0;
};

struct Shared {
  Clock::time_point origin = Clock::now();
  std::atomic<bool> measuring{false};
  std::atomic<bool> stop{false};
  std::atomic<int> inRooms{0};
  std::atomic<std::uint64_t> statesIn{0}, eventsIn{0}, statesOut{0}, eventsOut{0};
  std::atomic<std::uint64_t> bytesDown{0}, bytesUp{0};
};

// When in the send interval each bot sends its samples.
enum class Phases {
  // Each bot on its own clock, at a random phase: what players of one room are.
  Random,
  // Consecutive bots a little apart over the whole run, so a room's eight send within ~4 ms
  // and share the server's datagrams: flatters the down-link, kept to compare.
  Packed,
  // What the game's clients do: each bot sends at its room's marks on the server's clock, as the
  // game's pacer thread does, up to --send-jitter-ms late (drawn anew for each sample; 16.7 ms
  // is a client that sends on the first frame of 60 a second after the mark).
  Server,
};

class BotThread {
 public:
  BotThread(Shared& shared, ENetAddress server, int first, int count, int roomSize, double stateRate, double eventRate,
            Phases phases, double sendJitter, unsigned seed)
      : shared_(shared), server_(server), phases_(phases), sendJitter_(sendJitter), roomSize_(roomSize), stateInterval_(1.0 / stateRate),
        eventInterval_(eventRate > 0 ? 1.0 / eventRate : 0.0), random_(seed + static_cast<unsigned>(first)) {
    host_ = enet_host_create(nullptr, static_cast<std::size_t>(count), wire::CHANNEL_COUNT, 0, 0);
    if (host_) {
      enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, 4 << 20);
      enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, 4 << 20);
    }
    bots_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      bots_[i].index = first + i;
      bots_[i].creator = (first + i) % roomSize == 0;
    }
  }
  ~BotThread() {
    if (host_) enet_host_destroy(host_);
  }
  bool ok() const { return host_ != nullptr; }
  void Start() {
    thread_ = std::thread([this] { run(); });
  }
  void Join() { thread_.join(); }
  const std::array<std::uint32_t, BUCKETS>& latency() const { return latency_; }

 private:
  void send(Bot& bot, const wire::ClientMessage& m, bool reliable) {
    wire::PacketWriter w;
    w.Add(m);
    const auto& b = w.bytes();
    enet_peer_send(bot.peer, reliable ? wire::CHANNEL_RELIABLE : wire::CHANNEL_STATE,
                   enet_packet_create(b.data(), b.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0));
  }

  std::string roomOf(const Bot& bot) const { return "bots-" + std::to_string(bot.index / roomSize_); }

  double localSeconds(Clock::time_point t) const { return std::chrono::duration<double>(t - shared_.origin).count(); }
  Clock::time_point localAt(double seconds) const {
    return shared_.origin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  }
  // As the game's client estimates the server's clock: from the connect answer, moved forward by
  // every later stamp heard (one thread's bots share one machine, so one estimate).
  void heardClock(double stamp) {
    const double offset = stamp - localSeconds(Clock::now());
    if (!serverOffset_ || offset > *serverOffset_) serverOffset_ = offset;
  }
  // The moment this bot's next sample goes: its room's next mark, one frame of jitter late.
  void scheduleServerPhase(Bot& bot, Clock::time_point now) {
    const double serverNow = localSeconds(now) + serverOffset_.value_or(0.0);
    const double phase = cw::StateSendPhase(roomOf(bot));
    // The first mark after now: after a stall the bot skips on, it does not burst.
    const double k = std::floor((serverNow - phase) / stateInterval_) + 1.0;
    bot.nextMark = phase + k * stateInterval_;
    const double jitter = sendJitter_ > 0 ? std::uniform_real_distribution<double>(0.0, sendJitter_)(random_) : 0.0;
    bot.nextState = localAt(bot.nextMark - serverOffset_.value_or(0.0) + jitter);
  }

  void run() {
    // Connects go out in small steps, as players arrive, not all in one instant.
    std::size_t connecting = 0;
    auto nextConnect = Clock::now();
    while (!shared_.stop) {
      const auto now = Clock::now();
      if (connecting < bots_.size() && now >= nextConnect) {
        for (int k = 0; k < 20 && connecting < bots_.size(); ++k, ++connecting) {
          Bot& bot = bots_[connecting];
          bot.peer = enet_host_connect(host_, &server_, wire::CHANNEL_COUNT, 0);
          bot.peer->data = &bot;
          enet_peer_timeout(bot.peer, 0, 4000, 8000);
        }
        nextConnect = now + std::chrono::milliseconds(5);
      }
      ENetEvent event;
      while (enet_host_service(host_, &event, 0) > 0) handle(event);
      for (Bot& bot : bots_) tickBot(bot, now);
      enet_host_flush(host_);
      const bool measuring = shared_.measuring;
      if (measuring != wasMeasuring_) {
        wasMeasuring_ = measuring;
        // The window's bytes: ENet's counters at its start and its end.
        const std::uint64_t down = host_->totalReceivedData, up = host_->totalSentData;
        if (measuring) {
          downAtStart_ = down;
          upAtStart_ = up;
        } else {
          shared_.bytesDown += down - downAtStart_;
          shared_.bytesUp += up - upAtStart_;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    for (Bot& bot : bots_) {
      if (bot.peer) enet_peer_disconnect_now(bot.peer, 0);
    }
    enet_host_flush(host_);
  }

  void tickBot(Bot& bot, Clock::time_point now) {
    if (!bot.connected) return;
    if (!bot.inRoom) {
      if (!bot.creator && now >= bot.nextJoin) {
        send(bot, req::JoinRoom{roomOf(bot), ""}, true);
        bot.nextJoin = now + std::chrono::hours(1);
      }
      return;
    }
    if (now >= bot.nextState) {
      if (phases_ == Phases::Server) {
        scheduleServerPhase(bot, now);
      } else {
        bot.nextState += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(stateInterval_));
        // Behind by a whole interval: skip ahead on the same phase rather than burst.
        while (bot.nextState < now) {
          bot.nextState += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(stateInterval_));
        }
      }
      bot.phase += 0.05f;
      // What a racer sends, the race's state stream: move direction, rotation, the animation word
      // (here the send time), five flags, position and readiness, and the checkpoint as the race
      // sends it: in the first three samples (as after every change) and then once in twenty.
      // The bot runs and turns as a racer does: a yaw-only rotation (pitch and roll are the
      // camera's) and a move direction across both axes, so no value is flatteringly zero.
      const float yaw = bot.phase * 0.7f + static_cast<float>(bot.index);
      const glm::quat rotation = glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f));
      const glm::vec3 moveDir(5.0f * std::sin(yaw), -10.0f, 5.0f * std::cos(yaw));
      const glm::vec3 position(40.0f + bot.phase, 44.0f, 12.0f + 0.5f * bot.phase);
      std::vector<cw::NetValue> values{moveDir, rotation, microsNow(shared_.origin),
                                       false, false, true, false, true, position, true};
      if (bot.samples < 3 || (bot.samples - 2) % 20 == 0) values.emplace_back(glm::vec3(40.5f, 44.0f, 12.5f));
      ++bot.samples;
      send(bot, req::SendState{bot.viewId, std::move(values)}, false);
      if (shared_.measuring) ++shared_.statesOut;
    }
    if (eventInterval_ > 0 && now >= bot.nextEvent) {
      bot.nextEvent = now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(eventInterval_));
      send(bot, req::RaiseEvent{42, {}, std::int32_t{bot.actor}}, true);
      if (shared_.measuring) ++shared_.eventsOut;
    }
  }

  void handle(const ENetEvent& event) {
    Bot* bot = static_cast<Bot*>(event.peer->data);
    if (!bot) return;
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        bot->connected = true;
        send(*bot, req::Hello{"1", "bot" + std::to_string(bot->index), true}, true);
        if (bot->creator) {
          send(*bot, req::CreateRoom{roomOf(*bot), cw::RoomOptions{static_cast<std::uint8_t>(roomSize_), true, true, {}, ""}},
               true);
        } else {
          // Joiners give their room's creator a moment to open it.
          bot->nextJoin = Clock::now() + std::chrono::milliseconds(300);
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        onPacket(*bot, event.packet->data, event.packet->dataLength);
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        bot->connected = false;
        bot->peer = nullptr;
        if (bot->inRoom) --shared_.inRooms;
        bot->inRoom = false;
        break;
      default:
        break;
    }
  }

  void onPacket(Bot& bot, const std::uint8_t* data, std::size_t size) {
    auto messages = wire::DecodeServerPacket({data, size}, localSeconds(Clock::now()) + serverOffset_.value_or(0.0));
    if (!messages) return;
    const std::int32_t now = microsNow(shared_.origin);
    for (const cw::ServerMessage& m : *messages) {
      if (const auto* connected = std::get_if<cw::msg::Connected>(&m)) heardClock(connected->serverTime);
      if (const auto* event = std::get_if<cw::msg::EventReceived>(&m)) heardClock(event->event.serverTime);
      if (const auto* state = std::get_if<cw::msg::StateReceived>(&m)) {
        if (!shared_.measuring || state->values.size() < 3) continue;
        ++shared_.statesIn;
        if (const auto* sent = std::get_if<std::int32_t>(&state->values[2])) {
          const int bucket = std::clamp((now - *sent) / BUCKET_US, 0, BUCKETS - 1);
          ++latency_[static_cast<std::size_t>(bucket)];
        }
      } else if (std::holds_alternative<cw::msg::EventReceived>(m)) {
        if (shared_.measuring) ++shared_.eventsIn;
      } else if (const auto* joined = std::get_if<cw::msg::RoomJoined>(&m)) {
        bot.inRoom = true;
        bot.actor = joined->localActor;
        bot.viewId = bot.actor * wire::VIEW_IDS_PER_ACTOR + 1;
        send(bot, req::CreateObject{cw::NetObject{bot.viewId, "Player", bot.actor, glm::vec3(0), glm::quat(1, 0, 0, 0)}, false},
             true);
        double startIn = 0.0;
        switch (phases_) {
          case Phases::Random:
            startIn = std::uniform_real_distribution<double>(0.0, stateInterval_)(random_);
            break;
          case Phases::Packed:
            startIn = stateInterval_ * (bot.index % 97) / 97.0;
            break;
          case Phases::Server:
            break;
        }
        bot.nextState = Clock::now() + std::chrono::microseconds(static_cast<int>(startIn * 1e6));
        if (phases_ == Phases::Server) scheduleServerPhase(bot, Clock::now());
        bot.nextEvent = Clock::now() + std::chrono::milliseconds(bot.index % 1000);
        ++shared_.inRooms;
      } else if (std::holds_alternative<cw::msg::RoomFailed>(m)) {
        bot.nextJoin = Clock::now() + std::chrono::milliseconds(200);
      }
    }
  }

  Shared& shared_;
  ENetAddress server_;
  Phases phases_;
  double sendJitter_;
  int roomSize_;
  double stateInterval_;
  double eventInterval_;
  ENetHost* host_ = nullptr;
  std::vector<Bot> bots_;
  std::thread thread_;
  std::mt19937 random_;
  std::array<std::uint32_t, BUCKETS> latency_{};
  bool wasMeasuring_ = false;
  std::uint64_t downAtStart_ = 0, upAtStart_ = 0;
  // Server clock minus this process's clock since shared_.origin.
  std::optional<double> serverOffset_;
};

// CPU seconds of one thread of a process (by its name), or of the whole process.
double cpuSeconds(pid_t pid, const std::string& threadName) {
  const long ticks = sysconf(_SC_CLK_TCK);
  auto read = [&](const std::string& statPath) {
    std::ifstream in(statPath);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const auto close = text.rfind(')');
    if (close == std::string::npos) return 0.0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
      if (i == 14) utime = std::stod(field);
      if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(ticks);
  };
  if (threadName.empty()) return read("/proc/" + std::to_string(pid) + "/stat");
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task/";
  for (const auto& entry : std::filesystem::directory_iterator(tasks)) {
    std::ifstream comm(entry.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name == threadName) return read((entry.path() / "stat").string());
  }
  return 0.0;
}

double percentile(const std::array<std::uint32_t, BUCKETS>& h, double p) {
  std::uint64_t total = 0;
  for (auto c : h) total += c;
  if (total == 0) return 0.0;
  const auto target = static_cast<std::uint64_t>(p * static_cast<double>(total));
  std::uint64_t seen = 0;
  for (int i = 0; i < BUCKETS; ++i) {
    seen += h[static_cast<std::size_t>(i)];
    if (seen > target) return (i + 0.5) * BUCKET_US / 1000.0;
  }
  return BUCKETS * BUCKET_US / 1000.0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"cubeworth-rooms-bots - a bounded load run of bots against the room server on this machine"};
  std::string program;
  std::string serverAddress;
  int players = 3000;
  int roomSize = 8;
  double seconds = 20;
  double warmup = 5;
  double stateRate = 20;
  double eventRate = 1;
  int threads = 6;
  int tickMs = 1;
  int holdMs = 2;
  Phases phases = Phases::Server;
  unsigned seed = 1;
  double jitterMs = 0.0;
  app.add_option("--server-program", program, "The cubeworth-rooms program to start (default: beside this one)");
  app.add_option("--server", serverAddress, "A running server on loopback (HOST:PORT) instead of starting one");
  app.add_option("--players", players, "Bots")->check(CLI::Range(1, 4000))->capture_default_str();
  app.add_option("--room-size", roomSize, "Bots a room")->check(CLI::Range(2, 64))->capture_default_str();
  app.add_option("--seconds", seconds, "Measured seconds")->check(CLI::Range(1.0, 120.0))->capture_default_str();
  app.add_option("--warmup", warmup, "Seconds to connect and settle before measuring")
      ->check(CLI::Range(1.0, 60.0))->capture_default_str();
  app.add_option("--state-rate", stateRate, "State samples a bot sends a second")->check(CLI::Range(1.0, 60.0))
      ->capture_default_str();
  app.add_option("--event-rate", eventRate, "Events a bot sends a second")->check(CLI::Range(0.0, 60.0))
      ->capture_default_str();
  app.add_option("--threads", threads, "Bot threads")->check(CLI::Range(1, 32))->capture_default_str();
  const std::map<std::string, Phases> phaseNames{{"server", Phases::Server}, {"random", Phases::Random},
                                                 {"packed", Phases::Packed}};
  app.add_option("--phases", phases,
                 "When each bot sends in the interval: server (on its room's marks of the server's clock, as "
                 "the game's clients; see --send-jitter-ms), random (each on its own clock) or packed (a room's "
                 "bots within a few ms of each other, on no clock)")
      ->transform(CLI::CheckedTransformer(phaseNames, CLI::ignore_case))
      ->default_str("server");
  app.add_option("--send-jitter-ms", jitterMs,
                 "With server phases: how late after its mark a bot sends at most, drawn anew for each sample "
                 "(16.7 is a client that sends on its frames of 60 a second, not at the mark)")
      ->check(CLI::Range(0.0, 50.0))->capture_default_str();
  app.add_option("--seed", seed, "Seed of the random phases")->capture_default_str();
  app.add_option("--tick-ms", tickMs, "The started server's tick")->check(CLI::Range(1, 100))->capture_default_str();
  app.add_option("--hold-ms", holdMs, "The started server's hold of what is due to a player")
      ->check(CLI::Range(0, 100))->capture_default_str();
  CLI11_PARSE(app, argc, argv);
  const char* phaseName = phases == Phases::Random ? "random" : phases == Phases::Packed ? "packed" : "server";

  enet_initialize();
  cw::ChildProcess server;
  const std::filesystem::path logFile = std::filesystem::temp_directory_path() / ("cubeworth-rooms-bots-" + std::to_string(getpid()) + ".log");
  if (serverAddress.empty()) {
    if (program.empty()) program = (std::filesystem::canonical("/proc/self/exe").parent_path() / "cubeworth-rooms").string();
    auto child = cw::ChildProcess::Start(program,
                                         {"--listen", "127.0.0.1:0", "--workers", "1", "--tick-ms", std::to_string(tickMs), "--hold-ms",
                                          std::to_string(holdMs),
                                          "--max-peers", std::to_string(std::min(4095, players + 64)), "--events-per-second", "240", "--states-per-second", "240"},
                                         logFile);
    if (!child) {
      std::cerr << child.error() << "\n";
      return 1;
    }
    server = std::move(*child);
    const std::regex listening("\"event\":\"listening\".*\"port\":([0-9]+)");
    for (int i = 0; i < 500 && serverAddress.empty(); ++i) {
      std::ifstream in(logFile);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      std::smatch m;
      if (std::regex_search(text, m, listening)) serverAddress = "127.0.0.1:" + m[1].str();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (serverAddress.empty()) {
      std::cerr << "the server did not start; see " << logFile << "\n";
      return 1;
    }
  }
  ENetAddress address{};
  const auto colon = serverAddress.rfind(':');
  const std::string host = serverAddress.substr(0, colon);
  if (host.rfind("127.", 0) != 0) {
    std::cerr << "--server: loopback addresses only (127.0.0.0/8)\n";
    return 2;
  }
  enet_address_set_host_ip(&address, host.c_str());
  address.port = static_cast<enet_uint16>(std::stoi(serverAddress.substr(colon + 1)));

  Shared shared;
  std::vector<std::unique_ptr<BotThread>> pool;
  const int per = (players + threads - 1) / threads;
  for (int first = 0; first < players; first += per) {
    // A thread's bots fill whole rooms, so room creators and joiners share a host.
    const int count = std::min(per, players - first);
    pool.push_back(
        std::make_unique<BotThread>(shared, address, first, count, roomSize, stateRate, eventRate, phases, jitterMs / 1000.0, seed));
    if (!pool.back()->ok()) {
      std::cerr << "no ENet host for the bots\n";
      return 1;
    }
  }
  for (auto& t : pool) t->Start();
  std::this_thread::sleep_for(std::chrono::duration<double>(warmup));

  const pid_t pid = server.pid();
  const double cpuWorker0 = pid > 0 ? cpuSeconds(pid, "rooms-w0") : 0.0;
  const double cpuProcess0 = pid > 0 ? cpuSeconds(pid, "") : 0.0;
  const int seated = shared.inRooms.load();
  shared.measuring = true;
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  shared.measuring = false;
  const double measured = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpuWorker = pid > 0 ? cpuSeconds(pid, "rooms-w0") - cpuWorker0 : 0.0;
  const double cpuProcess = pid > 0 ? cpuSeconds(pid, "") - cpuProcess0 : 0.0;
  // Let every thread see the window close before it stops.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  shared.stop = true;
  for (auto& t : pool) t->Join();

  std::array<std::uint32_t, BUCKETS> latency{};
  for (auto& t : pool) {
    for (int i = 0; i < BUCKETS; ++i) latency[static_cast<std::size_t>(i)] += t->latency()[static_cast<std::size_t>(i)];
  }
  const double in = static_cast<double>(shared.statesIn + shared.eventsIn) / measured;
  const double out = static_cast<double>(shared.statesOut + shared.eventsOut) / measured;
  std::printf("players %d (in rooms at start of measuring: %d, at end: %d), rooms of %d, %.0f state samples/s each, "
              "%s phases\n",
              players, seated, shared.inRooms.load(), roomSize, stateRate, phaseName);
  std::printf("messages sent by bots    %10.0f /s\n", out);
  std::printf("messages received by bots %9.0f /s\n", in);
  std::printf("relay latency p50 %.2f ms, p99 %.2f ms, p99.9 %.2f ms\n", percentile(latency, 0.5),
              percentile(latency, 0.99), percentile(latency, 0.999));
  // ENet bytes (its headers included, UDP/IP headers not).
  std::printf("per player: %.2f KB/s down, %.2f KB/s up (ENet datagrams without UDP/IP headers)\n",
              static_cast<double>(shared.bytesDown) / players / measured / 1000.0,
              static_cast<double>(shared.bytesUp) / players / measured / 1000.0);
  if (pid > 0) {
    std::printf("server CPU: worker thread %.0f%% of one core, process %.0f%%\n", 100.0 * cpuWorker / measured,
                100.0 * cpuProcess / measured);
    server.Stop();
  }
  enet_deinitialize();
  return 0;
}
