#include "platform/net/network_objects.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/realtime_service.hpp"
#include "platform/net/state_schedule.hpp"

namespace cw {
namespace {

// Float frame times such as 3 × 1/60 must not miss a 0.05 s mark.
constexpr double TIME_TOLERANCE = 1e-4;
// The offset from the frame clock to the server's follows its readings by at most this much a
// second of frame time, toward their middle: one slow frame or a better estimate of the server's
// clock moves the phase a little, not at once, and a server clock that stands still (a test's)
// leaves the stream on the frames' pace. Only the offset within one send interval matters.
constexpr double OFFSET_SLEW = 0.01;
}  // namespace

NetworkObjects::NetworkObjects(Engine& engine, RealtimeService& service)
    : engine_(engine), service_(service) {
  service_.AddListener(this);
  frameListenerId_ = engine_.AddFrameListener([this](Engine&) { sendStates(); });
}

NetworkObjects::~NetworkObjects() {
  engine_.RemoveFrameListener(frameListenerId_);
  service_.RemoveListener(this);
  for (auto& [id, view] : views_) {
    view->objects_ = nullptr;
    view->service_ = nullptr;
  }
}

GameObject* NetworkObjects::Instantiate(std::string_view templateName, glm::vec3 position,
                                        glm::quat rotation) {
  return create(templateName, position, rotation, false);
}

GameObject* NetworkObjects::InstantiateRoomObject(std::string_view templateName, glm::vec3 position,
                                                  glm::quat rotation) {
  return create(templateName, position, rotation, true);
}

GameObject* NetworkObjects::create(std::string_view templateName, glm::vec3 position, glm::quat rotation,
                                   bool roomObject) {
  if (!engine_.templates().Has(templateName)) {
    Log::Write("NetworkObjects: no template named \"" + std::string(templateName) + "\"");
    return nullptr;
  }
  const auto object = service_.CreateObject(std::string(templateName), position, rotation, roomObject);
  if (!object) {
    Log::Write("NetworkObjects: \"" + std::string(templateName) + "\" was not created, not in a room" +
               (roomObject ? " as the master client" : ""));
    return nullptr;
  }
  GameObject* root = build(*object);
  // The factory gave nothing: take back what the room was told.
  if (!root) service_.DestroyObject(object->viewId);
  return root;
}

GameObject* NetworkObjects::build(const NetObject& object) {
  GameObject* root = engine_.Instantiate(object.templateName, object.position, object.rotation);
  if (!root) return nullptr;
  NetworkView* view = root->GetComponent<NetworkView>();
  if (!view) view = root->AddComponent<NetworkView>();
  if (!view) return nullptr;
  view->objects_ = this;
  view->service_ = &service_;
  view->object_ = object;
  views_[object.viewId] = view;
  return root;
}

void NetworkObjects::Destroy(GameObject* object) {
  if (!engine_.IsAlive(object)) return;
  NetworkView* view = object->GetComponent<NetworkView>();
  if (!view || view->objects_ != this) return;
  if (!view->isMine()) {
    Log::Write("NetworkObjects: " + object->name() + " belongs to another player and stays");
    return;
  }
  // The view's destructor announces the removal once the object is really gone.
  engine_.Destroy(object);
}

NetworkView* NetworkObjects::Find(int viewId) const {
  auto it = views_.find(viewId);
  if (it == views_.end() || !engine_.IsAlive(it->second->gameObject())) return nullptr;
  return it->second;
}

void NetworkObjects::viewGone(NetworkView& view) {
  views_.erase(view.viewId());
  if (view.isMine()) service_.DestroyObject(view.viewId());
}

void NetworkObjects::dropAll() {
  auto views = std::move(views_);
  views_.clear();
  for (auto& [id, view] : views) {
    view->objects_ = nullptr;
    engine_.Destroy(view->gameObject());
  }
}

std::optional<double> NetworkObjects::markDue() {
  if (service_.pacesStates()) return pacedMarkDue();
  const double frameNow = engine_.time().preciseUnscaledTime();
  const double serverNow = service_.serverTime();
  const double offset = serverNow - frameNow;
  const auto wrap = [](double t) { return t - STATE_SEND_INTERVAL * std::round(t / STATE_SEND_INTERVAL); };
  const auto markAt = [&] {
    return std::llround(std::floor((frameNow + *serverOffset_ + TIME_TOLERANCE - phase_) / STATE_SEND_INTERVAL));
  };
  const std::string& room = service_.room()->name;
  if (!serverOffset_ || room != scheduleRoom_) {
    scheduleRoom_ = room;
    phase_ = StateSendPhase(room);
    // The first frame in a room sends at once and is a mark until the server's clock is seen to
    // move: a clock that stands still gives no phase.
    serverOffset_ = offset - wrap(frameNow + offset - phase_);
    lastMark_ = markAt() - 1;
    phased_ = false;
  } else if (serverNow != lastServerReading_) {
    const double step = OFFSET_SLEW * engine_.time().unscaledDeltaTime();
    const double behind = wrap(offset - *serverOffset_);
    *serverOffset_ += phased_ ? std::clamp(behind, -step, step) : behind;
    phased_ = true;
  }
  lastServerReading_ = serverNow;
  return takeMark(markAt());
}

std::optional<double> NetworkObjects::pacedMarkDue() {
  // The service sends at the mark of its own clock, so the frames' clock has no say: the sample
  // is taken on the last frame before the mark, when the next frame, a frame like this one
  // later, would come after it.
  const double serverNow = service_.serverTime();
  const double ahead = std::clamp<double>(engine_.time().unscaledDeltaTime(), 0.0, STATE_SEND_INTERVAL);
  const auto markAt = [&](double t) {
    return std::llround(std::floor((t + TIME_TOLERANCE - phase_) / STATE_SEND_INTERVAL));
  };
  // Out of a room the name is cleared (and a room always has one).
  const std::string& room = service_.room()->name;
  if (room != scheduleRoom_) {
    scheduleRoom_ = room;
    phase_ = StateSendPhase(room);
    // The first frame in a room sends at once.
    lastMark_ = markAt(serverNow) - 1;
  }
  return takeMark(markAt(serverNow + ahead));
}

std::optional<double> NetworkObjects::takeMark(long long mark) {
  // After a stall, one sample and on at the next mark, not a burst to catch up.
  if (mark <= lastMark_) return std::nullopt;
  lastMark_ = mark;
  return phase_ + static_cast<double>(mark) * STATE_SEND_INTERVAL;
}

void NetworkObjects::sendStates() {
  if (!service_.inRoom()) {
    serverOffset_.reset();
    scheduleRoom_.clear();
    return;
  }
  const std::optional<double> mark = markDue();
  if (!mark) return;
  if (service_.pacesStates()) service_.SendStatesAt(*mark);
  for (const auto& [id, view] : views_) {
    if (!view->isMine() || !engine_.IsAlive(view->gameObject())) continue;
    StateStream stream = StateStream::ForWriting();
    for (StateObserver* observer : view->gameObject()->GetComponents<StateObserver>()) {
      observer->OnSerializeState(stream);
    }
    if (stream.count() > 0) service_.SendState(id, stream.TakeValues());
  }
}

void NetworkObjects::OnObjectCreated(const NetObject& object) {
  if (views_.count(object.viewId) == 0) build(object);
}

void NetworkObjects::OnObjectDestroyed(const NetObject& object) {
  auto it = views_.find(object.viewId);
  if (it == views_.end()) return;
  NetworkView* view = it->second;
  views_.erase(it);
  view->objects_ = nullptr;
  engine_.Destroy(view->gameObject());
}

void NetworkObjects::OnStateReceived(const NetObject& object, const std::vector<NetValue>& values,
                                     double serverTime) {
  NetworkView* view = Find(object.viewId);
  if (!view || view->isMine()) return;
  StateStream stream = StateStream::ForReading(values, serverTime);
  for (StateObserver* observer : view->gameObject()->GetComponents<StateObserver>()) {
    observer->OnSerializeState(stream);
  }
}

void NetworkObjects::OnLeftRoom() { dropAll(); }

void NetworkObjects::OnSceneLoadRequested(const std::string&) { dropAll(); }

}  // namespace cw
