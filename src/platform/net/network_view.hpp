#pragma once
// The network identity of a scene object made through NetworkObjects: which networked object
// it is, who owns it, and whether this client writes its state. Components on the same object
// that implement StateObserver write the state stream on the controlling client and read it
// on the others, in the order they were added.
#include "platform/component.hpp"
#include "platform/net/realtime_types.hpp"
#include "platform/net/state_stream.hpp"

namespace cw {

class NetworkObjects;
class RealtimeService;

class StateObserver {
 public:
  virtual ~StateObserver() = default;
  // stream.isWriting() on the controlling client, STATE_SEND_RATE times a second; reading
  // on every other client when a sample arrives.
  virtual void OnSerializeState(StateStream& stream) = 0;
};

class NetworkView : public Component {
 public:
  // Tells NetworkObjects, which announces the removal when this client controlled the object.
  ~NetworkView() override;

  int viewId() const { return object_.viewId; }
  int ownerActor() const { return object_.ownerActor; }
  bool isRoomObject() const { return object_.ownerActor == 0; }
  const NetObject& object() const { return object_; }
  // This client writes the object's state: it owns the object, or it is the master client and
  // the object is a room object (so control moves with the master role).
  bool isMine() const;
  // The owner as the room knows it (nickname, properties); nullptr for a room object or an
  // owner no longer in the room.
  const NetPlayer* owner() const;

 private:
  friend class NetworkObjects;
  NetworkObjects* objects_ = nullptr;
  const RealtimeService* service_ = nullptr;
  NetObject object_;
};

}  // namespace cw
