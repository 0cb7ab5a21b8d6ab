/*
 * Runs the login and what follows it, and ties backend answers to the panel's state. Requests
 * carry callbacks made by answer() and failure(), which hold a weak-style check on the manager and
 * the value of opening_ at the time of the request. Opening and closing the panel both change
 * opening_, so a callback limited to one opening can tell that it is late. A login stores
 * playerBackendID first, and the requests sent after it read that identifier. Failures are logged,
 * and those that would leave the panel waiting also end its loading screen.
 */
#include "game/online/LeaderboardManager.hpp"

#include "game/frontend/MainMenuManager.hpp"
#include "game/localisation/Translate.hpp"
#include "game/online/FlagSelection.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {

constexpr const char* kFailureLine = "Error while logging in/creating account";

// Takes the runtime as a parameter so that a failure callback can still log once the manager is
// gone.
void logFailure(Runtime& rt, const BackendError& error) {
    rt.log().warn(kFailureLine);
    rt.log().warn(OnlineBackend::errorReport(error));
}

}  // namespace

// ---- Lifecycle ----

void LeaderboardManager::onEnable() {
    // The new number and the new call scope must be in place before Login(), which captures both.
    // If the panel opens (1), closes (2) and opens again (3), an answer from the first opening
    // carries 1 and is ignored.
    ++opening_;
    openingCalls_ = CallScope::open();
    // The flag chain starts again at the first row, and backendIds must be empty because
    // OnLeaderboardGet appends to it.
    count = 0;
    backendIds.clear();
    showMessage(nullptr);
    if (MainMenuManager* menu = MainMenuManager::instance.get())
        if (SceneObject* loading = menu->leaderboardLoadingScreen.get()) loading->setActive(true);
    Login();
}

void LeaderboardManager::onFirstFrame() { backendIds.clear(); }

void LeaderboardManager::onDisable() {
    // What this opening asked for is no longer wanted.
    ++opening_;
    openingCalls_.close();
    MainMenuManager* menu = MainMenuManager::instance.get();
    if (!menu) return;
    // Hidden here so that the next opening starts without it; it comes back only if the player's
    // rank is again outside the list.
    if (SceneObject* own = menu->mainLeaderboardEntry.get()) own->setActive(false);
    for (SceneObject* row : rows()) runtime().destroy(row);
}

// ---- Login and submission ----

LoginWithCustomIdRequest LeaderboardManager::loginRequest() {
    // When no country is saved, the preference reads as "" and GetCountryCode returns an empty
    // code for it.
    LoginWithCustomIdRequest request;
    request.customId = runtime().device().deviceIdentifier();
    request.createAccount = true;
    // Other players see the flag of the country the player chose.
    if (FlagSelection* flags = FlagSelection::instance.get())
        request.countryCode = flags->GetCountryCode(runtime().prefs().readText(keys::kCountryFlag, ""));
    return request;
}

void LeaderboardManager::SimpleLogin() {
    // Scope::Any on both callbacks keeps this login independent of the panel: closing it neither
    // cancels the submission nor silences the answer.
    runtime().online().loginWithCustomId(loginRequest(), answer(&LeaderboardManager::OnLoggedIn, Scope::Any),
                                         failure(Scope::Any, OnFailure::Log));
}

void LeaderboardManager::Login() {
    runtime().online().loginWithCustomId(
        loginRequest(), answer(&LeaderboardManager::OnSuccess, Scope::ThisOpening),
        failure(Scope::ThisOpening, OnFailure::EndLoading), calls(Scope::ThisOpening));
}

void LeaderboardManager::OnLoggedIn(const LoginResult& result) {
    // Must come before the profile request below, which sends this identifier.
    playerBackendID = result.playerId;
    SendLeaderboard(runtime().prefs().readInt(keys::kPlayerScore, 0));
    SendNameToLeaderBoard(runtime().prefs().readText(keys::kPlayerName, ""));
    GetMainPlayerCountryName();
}

