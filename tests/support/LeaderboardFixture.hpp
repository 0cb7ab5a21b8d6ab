#pragma once
// A menu with just the leaderboard's pieces: the menu component with its leaderboard
// fields, the country flags, and the leaderboard panel (closed), laid out as the menu scene
// lays them out for LeaderboardManager.
#include <string>
#include <vector>

#include "game/art/SpriteCatalog.hpp"
#include "game/frontend/LeaderboardRow.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/localisation/Translate.hpp"
#include "game/online/FlagSelection.hpp"
#include "game/online/LeaderboardManager.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace spin::test {

// A row: face, own mark (off), then rank picture, rank number, flag, name, score.
inline void buildRow(SceneObject& row) {
    Runtime& rt = row.runtime();
    row.add<Image>()->sprite = rt.assets().sprite("LeaderboardRow");
    Image* mark = row.add<Image>();
    mark->sprite = rt.assets().sprite("LeaderboardOwnMark");
    mark->setEnabled(false);
    rt.create("Rank", &row)->add<Image>()->sprite = rt.assets().sprite("rank1Img");
    rt.create("Number", &row)->add<Text>();
    rt.create("Flag", &row)->add<Image>()->sprite = rt.assets().sprite(art::kPlaceholderFlag);
    rt.create("Name", &row)->add<Text>();
    rt.create("Score", &row)->add<Text>();
}

struct LeaderboardScene {
    MainMenuManager* menu = nullptr;
    FlagSelection* flags = nullptr;
    LeaderboardManager* board = nullptr;
    SceneObject* panel = nullptr;
    SceneObject* rows = nullptr;
    SceneObject* loading = nullptr;
    SceneObject* own = nullptr;
    Text* message = nullptr;

    // Row i's child `child`.
    SceneObject* cell(int row, int child) const {
        SceneObject* r = rows->child(row);
        return r ? r->child(child) : nullptr;
    }
    std::string text(int row, int child) const { return cell(row, child)->get<Text>()->text(); }
    Sprite sprite(int row, int child) const { return cell(row, child)->get<Image>()->sprite; }
};

// Every flag of the packaged country table, in table order, as the menu gives them.
inline std::vector<Sprite> packagedFlags(Runtime& rt) {
    std::vector<Sprite> flags;
    auto table = rt.assets().readText("CountryCodes/cc");
    for (const SpriteInfo& info : art::flagSprites(table ? *table : ""))
        if (info.name != art::kPlaceholderFlag) flags.push_back(rt.assets().sprite(info.name));
    return flags;
}

inline LeaderboardScene buildLeaderboardScene(Runtime& rt) {
    LeaderboardScene s;
    SceneObject* root = rt.create("Menu");
    s.menu = root->add<MainMenuManager>();
    s.flags = root->add<FlagSelection>();
    s.flags->mainCountryFlagImg = rt.create("CountryFlag", root)->add<Image>();
    // The menu's label says "no country" in the player's language until one is chosen.
    s.flags->mainCountryFlagName = rt.create("CountryName", root)->add<Text>();
    translate(*s.flags->mainCountryFlagName, "menu.noCountry");
    s.flags->flagIcons = packagedFlags(rt);

    s.panel = rt.create("LeaderboardPanel", root);
    s.panel->setActive(false);
    s.rows = rt.create("Rows", s.panel);
    s.loading = rt.create("Loading", s.panel);
    s.own = rt.create("OwnRow", s.panel);
    buildRow(*s.own);
    s.own->setActive(false);
    s.message = rt.create("Message", s.panel)->add<Text>();
    s.message->object().setActive(false);

    s.menu->leaderboardPanel = s.panel;
    s.menu->leaderboardEnteriesParent = s.rows;
    s.menu->leaderboardLoadingScreen = s.loading;
    s.menu->mainLeaderboardEntry = s.own;
    s.menu->leaderboardEnteryTemplate = Template{"LeaderboardRow", buildRow};
    s.menu->rank2Img = rt.assets().sprite("rank2Img");
    s.menu->rank3Img = rt.assets().sprite("rank3Img");
    s.board = s.panel->add<LeaderboardManager>();
    s.board->leaderboardMessage = s.message;
    return s;
}

}  // namespace spin::test

namespace spin::test {

inline Image* ownMarkOf(SceneObject& row) { return leaderboardRow::ownMark(row); }

// Children not on their way out.
inline int liveChildren(SceneObject& parent) {
    int n = 0;
    for (const auto& c : parent.children()) n += c->isBeingDestroyed() ? 0 : 1;
    return n;
}

}  // namespace spin::test
