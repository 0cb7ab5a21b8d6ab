// Behaviour of the widgets that does not need the rest of the UI system: value changes,
// text editing, markup. Pointer routing lives in UiSystem.cpp.
#include <algorithm>
#include <cstdlib>

#include "platform/Runtime.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/StyledText.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/Toggle.hpp"

namespace spin {

namespace {

// Callbacks may add or remove listeners of the widget they belong to, so they run from a copy.
template <class Fn, class... Args>
void callAll(const std::vector<Fn>& list, Args&&... args) {
    auto copy = list;
    // Arguments go to each listener as lvalues, not forwarded, so the first cannot move a value
    // away from the next. Empty entries are skipped.
    for (auto& fn : copy)
        if (fn) fn(args...);
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx: "é" is C3 A9, and A9 & C0
// gives 80.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

size_t codePointCount(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

// The longest prefix of `s` with at most `limit` code points.
std::string_view cutToCodePoints(std::string_view s, size_t limit) {
    // The cut falls on the lead byte of the first code point over the limit, so no character is
    // split: "aéb" with limit 2 keeps three bytes, "aé".
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(s[i]))) {
            if (n == limit) return s.substr(0, i);
            ++n;
        }
    }
    return s;
}

}  // namespace

// ---- RectTransform ---------------------------------------------------------------------

// offsetMin = anchoredPosition - sizeDelta * pivot; offsetMax = anchoredPosition +
// sizeDelta * (1 - pivot). Setting one corner keeps the other fixed.
Vec2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1.0f - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1.0f - pivot.y)};
}

void RectTransform::setOffsetMin(Vec2 offset) {
    // Read before sizeDelta changes, since offsetMax() is computed from it. With pivot 0.5,
    // position 0 and size 100, a new minimum of -30 gives size 80 and position 10, and the maximum
    // stays at 50.
    const Vec2 max = offsetMax();
    sizeDelta = max - offset;
    anchoredPosition = {offset.x + sizeDelta.x * pivot.x, offset.y + sizeDelta.y * pivot.y};
}

