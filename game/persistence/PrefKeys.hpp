#pragma once
// Every key of the preference store, named once. Game code reads and writes keys only through
// these names, so that a misspelt key is a compile error instead of a silently empty value.
// What each one can hold is SavedValueRules.hpp's.
//
// The texts are stored as they stand, odd ones included ("FirstTimeEnterToGameD",
// "_language_index" next to "_languageIndex"): existing saves use them, so they must not be
// tidied up.
#include <string_view>

namespace spin::keys {

// Economy and inventory.
inline constexpr std::string_view kGems = "Gems";
inline constexpr std::string_view kInvincibility = "Invincibility";
inline constexpr std::string_view kInvincibilityTime = "InvincibilityTime";

// Progress.
inline constexpr std::string_view kLevels = "Levels";
inline constexpr std::string_view kCountDownLevels = "CountDownLevels";
inline constexpr std::string_view kUnlockCountDownMode = "UnlockCountDownMode";
inline constexpr std::string_view kCurrentLevel = "CurrentLevel";
inline constexpr std::string_view kNormalMode = "NormalMode";
inline constexpr std::string_view kTutorial = "Tutorial";
inline constexpr std::string_view kTutorialRestart = "TutorialRestart";
inline constexpr std::string_view kGameOverExtraPurchase = "GameOverExtraPurchase";

// Per-level best records: the prefix is followed by the zero-based level index in decimal.
inline constexpr std::string_view kNormalModeRecordPrefix = "NormalMode_GameLevelData_";
inline constexpr std::string_view kTimeModeRecordPrefix = "TimeMode_GameLevelData_";

// Settings.
inline constexpr std::string_view kSound = "Sound";
inline constexpr std::string_view kLanguage = "_language";
inline constexpr std::string_view kLanguageDropDownIndex = "_language_index";
inline constexpr std::string_view kLanguageButtonIndex = "_languageIndex";

// First-run markers.
inline constexpr std::string_view kIsFirstTimeGameOpened = "IsFirstTimeGameOpened";
inline constexpr std::string_view kFirstTimeEnterToGameD = "FirstTimeEnterToGameD";
// Its two values: the main menu is yet to be entered, or has been.
inline constexpr std::string_view kFirstEntry = "Yes";
inline constexpr std::string_view kEnteredBefore = "No";
inline constexpr std::string_view kFirstTime = "FirstTime";

// Online profile.
inline constexpr std::string_view kPlayerName = "PlayerName";
inline constexpr std::string_view kPlayerScore = "PlayerScore";
inline constexpr std::string_view kCountryFlag = "CountryFlag";

// The player's own stages (game/editor/PlayerStages.hpp), kept apart from the campaign's keys:
// the stage the editor has open (0: a new one), the stage the play scene plays instead of
// a campaign stage (0: none) and whether it goes back to the editor, and the best stars of
// each, by the stage's id in decimal.
inline constexpr std::string_view kEditorStage = "EditorStage";
// Set by the level grid's "My stages": the editor opens on the player's stages.
inline constexpr std::string_view kEditorShowsStages = "EditorShowsStages";
inline constexpr std::string_view kPlayerStage = "PlayerStage";
inline constexpr std::string_view kPlayerStageFromEditor = "PlayerStageFromEditor";
inline constexpr std::string_view kPlayerStageNormalStarsPrefix = "PlayerStage_NormalMode_Stars_";
inline constexpr std::string_view kPlayerStageTimeStarsPrefix = "PlayerStage_TimeMode_Stars_";

// Save files of a former storage scheme, appended directly to the persistent data folder's
// path (hence the leading slash). Nothing reads or writes them; the record stores only delete
// them.
inline constexpr std::string_view kLegacyNormalModeSaveFile = "/gameinfo.dat";
inline constexpr std::string_view kLegacyTimeModeSaveFile = "/gameinfoCountDown.dat";

}  // namespace spin::keys
