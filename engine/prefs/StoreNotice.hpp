#pragma once
// A notice over every scene, for the first seconds of a run whose progress will not be saved,
// saying why (the store's problem()). The menus may say it better later; this makes sure a
// player is told at all, whatever scene comes first.
#include <string_view>

namespace spin {

class Runtime;

inline constexpr float kStoreNoticeSeconds = 8.0f;

// Creates the notice as a root kept across scenes; it removes itself after
// kStoreNoticeSeconds of real time. Presses pass through it to what lies behind.
void showStoreNotice(Runtime& runtime, std::string_view problem);

}  // namespace spin
