#pragma once
// The run clock of the play scene: the level run that times, records and replays (game/), and
// its label under the skip bar, to hundredths of a second; a run that no longer counts for a
// best time shows in the muted colour.
namespace cw {

class Engine;

void BuildRunTimerHud(Engine& engine);

}  // namespace cw
