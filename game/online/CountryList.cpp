/*
 * Keeps a list of country entries sorted, filtered and marked. The entries are gathered from the
 * object's children on a frame, not on creation; each frame then compares the saved language and
 * the saved flag with the values last applied, and sorts, filters or marks again only on a
 * difference. Sorting sets the shown names that the filter searches, so it comes first. Typing in
 * the search field runs the filter alone.
 */
#include "game/online/CountryList.hpp"

#include <algorithm>

#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/LanguageCodes.hpp"
#include "game/localisation/TextTranslator.hpp"
#include "game/online/FlagSelection.hpp"
#include "game/online/OnFlagClick.hpp"
#include "game/persistence/PrefKeys.hpp"
#include "game/ui/ChosenMark.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/ScrollView.hpp"

namespace spin {

namespace {
std::string savedLanguage(Runtime& rt) {
    return rt.prefs().readText(keys::kLanguage, std::string(kDefaultLanguage));
}

// The collation is given the text renderer's name of the language, not the saved code: "jp"
// becomes "ja". An unknown code sorts as English.
std::string localeOf(const std::string& code) {
    const std::optional<LanguageCode> l = languageByCode(code);
    return std::string(l ? l->textLanguage : "en");
}
}  // namespace

void CountryList::onCreate() {
    if (InputField* field = search.get())
        field->onValueChanged.push_back([self = Ref<CountryList>(this)](const std::string& text) {
            CountryList* list = self.get();
            if (!list || text == list->query_) return;
            list->query_ = text;
            list->filter();
            if (ScrollView* view = list->scroll.get()) view->setVerticalNormalizedPosition(1.0f);
        });
}

void CountryList::onEnable() {
    // Every visit starts with the whole list.
    if (InputField* field = search.get()) {
        // Set without notifying, since the filter runs below, once query_ is cleared.
        field->setTextWithoutNotify("");
        if (!searchHintKey.empty())
            field->placeholder = GameMultiLang::GetTraduction(searchHintKey, runtime().log());
    }
    query_.clear();
    filter();
    if (ScrollView* view = scroll.get()) view->setVerticalNormalizedPosition(1.0f);
}

void CountryList::collect() {
    // Gathered once: children added after the first entries were found are not picked up.
    if (!entries_.empty()) return;
    FlagSelection* flags = FlagSelection::instance.get();
    for (auto& child : object().children()) {
        if (!child->get<OnFlagClick>()) continue;
        Entry e{child.get(), {}, {}, {}};
        if (SceneObject* label = child->child(0))
            if (const TextTranslator* t = label->get<TextTranslator>()) e.key = t->key;
        if (const Image* flag = child->get<Image>(); flag && flags) e.english = flags->flagName(flag->sprite);
        entries_.push_back(std::move(e));
    }
}

void CountryList::onFrame() {
    collect();
    Runtime& rt = runtime();
    const std::string language = savedLanguage(rt);
    if (language != sortedFor_) {
        sort(language);
        filter();
    }
    const std::string saved = rt.prefs().readText(keys::kCountryFlag, "");
    if (saved != marked_) mark(saved);
}

void CountryList::sort(const std::string& language) {
    sortedFor_ = language;
    Collation& collation = runtime().collation();
    const std::string locale = localeOf(language);
    std::vector<std::pair<std::string, size_t>> keys;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // The English name stands in when the table lacks the key; reading Fields directly keeps
        // such a miss out of the log.
        e.shown = e.english;
        if (GameMultiLang::Fields)
            if (auto it = GameMultiLang::Fields->find(e.key); it != GameMultiLang::Fields->end())
                e.shown = it->second;
        keys.emplace_back(collation.sortKey(locale, e.shown), i);
    }
    // Sorts old positions by key: keys c, a, b give positions 1, 2, 0. Entries with equal keys
    // keep their order.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entry> sorted;
    for (auto& [key, i] : keys) sorted.push_back(std::move(entries_[i]));
    entries_ = std::move(sorted);
    // Entries go to the end one after the other; anything else under the list stays first.
    for (Entry& e : entries_)
        if (SceneObject* o = e.object.get()) o->setAsLastSibling();
}

void CountryList::filter() {
    Collation& collation = runtime().collation();
    bool any = false;
    for (Entry& e : entries_) {
        SceneObject* o = e.object.get();
        if (!o) continue;
        // The English name is searched in every language, so "Japan" also finds its entry in a
        // list shown in Japanese.
        const bool match =
            query_.empty() || collation.contains(e.shown, query_) || collation.contains(e.english, query_);
        o->setActive(match);
        any = any || match;
    }
    // No hint while no entries have been gathered, as before the first frame.
    if (SceneObject* hint = noMatch.get()) hint->setActive(!any && !entries_.empty());
}

void CountryList::mark(const std::string& saved) {
    marked_ = saved;
    // Without the check for an empty saved name, entries that have no English name would be marked
    // when no flag is saved.
    for (Entry& e : entries_)
        if (SceneObject* o = e.object.get()) ui::showChosenMark(*o, !saved.empty() && e.english == saved);
}

std::vector<std::string> CountryList::shownNames() const {
    std::vector<std::string> out;
    // Walks the children rather than entries_, so the names come out in sibling order and entries
    // hidden by the filter drop out.
    for (auto& child : object().children())
        if (child->activeSelf() && child->get<OnFlagClick>())
            for (const Entry& e : entries_)
                if (e.object.get() == child.get()) out.push_back(e.shown.empty() ? e.english : e.shown);
    return out;
}

}  // namespace spin
