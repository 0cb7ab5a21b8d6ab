#include "engine/locale/IcuCollation.hpp"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <map>
#include <string>

#include "platform/Log.hpp"

namespace spin {

namespace {
icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}
}  // namespace

// A list is shown in its language's order at every level (letters, then accents, then case);
// a search compares base letters only, in the common order of all languages.
struct IcuCollation::Collators {
    explicit Collators(Log& l) : log(l) {}

    icu::Collator* order(std::string_view locale) {
        if (auto it = byLocale.find(locale); it != byLocale.end()) return it->second.get();
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale where = icu::Locale::forLanguageTag(std::string(locale), status);
        std::unique_ptr<icu::Collator> made;
        if (U_SUCCESS(status)) made.reset(icu::Collator::createInstance(where, status));
        if (U_FAILURE(status)) {
            log.error("collation: no collator for \"" + std::string(locale) + "\" (" + u_errorName(status) +
                      "); its texts keep the order of their bytes");
            made.reset();
        }
        return byLocale.emplace(std::string(locale), std::move(made)).first->second.get();
    }

    icu::RuleBasedCollator* search() {
        if (searchTried) return searcher.get();
        searchTried = true;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> root(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (auto* rules = U_SUCCESS(status) ? dynamic_cast<icu::RuleBasedCollator*>(root.get()) : nullptr) {
            root.release();
            searcher.reset(rules);
            searcher->setStrength(icu::Collator::PRIMARY);
        } else {
            log.error("collation: no collator to search with; a search matches the exact letters only");
        }
        return searcher.get();
    }

    Log& log;
    std::map<std::string, std::unique_ptr<icu::Collator>, std::less<>> byLocale;
    std::unique_ptr<icu::RuleBasedCollator> searcher;
    bool searchTried = false;
};

IcuCollation::IcuCollation(Log& log) : collators_(std::make_unique<Collators>(log)) {}
IcuCollation::~IcuCollation() = default;

std::string IcuCollation::sortKey(std::string_view locale, std::string_view text) {
    icu::Collator* c = collators_->order(locale);
    if (!c) return std::string(text);
    const icu::UnicodeString u = unicode(text);
    std::string key(static_cast<size_t>(u.length()) * 4 + 16, '\0');
    for (;;) {
        const int32_t need =
            c->getSortKey(u, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
        if (need <= static_cast<int32_t>(key.size())) {
            // The key ends in a zero byte, which orders nothing.
            key.resize(need > 0 ? static_cast<size_t>(need - 1) : 0);
            return key;
        }
        key.resize(static_cast<size_t>(need));
    }
}

bool IcuCollation::contains(std::string_view text, std::string_view query) {
    if (query.empty()) return true;
    if (text.empty()) return false;
    icu::RuleBasedCollator* c = collators_->search();
    if (!c) return text.find(query) != std::string_view::npos;
    UErrorCode status = U_ZERO_ERROR;
    icu::StringSearch search(unicode(query), unicode(text), c, nullptr, status);
    if (U_FAILURE(status)) return text.find(query) != std::string_view::npos;
    const int32_t at = search.first(status);
    return U_SUCCESS(status) && at != USEARCH_DONE;
}

}  // namespace spin
