/*
 * Forwards sorting and searching to a collation made by a separately loaded module, and falls back
 * to plain bytes when there is none. Both methods go through Collators::icu(), which tries the
 * module once and keeps the outcome, failure included. Nothing here takes a lock, so calls should
 * come from one thread at a time.
 */
#include "engine/locale/IcuCollation.hpp"

#include "engine/os/LoadedLibrary.hpp"
#include "engine/os/ModuleFile.hpp"
#include "platform/Log.hpp"

namespace spin {

namespace {

constexpr const char* kModule = "libspinshot-collation.so";

void toLog(void* log, const char* message) { static_cast<Log*>(log)->error(message); }

}  // namespace

struct IcuCollation::Collators {
    explicit Collators(Log& l) : log(l) {}

    // The module's collation, opened at the first call; nullptr when it cannot be.
    Collation* icu() {
        if (tried) return made.get();
        // Set before the attempt, so that a failure is logged once and not tried again at every
        // later call.
        tried = true;
        std::string failure = std::string(kModule) + " is not installed";
        if (const std::string file = moduleFile(kModule, SPIN_COLLATION_MODULE_BUILT); !file.empty()) {
            // Static, so the library stays open after this function returns: the code of `made`,
            // its destructor included, lives in it.
            static LoadedLibrary lib(file.c_str());
            MakeCollation make = nullptr;
            lib.resolve("spin_make_collation", make);
            failure = lib.problem();
            if (make) made.reset(make(&toLog, &log));
            if (!made && failure.empty()) failure = "it made no collation";
        }
        if (!made)
            log.error("collation: ICU cannot be loaded (" + failure +
                      "): texts keep the order of their bytes, a search matches the exact letters");
        return made.get();
    }

    Log& log;
    std::unique_ptr<Collation> made;
    bool tried = false;
};

IcuCollation::IcuCollation(Log& log) : collators_(std::make_unique<Collators>(log)) {}
IcuCollation::~IcuCollation() = default;

std::string IcuCollation::sortKey(std::string_view locale, std::string_view text) {
    Collation* c = collators_->icu();
    return c ? c->sortKey(locale, text) : std::string(text);
}

bool IcuCollation::contains(std::string_view text, std::string_view query) {
    Collation* c = collators_->icu();
    return c ? c->contains(text, query) : text.find(query) != std::string_view::npos;
}

}  // namespace spin
