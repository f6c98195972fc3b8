/*
 * Works out who controls a networked object from the service's current view of the room, and
 * reports a view's destruction to the NetworkObjects it is bound to.
 */
#include "platform/net/network_view.hpp"

#include "platform/net/network_objects.hpp"
#include "platform/net/realtime_service.hpp"

namespace cw {

NetworkView::~NetworkView() {
  if (objects_) objects_->viewGone(*this);
}

bool NetworkView::isMine() const {
  if (!service_ || !service_->inRoom()) return false;
  return isRoomObject() ? service_->isMasterClient() : object_.ownerActor == service_->localActor();
}

const NetPlayer* NetworkView::owner() const {
  if (!service_ || isRoomObject()) return nullptr;
  return service_->FindPlayer(object_.ownerActor);
}

}  // namespace cw
