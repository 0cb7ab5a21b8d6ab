#pragma once
// Runs a piece of a test in a forked child that sees the files the way another user, or a
// read-only mount, makes a player see them. Tests run as root here, and root ignores file
// modes, so the child drops to an unprivileged user first; as any other user it stays who it
// is. The child reports back a text; assertions belong in the parent.
#include <functional>
#include <string>

namespace spin::test {

enum class Isolation {
    None,
    Unprivileged,   // as root: run as the user "nobody" (65534); otherwise as we are
    ReadOnlyMount,  // the folder `mountPoint` is bind-mounted read-only in a private namespace
};

struct ChildReport {
    std::string skipped;  // why the child could not be set up; empty when it ran
    std::string text;     // what the body returned
    bool crashed = false;
};

ChildReport runInChild(Isolation isolation, const std::string& mountPoint,
                       const std::function<std::string()>& body);

// True when this process ignores file modes, so that a test must drop privileges to see them.
bool ignoresFileModes();

}  // namespace spin::test
