/*
 * Turns model files into named templates. loadModel parses a file into a node tree, and
 * registerModel stores that tree with an optional behaviour in a function that builds an object
 * and then runs the behaviour on it. RegisterSceneryTemplates chooses the behaviour by the model's
 * name. The tuning is read once and copied into the behaviours, so objects built later use the
 * values from registration.
 */
#include "game/scenery_templates.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "game/arrow_script.hpp"
#include "game/arrow_trail.hpp"
#include "game/block_model.hpp"
#include "game/checkpoint_flag.hpp"
#include "game/hazard_tuning.hpp"
#include "game/trampoline_spring.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace cw {
namespace {

// The model parts the behaviours move or recolour, by node name.
constexpr const char* kFlagNode = "Flag";
constexpr const char* kBedNode = "Bed";
constexpr const char* kTrailNode = "Trail";

std::optional<ModelNode> loadModel(Engine& engine, const std::string& name, const std::string& assetPath) {
  auto text = engine.assets().ReadText(assetPath);
  // A file that cannot be read takes the same error path as one that does not parse, so both are
  // logged below.
  Result<ModelNode> model = text ? ParseBlockModel(*text) : Error{"missing"};
  if (!model) {
    Log::Write("Model " + name + ": " + model.error());
    return std::nullopt;
  }
  return std::move(*model);
}

void registerModel(Engine& engine, const std::string& name, ModelNode root,
                   std::function<void(GameObject&)> behaviour = {}) {
  // The stored function owns the tree and the behaviour, because it outlives this call. It only
  // reads them, so one template can build many objects.
  engine.templates().Register(name, [root = std::move(root), behaviour = std::move(behaviour)](Engine& e) {
    GameObject* obj = BuildBlockModel(e, root);
    if (behaviour) behaviour(*obj);
    return obj;
  });
}

}  // namespace

void RegisterSceneryTemplates(Engine& engine) {
  const HazardTuning tuning = LoadHazardTuning(engine.assets());
  // The listed name is both the end of the asset path and the template's name, so a model gets its
  // behaviour only when its name matches a constant exactly.
  for (const std::string& name : engine.assets().List("models/scenery")) {
    auto root = loadModel(engine, name, "models/scenery/" + name);
    if (!root) continue;
    std::function<void(GameObject&)> behaviour;
    if (name == kArrowShooterTemplate) {
      behaviour = [tuning](GameObject& shooter) {
        auto* script = shooter.AddComponent<ArrowScript>();
        script->arrow = kArrowTemplate;
        script->speed = tuning.arrowSpeed;
        script->time = tuning.arrowInterval;
      };
    }
    if (name == kCheckpointTemplate) {
      behaviour = [tuning](GameObject& checkpoint) {
        auto* flag = checkpoint.AddComponent<CheckpointFlag>();
        // A model without this node still gets the component, just with no renderer assigned here.
        if (GameObject* node = checkpoint.FindChild(kFlagNode)) flag->flag = node->GetComponent<MeshRenderer>();
        flag->takenColor = glm::vec4(tuning.checkpointTakenColor, 1.0f);
      };
    }
    if (name == kTrampolineTemplate) {
      behaviour = [tuning](GameObject& trampoline) {
        auto* spring = trampoline.AddComponent<TrampolineSpring>();
        // The pointer leads into the object just built, so each trampoline has its own bed.
        if (GameObject* node = trampoline.FindChild(kBedNode)) spring->bed = &node->transform();
        spring->squash = tuning.trampolineSquash;
        spring->settleSeconds = tuning.trampolineSettleSeconds;
      };
    }
    registerModel(engine, name, std::move(*root), std::move(behaviour));
  }
  // The arrow lies outside the scenery folder, so the loop does not reach it. If it fails to load,
  // the shooters stay registered and still name it.
  if (auto arrow = loadModel(engine, kArrowTemplate, "models/arrow.json")) {
    registerModel(engine, kArrowTemplate, std::move(*arrow), [tuning](GameObject& obj) {
      auto* trail = obj.AddComponent<ArrowTrail>();
      if (GameObject* node = obj.FindChild(kTrailNode)) trail->trail = &node->transform();
      trail->length = tuning.arrowTrailLength;
    });
  }
}

}  // namespace cw
