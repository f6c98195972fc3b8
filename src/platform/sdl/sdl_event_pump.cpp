/*
 * Drains SDL's event queue into one InputFrame at a time. PollDevices passes each event to handle,
 * which updates state that outlives the frame (held keys and buttons, fingers, pointer position)
 * and state that belongs to one frame (presses, taps, typing, scroll); the second kind is emptied
 * once the frame has taken it. Complete is a separate static step, so it can be left out when only
 * the raw devices matter. Positions leave here in drawable pixels with y up. Quit and focus are
 * only noted, for the caller to ask about after polling.
 */
#include "platform/sdl/sdl_event_pump.hpp"

#include <SDL.h>

#include <optional>

#include "platform/input_axes.hpp"
#include "platform/ui/control_bindings.hpp"

namespace cw::sdl {
namespace {

std::optional<Key> keyFor(SDL_Scancode code) {
  // Physical key positions, so movement stays on WASD whatever the keyboard layout.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    // Counts on Key listing A to Z in a row, as SDL does: scancode D lies 3 after A, so it becomes
    // Key::A + 3.
    return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
  }
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (code - SDL_SCANCODE_1));
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
  }
  switch (code) {
    // SDL places 0 after 9, outside the 1 to 9 range above, so it needs its own case.
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    default: return std::nullopt;
  }
}

// SDL numbers buttons left 1, middle 2, right 3, then extras; the game counts left 0, right 1, middle 2.
std::optional<int> buttonFor(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return std::nullopt;
  }
}

}  // namespace

InputFrame SdlEventPump::PollDevices() {
  glm::vec2 motion(0.0f);
  float wheel = 0.0f;
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event, motion, wheel);
  InputFrame frame;
  frame.keys = keys_;
  frame.mouseButtons = buttons_;
  frame.mousePosition = mousePosition_;
  frame.SetAxis(AxisNames::MouseX, motion.x * MOUSE_AXIS_SCALE);
  // SDL's y grows downwards, so it is negated: a move of 5 pixels up arrives as -5 and becomes
  // +0.5.
  frame.SetAxis(AxisNames::MouseY, -motion.y * MOUSE_AXIS_SCALE);
  frame.SetAxis(AxisNames::MouseScrollWheel, wheel * MOUSE_AXIS_SCALE);
  for (const auto& [finger, touch] : fingers_) frame.touches.push_back(touch);
  frame.pointerLocked = window_.pointerLocked();
  frame.scrollDelta = scroll_;
  frame.typing = std::move(typing_);
  frame.pressedKeys = pressedKeys_;
  frame.pressedMouseButtons = pressedButtons_;
  frame.tappedTouches = std::move(tappedTouches_);
  // A moved-from vector has unspecified contents; the clear is what guarantees an empty one for
  // the next frame. The same goes for typing_ below.
  tappedTouches_.clear();
  // These fingers have now been seen in a frame, so lifting one later is a plain release and no
  // longer a tap.
  freshFingers_.clear();
  pressedKeys_.reset();
  pressedButtons_.reset();
  scroll_ = glm::vec2(0.0f);
  typing_.clear();
  return frame;
}

InputFrame SdlEventPump::Complete(InputFrame devices) {
  ApplyKeyAxes(devices);
  MirrorDesktopControls(devices);
  return devices;
}

std::optional<bool> SdlEventPump::TakeFocusChange() {
  // Compares the latest state with the last one reported, so losing and regaining the focus
  // between two calls cancels out and reports nothing.
  if (focused_ == reportedFocus_) return std::nullopt;
  reportedFocus_ = focused_;
  return focused_;
}

