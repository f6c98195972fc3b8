#pragma once
// Applies the interface's TextEntry (ui/text_entry.hpp) to SDL once per frame: text input runs
// only while a field is focused (SDL starts it on desktops by itself), its candidate window sits
// by the field, and on systems with an on-screen keyboard starting it shows the keyboard.
namespace cw {
class Engine;
}

namespace cw::sdl {

class SdlWindow;

void ApplyTextEntry(Engine& engine, const SdlWindow& window);

}  // namespace cw::sdl
