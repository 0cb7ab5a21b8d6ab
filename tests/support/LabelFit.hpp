#pragma once
// Checks every label of the loaded scenes, shown or hidden, as it reads in the loaded
// language: laid out with the painter's own faces and rules (its fit group included), at one
// pixel a unit and at the window's own scale, it must fit its rectangle, have every character
// in its faces, and not wrap into lines of tiny type. A label that shows
// a text of the English table without a translator, in another language, was left behind.
//
// Hidden subtrees are laid out as showing them would. Texts are what the label will show: a translated
// label's key looked up in the loaded table (so hidden panels are checked in the current language too), else
// the label's own text.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "backends/text/FontFaces.hpp"
#include "engine/core/Engine.hpp"
#include "engine/ui/TextLayout.hpp"
#include "engine/ui/UiLayout.hpp"
#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/LanguageTable.hpp"
#include "game/localisation/TextTranslator.hpp"
#include "game/ui/Theme.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace spin::test {

// The English table's texts: a label showing one of them in another language was left behind.
inline std::set<std::string> englishTexts() {
    std::ifstream in(std::string(SPIN_SOURCE_DIR) + "/assets/Languages/en.txt", std::ios::binary);
    std::set<std::string> out;
    for (auto& [k, v] : parseLanguageTable(std::string(std::istreambuf_iterator<char>(in), {})).entries)
        out.insert(v);
    return out;
}

struct LabelProblem {
    std::string where;  // the label's object path
    std::string text;
    std::string problem;
};

inline std::ostream& operator<<(std::ostream& os, const LabelProblem& p) {
    return os << p.where << " \"" << p.text << "\": " << p.problem;
}

class LabelFit {
public:
    explicit LabelFit(Log& log) : fonts_(log) {}

    // Checks the loaded scenes as the engine's screen now shapes them, at full size (one
    // pixel a unit) and at `windowPixelsPerUnit`, the window's own scale. `english` holds the
    // English table's texts; `language` is the game's code of the loaded table.
    std::vector<LabelProblem> check(Engine& engine, const std::set<std::string>& english,
                                    const std::string& language, float windowPixelsPerUnit = 1.0f) {
        problems_.clear();
        english_ = &english;
        language_ = language;
        scales_ = {1.0f};
        if (std::abs(windowPixelsPerUnit - 1.0f) > 1e-3f) scales_.push_back(windowPixelsPerUnit);
        languageTexts_.clear();
        if (GameMultiLang::Fields)
            for (auto& [k, v] : *GameMultiLang::Fields) languageTexts_.insert(v);
        FontFaces::Metrics metrics = fonts_.metrics(engine.textLanguage());
        metrics_ = &metrics;
        canvas_ = engine.screen().rect();
        for (Scene* scene : engine.loadedScenes())
            for (auto& root : scene->roots()) visit(*root, root->name(), canvas_, true);
        metrics_ = nullptr;
        return problems_;
    }

private:
    void visit(SceneObject& o, const std::string& path, const Rect& parentRect, bool isRoot) {
        if (!o.alive() || o.destroyPending()) return;
        // The frame's layout leaves hidden subtrees until they are shown: place them as
        // showing them would.
        if (!o.activeSelf()) UiLayout::layoutTree(o, parentRect, isRoot, canvas_);
        const RectTransform* rect = o.get<RectTransform>();
        for (auto& comp : o.components()) {
            if (!comp->alive() || !comp->enabled()) continue;
            if (auto* t = dynamic_cast<Text*>(comp.get()))
                label(path, *t, rect);
            else if (auto* d = dynamic_cast<Dropdown*>(comp.get()))
                dropdown(path, *d, rect);
            else if (auto* f = dynamic_cast<InputField*>(comp.get()))
                field(path, *f, rect);
        }
        const Rect childRect = rect ? rect->rect() : canvas_;
        for (auto& child : o.children()) visit(*child, path + "/" + child->name(), childRect, false);
    }

    // What the label shows, or will show once its panel opens: a translated label's key in
    // the loaded table, else its own text. Empty when its key has no text.
    std::string shownText(const Text& t) const {
        if (const TextTranslator* tr = t.object().get<TextTranslator>()) {
            if (!GameMultiLang::Fields || !GameMultiLang::Fields->contains(tr->key)) return {};
            return fillPlaceholders(GameMultiLang::Fields->at(tr->key), tr->args);
        }
        return t.text();
    }

