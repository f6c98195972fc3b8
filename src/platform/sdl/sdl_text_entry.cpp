/*
 * Carries the engine's TextEntry service over to SDL and writes the on-screen keyboard's state
 * back into it. While a field is active its rectangle is refreshed on every call, before text
 * input is started. Without the service, text input counts as unwanted and is stopped.
 */
#include "platform/sdl/sdl_text_entry.hpp"

#include <SDL.h>

#include <cmath>

#include "platform/engine.hpp"
#include "platform/sdl/sdl_window.hpp"
#include "platform/ui/text_entry.hpp"

namespace cw::sdl {

void ApplyTextEntry(Engine& engine, const SdlWindow& window) {
  TextEntry* entry = engine.service<TextEntry>();
  const bool wanted = entry && entry->active;
  if (wanted) {
    // The field's pixels, y up, in window points counted from the top.
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window.handle(), &width, &height);
    const glm::vec2 drawable(window.drawableSize());
    const glm::vec2 toPoints = drawable.x > 0.0f && drawable.y > 0.0f
                                   ? glm::vec2(static_cast<float>(width), static_cast<float>(height)) / drawable
                                   : glm::vec2(1.0f);
    SDL_Rect rect;
    rect.x = static_cast<int>(std::floor(entry->area.min.x * toPoints.x));
    // SDL wants the top edge, which is max.y before y is turned over: with a 1600 by 1200 drawable
    // in an 800 by 600 window, a max.y of 360 gives (1200 - 360) * 0.5 = 420.
    rect.y = static_cast<int>(std::floor((drawable.y - entry->area.max.y) * toPoints.y));
    rect.w = static_cast<int>(std::ceil(entry->area.size().x * toPoints.x));
    rect.h = static_cast<int>(std::ceil(entry->area.size().y * toPoints.y));
    SDL_SetTextInputRect(&rect);
  }
  if (wanted != static_cast<bool>(SDL_IsTextInputActive())) {
    if (wanted) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  if (entry) {
    entry->screenKeyboardSupported = SDL_HasScreenKeyboardSupport();
    entry->screenKeyboardShown = SDL_IsScreenKeyboardShown(window.handle());
  }
}

}  // namespace cw::sdl
