/*
 * Shows one map slot's like count and liked state, and sends a like when pressed. The slot is the
 * shared state: Update copies its count and flag to the label and image, Click sets the flag at
 * once, and a successful reply records the map id in the preferences and raises the count. Start
 * has to run before Click, because it builds the url that the like is posted to.
 */
#include "sharing/like_button.hpp"

#include "game/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/log.hpp"
#include "platform/net/http_client.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_image.hpp"
#include "sharing/download_map_script.hpp"
#include "sharing/map_requests.hpp"
#include "sharing/map_server_settings.hpp"
#include "sharing/public_maps_panel.hpp"

namespace cw {

void LikeButton::Start() {
  if (slot) {
    likeSet = slot->likeSet;
    panel = slot->panel;
  }
  // A label or image assigned beforehand is kept; the search only fills in what is still null.
  if (!numbLike && gameObject()->childCount() > 0) numbLike = gameObject()->GetChild(0)->GetComponent<TextLabel>();
  if (!imageLike) imageLike = gameObject()->GetComponent<UiImage>();
  url = MapFolderAddress(MapServerBaseAddress(engine()));
}

void LikeButton::Update() {
  if (!slot) return;
  if (numbLike) numbLike->text = std::to_string(slot->likes);
  likeSet = slot->likeSet;
  if (imageLike) imageLike->color.a = likeSet ? 1.0f : UnlikedOpacity;
}

void LikeButton::Click() {
  if (likeSet || !slot) return;
  if (imageLike) imageLike->color.a = 1.0f;
  likeSet = true;
  // Update copies the slot's flag back into likeSet, so without this the next frame would undo the
  // press and let a second like through.
  slot->likeSet = true;
  SetLike(url);
}

void LikeButton::SetLike(const std::string& folder) {
  HttpClient* http = engine().service<HttpClient>();
  if (!http || !slot) return;
  const std::int32_t mapId = slot->id;
  Log::Write(std::to_string(mapId));
  // The slot may have been refilled with another map, or destroyed, before the reply: the
  // like is stored for the map it was sent for, and counted on the slot only if it still
  // shows that map.
  Engine* engine = &this->engine();
  DownloadMapScript* target = slot;
  auto alive = target->aliveFlag();
  http->Send(MapLikeRequest(folder, mapId), [engine, target, alive, mapId](const HttpReply& reply) {
    if (!reply.succeeded()) {
      Log::Write(reply.error);
      return;
    }
    Log::Write("Uploanding successful");
    PreferenceStore& prefs = engine->prefs();
    // Likes are numbered entries counted from 1: with 2 stored, the new id goes under Like(3) and
    // the quantity becomes 3.
    const int numb = prefs.GetInt(PrefKeys::QuantityLike, 0) + 1;
    prefs.SetInt(PrefKeys::Like(numb), mapId);
    prefs.SetInt(PrefKeys::QuantityLike, numb);
    prefs.Save();
    // The flag is tested first, so target is not dereferenced once the slot is gone.
    if (*alive && target->id == mapId) {
      target->likes += 1;
      if (target->panel) target->panel->numb = numb;
    }
  });
}

}  // namespace cw
