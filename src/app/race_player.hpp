#pragma once
// The race's character: the play character with its network twin and countdown panel. Every
// client builds it for its own player and for each copy of the others.
namespace cw {

class Engine;
class GameObject;

inline constexpr const char* RACE_PLAYER_TEMPLATE = "PlayerMP";
inline constexpr const char* FINISH_SLOT_TEMPLATE = "FinishListSlot";

GameObject* BuildRacePlayer(Engine& engine);
// A row of the finish window's placing list.
GameObject* BuildFinishSlot(Engine& engine);

}  // namespace cw
