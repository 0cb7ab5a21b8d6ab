// The tutorial overlay: a dimming layer with lit copies of the HUD element each step
// explains, and the instructions panel at the end.
//
// The controller's steps move the dimming layer and the header among the panel's children
// (to sibling positions 3 and 4, then 5 and 6): whatever comes after the dimming layer is
// lit, whatever comes before it is dimmed. The children are built in the order those moves
// expect:
//
//   0 dimming layer   1 header          2 requirement   3 its explanation
//   4 shop button     5 its explanation 6 ability button 7 its explanation
//   8 okay button     9 instructions panel
#include <string>

#include "game/gameplay/Controller.hpp"
#include "game/scenes/play/PlayHud.hpp"
#include "game/scenes/play/PlayParts.hpp"
#include "game/ui/Appear.hpp"
#include "game/ui/Mirror.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/UiBuilder.hpp"
#include "platform/Animator.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace spin::play {

using namespace ui;

namespace {

// A copy of a HUD element drawn above the dimming; it shows what the real one shows.
Image* dummyImage(UiBuilder& ui, SceneObject* parent, std::string name, At at, std::string_view sprite,
                  SceneObject* real) {
    Image* img = ui.image(std::move(name), parent, at, sprite);
    img->blocksTaps = true;
    img->object().add<Mirror>(real);
    return img;
}

// An explanation: a bubble of text, and a hand (placed from the bubble's centre) pointing at
// what it explains.
SceneObject* explanation(UiBuilder& ui, SceneObject* panel, std::string name, At at, std::string_view key,
                         Vec2 pointerAt, float pointerTurn) {
    SceneObject* box = ui.box(std::move(name), panel, at);
    ui.image("Bubble", box, {kCentre, {}, at.size}, "SpeechBubble")->preserveAspect = false;
    ui.words("Text", box, {kCentre, {0, 4}, {at.size.x - 90, at.size.y - 50}}, key, {40, theme::kInk, true});
    SceneObject* hand =
        &ui.image("Pointer", box, {kCentre, pointerAt, {120, 140}}, "TutorialPointer")->object();
    hand->setLocalRotation(pointerTurn);
    // The hand taps towards what it points at, over and over.
    auto* bob = hand->add<Animator>();
    bob->realTime = true;
    const Vec2 towards = rotated({0.0f, 18.0f}, pointerTurn);
    bob->addState({"Tap",
                   0.9f,
                   true,
                   {{AnimProperty::OffsetX, {{0.0f, 0.0f}, {0.45f, towards.x}, {0.9f, 0.0f}}},
                    {AnimProperty::OffsetY, {{0.0f, 0.0f}, {0.45f, towards.y}, {0.9f, 0.0f}}}}});
    bob->entryState = "Tap";
    addPop(*box);
    return box;
}

SceneObject* dummyRequirement(UiBuilder& ui, SceneObject* panel, Controller& c) {
    Image* pill = ui.image("TutorialDummyRequirement", panel, kRequirement, "TextField", true);
    ui.shaped(pill->object(), kRequirementWide);
    pill->preserveAspect = false;
    SceneObject* req = &pill->object();
    dummyImage(ui, req, "Points", {kLeft, {78, 0}, {100, 100}}, "sprGreenBar", c.greenBarReq.get());
    Text* points = ui.label("PointsText", req, {kLeft, {215, 0}, {160, 72}}, "",
                            {56, theme::kText, true, HorizontalAlign::Left});
    points->object().add<Mirror>(c.GreenPointReqTxt ? &c.GreenPointReqTxt->object() : nullptr);
    dummyImage(ui, req, "Gems", {kLeft, {378, 0}, {100, 100}}, "sprYellowGem", c.yellowGemReq.get());
    Text* gems = ui.label("GemsText", req, {kLeft, {515, 0}, {160, 72}}, "",
                          {56, theme::kText, true, HorizontalAlign::Left});
    gems->object().add<Mirror>(c.GemReqTxt ? &c.GemReqTxt->object() : nullptr);
    return req;
}

// One line of the instructions: a picture and what it means.
void instructionRow(UiBuilder& ui, SceneObject* card, int row, std::string_view sprite,
                    std::string_view key) {
    const float y = -230.0f - 150.0f * row;
    ui.image("Icon" + std::to_string(row), card, {kTop, {-300, y}, {110, 110}}, sprite);
    ui.words("Line" + std::to_string(row), card, {kTop, {80, y}, {580, 130}}, key,
             {theme::kSmall * 1.05f, theme::kText, false, HorizontalAlign::Left});
}

SceneObject* instructions(UiBuilder& ui, SceneObject* panel, Controller& c) {
    SceneObject* p = ui.fill("Instructions", panel);
    ui.tint("Dim", p, theme::kDim, true);
    SceneObject* card = ui.box("Card", p, {kCentre, {0, 20}, {880, 1400}});
    card->add<Image>()->sprite = ui.runtime().assets().sprite("DialogFrame");
    Image* band = ui.image("Header", card, {kTop, {0, -4}, {600, 128}}, "DialogHeader");
    band->preserveAspect = false;
    ui.words("Title", &band->object(), {kCentre, {0, 8}, {560, 90}}, "play.howToPlay",
             {theme::kHeading * 0.85f, theme::kText, true});
    instructionRow(ui, card, 0, "TutorialTapRing", "play.instructTap");
    instructionRow(ui, card, 1, "GreenPoint", "play.instructPoints");
    instructionRow(ui, card, 2, "Diamond", "play.instructGems");
    instructionRow(ui, card, 3, "OrangePoint", "play.instructOrange");
    instructionRow(ui, card, 4, "BlackPoint", "play.instructMines");
    instructionRow(ui, card, 5, "DestroyBall", "play.instructDrains");
    Button* play = ui.captionButton("LetsPlay", card, {kBottom, {0, 130}, {460, 150}}, "ButtonGreen",
                                    "play.letsPlay", "TutorialOkay", "IconPlay");
    // The last step has nothing more to show: the button puts the overlay away.
    play->onClick.push_back([panel = Ref<SceneObject>(panel)] {
        if (panel) panel->setActive(false);
    });
    addAppear(*p, card);
    c.Instructions = p;
    return p;
}

}  // namespace

