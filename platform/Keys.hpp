#pragma once
// Keys as the game sees them: the editing keys that text fields use, the few that the game
// binds as shortcuts (Space, Escape), and the scrolling keys that scroll views take (Up,
// Down, PageUp, PageDown, with Home and End). Other keys do not reach the game.
namespace spin {

enum class Key {
    None,
    Backspace,
    Delete,
    Enter,
    Escape,
    Left,
    Right,
    Home,
    End,
    Tab,
    Space,
    Up,
    Down,
    PageUp,
    PageDown
};

}  // namespace spin