    void label(const std::string& path, const Text& t, const RectTransform* rect) {
        const TextTranslator* tr = t.object().get<TextTranslator>();
        const std::string text = shownText(t);
        if (tr && (!GameMultiLang::Fields || !GameMultiLang::Fields->contains(tr->key))) {
            problems_.push_back({path, tr->key, "no text for this key in \"" + language_ + "\""});
            return;
        }
        if (!tr && language_ != "en" && english_->contains(text) && !languageTexts_.contains(text))
            problems_.push_back({path, text, "shows English: it has no translator"});
        if (text.empty()) return;
        const Rect box = labelRect(t, rect);
        TextBlock block = labelBlock(t, labelRuns(t, text), rect != nullptr);
        block.companions = labelCompanions(t, [this](const Text& other) { return shownText(other); });
        fit(path, text, block, box.w, box.h);
    }

    void dropdown(const std::string& path, const Dropdown& d, const RectTransform* rect) {
        if (!rect) return;
        const float w = rect->rect().w;
        const float pad = std::min(24.0f, w * 0.1f);
        for (const std::string& option : d.options) {
            TextBlock block{d.styled ? parseStyledText(option, d.textColor, d.fontSize, false)
                                     : std::vector<StyledRun>{{option, d.textColor, d.fontSize, false}},
                            HorizontalAlign::Left, VerticalAlign::Middle, TextFlow::Lines,
                            kDefaultMinFontScale};
            fit(path, option, block, std::max(0.0f, w - 2 * pad), d.itemHeight);
        }
    }

    void field(const std::string& path, const InputField& f, const RectTransform* rect) {
        if (!rect || f.placeholder.empty()) return;
        TextBlock block{{{f.placeholder, f.placeholderColor, f.fontSize, false}},
                        f.horizontalAlign,
                        VerticalAlign::Middle,
                        TextFlow::OneLine,
                        1.0f};
        fit(path, f.placeholder, block, std::max(0.0f, rect->rect().w - 2 * f.padding), rect->rect().h);
    }

    void fit(const std::string& path, const std::string& text, const TextBlock& block, float w, float h) {
        for (float scale : scales_) {
            const TextLayout l = layoutText(block, w * scale, h * scale, scale, *metrics_);
            if (!l.missing.empty()) {
                std::ostringstream s;
                s << "no face has";
                for (char32_t cp : l.missing)
                    s << " U+" << std::hex << std::uppercase << static_cast<uint32_t>(cp);
                problems_.push_back({path, text, s.str()});
                return;
            }
            if (!l.fits) {
                std::ostringstream s;
                s << "does not fit at " << scale << " pixels a unit: " << l.width << " x " << l.height
                  << " pixels in " << w * scale << " x " << h * scale
                  << (l.brokenWords ? ", words broken" : "");
                problems_.push_back({path, text, s.str()});
                return;
            }
            if (const std::string why = tooSmallWhenWrapped(block, l, h); !why.empty()) {
                problems_.push_back({path, text, why});
                return;
            }
        }
    }

    // A box made for one line (under two lines high at the label's size) that the fit wraps
    // into more lines than the text was written in gets them only by shrinking: tiny type
    // (the chip's country name in two lines). Below the smallest style, or below the label's
    // own size if it was made smaller, the label must rather get room. A box made for a few
    // lines may wrap as it needs.
    static std::string tooSmallWhenWrapped(const TextBlock& block, const TextLayout& l, float boxH) {
        size_t written = 1;
        float size = 0.0f;
        for (const StyledRun& r : block.runs) {
            written += static_cast<size_t>(std::count(r.text.begin(), r.text.end(), '\n'));
            size = std::max(size, r.size);
        }
        if (l.lines.size() <= written || boxH >= 2.0f * kLineHeight * size) return {};
        const float drawn = size * l.scale, least = std::min(size, kSmallestWrappedType);
        if (drawn >= least - 0.01f) return {};
        std::ostringstream s;
        s << "wraps into " << l.lines.size() << " lines of " << drawn
          << " units in a box made for one, under " << least;
        return s.str();
    }

    static constexpr float kLineHeight = 1.4f;  // a line's height, in font sizes
    static constexpr float kSmallestWrappedType = theme::kSmall;

    FontFaces fonts_;
    FontFaces::Metrics* metrics_ = nullptr;
    std::vector<float> scales_{1.0f};
    Rect canvas_;
    const std::set<std::string>* english_ = nullptr;
    std::set<std::string> languageTexts_;
    std::string language_;
    std::vector<LabelProblem> problems_;
};

}  // namespace spin::test
