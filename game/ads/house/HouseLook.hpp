#pragma once
// Pieces the house network's views share, in the game's look (scenes/ui/Theme.hpp).
#include <string>
#include <string_view>

#include "game/ui/UiBuilder.hpp"
#include "platform/Math.hpp"

namespace spin {

class SceneObject;
class Text;

namespace house {

struct Creative;

// A full-screen view: the advert's backdrop, which stops every press, under a fading group.
SceneObject* screen(ui::UiBuilder& ui, SceneObject& parent, std::string name, const Creative& creative);
// The small gold "Ad" tag every advert carries.
void adTag(ui::UiBuilder& ui, SceneObject* parent, ui::At at);
// The advert's picture: its art on its glow, breathing slowly.
void artwork(ui::UiBuilder& ui, SceneObject* parent, ui::At at, const Creative& creative);
// A dialog card with a gold header band carrying the words of `titleKey`.
SceneObject* card(ui::UiBuilder& ui, SceneObject* parent, std::string name, Vec2 position, Vec2 size,
                  std::string_view titleKey);
// The advert's words on a card: its headline in its accent colour, then its body.
void pitch(ui::UiBuilder& ui, SceneObject* card, const Creative& creative, float width);
// Loops a gentle growth and shrink of the object, in real time.
void breathe(SceneObject& object, float amount, float period);

}  // namespace house
}  // namespace spin
