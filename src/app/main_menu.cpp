#include "app/main_menu.hpp"

#include "app/run_objects.hpp"

namespace cw {

void BuildMainMenu(Engine& engine) { BuildRunObjects(engine); }

}  // namespace cw
