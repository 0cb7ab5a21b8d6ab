#pragma once
// The component types a stage file may name: the settings record (MazeScript), the two
// rotators and the stage-part kinds. docs/stage-format.md describes every field.
namespace spin {

class Assets;

void registerStageComponents(Assets& assets);

}  // namespace spin
