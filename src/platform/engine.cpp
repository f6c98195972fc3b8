#include "platform/engine.hpp"

#include <algorithm>

#include "platform/log.hpp"

namespace cw {
namespace {

// The log is opened as the very first step of construction, ahead of every service.
std::filesystem::path withLogOpened(const std::filesystem::path& dataDirectory) {
  Log::OpenFile(dataDirectory / "Cubeworth.log");
  return dataDirectory;
}

}  // namespace

Engine::Engine(EngineConfig config)
    : files_(withLogOpened(config.dataDirectory)),
      prefs_(config.dataDirectory / "prefs.json"),
      assets_(config.assetDirectory),
      scenes_(*this),
      routines_(time_) {}

Engine::~Engine() {
  while (!roots_.empty()) DestroyImmediate(roots_.back());
  frameListeners_.clear();
  while (!services_.empty()) services_.pop_back();
  if (prefs_.dirty()) prefs_.Save();
  Log::Flush();
}

GameObject* Engine::Instantiate(std::string_view templateName, glm::vec3 position, glm::quat rotation) {
  const Templates::Factory* factory = templates_.Find(templateName);
  if (!factory) {
    Log::Write("Instantiate: no template named \"" + std::string(templateName) + "\"");
    return nullptr;
  }
  GameObject* root = nullptr;
  {
    CallbackScope scope(*this);
    root = (*factory)(*this);
    if (root && IsAlive(root)) {
      root->transform().SetPosition(position);
      root->transform().SetRotation(rotation);
    }
  }
  // A component may have destroyed its new object as it woke (a second singleton).
  return IsAlive(root) ? root : nullptr;
}

void Engine::leaveScope() {
  if (depth_ > 1) {
    --depth_;
    return;
  }
  // Outermost scope: destroys requested inside it run while it is still open, so that their
  // own OnDestroy calls are covered too.
  runEndOfFrameDestroys();
  --depth_;
  auto dead = std::move(graveyard_);
  graveyard_.clear();
  dead.clear();
}

bool Engine::mayRun(const GameObject* o) const {
  return IsAlive(o) && o->activeInHierarchy_ && !o->doomed();
}

template <class Call>
void Engine::forEachRunningComponent(Call call) {
  for (GameObject* o : objectsInOrder(false)) {
    // Components added during the phase wait for the next one.
    const std::size_t count = o->components_.size();
    for (std::size_t i = 0; i < count && mayRun(o); ++i) call(*o->components_[i]);
  }
}

void Engine::Step(float dt, const InputFrame& input) {
  CallbackScope scope(*this);
  const int fixedSteps = time_.beginFrame(dt);
  input_.BeginFrame(input);
  runServicePumps();
  scenes_.loadPending();

  forEachRunningComponent([](Component& c) {
    if (c.running_ && !c.started_) {
      c.started_ = true;
      c.Start();
    }
  });
  time_.setInFixedStep(true);
  for (int i = 0; i < fixedSteps; ++i) {
    forEachRunningComponent([](Component& c) {
      if (c.running_ && c.started_) c.FixedUpdate();
    });
    const auto fixedListeners = fixedStepListeners_;
    for (const auto& [id, listener] : fixedListeners) listener(*this);
  }
  time_.setInFixedStep(false);
  forEachRunningComponent([](Component& c) {
    if (c.running_ && c.started_) c.Update();
  });
  routines_.ResumeAll([this](const Component* owner) { return mayRun(owner->gameObject()); });
  forEachRunningComponent([](Component& c) {
    if (c.running_ && c.started_) c.LateUpdate();
  });

  runDueDelayedDestroys();
  runEndOfFrameDestroys();

  const auto listeners = frameListeners_;
  for (const auto& [id, listener] : listeners) listener(*this);
  // A frame's log lines reach the file together, so a crash loses at most the last frame's.
  Log::Flush();
}

void Engine::SendApplicationPause(bool paused) {
  CallbackScope scope(*this);
  forEachRunningComponent([paused](Component& c) {
    if (c.running_) c.OnApplicationPause(paused);
  });
}

int Engine::AddFrameListener(std::function<void(Engine&)> listener) {
  const int id = nextListenerId_++;
  frameListeners_.emplace_back(id, std::move(listener));
  return id;
}

void Engine::RemoveFrameListener(int id) {
  std::erase_if(frameListeners_, [id](const auto& entry) { return entry.first == id; });
}

int Engine::AddFixedStepListener(std::function<void(Engine&)> listener) {
  const int id = nextListenerId_++;
  fixedStepListeners_.emplace_back(id, std::move(listener));
  return id;
}

void Engine::RemoveFixedStepListener(int id) {
  std::erase_if(fixedStepListeners_, [id](const auto& entry) { return entry.first == id; });
}

int Engine::AddServicePump(std::function<void(Engine&)> pump) {
  const int id = nextListenerId_++;
  servicePumps_.emplace_back(id, std::move(pump));
  return id;
}

void Engine::RemoveServicePump(int id) {
  std::erase_if(servicePumps_, [id](const auto& entry) { return entry.first == id; });
}

void Engine::runServicePumps() {
  // A pump may remove another one (a service replaced from inside a callback): look each one
  // up again before calling it instead of calling from a copy.
  std::vector<int> ids;
  ids.reserve(servicePumps_.size());
  for (const auto& entry : servicePumps_) ids.push_back(entry.first);
  for (int id : ids) {
    auto it = std::find_if(servicePumps_.begin(), servicePumps_.end(),
                           [id](const auto& entry) { return entry.first == id; });
    if (it == servicePumps_.end()) continue;
    // The call may add pumps and so move the list: call a copy.
    auto pump = it->second;
    pump(*this);
  }
}

void Engine::setService(std::type_index type, std::shared_ptr<void> service) {
  for (auto& [existing, holder] : services_) {
    if (existing == type) {
      // Move the old one out first so it is destroyed after the slot already holds the new one.
      auto old = std::move(holder);
      holder = std::move(service);
      return;
    }
  }
  services_.emplace_back(type, std::move(service));
}

}  // namespace cw
