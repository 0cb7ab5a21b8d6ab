#pragma once
namespace spin {

class Assets;

// Lets template files declare every component of the engine, each read by its field table
// (the `fields` beside its members, FieldTable.hpp):
//   physics  Body, CircleCollider, BoxCollider, PolygonCollider, ArcCollider
//   motion   Animator (its states, tracks and keys), ParticleEmitter, AudioSource
//   UI       RectTransform, Image, Text, StyledText, Group, Button, TapArea, Toggle,
//            GridLayout, Mask, ScrollView, InputField, Dropdown
// Fields that point at other objects of the copy (a button's target, a scroll view's
// content, ...) take a path from the component's object (Fields::reference).
void registerBuiltinComponents(Assets& assets);

}  // namespace spin
