#pragma once
// Networked scene objects: an engine service beside the RealtimeService. It builds this
// client's objects from their templates and announces them, builds the other clients' copies
// when they are announced (also the ones a late joiner finds in the room), removes copies when
// their owner leaves, and carries the state streams of the objects this client controls at
// STATE_SEND_RATE samples a second, at the end of the first frame after each of the room's
// marks on the server's clock (platform/net/state_schedule.hpp).
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/network_view.hpp"
#include "platform/net/realtime_listener.hpp"

namespace cw {

class Engine;
class GameObject;
class RealtimeService;

class NetworkObjects : private RealtimeListener {
 public:
  NetworkObjects(Engine& engine, RealtimeService& service);
  ~NetworkObjects() override;
  NetworkObjects(const NetworkObjects&) = delete;
  NetworkObjects& operator=(const NetworkObjects&) = delete;

  // Builds the template here at once, owned by the local player, and announces it. The root
  // carries a NetworkView (the template's own, or one added after the factory ran, so read it
  // in Start). nullptr, with a log line, outside a room or for an unknown template.
  GameObject* Instantiate(std::string_view templateName, glm::vec3 position = glm::vec3(0.0f),
                          glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // A room object: the master client only; it stays when its creator leaves.
  GameObject* InstantiateRoomObject(std::string_view templateName, glm::vec3 position = glm::vec3(0.0f),
                                    glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Destroys an object this client controls, here and on every other client.
  void Destroy(GameObject* object);
  // The live view with that id, or nullptr.
  NetworkView* Find(int viewId) const;

 private:
  friend class NetworkView;

  GameObject* create(std::string_view templateName, glm::vec3 position, glm::quat rotation, bool roomObject);
  GameObject* build(const NetObject& object);
  void viewGone(NetworkView& view);
  // Destroys every copy without announcing anything: they left with the room or the scene.
  void dropAll();
  void sendStates();
  // The server time of the mark to sample for on this frame, if any: the first frame at or
  // after a mark not yet sent on, or, when the service paces the samples, the last frame before it.
  std::optional<double> markDue();
  std::optional<double> pacedMarkDue();
  // The mark's server time when it was not sent on yet, and it counts as sent.
  std::optional<double> takeMark(long long mark);

  void OnObjectCreated(const NetObject& object) override;
  void OnObjectDestroyed(const NetObject& object) override;
  void OnStateReceived(const NetObject& object, const std::vector<NetValue>& values,
                       double serverTime) override;
  void OnLeftRoom() override;
  void OnSceneLoadRequested(const std::string& scene) override;

  Engine& engine_;
  RealtimeService& service_;
  std::map<int, NetworkView*> views_;
  int frameListenerId_ = 0;
  // The marks are counted on the frames' unscaled time plus this offset to the server's clock:
  // the frame times keep their rules (no mark missed to float rounding), the phase comes from
  // the server. Empty until the first frame in a room; taken anew after each room.
  std::optional<double> serverOffset_;
  std::string scheduleRoom_;
  double phase_ = 0.0;
  long long lastMark_ = 0;
  double lastServerReading_ = 0.0;
  bool phased_ = false;
};

}  // namespace cw
