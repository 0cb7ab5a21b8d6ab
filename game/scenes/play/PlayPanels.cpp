// The play scene's panels: completion, failed, pause, shop, the star requirements and the
// loading overlay. Each opens over a dimmed screen with a short fade and pop
// (scenes/ui/Appear.hpp).
//
// The controller addresses some children by position; those are built in that order:
//   LevelCompletePanel   child 2 is the result box: 0 the next-stage slot, 1 the title
//   LevelFailedPanel     child 1 is the result box: 0 the title, 1 the stage caption,
//                        10 the retry offer (both hidden in the tutorial)
//   retrySection         0 the normal-mode offer, 1 the time-mode offer, 2 the count label
#include <functional>
#include <string>

#include "game/gameplay/Controller.hpp"
#include "game/localisation/Translate.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/scenes/play/PlayParts.hpp"
#include "game/ui/AdjustWhileHidden.hpp"
#include "game/ui/Appear.hpp"
#include "game/ui/SharedViews.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/UiBuilder.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"

namespace spin::play {

using namespace ui;

namespace {

// A full-screen panel: a dimmed backdrop (child 0) that stops presses, and a group.
SceneObject* panel(UiBuilder& ui, SceneObject& canvas, std::string name) {
    SceneObject* p = ui.fill(std::move(name), &canvas);
    ui.tint("Dim", p, theme::kDim, true);
    p->setActive(false);
    return p;
}

// A dialog card, centred at `position`, `size` large.
SceneObject* card(UiBuilder& ui, SceneObject* parent, std::string name, Vec2 position, Vec2 size) {
    SceneObject* c = ui.box(std::move(name), parent, {kCentre, position, size});
    Image* frame = c->add<Image>();
    frame->sprite = ui.runtime().assets().sprite("DialogFrame");
    return c;
}

// The gold band across the top of a card with the dialog's title on it.
void header(UiBuilder& ui, SceneObject* card, std::string_view titleKey) {
    Image* band = ui.image("Header", card, {kTop, {0, -4}, {560, 128}}, "DialogHeader");
    band->preserveAspect = false;
    ui.words("Title", &band->object(), {kCentre, {0, 8}, {520, 90}}, titleKey,
             {theme::kHeading * 0.85f, theme::kText, true});
}

// "STAGE" and the number the controller writes.
StyledText* stageCaption(UiBuilder& ui, SceneObject* parent, std::string name, At at) {
    SceneObject* row = ui.box(std::move(name), parent, at);
    ui.words("Caption", row, {kCentre, {-110, 0}, {200, at.size.y}}, "play.stage",
             {theme::kBody, theme::kTextSecondary, true, HorizontalAlign::Right});
    return ui.styledLabel("Number", row, {kCentre, {100, 0}, {180, at.size.y}}, "1",
                          {theme::kBody * 1.15f, theme::kText, true, HorizontalAlign::Left});
}

// A round icon button, with the words of `captionKey` under it unless that is empty.
Button* iconButton(UiBuilder& ui, SceneObject* parent, std::string name, At at, std::string_view icon,
                   std::string command, std::string_view captionKey) {
    at.size = {150, 150};
    Button* b = ui.button(std::move(name), parent, at, icon, std::move(command));
    if (!captionKey.empty())
        ui.words("Caption", &b->object(), {kCentre, {0, -108}, {240, 44}}, captionKey,
                 {theme::kSmall, theme::kTextSecondary, true});
    return b;
}

// Which of the controller's tests says whether an offer can be had now, the balance aside.
using OfferOpen = bool (Controller::*)() const;

// A button that costs `price` gems, grey while the balance is short or `open` says no.
void addPriceTag(UiBuilder& ui, Button& b, int price, Controller& c, OfferOpen open) {
    PriceTag tag = ui.priceTag(*b.object().get<Image>(), price);
    if (open)
        tag.open = [controller = Ref<Controller>(&c), open] { return controller && (*controller.*open)(); };
    c.priceTags.push_back(std::move(tag));
}

// A price button: the gem icon and the price.
Button* priceButton(UiBuilder& ui, SceneObject* parent, std::string name, At at, int price,
                    std::string command, Controller& c, OfferOpen open) {
    Button* b = ui.numberButton(std::move(name), parent, at, "ButtonGreen", std::to_string(price),
                                std::move(command), "GemIcon");
    addPriceTag(ui, *b, price, c, open);
    return b;
}

// A retry offer: what it gives, and its price.
void offerButton(UiBuilder& ui, SceneObject* section, std::string name, std::string_view key, Controller& c) {
    Button* b = ui.captionButton(std::move(name), section, {kCentre, {-60, 0}, {520, 130}}, "ButtonOrange",
                                 key, "RetryWithGems");
    addPriceTag(ui, *b, Controller::kRetryPrice, c, &Controller::retryOpen);
    auto* caption = b->object().findChild("Caption")->get<RectTransform>();
    caption->anchoredPosition.x = -70;
    caption->sizeDelta.x = 300;
    SceneObject* price = ui.box("Price", &b->object(), {kRight, {-110, 6}, {170, 80}});
    ui.image("Gem", price, {kLeft, {30, 0}, {64, 64}}, "GemIcon");
    ui.label("Amount", price, {kRight, {-50, 0}, {90, 64}}, std::to_string(Controller::kRetryPrice),
             {48, theme::kText, true});
}

// A gem balance in a dark pill, on a panel; the controller keeps it current.
void coinPill(UiBuilder& ui, SceneObject* parent, At at, Controller& c) {
    Image* pill = ui.image("Gems", parent, at, "TextField");
    pill->preserveAspect = false;
    ui.image("GemIcon", &pill->object(), {kLeft, {48, 2}, {76, 76}}, "GemIcon");
    c.currentCoinTexts.push_back(ui.styledLabel("CoinText", &pill->object(), {kRight, {-78, 0}, {120, 60}},
                                                "0", {44, theme::kGoldLight, true, HorizontalAlign::Right}));
}

void completionPanel(UiBuilder& ui, SceneObject& canvas, Controller& c) {
    SceneObject* p = panel(ui, canvas, "LevelCompletePanel");
    // Child 1: a warm glow behind the stars.
    ui.image("Glow", p, {kCentre, {0, 460}, {900, 900}}, "GemGlow");

    // Child 2, the result box. Its pivot is its bottom edge, so that the tutorial's shorter
    // box (its top moved down) keeps its bottom row where it was.
    SceneObject* box = card(ui, p, "ResultBox", {}, {860, 820});
    auto* rect = box->get<RectTransform>();
    rect->pivot = {0.5f, 0.0f};
    rect->anchoredPosition = {0, -260};

    // Child 0: the next-stage slot, a plain object so that the tutorial can centre it.
    SceneObject* slot = ui.runtime().create("NextSlot", box);
    slot->setLocalPosition({170, 120});
    c.NextStageBtn = &ui.captionButton("NextStageBtn", slot, {kCentre, {}, {400, 150}}, "ButtonGreen",
                                       "complete.next", "NextStage", "IconNext")
                          ->object();
    // Child 1: the title, on the bottom's reckoning too, so that it stays under the
    // tutorial's lower top edge.
    ui.words("Title", box, {kBottom, {0, 560}, {760, 110}}, "complete.title",
             {theme::kHeading * 1.1f, theme::kGold, true});

    // Children 2 and 3: the empty star slots, and the stars the controller shows.
    const float starX[] = {-230, 0, 230};
    const float starY[] = {700, 740, 700};
    SceneObject* slots = ui.fill("StarSlots", box);
    SceneObject* stars = ui.fill("StarsParent", box);
    for (int i = 0; i < 3; ++i) {
        const At at{kBottom, {starX[i], starY[i]}, {200, 200}};
        ui.image("Slot" + std::to_string(i), slots, at, "StarBigUnearned");
        SceneObject* star = &ui.image("Star" + std::to_string(i), stars, at, "StarBigEarned")->object();
        star->setActive(false);
        addPop(*star, 0.2f + 0.22f * i);
    }
    c.starsParent = stars;

    c.lvlCompleteCurrentStageText = stageCaption(ui, box, "StageCaption", {kBottom, {0, 440}, {600, 60}});
    ui.captionButton("StarReqButton", box, {kBottom, {0, 300}, {560, 110}}, "ButtonBlue",
                     "complete.howToGetStars", "StarReq", "StarEarned");
    // Without a next stage the other two buttons take the middle of the row.
    for (Button* b :
         {iconButton(ui, box, "HomeButton", {kBottom, {-300, 120}}, "IconHome", "BackHome", ""),
          iconButton(ui, box, "RestartButton", {kBottom, {-130, 120}}, "IconRestart", "Restart", "")})
        b->object().add<AdjustWhileHidden>(c.NextStageBtn.get(), Vec2{}, Vec2{215.0f, 0.0f});
    addAppear(*p, box);
    c.LevelCompletePanel = p;
}

void retryOffer(UiBuilder& ui, SceneObject* box, Controller& c) {
    // Child 10 of the failed result box: everything about buying another try.
    SceneObject* offer = ui.box("Offer", box, {kBottom, {0, 135}, {860, 250}});
    ui.tint("Divider", ui.box("Line", offer, {kTop, {0, 0}, {700, 4}}), theme::kTextSecondary.withAlpha(0.3f),
            false);
    ui.words("Caption", offer, {kTop, {-150, -52}, {420, 50}}, "failed.needAHand",
             {theme::kBody * 0.9f, theme::kTextSecondary, true, HorizontalAlign::Left});
    coinPill(ui, offer, {kTop, {255, -52}, {220, 84}}, c);

    SceneObject* section = ui.box("RetrySection", offer, {kBottom, {0, 70}, {860, 130}});
    offerButton(ui, section, "NormalOffer", "failed.extraBall", c);
    offerButton(ui, section, "TimeOffer", "failed.extraTime", c);
    ui.label("RetryCount", section, {kCentre, {290, 4}, {160, 60}}, "(0/2)",
             {theme::kBody, theme::kText, true});
    c.retrySection = section;
}

void failedPanel(UiBuilder& ui, SceneObject& canvas, Controller& c) {
    SceneObject* p = panel(ui, canvas, "LevelFailedPanel");
    // Child 1, the result box.
    SceneObject* box = card(ui, p, "ResultBox", {0, 20}, {860, 1120});
    ui.words("Title", box, {kTop, {0, -100}, {760, 110}}, "failed.title",
             {theme::kHeading * 1.1f, theme::kPink, true});
    c.gameOverCurrentStageText = stageCaption(ui, box, "StageCaption", {kTop, {0, -190}, {600, 60}});
    // Children 2 to 6: the broken-ball emblem.
    Image* glow = ui.image("Glow", box, {kTop, {0, -380}, {420, 420}}, "GemGlow");
    glow->color = theme::kPink;
    ui.image("Burst", box, {kTop, {0, -380}, {230, 230}}, "BallBreakBurst");
    ui.image("ShardA", box, {kTop, {-170, -310}, {60, 60}}, "BallBreakShard");
    ui.image("ShardB", box, {kTop, {165, -330}, {52, 52}}, "BallBreakShard");
    ui.image("ShardC", box, {kTop, {130, -470}, {44, 44}}, "BallBreakShard");
    // Child 7: the message; 8 and 9: play again and home.
    ui.words("Message", box, {kTop, {0, -560}, {760, 60}}, "failed.message",
             {theme::kBody, theme::kText, false});
    ui.captionButton("RestartButton", box, {kTop, {60, -700}, {440, 150}}, "ButtonGreen", "failed.tryAgain",
                     "Restart", "IconRestart");
    ui.button("HomeButton", box, {kTop, {-260, -700}, {150, 150}}, "IconHome", "BackHome");
    retryOffer(ui, box, c);
    // Without its offer (the tutorial's loss) the card closes up.
    box->add<AdjustWhileHidden>(box->child(10), Vec2{0.0f, -260.0f});
    addAppear(*p, box);
    c.LevelFailedPanel = p;
}

void pausePanel(UiBuilder& ui, SceneObject& canvas, Controller& c) {
    SceneObject* p = panel(ui, canvas, "PausePanel");
    SceneObject* box = card(ui, p, "Card", {0, 40}, {820, 760});
    header(ui, box, "pause.title");
    c.pauseCurrentStageText = stageCaption(ui, box, "StageCaption", {kTop, {0, -170}, {600, 60}});
    ui.captionButton("ResumeButton", box, {kCentre, {0, 70}, {480, 160}}, "ButtonGreen", "pause.resume",
                     "Resume", "IconResume");
    Button* restart = iconButton(ui, box, "RestartButton", {kCentre, {-230, -150}}, "IconRestart", "Restart",
                                 "pause.restart");
    Button* home =
        iconButton(ui, box, "HomeButton", {kCentre, {0, -150}}, "IconHome", "BackHome", "pause.home");
    // The face shows the current state; pressing it switches to the other one.
    Button* on =
        iconButton(ui, box, "SoundOnButton", {kCentre, {230, -150}}, "IconSoundOn", "SoundOn", "pause.sound");
    Button* off = iconButton(ui, box, "SoundOffButton", {kCentre, {230, -150}}, "IconSoundOff", "SoundOff",
                             "pause.sound");
    ui.sameType(*box, {restart, home, on, off});
    c.SoundOn.push_back(&on->object());
    c.SoundOff.push_back(&off->object());
    off->object().setActive(false);
    addAppear(*p, box);
    c.PausePanel = p;
}

// One offer of the shop: its picture, what it does and its price button.
SceneObject* offerRow(UiBuilder& ui, SceneObject* parent, std::string name, float y, std::string_view icon,
                      std::string_view titleKey, std::string_view textKey, int price, std::string command,
                      Controller& c, OfferOpen open = nullptr) {
    SceneObject* row = ui.box(std::move(name), parent, {kTop, {0, y}, {780, 200}});
    Image* back = ui.image("Back", row, {kCentre, {}, {780, 200}}, "Panel");
    back->preserveAspect = false;
    ui.image("Icon", row, {kLeft, {95, 0}, {140, 140}}, icon);
    ui.words("Title", row, {kLeft, {350, 38}, {370, 56}}, titleKey,
             {theme::kBody, theme::kText, true, HorizontalAlign::Left});
    // Two lines of the small style: a longer offer wraps rather than shrinking to tiny type.
    ui.words("Text", row, {kLeft, {350, -42}, {370, 96}}, textKey,
             {theme::kSmall, theme::kTextSecondary, false, HorizontalAlign::Left});
    priceButton(ui, row, "Buy", {kRight, {-125, 0}, {210, 110}}, price, std::move(command), c, open);
    return row;
}

void shopPanel(UiBuilder& ui, SceneObject& canvas, Controller& c) {
    SceneObject* p = panel(ui, canvas, "ShopPanel");
    SceneObject* box = card(ui, p, "Card", {0, 0}, {880, 1120});
    header(ui, box, "play.shopTitle");
    coinPill(ui, box, {kTop, {0, -175}, {260, 92}}, c);
    offerRow(ui, box, "Invincibility", -330, "InvincibilityBallSprite", "play.shopInvincibility",
             "play.shopInvincibilityText", Controller::kInvincibilityPrice, "BuyInvincibilityWithGems", c);
    SceneObject* skip = offerRow(ui, box, "Skip", -550, "IconNext", "play.shopSkip", "play.shopSkipText",
                                 Controller::kSkipPrice, "SkipLevelWithGems", c, &Controller::skipOpen);
    SceneObject* retry =
        offerRow(ui, box, "Retry", -770, "IconRestart", "play.shopRetry", "play.shopRetryText",
                 Controller::kRetryPrice, "RetryWithGems", c, &Controller::retryOpen);

    // What a bought skip or retry does is only seen at the next start of the stage: the
    // offer's line says so instead of what it sells.
    auto noteOn = [](SceneObject* row) {
        Text* line = row->findChild("Text")->get<Text>();
        return Ref<Text>(line);
    };
    auto say = [](Text& line, std::string_view key) {
        translate(line, key);
        line.color = theme::kGreenLight;
    };
    Runtime* rt = &ui.runtime();
    skip->findChild("Buy")->get<Button>()->onClick.push_back(
        [rt, say, controller = Ref<Controller>(&c), note = noteOn(skip)] {
            if (controller && note && rt->prefs().readInt(keys::kCurrentLevel) > controller->stageNum)
                say(*note, "play.shopSkipped");
        });
    retry->findChild("Buy")->get<Button>()->onClick.push_back(
        [say, controller = Ref<Controller>(&c), note = noteOn(retry)] {
            if (controller && note && controller->retryDone > 0) say(*note, "play.shopRetryReady");
        });

    // Beside the balance, shown only while a video can be watched.
    Button* video = ui.numberButton("RewardedVideo", box, {kTop, {270, -175}, {250, 90}},
                                    "ButtonRewardedVideo", "+35", "RewardedAd");
    // The button's picture carries the video glyph at its left: keep the caption clear of it.
    video->object().findChild("Caption")->get<RectTransform>()->anchoredPosition.x += 40;
    video->object().setActive(false);
    c.rewardedVideoADBtn = video;

    ui.captionButton("BackShop", box, {kBottom, {0, 110}, {420, 140}}, "ButtonBlue", "common.back",
                     "BackShop", "IconBack");
    addAppear(*p, box);
    c.ShopPanel = p;
}

void starRequirements(UiBuilder& ui, SceneObject& canvas, Controller& c) {
    SceneObject* dim = ui.fill("Overlay", &canvas);
    ui.tint("Dim", dim, theme::kDim, true);
    addAppear(*dim, nullptr);
    dim->setActive(false);
    c.overlay = dim;

    SceneObject* p = ui.fill("StarsReqPanel", &canvas);
    SceneObject* box = card(ui, p, "Card", {0, 40}, {860, 900});
    header(ui, box, "complete.starsTitle");
    const char* lines[] = {"complete.oneStar", "complete.twoStars", "complete.threeStars"};
    for (int row = 0; row < 3; ++row) {
        const float y = -230.0f - 180.0f * row;
        for (int s = 0; s < 3; ++s)
            ui.image("Star", box, {kTop, {-320.0f + 62.0f * s, y}, {64, 64}},
                     s <= row ? "StarEarned" : "StarUnearned");
        ui.words("Text" + std::to_string(row), box, {kTop, {110, y}, {500, 160}}, lines[row],
                 {theme::kSmall, theme::kText, false, HorizontalAlign::Left});
    }
    ui.captionButton("StarReqBack", box, {kBottom, {0, 120}, {420, 140}}, "ButtonGreen", "complete.gotIt",
                     "StarReqBack");
    addAppear(*p, box);
    p->setActive(false);
    c.starsReqPanel = p;
}

}  // namespace

void buildPanels(UiBuilder& ui, SceneObject& canvas, Controller& c) {
    completionPanel(ui, canvas, c);
    failedPanel(ui, canvas, c);
    pausePanel(ui, canvas, c);
    shopPanel(ui, canvas, c);
    starRequirements(ui, canvas, c);
}

void buildLoadingOverlay(UiBuilder& ui, SceneObject& canvas, Controller& c) {
    // The menu's own loading screen, standing still: a reload is quick.
    const LoadingView loading = buildLoadingView(ui, canvas, true, "play.loading");
    loading.bar->fillAmount = 0.85f;
    c.Splash = loading.screen;
}

}  // namespace spin::play
