#pragma once
// The managers that live for the whole run (the language table, the sound manager and the
// two level-record stores) come with every scene that needs them. A scene places them only
// when none exists yet, except the language table, whose copy reloads the table and goes;
// the first ones placed are kept across scenes.
namespace spin {

class Runtime;

void placeSharedServices(Runtime& runtime);

}  // namespace spin
