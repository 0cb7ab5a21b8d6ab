// The leaderboard panel: the list of rows (filled by the online leaderboard), the player's
// own row under it, the loading screen over the list, and the row template
// (frontend/LeaderboardRow.hpp has the row's shape).
#include "game/art/SpriteCatalog.hpp"
#include "game/frontend/EmptyListHint.hpp"
#include "game/frontend/LeaderboardRow.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/online/LeaderboardManager.hpp"
#include "game/scenes/menu/MenuParts.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/GridLayout.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"

namespace spin::menu {

using namespace ui;

namespace {

constexpr Vec2 kRowSize{880, 120};
constexpr Vec2 kListSize{900, 980};
// The card's own colour behind the list, opaque: the rows fill in behind it.
constexpr Color kLoadingBackdrop = Color::hex(0x1d1f52ff);
// It reaches past the list's edges, so that no row shows along them at any scale.
constexpr Vec2 kLoadingOverhang{16, 16};

void fillRow(UiBuilder& ui, SceneObject& row) {
    if (!row.get<RectTransform>()) row.add<RectTransform>()->setFixed(kCentre, {}, kRowSize);
    Image* face = row.add<Image>();
    face->sprite = ui.runtime().assets().sprite("LeaderboardRow");
    Image* mark = row.add<Image>();
    mark->sprite = ui.runtime().assets().sprite("LeaderboardOwnMark");
    mark->setEnabled(false);
    ui.image("Rank", &row, {kLeft, {72, 0}, {80, 92}}, "rank1Img");
    ui.label("RankNumber", &row, {kLeft, {72, 0}, {110, 64}}, "", {theme::kBody, theme::kText, true});
    ui.image("Flag", &row, {kLeft, {190, 0}, {84, 63}}, art::kPlaceholderFlag);
    ui.label("Name", &row, {kLeft, {480, 0}, {440, 64}}, "",
             {theme::kBody, theme::kText, false, HorizontalAlign::Left});
    ui.label("Score", &row, {kRight, {-95, 0}, {150, 64}}, "",
             {theme::kBody, theme::kGoldLight, true, HorizontalAlign::Right});
}

}  // namespace

void buildLeaderboardPanel(UiBuilder& ui, SceneObject& canvas, MainMenuManager& m) {
    Runtime& rt = ui.runtime();
    SceneObject* p = screen(ui, canvas, "LeaderboardPanel", true);
    m.leaderboardPanel = p;
    SceneObject* card = dialogCard(ui, p, "Card", {0, 80}, {960, 1560});
    dialogHeader(ui, card, "leaderboard.title", 680.0f);

    const TextStyle head{theme::kSmall, theme::kTextSecondary, true, HorizontalAlign::Left};
    // Over the columns of a row (fillRow): the rank badge, the name, the score.
    ui.words("RankCaption", card, {kTop, {-368, -175}, {140, 50}}, "leaderboard.rank",
             {theme::kSmall, theme::kTextSecondary, true});
    ui.words("PlayerCaption", card, {kTop, {-5, -175}, {440, 50}}, "leaderboard.player", head);
    ui.words("ScoreCaption", card, {kTop, {320, -175}, {200, 50}}, "leaderboard.score",
             {theme::kSmall, theme::kTextSecondary, true, HorizontalAlign::Right});

    ScrollList list = scrollList(ui, card, "Rows", {kTop, {0, -220 - kListSize.y * 0.5f}, kListSize});
    list.view->lineStep = kRowSize.y + 12.0f;
    auto* rows = list.content->add<GridLayout>();
    rows->cellSize = kRowSize;
    rows->spacing = {0, 12};
    rows->columns = 1;
    rows->align = HorizontalAlign::Center;
    rows->fitHeight = true;
    m.leaderboardEnteriesParent = list.content;

    SceneObject* own = ui.box("OwnEntry", card, {kBottom, {0, 290}, kRowSize});
    fillRow(ui, *own);
    leaderboardRow::ownMark(*own)->setEnabled(true);
    // Its rank is always a number (51 and below): no medal under it.
    own->child(leaderboardRow::kRankPicture)->setActive(false);
    own->setActive(false);
    m.mainLeaderboardEntry = own;

    SceneObject* loading =
        ui.box("LoadingScreen", card, {kTop, {0, -220 - kListSize.y * 0.5f}, kListSize + kLoadingOverhang});
    // The rows fill in behind it while their flags arrive; the words must not mix with theirs.
    ui.tint("Backdrop", loading, kLoadingBackdrop, true);
    spinner(ui, loading, "Spinner", {kCentre, {0, 60}, {200, 200}});
    ui.words("Caption", loading, {kCentre, {0, -110}, {700, 60}}, "common.loading",
             {theme::kBody, theme::kTextSecondary});
    loading->setActive(false);
    m.leaderboardLoadingScreen = loading;

    SceneObject* empty = ui.box("EmptyHint", card, {kTop, {0, -220 - kListSize.y * 0.5f}, {760, 200}});
    Text* emptyText = ui.words("Text", empty, {kCentre, {}, {760, 200}}, "leaderboard.empty",
                               {theme::kBody, theme::kTextSecondary});
    auto* hint = p->add<EmptyListHint>();
    hint->list = list.content;
    hint->loading = loading;
    hint->hint = empty;

    m.leaderboardEnteryTemplate = {"LeaderboardEntry", [](SceneObject& root) {
                                       UiBuilder rowUi(root.runtime());
                                       fillRow(rowUi, root);
                                   }};
    m.rank2Img = rt.assets().sprite("rank2Img");
    m.rank3Img = rt.assets().sprite("rank3Img");

    // The online leaderboard fills the panel while it is open; it says in the hint's words
    // why a list is empty.
    p->add<LeaderboardManager>()->leaderboardMessage = emptyText;

    ui.captionButton("LeaderboardBack", card, {kBottom, {0, 120}, {420, 140}}, "ButtonBlue", "common.back",
                     "LeaderboardBack", "IconBack");
    appearWith(*p, card);
}

}  // namespace spin::menu
