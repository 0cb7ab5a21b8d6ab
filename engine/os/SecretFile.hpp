#pragma once
// The data folder's secrets (the device identifier, the embedded board's key) are files that
// only their owner may read: made that way, and tightened when an older version, a copy or a
// restored backup left one readable by others.
#include <string>
#include <string_view>

namespace spin {

// Puts `text` into `path` as a file of mode 0600, whole or not at all: written beside it,
// synced, then renamed over it. "" when done, else why not.
std::string writeSecretFile(const std::string& path, std::string_view text);

// Takes every right of group and others away from the file at `path` when it has any, and
// says so in `tightened`. "" when done or when there is nothing to do (no such file), else why
// not (another user's file, not a regular file).
std::string tightenSecretFile(const std::string& path, bool& tightened);

}  // namespace spin
