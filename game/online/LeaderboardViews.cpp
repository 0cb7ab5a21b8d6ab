// The leaderboard views of LeaderboardManager: the list of the best, the player's own row,
// and the flags beside the names.
#include "game/frontend/LeaderboardRow.hpp"
#include "game/frontend/MainMenuManager.hpp"
#include "game/online/FlagSelection.hpp"
#include "game/online/LeaderboardManager.hpp"
#include "game/online/LeaderboardText.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {

using namespace leaderboardRow;

// Like the two helpers below, does nothing when the row has no such child, so a row layout may
// leave out a part.
void setShown(SceneObject& row, int child, bool shown) {
    if (SceneObject* c = row.child(child)) c->setActive(shown);
}

// Names come from other players: a plain label shows them as typed, markup and all.
void setText(SceneObject& row, int child, const std::string& text) {
    if (SceneObject* c = row.child(child))
        if (Text* label = c->get<Text>()) label->setText(text);
}

void setSprite(SceneObject& row, int child, Sprite sprite) {
    if (SceneObject* c = row.child(child))
        if (Image* img = c->get<Image>()) img->sprite = sprite;
}

// The flag of a profile's first location; a profile without one has no country.
Sprite flagOf(const PlayerProfile& profile) {
    // An invalid sprite stands for every way of having no flag: no FlagSelection, no location, a
    // code the table lacks, or a name without a sprite.
    FlagSelection* flags = FlagSelection::instance.get();
    if (!flags || profile.locations.empty()) return {};
    return flags->GetFlagIcon(profile.locations.front().countryCode);
}

}  // namespace

// Shared by both profile requests. Their handlers read only the locations, through flagOf.
ProfileViewConstraints LeaderboardManager::profileView() {
    ProfileViewConstraints view;
    view.showCreated = true;
    view.showDisplayName = true;
    view.showLastLogin = true;
    view.showAvatarUrl = true;
    view.showLocations = true;
    return view;
}

void LeaderboardManager::GetLeaderboard() {
    // Asks for positions 0 to 49. A failure here ends the loading screen, since no rows will come
    // to do so.
    runtime().online().getLeaderboard(LeaderboardRequest{kStatistic, 0, kListSize},
                                      answer(&LeaderboardManager::OnLeaderboardGet, Scope::ThisOpening),
                                      failure(Scope::ThisOpening, OnFailure::EndLoading),
                                      calls(Scope::ThisOpening));
}

void LeaderboardManager::GetMainPlayerLeaderboard() {
    // Needs playerBackendID from the login. A failure is only logged, because the list can still
    // fill the panel without the player's own row.
    runtime().online().getLeaderboardAroundPlayer(
        LeaderboardAroundPlayerRequest{kStatistic, playerBackendID, 1},
        answer(&LeaderboardManager::OnGetMainPlayerLeaderboardGet, Scope::ThisOpening),
        failure(Scope::ThisOpening, OnFailure::Log), calls(Scope::ThisOpening));
}

void LeaderboardManager::GetPlayerCountryName(const std::string& id) {
    // One link of the flag chain. If it fails, nothing asks for the next profile: the loading
    // screen goes, and the remaining rows keep the flag picture of the template.
    runtime().online().getPlayerProfile(PlayerProfileRequest{id, profileView()},
                                        answer(&LeaderboardManager::OnPlayerProfileGet, Scope::ThisOpening),
                                        failure(Scope::ThisOpening, OnFailure::EndLoading),
                                        calls(Scope::ThisOpening));
}

void LeaderboardManager::GetMainPlayerCountryName() {
    // Not bound to an opening, because the menu's login uses it as well and the answer can set the
    // country shown in the main menu.
    runtime().online().getPlayerProfile(PlayerProfileRequest{playerBackendID, profileView()},
                                        answer(&LeaderboardManager::OnMainPlayerProfileGet, Scope::Any),
                                        failure(Scope::Any, OnFailure::Log));
}

