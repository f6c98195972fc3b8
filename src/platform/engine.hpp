#pragma once
// The engine: the platform services, the scene objects and the frame loop.
//
// One frame, Step(dt, input), runs in this order:
//   1. the clock advances (deltaTime = dt * timeScale) and the frame's input is taken;
//   1a. the service pumps run, in the order added: services hand over what has arrived (HTTP
//      replies, network messages, ad events) to their callers, so replies reach the game here
//      and only here, never from another thread; a scene load they ask for happens in step 2;
//   2. a scene load requested earlier (LoadSceneAsync, or LoadScene during a frame) happens;
//   3. Start of every enabled component on an active object that has not started yet;
//   4. FixedUpdate, once per fixed step (0.02 s) the accumulated game time is due, zero or
//      more times; one frame feeds at most Time::kMaxFixedCatchUp seconds to the steps;
//      after each step's FixedUpdate pass the fixed-step listeners run (physics steps here);
//   5. Update;
//   6. routines whose wait is over resume;
//   7. LateUpdate;
//   8. destroys: first delayed destroys whose time has come, then the objects passed to
//      Destroy during the frame (and any their OnDestroy asks for);
//   9. frame listeners (the renderer draws here).
// Within a phase objects are visited depth-first over the roots in creation order, and each
// object's components in the order they were added. An object that becomes inactive, or is
// marked for destruction, during a phase gets no further calls in it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/asset_store.hpp"
#include "platform/component_registry.hpp"
#include "platform/file_system.hpp"
#include "platform/game_object.hpp"
#include "platform/input.hpp"
#include "platform/preference_store.hpp"
#include "platform/random.hpp"
#include "platform/routine.hpp"
#include "platform/scene_manager.hpp"
#include "platform/singleton_slots.hpp"
#include "platform/templates.hpp"
#include "platform/time.hpp"

namespace cw {

struct EngineConfig {
  std::filesystem::path dataDirectory = DefaultDataDirectory();
  std::filesystem::path assetDirectory = DefaultAssetDirectory();
};

class Engine {
 public:
  // Opens the log file dataDirectory/"Cubeworth.log" before anything else, so that even the
  // preference store's complaints about a damaged file reach it.
  explicit Engine(EngineConfig config = {});
  // Destroys every object (OnDisable, OnDestroy) while the services still exist, then the
  // services, then writes the preferences.
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  FileSystem& files() { return files_; }
  PreferenceStore& prefs() { return prefs_; }
  AssetStore& assets() { return assets_; }
  Time& time() { return time_; }
  Random& random() { return random_; }
  Input& input() { return input_; }
  SceneManager& scenes() { return scenes_; }
  Templates& templates() { return templates_; }
  SingletonSlots& singletons() { return singletons_; }
  const SingletonSlots& singletons() const { return singletons_; }