void SdlEventPump::handle(const SDL_Event& event, glm::vec2& motion, float& wheel) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      // Releases that happen in another window never arrive here.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focused_ = false;
        // Only held state is dropped. Presses already noted for this frame stay in pressedKeys_
        // and pressedButtons_ and are still delivered.
        keys_.reset();
        buttons_.reset();
        fingers_.clear();
        freshFingers_.clear();
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (const auto key = keyFor(event.key.keysym.scancode)) {
        keys_.set(static_cast<std::size_t>(*key), event.type == SDL_KEYDOWN);
        if (event.type == SDL_KEYDOWN) typing_.push_back({std::string(), *key});
        // A repeat is the same press still held.
        if (event.type == SDL_KEYDOWN && !event.key.repeat) pressedKeys_.set(static_cast<std::size_t>(*key));
      }
      // Only while a text field listens, so playing with Control and V held never reads the clipboard.
      if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_V &&
          (event.key.keysym.mod & KMOD_CTRL) && SDL_IsTextInputActive()) {
        if (char* pasted = SDL_GetClipboardText()) {
          // Key::Count marks an entry that carries text and no key. The V press itself was added
          // above, so it comes before the pasted text.
          if (*pasted) typing_.push_back({pasted, Key::Count});
          SDL_free(pasted);
        }
      }
      break;
    case SDL_TEXTINPUT:
      typing_.push_back({event.text.text, Key::Count});
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID) break;
      if (const auto button = buttonFor(event.button.button)) {
        buttons_.set(static_cast<std::size_t>(*button), event.type == SDL_MOUSEBUTTONDOWN);
        if (event.type == SDL_MOUSEBUTTONDOWN) pressedButtons_.set(static_cast<std::size_t>(*button));
      }
      mousePosition_ = toScreenPoint(event.button.x, event.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      motion += glm::vec2(static_cast<float>(event.motion.xrel), static_cast<float>(event.motion.yrel));
      mousePosition_ = toScreenPoint(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports its values reversed; the factor undoes that for both the axis and
      // the scroll.
      const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      wheel += flip * event.wheel.preciseY;
      scroll_ += flip * glm::vec2(event.wheel.preciseX, event.wheel.preciseY);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION: {
      const glm::vec2 drawable(window_.drawableSize());
      // Finger positions run from 0 to 1 with y down: on a 1000 by 500 drawable, (0.25, 0.2)
      // becomes (250, 400).
      const glm::vec2 at(event.tfinger.x * drawable.x, drawable.y - event.tfinger.y * drawable.y);
      // A motion from an unknown finger also starts a touch with a new id, as when a finger stays
      // down through a focus loss that emptied the map.
      auto [it, added] = fingers_.try_emplace(static_cast<std::int64_t>(event.tfinger.fingerId));
      if (added) {
        it->second.id = nextTouchId_++;
        freshFingers_.insert(it->first);
      }
      it->second.position = at;
      break;
    }
    case SDL_FINGERUP: {
      const auto finger = static_cast<std::int64_t>(event.tfinger.fingerId);
      // A finger no frame has seen yet would leave no trace at all.
      if (const auto it = fingers_.find(finger); it != fingers_.end() && freshFingers_.erase(finger)) {
        // Reached only for a finger that landed since the last poll, as erase returns 0 for older
        // ones. The touch has to be saved before it leaves fingers_ below.
        tappedTouches_.push_back(it->second);
      }
      fingers_.erase(finger);
      break;
    }
    default:
      break;
  }
}

glm::vec2 SdlEventPump::toScreenPoint(int x, int y) const {
  // Events count window points from the top; cameras count drawable pixels from the bottom.
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GetWindowSize(window_.handle(), &windowWidth, &windowHeight);
  const glm::vec2 drawable(window_.drawableSize());
  // A high-density drawable has more pixels than the window has points: with an 800 by 600 window
  // and a 1600 by 1200 drawable, point (100, 50) becomes (200, 1100). A window size of zero gives
  // a scale of 1 instead of a division by zero.
  const glm::vec2 scale = windowWidth > 0 && windowHeight > 0
                              ? drawable / glm::vec2(static_cast<float>(windowWidth), static_cast<float>(windowHeight))
                              : glm::vec2(1.0f);
  return {static_cast<float>(x) * scale.x, drawable.y - static_cast<float>(y) * scale.y};
}

}  // namespace cw::sdl
