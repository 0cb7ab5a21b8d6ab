#pragma once
// Keys as the game sees them: the editing keys that text fields use, and the few that the
// game binds as shortcuts (Space, Escape). Other keys do not reach the game.
namespace spin {

enum class Key { None, Backspace, Delete, Enter, Escape, Left, Right, Home, End, Tab, Space };

}  // namespace spin
