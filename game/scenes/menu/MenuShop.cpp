// The menu's shop: the balance, an invincibility charge for each mode, free gems for a
// rewarded video while one is available, and where else gems come from. Offers the balance
// cannot pay for are greyed out.
#include <string>

#include "game/frontend/MainMenuManager.hpp"
#include "game/scenes/menu/MenuParts.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin::menu {

using namespace ui;

namespace {

// One offer: its picture, what it does, and the object its button goes on.
SceneObject* offerRow(UiBuilder& ui, SceneObject* card, std::string name, float y, std::string_view icon,
                      std::string_view title, std::string_view text) {
    SceneObject* row = ui.box(std::move(name), card, {kTop, {0, y}, {780, 210}});
    ui.image("Back", row, {kCentre, {}, {780, 210}}, "Panel")->preserveAspect = false;
    ui.image("Icon", row, {kLeft, {95, 0}, {140, 140}}, icon);
    ui.words("Title", row, {kLeft, {360, 55}, {390, 56}}, title,
             {theme::kBody, theme::kText, true, HorizontalAlign::Left});
    ui.words("Text", row, {kLeft, {360, -22}, {390, 118}}, text,
             {theme::kSmall * 0.85f, theme::kTextSecondary, false, HorizontalAlign::Left});
    return row;
}

}  // namespace

void buildShopPanel(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    SceneObject* p = screen(ui, canvas, "ShopPanel", true);
    m.ShopPanel = p;
    SceneObject* card = dialogCard(ui, p, "Card", {0, 60}, {900, 1260});
    dialogHeader(ui, card, "shop.title");
    m.GemsText2 = gemPill(ui, card, {kTop, {0, -185}, {300, 100}});

    SceneObject* charge = offerRow(ui, card, "Invincibility", -370, "InvincibilityBallSprite",
                                   "shop.invincibility", "shop.chargeForBothModes");
    Button* buy = ui.numberButton("BuyInvincibilityWithGems", charge, {kRight, {-125, 0}, {210, 110}},
                                  "ButtonGreen", std::to_string(MainMenuManager::kInvincibilityPrice),
                                  "BuyInvincibilityWithGems", "GemIcon");
    m.priceTags.push_back(ui.priceTag(*buy->object().get<Image>(), MainMenuManager::kInvincibilityPrice));

    offerRow(ui, card, "GemsInPlay", -830, "Diamond", "shop.gemsInPlay", "shop.gemsInPlayText");

    // The video's offer stays; its button shows only while a video can be watched, and
    // until then the row says so.
    SceneObject* video =
        offerRow(ui, card, "FreeGems", -600, "IconRewardedVideo", "shop.freeGems", "shop.freeGemsText");
    ui.words("NotNow", video, {kRight, {-125, 0}, {210, 90}}, "shop.noVideo",
             {theme::kSmall, theme::kTextSecondary, true});
    Button* watch = ui.numberButton("RewardedAd", video, {kRight, {-125, 0}, {210, 110}},
                                    "ButtonRewardedVideo", "+35", "RewardedAd");
    watch->object().get<Image>()->preserveAspect = false;
    // The picture carries the video glyph at its left: keep the words clear of it.
    watch->object().findChild("Caption")->get<RectTransform>()->anchoredPosition.x += 30;
    watch->object().setActive(false);
    m.rewardedVideoADBtn = &watch->object();

    ui.captionButton("BackShop", card, {kBottom, {0, 120}, {420, 140}}, "ButtonBlue", "common.back",
                     "BackShop", "IconBack");
    appearWith(*p, card);
}

}  // namespace spin::menu
