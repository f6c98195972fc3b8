#pragma once
// What both ends of a room connection set on their ENet peer.
#include <enet/enet.h>

namespace cw {

// ENet drops unreliable packets while the round trip grows (its throttle): a loaded frame or a
// busy server then loses state samples, and remote copies stutter. A 20 Hz stream of small
// samples is not what congests a link, so none is dropped. The far end is told the same.
inline void KeepEverySample(ENetPeer* peer) {
  enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
}

}  // namespace cw
