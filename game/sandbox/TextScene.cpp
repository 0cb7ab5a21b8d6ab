/*
 * Draws a grid for comparing how labels fit their text: three columns, one for each setting of
 * wrapping and shrinking, and six rows, one for each sample. Every cell is a panel with a label of
 * the same place and size, so text that leaves its box shows at once. Everything is set up in one
 * pass, with no input or later steps.
 */
#include "game/sandbox/TextScene.hpp"

#include "platform/SceneObject.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/RectTransform.hpp"
#include "platform/ui/Text.hpp"

namespace spin {

namespace {

struct Way {
    const char* caption;
    bool wrap;
    bool shrink;
};
constexpr Way kWays[] = {
    {"wraps to fit", true, true}, {"keeps its lines", false, true}, {"keeps its size", true, false}};

// Each with the line break its author would choose, which only the middle column keeps.
constexpr const char* kSamples[] = {
    "Collect every point\nbefore the balls run out", "在球用完之前\n收集所有的点",
    "Thu thập mọi điểm\ntrước khi hết bóng",         "เก็บทุกแต้ม\nก่อนที่ลูกบอลจะหมด",
    "Kumpulkan semua poin\nsebelum bola habis",      "ボールがなくなる前に\nすべてのポイントを集めよう",
};

// The sample as one line, for the columns that break it themselves.
std::string unbroken(std::string_view sample, bool spaced) {
    std::string s(sample);
    const size_t at = s.find('\n');
    // Only the first line break is replaced, and each sample has just one. The English sample
    // joins as "point before"; a text without a break comes back unchanged.
    if (at != std::string::npos) s.replace(at, 1, spaced ? " " : "");
    return s;
}

constexpr Vec2 kBox{300.0f, 120.0f};

Text* label(Runtime& rt, SceneObject* parent, const std::string& name, Vec2 at, Vec2 size, float fontSize) {
    SceneObject* o = rt.create(name, parent);
    o->add<RectTransform>()->setFixed({0.5f, 1.0f}, at, size);
    Text* t = o->add<Text>();
    t->fontSize = fontSize;
    t->color = {1, 1, 1, 1};
    return t;
}

}  // namespace

void buildTextScene(Scene&, Runtime& rt) {
    SceneObject* canvas = rt.create("Canvas");
    canvas->add<RectTransform>()->stretchToParent();
    SceneObject* background = rt.create("Background", canvas);
    background->add<RectTransform>()->stretchToParent();
    background->add<Image>()->sprite = rt.assets().sprite("Background3");

    for (int col = 0; col < 3; ++col) {
        // The columns stand at -340, 0 and 340, which leaves 40 between boxes 300 wide.
        const float x = (static_cast<float>(col) - 1.0f) * 340.0f;
        label(rt, canvas, std::string("Way") + std::to_string(col), {x, -120}, {kBox.x, 60}, 36)
            ->setText(kWays[col].caption);
        // The row number picks the sample, and `spaced` below names rows by number too, so a
        // change in the order of kSamples must be carried over there.
        for (int row = 0; row < 6; ++row) {
            // Rows run from -230 down to -1430. Boxes 120 high leave as much free space between
            // them, where text that overflows can be seen.
            const Vec2 at{x, -230.0f - 240.0f * static_cast<float>(row)};
            // The box the label must keep to, drawn behind it.
            SceneObject* box = rt.create("Box" + std::to_string(row) + std::to_string(col), canvas);
            box->add<RectTransform>()->setFixed({0.5f, 1.0f}, at, kBox);
            box->add<Image>()->sprite = rt.assets().sprite("Panel");
            Text* t = label(rt, canvas, "Sample" + std::to_string(row) + std::to_string(col), at, kBox, 44);
            t->wrap = kWays[col].wrap;
            t->shrinkToFit = kWays[col].shrink;
            // Han, kana and Thai write no space where the line broke.
            const bool spaced = row == 0 || row == 2 || row == 4;
            t->setText(kWays[col].wrap ? unbroken(kSamples[row], spaced) : std::string(kSamples[row]));
        }
    }
}

}  // namespace spin