void LeaderboardManager::OnSuccess(const LoginResult& result) {
    // Stored before the three requests: two of them send it, and OnLeaderboardGet compares it with
    // each entry to mark the player's own row.
    playerBackendID = result.playerId;
    GetMainPlayerLeaderboard();
    // Unlike the two requests around it, this one uses Scope::Any, so its answer still counts
    // after the panel has closed.
    GetMainPlayerCountryName();
    GetLeaderboard();
}

void LeaderboardManager::SendLeaderboard(std::int32_t score) {
    UpdatePlayerStatisticsRequest request;
    request.statistics.push_back(StatisticUpdate{kStatistic, score, std::nullopt});
    runtime().online().updatePlayerStatistics(request,
                                              answer(&LeaderboardManager::OnLeaderboardUpdate, Scope::Any),
                                              failure(Scope::Any, OnFailure::Log));
}

void LeaderboardManager::SendNameToLeaderBoard(const std::string& name) {
    runtime().online().updateDisplayName(UpdateDisplayNameRequest{name},
                                         answer(&LeaderboardManager::OnUserDataUpdate, Scope::Any),
                                         failure(Scope::Any, OnFailure::Log));
}

void LeaderboardManager::OnLeaderboardUpdate(const UpdatePlayerStatisticsResult&) {
    runtime().log().info("Successfull leaderboard sent");
}

void LeaderboardManager::OnUserDataUpdate(const UpdateDisplayNameResult&) {}

// ---- Failures ----

void LeaderboardManager::OnError(const BackendError& error) { logFailure(runtime(), error); }

OnlineBackend::Failure LeaderboardManager::failure(Scope scope, OnFailure then) {
    // The callback may run after the menu scene has ended, so it holds a Ref to check and a
    // separate pointer to the runtime for logging.
    return [self = Ref<LeaderboardManager>(this), rt = &runtime(), scope, then,
            opening = opening_](const BackendError& error) {
        LeaderboardManager* manager = self.get();
        if (!manager) {
            // The menu has gone, the failure is still worth its log lines. The runtime
            // outlives every answer: its backend stops before it does.
            logFailure(*rt, error);
            return;
        }
        manager->OnError(error);
        // A late failure of an earlier opening is logged but must not hide the loading screen of
        // the current one.
        if (then == OnFailure::Log || (scope == Scope::ThisOpening && opening != manager->opening_)) return;
        // The panel stays usable: no endless loading screen, and a word on why it is empty.
        manager->hideLoadingScreen();
        // If the list has arrived and only a flag request failed, the rows stay and no message
        // covers them.
        if (manager->rows().empty()) manager->showMessage("leaderboard.unreachable");
    };
}

// ---- The panel ----

std::vector<SceneObject*> LeaderboardManager::rows() const {
    std::vector<SceneObject*> out;
    MainMenuManager* menu = MainMenuManager::instance.get();
    SceneObject* parent = menu ? menu->leaderboardEnteriesParent.get() : nullptr;
    if (!parent) return out;
    // A destroyed row can still be among the children for a while. Counting it would shift the
    // indices that OnPlayerProfileGet uses and would make an empty panel look filled.
    for (const auto& child : parent->children())
        if (!child->isBeingDestroyed()) out.push_back(child.get());
    return out;
}

void LeaderboardManager::hideLoadingScreen() {
    if (MainMenuManager* menu = MainMenuManager::instance.get())
        if (SceneObject* loading = menu->leaderboardLoadingScreen.get()) loading->setActive(false);
}

void LeaderboardManager::showMessage(const char* key) {
    Text* label = leaderboardMessage.get();
    if (!label) return;
    // A null key skips the translation and only hides the label, which is how onEnable clears the
    // message of an earlier opening.
    if (key) translate(*label, key);
    label->object().setActive(key != nullptr);
}

}  // namespace spin
