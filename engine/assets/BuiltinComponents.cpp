/*
 * Declares the engine's own component classes to an Assets object, each under the name that
 * template files use for it.
 */
#include "engine/assets/BuiltinComponents.hpp"

#include "platform/Animator.hpp"
#include "platform/AudioSource.hpp"
#include "platform/FieldTable.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/physics/Body.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Group.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/Mask.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/TapArea.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

namespace spin {

// Has to run before a template that uses these names is built. Parsing may come earlier, since
// AssetStore consults its factories only at build time.
void registerBuiltinComponents(Assets& assets) {
    // The string is separate from the C++ name. A class can be renamed without touching any
    // template file, while a changed string leaves the files that use the old one naming an
    // unknown type. A new component needs a line here and, to keep the list there complete, its
    // name in the header.
    declareComponent<Body>(assets, "Body");
    declareComponent<CircleCollider>(assets, "CircleCollider");
    declareComponent<BoxCollider>(assets, "BoxCollider");
    declareComponent<PolygonCollider>(assets, "PolygonCollider");
    declareComponent<ArcCollider>(assets, "ArcCollider");

    declareComponent<Animator>(assets, "Animator");
    declareComponent<ParticleEmitter>(assets, "ParticleEmitter");
    declareComponent<AudioSource>(assets, "AudioSource");

    declareComponent<RectTransform>(assets, "RectTransform");
    declareComponent<Image>(assets, "Image");
    declareComponent<Text>(assets, "Text");
    declareComponent<StyledText>(assets, "StyledText");
    declareComponent<Group>(assets, "Group");
    declareComponent<Button>(assets, "Button");
    declareComponent<TapArea>(assets, "TapArea");
    declareComponent<Toggle>(assets, "Toggle");
    declareComponent<GridLayout>(assets, "GridLayout");
    declareComponent<Mask>(assets, "Mask");
    declareComponent<ScrollView>(assets, "ScrollView");
    declareComponent<InputField>(assets, "InputField");
    declareComponent<Dropdown>(assets, "Dropdown");
}

}  // namespace spin
