#pragma once
// The created-level library of the main menu: the list of the player's levels, the new-level
// dialog, the level action window (edit, play) and the delete confirmation.
namespace cw {

class Engine;
class MenuWindow;

// Builds the four windows and binds them; the returned window is the library panel, which
// rebuilds its list each time it opens. nullptr, with the loader's log lines, when its file
// builds nothing.
MenuWindow* BuildCreatedLevelLibrary(Engine& engine);
// Rebuilds the list from the folder and opens the panel.
void OpenCreatedLevelLibrary(MenuWindow& library);

}  // namespace cw
