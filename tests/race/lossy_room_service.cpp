/*
 * Simulates a slow, lossy link by holding requests and hub messages in two queues of due times,
 * which an engine service pump empties. Object creation and removal skip the queue and reach the
 * hub at once. Time is the engine's unscaled time, and drops come from one seeded generator.
 */
#include "lossy_room_service.hpp"

#include "platform/engine.hpp"
#include "platform/net/network_objects.hpp"

namespace cw::test {

LossyRoomService::LossyRoomService(Engine& engine, LocalRoomHub& hub, double delay, double loss, unsigned seed)
    : RealtimeService(engine),
      engine_(engine),
      hub_(hub),
      delay_(delay),
      loss_(loss),
      random_(seed),
      clientId_(hub.Attach()),
      pumpId_(engine.AddServicePump([this](Engine&) { pump(); })) {}

// The pump captures this, so it must be gone before the members are.
LossyRoomService::~LossyRoomService() {
  engine_.RemoveServicePump(pumpId_);
  hub_.Detach(clientId_);
}

double LossyRoomService::now() const { return engine_.time().unscaledTime(); }

// With one fixed delay, due times go in ascending order, so pump() need only look at the front.
void LossyRoomService::later(std::function<void()> request) { outbox_.emplace_back(now() + delay_, std::move(request)); }

void LossyRoomService::Connect(ConnectSettings settings) {
  if (state() != ConnectionState::Disconnected) return;
  session().BeginConnect(settings);
  later([this, settings] { hub_.Connect(clientId_, settings); });
}

void LossyRoomService::SetNickname(std::string nickname) {
  session().SetNickname(nickname);
  later([this, nickname] { hub_.SetNickname(clientId_, nickname); });
}

std::optional<NetObject> LossyRoomService::CreateObject(std::string templateName, glm::vec3 position,
                                                        glm::quat rotation, bool roomObject) {
  std::optional<NetObject> object = hub_.CreateObject(clientId_, std::move(templateName), position, rotation, roomObject);
  if (object) session().AddOwnObject(*object);
  return object;
}

void LossyRoomService::DestroyObject(int viewId) {
  if (hub_.DestroyObject(clientId_, viewId)) session().RemoveOwnObject(viewId);
}

// Incoming samples face a second draw in pump(): at loss 0.1, one passing between two such clients
// survives with 0.9 * 0.9 = 0.81.
void LossyRoomService::SendState(int viewId, std::vector<NetValue> values) {
  if (std::bernoulli_distribution(loss_)(random_)) return;
  later([this, viewId, values] { hub_.SendState(clientId_, viewId, values); });
}

void LossyRoomService::pump() {
  while (!outbox_.empty() && outbox_.front().first <= now()) {
    auto request = std::move(outbox_.front().second);
    outbox_.pop_front();
    request();
  }
  // Taken after the due requests have run, so replies the hub queues during those calls start
  // their delay in this same pump.
  for (ServerMessage& m : hub_.TakeMessages(clientId_)) {
    if (std::holds_alternative<msg::StateReceived>(m) && std::bernoulli_distribution(loss_)(random_)) continue;
    inbox_.emplace_back(now() + delay_, std::move(m));
  }
  while (!inbox_.empty() && inbox_.front().first <= now()) {
    ServerMessage m = std::move(inbox_.front().second);
    inbox_.pop_front();
    // A scene load: the rest waits for the next frame, in the new scene.
    if (!session().Apply(m)) break;
  }
}

}  // namespace cw::test
