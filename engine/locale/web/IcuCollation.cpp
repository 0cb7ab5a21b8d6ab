// Collation in the browser: the page's own (Intl.Collator, which is ICU inside the browser),
// since ICU and its data would weigh more than the rest of the download.
//
// Intl compares but makes no sort keys, so the keys are made here: each locale keeps the texts
// it was asked about in their order, and a new text gets a key between its neighbours' keys
// (bytes 1 to 255, compared as memcmp does). A text's key never changes, so keys made at any
// time order as the texts do.
#include "engine/locale/IcuCollation.hpp"

#include <map>
#include <string>
#include <vector>

#include "platform/Log.hpp"

namespace {

// In web/library.js: the order of two texts in a locale's collation (< 0, 0, > 0), and whether
// a text holds a query on base letters (case, accents and marks set aside, kana of either kind
// alike).
extern "C" int spin_web_collate(const char* locale, const char* a, const char* b);
extern "C" int spin_web_contains(const char* text, const char* query);

// A key strictly between `low` and `high` (empty `high`: above everything).
std::string between(const std::string& low, std::string high) {
    std::string key;
    bool unbounded = high.empty();
    for (size_t i = 0;; ++i) {
        const int lo = i < low.size() ? static_cast<unsigned char>(low[i]) : 0;
        const int hi = unbounded || i >= high.size() ? 256 : static_cast<unsigned char>(high[i]);
        if (hi - lo > 1) {
            key += static_cast<char>((lo + hi) / 2);
            return key;
        }
        key += static_cast<char>(lo);
        // Past this byte every continuation of the key stays below `high`.
        if (hi > lo) unbounded = true;
    }
}

}  // namespace

namespace spin {

struct IcuCollation::Collators {
    struct Known {
        std::string text, key;
    };
    std::map<std::string, std::vector<Known>, std::less<>> byLocale;  // in collation order
};

IcuCollation::IcuCollation(Log&) : collators_(std::make_unique<Collators>()) {}
IcuCollation::~IcuCollation() = default;

std::string IcuCollation::sortKey(std::string_view locale, std::string_view text) {
    auto it = collators_->byLocale.find(locale);
    if (it == collators_->byLocale.end()) it = collators_->byLocale.emplace(std::string(locale), 0).first;
    auto& known = it->second;
    const std::string tag(locale), t(text);
    // The first known text that does not come before this one.
    size_t lo = 0, hi = known.size();
    int order = 1;
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        const int c = spin_web_collate(tag.c_str(), known[mid].text.c_str(), t.c_str());
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
            order = c;
        }
    }
    if (lo < known.size() && order == 0) return known[lo].key;  // the same text, as the locale sees it
    std::string key =
        between(lo > 0 ? known[lo - 1].key : std::string(), lo < known.size() ? known[lo].key : "");
    known.insert(known.begin() + static_cast<long>(lo), {t, key});
    return key;
}

bool IcuCollation::contains(std::string_view text, std::string_view query) {
    if (query.empty()) return true;
    return spin_web_contains(std::string(text).c_str(), std::string(query).c_str()) != 0;
}

}  // namespace spin
