#pragma once
// The mark on the player's own choice among many (their language, their country): a gold
// frame around it, which reads without colour too, as a tint alone does not.
#include <string_view>

#include "game/ui/UiBuilder.hpp"

namespace spin::ui {

inline constexpr std::string_view kChosenMark = "Chosen";

// A hidden mark at `at` under `parent` (the chosen one's object).
void addChosenMark(UiBuilder& ui, SceneObject& parent, At at);
// Shows or hides the mark of `object`, if it has one.
void showChosenMark(SceneObject& object, bool chosen);

}  // namespace spin::ui