void LeaderboardManager::OnLeaderboardGet(const LeaderboardResult& result) {
    MainMenuManager* menu = MainMenuManager::instance.get();
    SceneObject* parent = menu ? menu->leaderboardEnteriesParent.get() : nullptr;
    if (!parent || !menu->leaderboardEnteryTemplate) {
        runtime().log().error("the leaderboard panel has no row template or no parent for its rows");
        return;
    }
    for (const LeaderboardEntry& entry : result.entries) {
        // The identifier and its row are added in the same pass, so that index i in backendIds and
        // in rows() means the same player.
        backendIds.push_back(entry.playerId);
        SceneObject* row = runtime().instantiate(menu->leaderboardEnteryTemplate, parent);
        if (entry.playerId == playerBackendID)
            if (Image* mark = ownMark(*row)) mark->setEnabled(true);
        // Positions count from 0: position 3 is the first to show a number, "4". Positions 0 to 2
        // show a picture instead, and position 0 keeps the one the template already has.
        if (entry.position >= 3) {
            setShown(*row, kRankPicture, false);
            setText(*row, kRankNumber, leaderboardText::rank(entry.position));
        } else {
            setShown(*row, kRankNumber, false);
            if (entry.position == 1) setSprite(*row, kRankPicture, menu->rank2Img);
            if (entry.position == 2) setSprite(*row, kRankPicture, menu->rank3Img);
        }
        setText(*row, kName, entry.displayName);
        // The list has room for four digits: 9999 is shown in full and 10000 becomes "9999+".
        setText(*row, kScore, leaderboardText::listScore(entry.statValue));
    }
    // Returning here also protects the call to front() below, which needs at least one identifier.
    if (backendIds.empty()) {
        // Nobody has a score yet: nothing to wait for, and the panel says so.
        hideLoadingScreen();
        showMessage("leaderboard.noScores");
        return;
    }
    // Starts the flag chain with the first row; OnPlayerProfileGet asks for each following one, so
    // one of these requests is under way at a time.
    GetPlayerCountryName(backendIds.front());
}

void LeaderboardManager::OnPlayerProfileGet(const PlayerProfileResult& result) {
    const std::vector<SceneObject*> list = rows();
    // The answer is matched to its row by count alone, which works because the next profile is
    // requested only after this one has been handled.
    const Sprite flag = flagOf(result.profile);
    // Without a flag the row is left as it is, but the chain still moves on, so one player without
    // a country does not hold up the others.
    if (flag && count >= 0 && count < static_cast<int>(list.size()))
        setSprite(*list[static_cast<size_t>(count)], kFlag, flag);
    // With three rows, the first answer fills row 0 and asks for row 1, the second fills row 1,
    // asks for row 2 and hides the loading screen (2 >= 3 - 1), and the third fills row 2 and asks
    // for nothing more. With a single row the first answer hides the screen.
    ++count;
    if (count < static_cast<int>(backendIds.size()))
        GetPlayerCountryName(backendIds[static_cast<size_t>(count)]);
    // The screen goes with the last but one flag; the last one may still be on its way.
    if (count >= static_cast<int>(list.size()) - 1) hideLoadingScreen();
}

void LeaderboardManager::OnGetMainPlayerLeaderboardGet(const LeaderboardResult& result) {
    if (result.entries.empty()) return;  // no score yet: no rank to show
    const LeaderboardEntry& own = result.entries.front();
    // Position 49 is the last in the list; position 50 is the first to need this separate row,
    // which then shows rank "51".
    if (own.position < kListSize) return;  // the list shows and marks the player's row
    MainMenuManager* menu = MainMenuManager::instance.get();
    SceneObject* row = menu ? menu->mainLeaderboardEntry.get() : nullptr;
    if (!row) return;
    row->setActive(true);
    // Position 998 gives "999" and position 999 gives "999+". The score below is cut off at 1000,
    // earlier than in the list.
    setText(*row, kRankNumber, leaderboardText::rank(own.position));
    setText(*row, kName, own.displayName);
    setText(*row, kScore, leaderboardText::ownScore(own.statValue));
}

void LeaderboardManager::OnMainPlayerProfileGet(const PlayerProfileResult& result) {
    const Sprite flag = flagOf(result.profile);
    // A valid flag also means that flagOf found a FlagSelection, which the code further down
    // relies on when it uses the instance without a check.
    if (!flag) return;
    MainMenuManager* menu = MainMenuManager::instance.get();
    // The picture is set even while the row is hidden, because this answer and the one that shows
    // the row can arrive in either order.
    if (SceneObject* row = menu ? menu->mainLeaderboardEntry.get() : nullptr) setSprite(*row, kFlag, flag);
    // The profile's country stands in only while the player has chosen none.
    Preferences& prefs = runtime().prefs();
    // Without this check, each login would replace the player's own choice with the location from
    // the profile.
    if (!prefs.readText(keys::kCountryFlag, "").empty()) return;
    FlagSelection* flags = FlagSelection::instance.get();
    // Must be written before SetFlag(), which reads the preference back and looks for the sprite
    // with exactly this name.
    prefs.writeText(keys::kCountryFlag, flags->flagName(flag));
    flags->SetFlag();
}

}  // namespace spin
