#pragma once
// Scenes are build functions registered under a name and a build index. Loading one destroys
// every root object not marked DontDestroyOnLoad and then runs the build function.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

class Engine;

// The handle of a background load; isDone turns true in the frame that performed the load.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0.0f;
};

class SceneManager {
 public:
  using Build = std::function<void(Engine&)>;

  explicit SceneManager(Engine& engine) : engine_(engine) {}
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // A name registered again replaces that scene's index and build function.
  void Register(std::string name, int buildIndex, Build build);

  // Outside a frame the scene loads at once; during a frame (a component asking) it loads at
  // the start of the next frame, so the frame under way finishes with the old scene.
  // False, with a log line, for an unknown scene.
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  // Always loads at the start of a later frame, never inside the call. nullptr, with a log
  // line, for an unknown scene.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

  // Empty and -1 before the first load.
  const std::string& activeSceneName() const { return activeName_; }
  int activeSceneBuildIndex() const { return activeIndex_; }
  int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }

 private:
  friend class Engine;
  struct Scene {
    std::string name;
    int buildIndex;
    Build build;
  };
  struct Pending {
    const Scene* scene;
    std::shared_ptr<AsyncOperation> operation;
  };

  const Scene* byName(std::string_view name) const;
  const Scene* byIndex(int buildIndex) const;
  bool loadOrQueue(const Scene* scene, const std::string& what);
  std::shared_ptr<AsyncOperation> queue(const Scene* scene, const std::string& what);
  void load(const Scene& scene);
  // Called by the engine at the start of a frame.
  void loadPending();

  Engine& engine_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Pending> pending_;
  std::string activeName_;
  int activeIndex_ = -1;
};

}  // namespace cw
