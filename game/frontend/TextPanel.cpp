#include "game/frontend/TextPanel.hpp"

#include <cmath>
#include <optional>

#include "game/localisation/GameMultiLang.hpp"
#include "game/localisation/Translate.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/ScrollView.hpp"
#include "platform/ui/StyledText.hpp"

namespace spin {

namespace {

// Lines of the text, without their line ends.
template <class Fn>
void forEachLine(std::string_view text, Fn fn) {
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        fn(line);
        if (end == text.size()) break;
        pos = end + 1;
    }
}

bool isHeading(std::string_view line) { return line.starts_with("# "); }

// A rough reckoning of a line in font sizes: wide (Han, kana, Hangul, full-width) characters
// take a whole size, combining marks nothing, the rest a little over half. Thai is set a tenth
// larger, and its lines stand taller, to make room for the marks stacked above and below.
struct Reckoning {
    float advance = 0.0f;
    bool thai = false;
};

Reckoning reckon(std::string_view line) {
    Reckoning r;
    for (size_t i = 0; i < line.size();) {
        const auto c = static_cast<unsigned char>(line[i]);
        const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        char32_t cp = len == 1 ? c : c & (0x7F >> len);
        for (int k = 1; k < len && i + k < line.size(); ++k) cp = (cp << 6) | (line[i + k] & 0x3F);
        i += static_cast<size_t>(len);
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFF00 && cp <= 0xFF60);
        const bool mark = (cp >= 0x0300 && cp <= 0x036F) ||
                          (cp >= 0x0E31 && cp <= 0x0E3A && cp != 0x0E32 && cp != 0x0E33) ||
                          (cp >= 0x0E47 && cp <= 0x0E4E);
        const bool thai = cp >= 0x0E00 && cp <= 0x0E7F;
        r.thai = r.thai || thai;
        r.advance += wide ? 1.0f : mark ? 0.0f : thai ? 0.62f : 0.56f;
    }
    return r;
}

// Line to line, in font sizes (the Han and kana face's lines are the tallest but Thai's).
// Too much leaves room at the end; too little cuts the text off.
constexpr float kLineSpacing = 1.6f;
constexpr float kThaiLineSpacing = 1.85f;
constexpr float kGapLines = 0.6f;

}  // namespace

std::string TextPanel::markup(std::string_view text, float fontSize, float headingScale) {
    std::string out;
    const std::string size = std::to_string(std::lround(fontSize * headingScale));
    forEachLine(text, [&](std::string_view line) {
        if (!out.empty()) out += '\n';
        if (isHeading(line))
            out += "<b><size=" + size + ">" + std::string(line.substr(2)) + "</size></b>";
        else
            out += line;
    });
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

float TextPanel::reckonHeight(std::string_view text, float width, float fontSize, float headingScale) {
    float height = 0.0f;
    forEachLine(text, [&](std::string_view line) {
        if (line.empty()) {
            height += fontSize * kGapLines;
            return;
        }
        const bool heading = isHeading(line);
        const float size = heading ? fontSize * headingScale : fontSize;
        const Reckoning r = reckon(heading ? line.substr(2) : line);
        // Words do not fill a line to its end: count on a tenth of it going spare.
        const float lines = std::max(1.0f, std::ceil(r.advance * size / (width * 0.9f)));
        height += lines * size * (r.thai ? kThaiLineSpacing : kLineSpacing);
    });
    return height + fontSize;
}

void TextPanel::show(std::string_view titleKey, std::string_view asset) {
    Assets& assets = runtime().assets();
    const std::string& language = GameMultiLang::loadedLanguage();
    std::optional<std::string> text;
    std::string path(asset);
    if (!language.empty() && language != "en") {
        path = std::string(asset) + "_" + language;
        text = assets.readText(path);
    }
    if (!text) {
        path = std::string(asset);
        text = assets.readText(path);
    }
    if (!text) {
        runtime().log().error("text panel: \"" + std::string(asset) + "\" is missing");
        text = std::string();
    }
    shownAsset_ = path;
    if (Text* t = title.get()) translate(*t, titleKey);
    if (StyledText* b = body.get()) {
        b->setText(markup(*text, b->fontSize, headingScale));
        if (auto* rect = b->object().get<RectTransform>())
            rect->sizeDelta.y = reckonHeight(*text, bodyWidth, b->fontSize, headingScale);
    }
    object().setActive(true);
    if (ScrollView* s = scroll.get()) s->setVerticalNormalizedPosition(1.0f);
}

void TextPanel::hide() { object().setActive(false); }

}  // namespace spin
