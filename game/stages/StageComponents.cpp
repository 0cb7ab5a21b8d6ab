/*
 * Registers with the template loader the component types a stage may name: three declared here by
 * the string a file uses, and the part kinds through registerStageParts.
 */
#include "game/stages/StageComponents.hpp"

#include "game/gameplay/MazeScript.hpp"
#include "game/gameplay/RotateAntiClockwise.hpp"
#include "game/gameplay/RotateClockWise.hpp"
#include "game/stages/StagePart.hpp"
#include "platform/FieldTable.hpp"

namespace spin {

void registerStageComponents(Assets& assets) {
    declareComponent<MazeScript>(assets, "MazeScript");
    declareComponent<RotateClockWise>(assets, "RotateClockWise");
    declareComponent<RotateAntiClockwise>(assets, "RotateAntiClockwise");
    registerStageParts(assets);
}

}  // namespace spin
