// libspinshot-collation.so: the collation of engine/locale/IcuCollation.hpp over ICU, built as a
// module so that ICU, a large library that only the country list needs, is loaded when that
// list is first sorted or searched, not at every start.
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <string>

#include "engine/locale/IcuCollation.hpp"

namespace spin {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// A list is shown in its language's order at every level (letters, then accents, then case);
// a search compares base letters only, in the common order of all languages.
class IcuCollator final : public Collation {
public:
    IcuCollator(CollationReport report, void* context) : report_(report), context_(context) {}

    std::string sortKey(std::string_view locale, std::string_view text) override {
        icu::Collator* c = order(locale);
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

    bool contains(std::string_view text, std::string_view query) override {
        if (query.empty()) return true;
        if (text.empty()) return false;
        icu::RuleBasedCollator* c = search();
        if (!c) return text.find(query) != std::string_view::npos;
        UErrorCode status = U_ZERO_ERROR;
        icu::StringSearch found(unicode(query), unicode(text), c, nullptr, status);
        if (U_FAILURE(status)) return text.find(query) != std::string_view::npos;
        const int32_t at = found.first(status);
        return U_SUCCESS(status) && at != USEARCH_DONE;
    }

private:
    icu::Collator* order(std::string_view locale) {
        if (auto it = byLocale_.find(locale); it != byLocale_.end()) return it->second.get();
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale where = icu::Locale::forLanguageTag(std::string(locale), status);
        std::unique_ptr<icu::Collator> made;
        if (U_SUCCESS(status)) made.reset(icu::Collator::createInstance(where, status));
        if (U_FAILURE(status)) {
            report("collation: no collator for \"" + std::string(locale) + "\" (" + u_errorName(status) +
                   "); its texts keep the order of their bytes");
            made.reset();
        }
        return byLocale_.emplace(std::string(locale), std::move(made)).first->second.get();
    }

    icu::RuleBasedCollator* search() {
        if (searchTried_) return searcher_.get();
        searchTried_ = true;
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> root(icu::Collator::createInstance(icu::Locale::getRoot(), status));
        if (auto* rules = U_SUCCESS(status) ? dynamic_cast<icu::RuleBasedCollator*>(root.get()) : nullptr) {
            root.release();
            searcher_.reset(rules);
            searcher_->setStrength(icu::Collator::PRIMARY);
        } else {
            report("collation: no collator to search with; a search matches the exact letters only");
        }
        return searcher_.get();
    }

    void report(const std::string& message) const {
        if (report_) report_(context_, message.c_str());
    }

    CollationReport report_;
    void* context_;
    std::map<std::string, std::unique_ptr<icu::Collator>, std::less<>> byLocale_;
    std::unique_ptr<icu::RuleBasedCollator> searcher_;
    bool searchTried_ = false;
};

}  // namespace
}  // namespace spin

extern "C" __attribute__((visibility("default"))) spin::Collation* spin_make_collation(
    spin::CollationReport report, void* context) {
    try {
        return new spin::IcuCollator(report, context);
    } catch (...) {
        return nullptr;
    }
}
