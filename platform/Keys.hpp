#pragma once
// Keys as the game sees them: the editing keys that text fields use, the few that the game
// binds as shortcuts (Space, Escape), the scrolling keys that scroll views take (Up, Down,
// PageUp, PageDown, with Home and End), and the undo and redo chords, which the back ends
// make of a letter held with Ctrl (or the Mac's Cmd). Other keys do not reach the game.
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
    PageDown,
    Undo,  // Ctrl+Z
    Redo   // Ctrl+Y, Ctrl+Shift+Z
};

// The chord a letter makes with Ctrl held (and Shift, or not): None for a letter that makes none.
constexpr Key ctrlChord(char letter, bool shift) {
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    if (letter == 'z') return shift ? Key::Redo : Key::Undo;
    if (letter == 'y' && !shift) return Key::Redo;
    return Key::None;
}

}  // namespace spin
