#pragma once
// Collation through ICU: one collator a locale, made on first use and kept. On the desktop ICU
// lives in a module of its own (libspinshot-collation.so, engine/locale/icu/), opened at the
// first call: a start that never sorts the country list does not load it. Without the module,
// texts keep the order of their bytes and a search matches exact letters, and the log says so.
#include <memory>

#include "platform/Collation.hpp"

namespace spin {

class Log;

// How the module reports what went wrong, to `context` (the game's log).
using CollationReport = void (*)(void* context, const char* message);
using MakeCollation = Collation* (*)(CollationReport report, void* context);

class IcuCollation final : public Collation {
public:
    explicit IcuCollation(Log& log);
    ~IcuCollation() override;

    std::string sortKey(std::string_view locale, std::string_view text) override;
    bool contains(std::string_view text, std::string_view query) override;

private:
    struct Collators;
    std::unique_ptr<Collators> collators_;
};

}  // namespace spin
