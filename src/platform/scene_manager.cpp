/*
 * Finds registered scenes by name or build index and replaces the active one. LoadScene loads at
 * once outside an engine callback scope; inside one it queues the request, as LoadSceneAsync does
 * in either case. Queued requests wait in pending_ until loadPending runs them, and both ways end
 * in load.
 */
#include "platform/scene_manager.hpp"

#include "platform/engine.hpp"
#include "platform/log.hpp"

namespace cw {

void SceneManager::Register(std::string name, int buildIndex, Build build) {
  for (auto& scene : scenes_) {
    // A known name is updated in place, so pointers to its Scene in queued requests stay valid and
    // lead to the new build function.
    if (scene->name == name) {
      scene->buildIndex = buildIndex;
      scene->build = std::move(build);
      return;
    }
  }
  scenes_.push_back(std::make_unique<Scene>(Scene{std::move(name), buildIndex, std::move(build)}));
}

const SceneManager::Scene* SceneManager::byName(std::string_view name) const {
  for (const auto& scene : scenes_) {
    if (scene->name == name) return scene.get();
  }
  return nullptr;
}

const SceneManager::Scene* SceneManager::byIndex(int buildIndex) const {
  for (const auto& scene : scenes_) {
    // If two scenes share an index, the one registered first is found.
    if (scene->buildIndex == buildIndex) return scene.get();
  }
  return nullptr;
}

bool SceneManager::LoadScene(std::string_view name) {
  return loadOrQueue(byName(name), "\"" + std::string(name) + "\"");
}

bool SceneManager::LoadScene(int buildIndex) {
  return loadOrQueue(byIndex(buildIndex), "with build index " + std::to_string(buildIndex));
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  return queue(byName(name), "\"" + std::string(name) + "\"");
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return queue(byIndex(buildIndex), "with build index " + std::to_string(buildIndex));
}

bool SceneManager::loadOrQueue(const Scene* scene, const std::string& what) {
  if (!scene) {
    Log::Write("LoadScene: there is no scene " + what);
    return false;
  }
  if (engine_.inScope()) {
    // load destroys the scene's objects, and the caller may be running inside one of them. The
    // true returned below then means accepted, not loaded.
    pending_.push_back({scene, nullptr});
  } else {
    load(*scene);
  }
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::queue(const Scene* scene, const std::string& what) {
  if (!scene) {
    Log::Write("LoadSceneAsync: there is no scene " + what);
    return nullptr;
  }
  auto operation = std::make_shared<AsyncOperation>();
  pending_.push_back({scene, operation});
  return operation;
}

void SceneManager::load(const Scene& scene) {
  engine_.destroySceneObjects();
  // Set before the build, so that build code already sees the new scene as active.
  activeName_ = scene.name;
  activeIndex_ = scene.buildIndex;
  Engine::CallbackScope scope(engine_);
  if (scene.build) scene.build(engine_);
}

void SceneManager::loadPending() {
  // Loads asked for by this frame's own scene builds wait for the next frame.
  auto requests = std::move(pending_);
  pending_.clear();
  // Requests run in the order they were made: after A and then B, both are built and B remains.
  for (const auto& request : requests) {
    load(*request.scene);
    if (request.operation) {
      // Marked only after load returns, so whoever sees isDone finds the build finished.
      request.operation->progress = 1.0f;
      request.operation->isDone = true;
    }
  }
}

}  // namespace cw
