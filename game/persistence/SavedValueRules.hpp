#pragma once
// The one rule of every value the game reads from the preference store: what each key of the
// catalogue (PrefKeys.hpp) can hold, given what the game ever writes under it, and the
// nearest sound value for anything else (the store applies it, Preferences::Rules):
//
//   key                                   holds               anything else reads as
//   Gems, Invincibility,                  0 to 2^31-1         0
//     InvincibilityTime, PlayerScore,
//     the level records
//   Levels, CountDownLevels               0 to the last       the nearer end
//                                         stage number
//   CurrentLevel                          1 to the last       the nearer end
//                                         stage number
//   GameOverExtraPurchase                 0 to 2              the nearer end: what can be
//                                                             bought
//   Tutorial, Sound, FirstTime            0 or 1              the nearer end (above 0 is
//                                                             "yes", as their readers take it)
//   NormalMode, UnlockCountDownMode,      0 or 1              0 (only 1 is "yes")
//     TutorialRestart
//   IsFirstTimeGameOpened                 0 or 1              1 (only 0 asks for the terms)
//   EditorStage, PlayerStage              0 or a player's     0 (none)
//                                         stage id
//   PlayerStageFromEditor,                0 or 1              0
//     EditorShowsStages
//   _language_index, _languageIndex       0 to 5, a language  the nearer end
//   _language                             a language's code   absent (the readers' default)
//   FirstTimeEnterToGameD                 "Yes" or "No"       "No" (only "Yes" is a first entry)
//   PlayerName                            a name as the name  the name as the game keeps it
//                                         field keeps it      (trimmed, padded), else absent
//   CountryFlag                           a text              -
//
// A value of the wrong type reads as absent, as it always did for the reader with its
// default; exists() says absent too, so that the first-run defaults take its place. Keys of
// no rule (those of the engine, of tools) read as stored.
#include "platform/Preferences.hpp"

namespace spin {

const Preferences::Rules& savedValueRules();

}  // namespace spin
