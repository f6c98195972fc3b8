#pragma once
// What the interface asks of the system's text entry, as the Cursor is for the pointer: an
// engine service the focused input field fills and the window backend applies each frame.
// Headless runs keep it as it is, so tests read what a field asked for.
#include "platform/ui/rect_transform.hpp"

namespace cw {

class Engine;

struct TextEntry {
  // A field is focused: the system sends the text it composes (SDL_StartTextInput), and on a
  // system with an on-screen keyboard shows it.
  bool active = false;
  // The focused field in screen pixels, y up: input methods put their candidate list by it.
  UiRect area;
  // The field that asked, so a field losing focus never ends another's typing.
  const void* owner = nullptr;
  // Set by the backend: the system has an on-screen keyboard (phones, tablets), and it shows.
  bool screenKeyboardSupported = false;
  bool screenKeyboardShown = false;
};

// The engine's text entry, installed on first use.
TextEntry& TextEntryOf(Engine& engine);

}  // namespace cw