void RectTransform::setOffsetMax(Vec2 offset) {
    const Vec2 min = offsetMin();
    sizeDelta = offset - min;
    anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

// With zero size delta and position both offsets are zero whatever the pivot, so the pivot is left
// alone.
void RectTransform::stretchToParent() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::setFixed(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

// ---- Button ------------------------------------------------------------------------------

void Button::click() {
    // The dispatcher may replace itself (a scene change), so call a copy.
    if (!command.empty()) {
        if (Scene::Dispatcher d = object().scene().dispatcher()) d(command);
    }
    // Listeners run after the command, and also when there is no command.
    callAll(onClick);
}

// ---- Toggle ------------------------------------------------------------------------------

void Toggle::setIsOn(bool on) {
    // Setting the present value stops here, so a listener that sets the same value again does not
    // start another round.
    if (on == isOn_) return;
    setIsOnWithoutNotify(on);
    callAll(onValueChanged, on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showGraphic();
}

void Toggle::showGraphic() {
    // The graphic is optional, and it is switched only when its state differs from the toggle's.
    if (SceneObject* g = graphic.get(); g && g->activeSelf() != isOn_) g->setActive(isOn_);
}

// ---- Dropdown ----------------------------------------------------------------------------

void Dropdown::setValue(int index) {
    const int before = value_;
    setValueWithoutNotify(index);
    // Compared after clamping: with three options and value 2, setValue(9) lands on 2 again and
    // nobody is told.
    if (value_ != before) callAll(onValueChanged, value_);
}

void Dropdown::setValueWithoutNotify(int index) {
    const int last = static_cast<int>(options.size()) - 1;
    // With no options `last` is -1; the max keeps the upper bound at 0, because std::clamp needs
    // its bounds in order.
    value_ = std::clamp(index, 0, std::max(last, 0));
    // The label is rewritten even if the index stays the same, so a call also refreshes the
    // caption after the option texts change.
    if (Text* t = label.get()) t->setText(captionText());
}

std::string Dropdown::captionText() const {
    // Value 0 is also what an empty list leaves behind, so the index is checked before use.
    if (value_ < 0 || value_ >= static_cast<int>(options.size())) return {};
    return options[static_cast<size_t>(value_)];
}

// ---- InputField --------------------------------------------------------------------------

void InputField::setTextWithoutNotify(std::string_view text) {
    // A limit of zero or less means no limit.
    text_ =
        std::string(characterLimit > 0 ? cutToCodePoints(text, static_cast<size_t>(characterLimit)) : text);
    // The caret is a byte offset into the UTF-8 text, not a count of characters.
    caret_ = text_.size();
}

void InputField::setText(std::string_view text) {
    const std::string before = text_;
    setTextWithoutNotify(text);
    // The stored text is compared, after the limit has cut it, so input that differs only in the
    // part cut off tells nobody.
    if (text_ != before) changed();
}

void InputField::changed() { callAll(onValueChanged, text_); }

void InputField::focus() {
    // Focusing again must not overwrite `before_`, the text that endEdit(true) brings back.
    if (focused_) return;
    focused_ = true;
    before_ = text_;
    caret_ = text_.size();
}

void InputField::endEdit(bool restore) {
    if (!focused_) return;
    // Cleared before any callback, so a listener that calls endEdit again returns at once.
    focused_ = false;
    if (restore && text_ != before_) {
        text_ = before_;
        caret_ = text_.size();
        changed();
    }
    // Sent even when the text did not change, and after the value change of a restore.
    callAll(onEndEdit, text_);
}

void InputField::type(std::string_view typed) {
    // One line only: line breaks and other control characters are not text here.
    std::string clean;
    // The cast keeps bytes from 0x80 up, which are parts of UTF-8 characters and would be negative
    // where char is signed.
    for (char c : typed)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
    if (characterLimit > 0) {
        const size_t have = codePointCount(text_);
        // Text may already exceed the limit if that was lowered; the test keeps the unsigned
        // subtraction from wrapping. With limit 5 and "abcd" there is room for one, so typing
        // "xyz" adds "x".
        const size_t room = have >= static_cast<size_t>(characterLimit) ? 0 : characterLimit - have;
        clean = std::string(cutToCodePoints(clean, room));
    }
    if (clean.empty()) return;
    caret_ = std::min(caret_, text_.size());
    text_.insert(caret_, clean);
    caret_ += clean.size();
    changed();
}

void InputField::erase(bool forward) {
    caret_ = std::min(caret_, text_.size());
    // The range grows from the caret by one whole code point, its lead byte and all continuation
    // bytes, so the text stays valid UTF-8. At either end of the text nothing is erased and no one
    // is told.
    size_t from = caret_, to = caret_;
    if (forward) {
        if (to >= text_.size()) return;
        ++to;
        while (to < text_.size() && isContinuation(static_cast<unsigned char>(text_[to]))) ++to;
    } else {
        if (from == 0) return;
        --from;
        while (from > 0 && isContinuation(static_cast<unsigned char>(text_[from]))) --from;
    }
    text_.erase(from, to - from);
    caret_ = from;
    changed();
}

// Steps over whole code points, forward for a positive count and back for a negative one, and
// stops at the ends of the text.
void InputField::moveCaret(int codePoints) {
    caret_ = std::min(caret_, text_.size());
    for (; codePoints > 0 && caret_ < text_.size(); --codePoints) {
        ++caret_;
        while (caret_ < text_.size() && isContinuation(static_cast<unsigned char>(text_[caret_]))) ++caret_;
    }
    for (; codePoints < 0 && caret_ > 0; ++codePoints) {
        --caret_;
        while (caret_ > 0 && isContinuation(static_cast<unsigned char>(text_[caret_]))) --caret_;
    }
}

// ---- StyledText --------------------------------------------------------------------------

namespace {

// Takes # with six or eight hex digits; `out` is written only on success.
bool parseHexColor(std::string_view s, Color& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    uint32_t v = 0;
    for (char c : s.substr(1)) {
        int d = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (d < 0) return false;
        v = v * 16 + static_cast<uint32_t>(d);
    }
    // Six digits get ff as their last byte, full alpha: #00c7ff becomes 00c7ffff.
    if (s.size() == 7) v = (v << 8) | 0xff;
    out = Color::hex(v);
    return true;
}

}  // namespace

// Walks the text from tag to tag, keeping a stack of styles; each piece between tags takes the
// style on top. Markup it cannot read stays in the output as plain text.
std::vector<StyledRun> parseStyledText(std::string_view text, Color color, float size, bool bold,
                                       std::string* problem) {
    struct Style {
        Color color;
        float size;
        bool bold;
    };
    enum class Tag { Bold, Color, Size };
    // The base style lies at the bottom and each open tag adds one above it. A pop needs an open
    // tag, so back() is always valid.
    std::vector<Style> styles{{color, size, bold}};
    std::vector<Tag> open;
    std::vector<StyledRun> runs;
    auto add = [&](std::string_view piece) {
        if (piece.empty()) return;
        const Style& s = styles.back();
        // Neighbouring pieces of equal style join into one run, so a refused tag does not split
        // the text around it.
        if (!runs.empty() && runs.back().color == s.color && runs.back().size == s.size &&
            runs.back().bold == s.bold)
            runs.back().text += piece;
        else
            runs.push_back({std::string(piece), s.color, s.size, s.bold});
    };
    auto complain = [&](std::string_view what) {
        // Only the first problem is kept, and the caller may pass null to ignore them.
        if (problem && problem->empty()) *problem = std::string(what);
    };

    size_t i = 0;
    while (i < text.size()) {
        const size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            add(text.substr(i));
            break;
        }
        add(text.substr(i, lt - i));
        const size_t gt = text.find('>', lt);
        if (gt == std::string_view::npos) {
            complain("a '<' without '>'");
            add(text.substr(lt));
            break;
        }
        const std::string_view tag = text.substr(lt + 1, gt - lt - 1);
        bool understood = true;
        if (tag == "b") {
            Style s = styles.back();
            s.bold = true;
            styles.push_back(s);
            open.push_back(Tag::Bold);
        } else if (tag.starts_with("color=")) {
            Style s = styles.back();
            std::string_view value = tag.substr(6);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            // On failure the changed copy is dropped and nothing is pushed, so a later </color>
            // does not match this tag.
            if (parseHexColor(value, s.color)) {
                styles.push_back(s);
                open.push_back(Tag::Color);
            } else
                understood = false;
        } else if (tag.starts_with("size=")) {
            Style s = styles.back();
            const std::string value(tag.substr(5));
            char* end = nullptr;
            const float n = std::strtof(value.c_str(), &end);
            // The whole value must be a number, so "20px" is refused; NaN fails both comparisons.
            if (!value.empty() && end && *end == '\0' && n > 0.0f && n < 1000.0f) {
                s.size = n;
                styles.push_back(s);
                open.push_back(Tag::Size);
            } else
                understood = false;
        } else if (tag == "/b" || tag == "/color" || tag == "/size") {
            const Tag want = tag == "/b" ? Tag::Bold : tag == "/color" ? Tag::Color : Tag::Size;
            // Tags must close in reverse order: in <b><color=#ff0000>x</b> the </b> meets an open
            // colour, is shown as text, and bold stays on.
            if (!open.empty() && open.back() == want) {
                open.pop_back();
                styles.pop_back();
            } else
                understood = false;
        } else {
            understood = false;
        }
        if (!understood) {
            complain("the tag <" + std::string(tag) + "> is not understood");
            add(text.substr(lt, gt - lt + 1));
        }
        i = gt + 1;
    }
    // Tags left open simply run to the end, which is what a reader of the markup expects.
    return runs;
}

void StyledText::setText(std::string_view text) {
    if (text == text_) return;
    text_ = std::string(text);
    dirty_ = true;
}

void StyledText::rebuildNow() {
    std::string problem;
    runs_ = parseStyledText(text_, color, fontSize, bold, &problem);
    // The base style lies in plain fields that change without a setter, so the values used are
    // kept for runs() to compare.
    builtColor_ = color;
    builtSize_ = fontSize;
    builtBold_ = bold;
    dirty_ = false;
    // Logged per rebuild, not per call of runs(), so a faulty text does not fill the log each time
    // it is read.
    if (!problem.empty())
        object().runtime().log().warn("styled text on \"" + object().name() + "\": " + problem);
}

// Parses only when the text or base style has changed. The next rebuild replaces the contents
// behind the returned reference.
const std::vector<StyledRun>& StyledText::runs() {
    if (dirty_ || builtColor_ != color || builtSize_ != fontSize || builtBold_ != bold) rebuildNow();
    return runs_;
}

std::string StyledText::plainText() {
    std::string out;
    for (const StyledRun& r : runs()) out += r.text;
    return out;
}

}  // namespace spin
