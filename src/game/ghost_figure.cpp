/*
 * Builds a faded copy of the character model and poses it from recorded frames. Dress must succeed
 * before Show has an effect, and look has to be filled in before Dress, which bakes tint and alpha
 * into the materials; hideNearCamera is read on each Show.
 */
#include "game/ghost_figure.hpp"

#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/character_model.hpp"
#include "game/ghost_file.hpp"
#include "game/tuning_file.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine.hpp"
#include "platform/render/material.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace cw {

GhostLook LoadGhostLook(const AssetStore& assets) {
  const TuningFile doc(assets, "tuning/ghost");
  GhostLook look;
  doc.Read("alpha", look.alpha);
  doc.Read("tint", look.tint);
  doc.Read("hideNearCamera", look.hideNearCamera);
  return look;
}

bool GhostFigure::Dress(int skin, glm::vec3 bodyOffset) {
  // A second call keeps the first body, so a different skin or offset is then ignored.
  if (body_) return true;
  body_ = BuildCharacterModel(engine(), gameObject(), skin);
  if (!body_) return false;
  body_->transform().SetLocalPosition(bodyOffset);
  for (MeshRenderer* renderer : body_->GetComponentsInChildren<MeshRenderer>(true)) {
    for (auto& material : renderer->materials) {
      if (!material) continue;
      // The fade goes on a copy, so other holders of the same material keep their look. With the
      // defaults, opaque white becomes (0.75, 0.9, 1.0) at alpha 0.4.
      auto faded = std::make_shared<Material>(*material);
      faded->transparent = true;
      faded->color = glm::vec4(glm::vec3(material->color) * look.tint, material->color.a * look.alpha);
      material = std::move(faded);
    }
  }
  const int shown = ShownSkin(body_);
  if (GameObject* figure = shown >= 0 ? body_->GetChild(shown) : nullptr) animator_ = figure->GetComponent<Animator>();
  Hide();
  return true;
}

void GhostFigure::Show(const GhostFrame& frame, const std::string& state, glm::vec3 camera) {
  if (!body_) return;
  const bool atCamera = glm::distance(frame.position, camera) < look.hideNearCamera;
  gameObject()->SetActive(!atCamera);
  transform().SetPosition(frame.position);
  transform().SetRotation(glm::angleAxis(glm::radians(frame.yaw), glm::vec3(0.0f, 1.0f, 0.0f)));
  // Play is called only on a change; a state the animator lacks is not stored.
  if (state != state_ && animator_ && animator_->HasState(state)) {
    animator_->Play(state);
    state_ = state;
  }
}

void GhostFigure::Hide() { gameObject()->SetActive(false); }

}  // namespace cw
