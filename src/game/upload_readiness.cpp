/*
 * Checks the chosen level when it changes and shows the uploader's reason on the label.
 */
#include "game/upload_readiness.hpp"

#include "game/game_manager.hpp"
#include "game/level_uploader.hpp"
#include "platform/engine.hpp"
#include "platform/ui/text_label.hpp"

namespace cw {

void UploadReadiness::Start() {
  // Update overwrites the label, so its first text is kept for levels with no reason against them.
  if (message) defaultText_ = message->text;
}

void UploadReadiness::Update() {
  const GameManager* gm = GameManager::Instance(engine());
  LevelUploader* uploader = engine().singletons().Get<LevelUploader>();
  if (!gm || !uploader || !message) return;
  // Once per chosen level: the check reads the level's file.
  if (checked_ && gm->loadName == shownFor_) return;
  // Needed beside the name: an empty loadName would equal the initial shownFor_.
  checked_ = true;
  shownFor_ = gm->loadName;
  const std::string why = uploader->WhyNot(shownFor_);
  message->text = why.empty() ? defaultText_ : why;
}

}  // namespace cw
