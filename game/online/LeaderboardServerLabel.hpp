#pragma once
// Shows in the settings panel which leaderboard the game uses: the one on this device
// (translated), or the server's address (a name, shown as it is).
#include "platform/Component.hpp"
#include "platform/Ref.hpp"

namespace spin {

class Text;

class LeaderboardServerLabel final : public Component {
public:
    Ref<Text> label;  // scene reference; empty: the Text on this object

protected:
    void onEnable() override;
};

}  // namespace spin
