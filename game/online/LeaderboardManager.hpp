#pragma once
// The game's one client of the online backend, on the menu's leaderboard panel. It logs the
// device's player in (the account is made on the first login), submits the score and the
// name, and fills the panel while it is open: the best 50, the player's own row when the
// player is not among them, and a flag beside every name.
//
//   SimpleLogin (the menu, any time)    login -> OnLoggedIn: score, name, own profile
//   opening the panel (onEnable)        login -> OnSuccess: own rank, own profile, the list
//   OnLeaderboardGet                    rows, then the flag chain: one profile at a time,
//                                       row by row (OnPlayerProfileGet)
//
// Every answer arrives on the main thread, in any order. What one opening of the panel asks
// for is its own: its calls not sent yet when the panel closes are dropped, its answers that
// come later are ignored (so no row is ever added twice or to a closed panel), and none of
// them waits behind the menu's login, which is no opening's.
//
// Split by concern: LeaderboardManager.cpp (login, submission, the lifecycle),
// LeaderboardViews.cpp (the list, the own row, the flags).
#include <cstdint>
#include <string>
#include <vector>

#include "game/frontend/LeaderboardLogin.hpp"
#include "platform/Component.hpp"
#include "platform/OnlineBackend.hpp"
#include "platform/Ref.hpp"

namespace spin {

class MainMenuManager;
class SceneObject;
class Text;

class LeaderboardManager final : public Component, public LeaderboardLogin {
public:
    static constexpr const char* kStatistic = "PlatformScore";
    static constexpr int kListSize = 50;

    // The backend identifiers of the rows now shown, in row order.
    std::vector<std::string> backendIds;
    // This device's player, from the last login; "" until one succeeds.
    std::string playerBackendID;
    // The row whose flag the chain waits for next.
    std::int32_t count = 0;

    // Beyond the design's fields, a scene reference: the line the panel shows when it has
    // no rows to show ("no scores yet", "cannot reach the leaderboard").
    Ref<Text> leaderboardMessage;

    void SimpleLogin() override;
    void SendLeaderboard(std::int32_t score);
    void SendNameToLeaderBoard(const std::string& name);
    void GetMainPlayerCountryName();
    void GetLeaderboard();
    void GetMainPlayerLeaderboard();
    void GetPlayerCountryName(const std::string& id);

protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onDisable() override;

private:
    void Login();
    void OnLoggedIn(const LoginResult& result);
    void OnSuccess(const LoginResult& result);
    void OnError(const BackendError& error);
    void OnLeaderboardUpdate(const UpdatePlayerStatisticsResult& result);
    void OnUserDataUpdate(const UpdateDisplayNameResult& result);
    void OnLeaderboardGet(const LeaderboardResult& result);
    void OnGetMainPlayerLeaderboardGet(const LeaderboardResult& result);
    void OnPlayerProfileGet(const PlayerProfileResult& result);
    void OnMainPlayerProfileGet(const PlayerProfileResult& result);

    // Which answers a handler takes: any (the menu's login and what follows it), or only
    // those of the panel's current opening.
    enum class Scope { Any, ThisOpening };
    // What a failure does beyond OnError's log lines: nothing, or end the loading screen
    // with the "cannot reach" line.
    enum class OnFailure { Log, EndLoading };
    template <class T>
    OnlineBackend::Success<T> answer(void (LeaderboardManager::*handler)(const T&), Scope scope);
    OnlineBackend::Failure failure(Scope scope, OnFailure then);
    // The calls a request of that scope belongs to.
    CallScope calls(Scope scope) const { return scope == Scope::ThisOpening ? openingCalls_ : CallScope{}; }

    LoginWithCustomIdRequest loginRequest();
    static ProfileViewConstraints profileView();
    // The rows of the list, in order; rows on their way out (a closed panel) are none.
    std::vector<SceneObject*> rows() const;
    void hideLoadingScreen();
    // Shows `key`'s text in the message line; an empty key hides it.
    void showMessage(const char* key);

    // Grows with every opening and closing of the panel.
    int opening_ = 0;
    // The calls of the panel's opening; closed when it closes.
    CallScope openingCalls_;
};

}  // namespace spin

namespace spin {

template <class T>
OnlineBackend::Success<T> LeaderboardManager::answer(void (LeaderboardManager::*handler)(const T&),
                                                     Scope scope) {
    return [self = Ref<LeaderboardManager>(this), handler, scope, opening = opening_](const T& result) {
        LeaderboardManager* manager = self.get();
        if (!manager) return;  // the menu scene has ended
        if (scope == Scope::ThisOpening && opening != manager->opening_) return;
        (manager->*handler)(result);
    };
}

}  // namespace spin
