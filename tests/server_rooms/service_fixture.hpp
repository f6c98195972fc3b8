#pragma once
// Players, each with its own engine, on one room service: the real room server on a loopback
// port, or the in-process twin, so that the same test shows both behave alike.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/net/enet_room_service.hpp"
#include "platform/net/local_room_service.hpp"
#include "platform/net/network_objects.hpp"
#include "platform/room_fixture.hpp"
#include "support/room_server/running_room_server.hpp"
#include "support/temp_dir.hpp"

namespace cw::test {

enum class Backend { Server, Twin };

struct NetPlayerUnderTest {
  NetPlayerUnderTest(std::string nick, RealtimeService* service);
  std::string nickname;
  TempDir dir;
  Engine engine{EngineConfig{dir.path(), dir.path() / "assets"}};
  RealtimeService* service = nullptr;
  EnetRoomService* enet = nullptr;
  NetworkObjects* objects = nullptr;
  std::unique_ptr<NoteTaker> notes;

  RealtimeService& net() { return *service; }
  Notes take() { return std::exchange(notes->notes, {}); }
  ~NetPlayerUnderTest();
};

class ServiceTest : public ::testing::Test {
 protected:
  // Starts the server (Backend::Server) with these extra flags.
  void Begin(Backend backend, std::vector<std::string> serverArgs = {}, EnetRoomSettings client = {});
  NetPlayerUnderTest& add(std::string nickname);
  // Connected with game version "1", notes cleared.
  NetPlayerUnderTest& connected(std::string nickname, ConnectSettings settings = {});
  // Steps every engine until nothing new has arrived for a little while.
  void settle();
  // Steps every engine until the condition holds; false when the time ran out.
  bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void step();
  void clearNotes();
  void remove(NetPlayerUnderTest& p);
  void createRoom(NetPlayerUnderTest& p, std::string name, RoomOptions options = {});
  void joinRoom(NetPlayerUnderTest& p, std::string name, std::string password = "");

  Backend backend_ = Backend::Server;
  std::unique_ptr<RunningRoomServer> server_;
  std::unique_ptr<LocalRoomHub> hub_;
  EnetRoomSettings client_;
  std::vector<std::unique_ptr<NetPlayerUnderTest>> players_;
};

// A test that runs against the real server and against the twin.
class BothBackends : public ServiceTest, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { Begin(GetParam()); }
};

std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

}  // namespace cw::test