void buildTutorial(UiBuilder& ui, SceneObject& canvas, Controller& c) {
    SceneObject* panel = ui.fill("TutorialPanelParent", &canvas);
    c.tutorialPanelParent = panel;

    SceneObject* dim = &ui.tint("TutorialOverlay", panel, theme::kDim, true)->object();
    addAppear(*dim, nullptr);
    c.tutorialOverlay = dim;
    c.tutorialDummyHeaderTxt =
        ui.shaped(ui.words("TutorialDummyHeaderTxt", panel, {kTop, {0, -95}, {560, 90}}, "play.tutorial",
                           {theme::kHeading, theme::kGold, true})
                      ->object(),
                  kTutorialTitleWide);
    c.tutorialDummyRequirement = dummyRequirement(ui, panel, c);
    // On a wide screen each bubble keeps its place relative to what its hand points at.
    c.tutorialDummyRequirementTxt =
        ui.shaped(*explanation(ui, panel, "TutorialDummyRequirementTxt", {kTop, {0, -480}, {900, 220}},
                               "play.tutorialGoals", {0, 150}, 0.0f),
                  {kTopLeft, kRequirementWide.position + Vec2{0, -248}, {900, 220}});
    c.tutorialDummyShopButton =
        &dummyImage(ui, panel, "TutorialDummyShopButton", kShopSlot, "IconShop", nullptr)->object();
    c.tutorialDummyShopTxt =
        ui.shaped(*explanation(ui, panel, "TutorialDummyShopTxt", {kTop, {0, -780}, {860, 220}},
                               "play.tutorialShop", {440, 560}, -20.0f),
                  {kTopRight, kShopSlot.position - Vec2{440, 560}, {860, 220}});
    c.tutorialDummyAbilityButton =
        &dummyImage(ui, panel, "TutorialDummyAbilityButton", kAbilitySlot, "InvincibilityBallSprite",
                    c.InvincibilityBtn ? &c.InvincibilityBtn->object() : nullptr)
             ->object();
    c.tutorialDummyAbilityTxt =
        explanation(ui, panel, "TutorialDummyAbilityTxt", {kBottom, {60, 560}, {880, 240}},
                    "play.tutorialAbility", {-300, -190}, 150.0f);
    c.tutorialOkayButton = &ui.captionButton("TutorialOkayButton", panel, {kCentre, {0, -120}, {360, 140}},
                                             "ButtonGreen", "common.ok", "TutorialOkay")
                                ->object();
    instructions(ui, panel, c);

    // Outside the tutorial the panel stays put away; the controller opens it.
    for (int i = 0; i < panel->childCount(); ++i) panel->child(i)->setActive(false);
    panel->setActive(false);
}

}  // namespace spin::play
