#pragma once
// What the menu asks of the online leaderboard, and nothing more: a login that submits the
// score and the name. The leaderboard's component on the menu's leaderboard panel implements
// it, and the menu finds it there; while the panel carries none (no online leaderboard in
// this build, a test scene), the menu's calls do nothing.
#include "platform/Ref.hpp"
#include "platform/SceneObject.hpp"

namespace spin {

class LeaderboardLogin {
public:
    virtual ~LeaderboardLogin() = default;
    // Logs in, then submits "PlayerScore" and "PlayerName" and asks for the own profile.
    virtual void SimpleLogin() = 0;

    // The login on `panel`, or nullptr.
    static LeaderboardLogin* on(const Ref<SceneObject>& panel) {
        SceneObject* o = panel.get();
        return o ? o->get<LeaderboardLogin>() : nullptr;
    }
};

}  // namespace spin