  // A new root object (or a child of parent, at its local origin) in the current scene.
  GameObject* CreateObject(std::string name = "GameObject", GameObject* parent = nullptr);
  // Builds the named template and places its root at position and rotation (world). The
  // components wake while the factory adds them, before the placement: set-up that needs the
  // final position belongs in Start. nullptr, with a log line, for an unknown name.
  GameObject* Instantiate(std::string_view templateName, glm::vec3 position = glm::vec3(0.0f),
                          glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

  // Destroys the object and its children. During a frame (or inside any engine call that runs
  // components, such as a scene build) it happens at the end of the frame or call; outside,
  // at once. With a delay, at the end of the first frame when that much game time has passed.
  // From the request on, lookups and updates skip the object.
  void Destroy(GameObject* obj, float delay = 0.0f);
  // Destroys at once: OnDisable and OnDestroy are called before it returns.
  void DestroyImmediate(GameObject* obj);
  // False once the object is destroyed. A pointer kept long after its object was destroyed
  // may meet a new object built at the same address, so drop pointers when they die.
  bool IsAlive(const GameObject* obj) const;
  // The object's root survives scene loads.
  void DontDestroyOnLoad(GameObject* obj);

  // The first active object with that name (or tag), depth-first over the roots.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // These walk every object; what runs each frame asks registry<T>() below instead.
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> found;
    for (GameObject* o : objectsInOrder(includeInactive)) {
      for (T* t : o->GetComponents<T>()) found.push_back(t);
    }
    return found;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (GameObject* o : objectsInOrder(includeInactive)) {
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<GameObject*>& rootObjects() const { return roots_; }
  // The enabled components of type T on active objects in FindObjectsOfType's order, from the
  // registry the component lifecycle keeps (see component_registry.hpp): what the frame uses.
  template <class T>
  std::vector<T*> registry() const {
    return registry_.enabled<T>();
  }
  const ComponentRegistry& registry() const { return registry_; }

  // Runs one frame of dt real seconds with this frame's input (see the order above).
  void Step(float dt, const InputFrame& input = {});

  // Called at the end of every frame, in the order added.
  int AddFrameListener(std::function<void(Engine&)> listener);
  void RemoveFrameListener(int id);
  // Called once per fixed step, after that step's FixedUpdate pass, in the order added.
  int AddFixedStepListener(std::function<void(Engine&)> listener);
  void RemoveFixedStepListener(int id);
  // Called in the delivery phase (step 1a) of every frame, in the order added. A pump removed
  // during the phase is not called any more; one added during it runs from the next frame.
  int AddServicePump(std::function<void(Engine&)> pump);
  void RemoveServicePump(int id);

  // One backend object per type (renderer, physics, audio); name the interface type:
  // SetService<RenderDevice>(std::make_unique<NullRenderDevice>()). Replacing a service
  // destroys the old one; at shutdown services go in reverse order of first registration.
  template <class T>
  T* service() const {
    for (const auto& [type, holder] : services_) {
      if (type == std::type_index(typeid(T))) return static_cast<T*>(holder.get());
    }
    return nullptr;
  }
  template <class T>
  T* SetService(std::type_identity_t<std::unique_ptr<T>> service) {
    T* raw = service.get();
    setService(std::type_index(typeid(T)), std::shared_ptr<void>(std::move(service)));
    return raw;
  }

  // The app was paused (true) or resumed: OnApplicationPause for every enabled component on an
  // active object. The window runner calls it between frames when its focus changes.
  void SendApplicationPause(bool paused);

  // Asks the main loop to end after the current frame.
  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

 private:
  friend class Component;
  friend class ComponentRegistry;
  friend class GameObject;
  friend class SceneManager;

  // While any scope is open, Destroy is deferred and destroyed objects keep their memory, so
  // no pointer held by code further up the stack dangles; the outermost scope settles both.
  class CallbackScope {
   public:
    explicit CallbackScope(Engine& engine) : engine_(engine) { ++engine_.depth_; }
    ~CallbackScope() { engine_.leaveScope(); }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;

   private:
    Engine& engine_;
  };
  struct DestroyRequest {
    GameObject* object;
    std::uint64_t serial;
    double dueTime;
  };

  void leaveScope();
  bool inScope() const { return depth_ > 0; }
  // Alive, active in the hierarchy and not marked for destruction: still due its calls.
  bool mayRun(const GameObject* o) const;
  std::vector<GameObject*> objectsInOrder(bool includeInactive) const;
  void collectInOrder(GameObject* o, bool includeInactive, std::vector<GameObject*>& out) const;
  GameObject* findFirst(const std::function<bool(const GameObject&)>& match) const;
  template <class Call>
  void forEachRunningComponent(Call call);
  void runEndOfFrameDestroys();
  void runDueDelayedDestroys();
  void removeFromParent(GameObject* o);
  void addUnder(GameObject* o, GameObject* parent);
  void destroySceneObjects();
  void setService(std::type_index type, std::shared_ptr<void> service);
  void runServicePumps();

  FileSystem files_;
  PreferenceStore prefs_;
  AssetStore assets_;
  Time time_;
  Random random_;
  Input input_;
  SceneManager scenes_;
  Templates templates_;
  SingletonSlots singletons_;
  RoutineRunner routines_;

  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<DestroyRequest> endOfFrameDestroys_;
  std::vector<DestroyRequest> delayedDestroys_;
  std::uint64_t nextSerial_ = 1;
  int depth_ = 0;

  std::vector<std::pair<int, std::function<void(Engine&)>>> frameListeners_;
  std::vector<std::pair<int, std::function<void(Engine&)>>> fixedStepListeners_;
  std::vector<std::pair<int, std::function<void(Engine&)>>> servicePumps_;
  int nextListenerId_ = 1;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> services_;
  bool quitRequested_ = false;
  ComponentRegistry registry_{*this};
};

}  // namespace cw
