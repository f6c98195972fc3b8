/*
 * Runs players against a room service frame by frame. Begin picks the backend and prepares the
 * server address or the hub that add then reads, so it has to come first. The helpers that wait,
 * settle and waitFor, drive all players' engines through step, and createRoom and joinRoom settle
 * before they return, so a test can look at the notes right after them.
 */
#include "server_rooms/service_fixture.hpp"

#include <thread>

namespace cw::test {

NetPlayerUnderTest::NetPlayerUnderTest(std::string nick, RealtimeService* s) : nickname(std::move(nick)), service(s) {}

NetPlayerUnderTest::~NetPlayerUnderTest() {
  // The destructor's body runs before the members are destroyed, so the note taker is still alive
  // while the service drops it.
  if (service) service->RemoveListener(notes.get());
}

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::Server ? "Server" : "Twin";
}

void ServiceTest::Begin(Backend backend, std::vector<std::string> serverArgs, EnetRoomSettings client) {
  backend_ = backend;
  client_ = std::move(client);
  if (backend == Backend::Server) {
    server_ = RunningRoomServer::Start(std::move(serverArgs));
    // A failed assertion returns from Begin here, before the address is read through a null
    // server_.
    ASSERT_NE(server_, nullptr) << "the room server did not start";
    client_.address = server_->address();
  } else {
    hub_ = std::make_unique<LocalRoomHub>(LocalRoomHub::Settings{"1", {}});
  }
}

NetPlayerUnderTest& ServiceTest::add(std::string nickname) {
  auto p = std::make_unique<NetPlayerUnderTest>(nickname, nullptr);
  if (backend_ == Backend::Server) {
    EnetRoomClient c = InstallEnetRoomService(p->engine, client_);
    p->service = &c.service;
    p->enet = &c.service;
    p->objects = &c.objects;
  } else {
    LocalRoomClient c = InstallLocalRoomService(p->engine, *hub_);
    p->service = &c.service;
    p->objects = &c.objects;
  }
  p->notes = std::make_unique<NoteTaker>(*p->service);
  p->service->AddListener(p->notes.get());
  players_.push_back(std::move(p));
  // The vector holds pointers, so this reference stays valid when later players make it grow.
  return *players_.back();
}

NetPlayerUnderTest& ServiceTest::connected(std::string nickname, ConnectSettings settings) {
  NetPlayerUnderTest& p = add(nickname);
  settings.nickname = nickname;
  if (settings.gameVersion.empty()) settings.gameVersion = "1";
  p.net().Connect(settings);
  EXPECT_TRUE(waitFor([&] { return p.net().isConnectedAndReady(); })) << nickname << " did not connect";
  // Settling first lets late notes about connecting arrive, so that take drops them too.
  settle();
  p.take();
  return p;
}

void ServiceTest::step() {
  for (auto& p : players_) p->engine.Step(1.0f / 60.0f);
}

void ServiceTest::settle() {
  if (backend_ == Backend::Twin) {
    for (int i = 0; i < 3; ++i) step();
    return;
  }
  // Quiet for longer than the server holds an event to ride with samples means everything sent
  // has arrived.
  auto count = [&] {
    // Nobody takes notes during the loop below, so the sum changes exactly when some player has
    // received one.
    std::size_t n = 0;
    for (auto& p : players_) n += p->notes->notes.size();
    return n;
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  auto quietSince = std::chrono::steady_clock::now();
  std::size_t seen = count();
  while (std::chrono::steady_clock::now() < until) {
    step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::size_t now = count();
    if (now != seen) {
      seen = now;
      // A new note restarts the silence: one seen at 300 ms puts the earliest return just after
      // 420 ms.
      quietSince = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - quietSince > std::chrono::milliseconds(120)) {
      return;
    }
  }
}

bool ServiceTest::waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the clock, so one that already holds succeeds without a step,
  // even with a zero timeout.
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    step();
    if (backend_ == Backend::Server) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void ServiceTest::clearNotes() {
  for (auto& p : players_) p->take();
}

void ServiceTest::remove(NetPlayerUnderTest& p) {
  // This destroys the player, so the caller's reference is dead afterwards.
  std::erase_if(players_, [&](const auto& owned) { return owned.get() == &p; });
}

void ServiceTest::createRoom(NetPlayerUnderTest& p, std::string name, RoomOptions options) {
  p.net().CreateRoom(std::move(name), std::move(options));
  settle();
}

void ServiceTest::joinRoom(NetPlayerUnderTest& p, std::string name, std::string password) {
  p.net().JoinRoom(std::move(name), std::move(password));
  settle();
}

}  // namespace cw::test
