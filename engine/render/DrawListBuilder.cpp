/*
 * Turns the loaded scenes into one frame's drawing commands, in paint order. The nodes are walked
 * twice: the first walk works out the tint each button gives its image, the second emits commands
 * and looks those tints up. Open drop-downs are only noted during the second walk and get their
 * lists appended after it, so that they paint over everything else. Nearly all output goes through
 * one helper that stamps the node's matrix, group alpha and clip on a new command.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Engine.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/ui/UiSystem.hpp"
#include "engine/ui/UiWalk.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/SceneObject.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Dropdown.hpp"
#include "platform/ui/InputField.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

namespace {

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Disabled outranks pressed: a button still held down when its group stops allowing input shows
// the disabled tint.
Color buttonTint(const Button& b, bool groupsAllow) {
    if (!b.interactable || !groupsAllow) return b.disabledTint;
    return b.pressed() ? b.pressedTint : b.normalTint;
}

// Fits a sprite of size w x h inside r without changing its shape, centred.
Rect fitted(const Rect& r, float w, float h) {
    // An empty sprite or rectangle has no shape to keep, and a zero size would divide by zero
    // below.
    if (w <= 0 || h <= 0 || r.w <= 0 || r.h <= 0) return r;
    // The tighter side decides: a 200 x 100 sprite in a 100 x 100 rectangle gets min(0.5, 1) =
    // 0.5, so it is drawn 100 x 50 with 25 left free above and below.
    const float s = std::min(r.w / w, r.h / h);
    const float fw = w * s, fh = h * s;
    return {r.x + (r.w - fw) * 0.5f, r.y + (r.h - fh) * 0.5f, fw, fh};
}

class Builder {
public:
    Builder(Engine& engine, DrawList& out) : engine_(engine), assets_(engine.assetStore()), out_(out) {}

    void run() {
        // Empties only the commands and texts. The fields set next are overwritten on each build,
        // while the background stays as the caller left it.
        out_.clear();
        out_.language = engine_.textLanguage();
        out_.frame = engine_.time().frameCount();
        out_.canvas = engine_.screen().size;
        // A button's target may be drawn before the button (on a parent or an earlier
        // sibling, or added to the object before it), so every tint is known before anything
        // is emitted.
        walkUi(engine_.loadedScenes(), [this](const UiNode& n) {
            collectTints(n);
            return true;
        });
        walkUi(engine_.loadedScenes(), [this](const UiNode& n) {
            visit(n);
            return true;
        });
        for (auto& [dropdown, node] : openLists_) list(*dropdown, node);
    }

private:
    // Appends at once, so callers must decide to draw before calling it. The reference points into
    // the vector and is good only until the next command is appended.
    DrawCommand& base(const UiNode& n, const Rect& rect, Color color) {
        DrawCommand& c = out_.commands.emplace_back();
        c.transform = n.world;
        c.rect = rect;
        c.color = color.withAlpha(color.a * n.alpha);
        c.clipped = n.clipped;
        c.clip = n.clip;
        return c;
    }

    void text(const UiNode& n, const Rect& rect, std::vector<StyledRun> runs, HorizontalAlign h,
              VerticalAlign v, TextFlow flow, float minScale) {
        text(n, rect, {std::move(runs), h, v, flow, minScale});
    }
    // Text takes its colours from the runs, not from the command, so the group alpha has to be
    // multiplied into each run here.
    void text(const UiNode& n, const Rect& rect, DrawText block) {
        if (block.runs.empty()) return;
        for (StyledRun& r : block.runs) r.color.a *= n.alpha;
        DrawCommand& c = base(n, rect, Color{});
        c.kind = DrawCommand::Kind::Text;
        // Taken before the push, the size is the index the block is about to get.
        c.text = static_cast<int>(out_.texts.size());
        out_.texts.push_back(std::move(block));
    }

    // A button tints its explicit target or, without one, the Image on its own object. Where two
    // buttons share an image, the one walked last wins.
    void collectTints(const UiNode& n) {
        SceneObject& o = *n.object;
        for (auto& comp : o.components())
            if (auto* b = componentAs<Button>(comp.get()); b && b->alive() && b->enabled()) {
                if (Image* target = b->target.get())
                    tints_[target] = buttonTint(*b, n.interactable);
                else if (Image* own = o.get<Image>())
                    tints_[own] = buttonTint(*b, n.interactable);
            }
    }

    void visit(const UiNode& n) {
        SceneObject& o = *n.object;
        for (auto& comp : o.components()) {
            Component* c = comp.get();
            if (!c->alive() || !c->enabled()) continue;
            // The exact classes first: only what is none of them pays for the run-time cast.
            if (auto* img = componentAs<Image>(c)) {
                image(n, *img);
            } else if (auto* styled = componentAs<StyledText>(c)) {
                if (!n.rect && styled->text().empty()) continue;
                text(n, labelRect(*styled, n.rect),
                     grouped(*styled, labelBlock(*styled, styled->runs(), n.rect)));
            } else if (auto* f = componentAs<InputField>(c)) {
                field(n, *f);
            } else if (auto* d = componentAs<Dropdown>(c)) {
                dropdown(n, *d);
            } else if (auto* e = componentAs<ParticleEmitter>(c)) {
                appendParticles(*e, n, out_);
            } else if (auto* t = componentAs<Text>(c)) {
                // StyledText also passes as a Text (see grouped()), so this branch must stay
                // behind its own; taken first, it would build the runs from text() instead of
                // using runs().
                if (t->text().empty()) continue;
                text(n, labelRect(*t, n.rect), grouped(*t, labelBlock(*t, labelRuns(*t, t->text()), n.rect)));
            }
        }
    }

    static TextBlock grouped(const Text& label, TextBlock block) {
        if (label.fitGroup) block.companions = labelCompanions(label, [](const Text& t) { return t.text(); });
        return block;
    }

    void image(const UiNode& n, const Image& img) {
        const SpriteInfo* info = img.sprite ? assets_.spriteInfo(img.sprite) : nullptr;
        Rect rect;
        // The layout rectangle wins. Without one the sprite's own size is centred on the node: 64
        // x 32 gives {-32, -16, 64, 32}.
        if (n.rect)
            rect = n.rect->rect();
        else if (info)
            rect = {-info->width * 0.5f, -info->height * 0.5f, float(info->width), float(info->height)};
        else
            return;  // a stage part without a sprite has no size to draw
        if (img.preserveAspect && info) rect = fitted(rect, float(info->width), float(info->height));
        Color color = img.color;
        if (auto it = tints_.find(&img); it != tints_.end()) color = times(color, it->second);
        // Tested after tinting, since a tint's alpha can hide the image too, and before base(),
        // which would already have appended the command.
        if (color.a * n.alpha <= 0.0f) return;
        if (img.fillMethod != FillMethod::None && img.fillAmount <= 0.0f) return;
        DrawCommand& c = base(n, rect, color);
        c.sprite = info ? img.sprite : Sprite{};
        c.fill = img.fillMethod;
        c.fillAmount = std::clamp(img.fillAmount, 0.0f, 1.0f);
        c.fillOrigin = img.fillOrigin;
        c.fillClockwise = img.fillClockwise;
        // Slicing is for plain stretched images only; a fill or a kept aspect turns it off. One
        // non-zero border is enough to need it.
        if (info && c.fill == FillMethod::None && !img.preserveAspect &&
            (info->border[0] > 0 || info->border[1] > 0 || info->border[2] > 0 || info->border[3] > 0)) {
            c.nineSlice = true;
            std::copy(std::begin(info->border), std::end(info->border), c.border);
        }
    }

    void field(const UiNode& n, const InputField& f) {
        if (!n.rect) return;
        const Rect r = n.rect->rect();
        const Rect inner{r.x + f.padding, r.y, std::max(0.0f, r.w - 2 * f.padding), r.h};
        std::string shown;
        Color color = f.textColor;
        // A focused empty field shows no placeholder, only its caret.
        if (f.text().empty() && !f.focused()) {
            shown = f.placeholder;
            color = f.placeholderColor;
        } else {
            shown = f.text();
            // A caret that blinks on real time, so that it also blinks while paused.
            if (f.focused() && std::fmod(engine_.time().unscaledTime(), 1.0) < 0.5) {
                // append() throws when its start lies past the end, hence the clamp. With the
                // caret at 1, "abc" becomes "a|bc".
                const size_t at = std::min(f.caret(), shown.size());
                std::string withCaret = shown.substr(0, at);
                withCaret += '|';
                withCaret.append(shown, at, std::string::npos);
                shown = std::move(withCaret);
            }
        }
        // Also the way out for a focused empty field during the half second its caret is hidden.
        if (shown.empty()) return;
        UiNode clippedNode = n;
        const Rect bounds = boundsOf(n.world, r);
        // The clip is the whole field, not the padded inner part, and never reaches outside a
        // viewport the field already sits in.
        clippedNode.clip = n.clipped ? intersect(n.clip, bounds) : bounds;
        clippedNode.clipped = true;
        // What is typed stays one line at its size; the field's clip cuts what does not fit.
        text(clippedNode, inner, {{shown, color, f.fontSize, false}}, f.horizontalAlign,
             VerticalAlign::Middle, TextFlow::OneLine, 1.0f);
    }

    std::vector<StyledRun> optionRuns(const Dropdown& d, const std::string& label, Color color) {
        if (d.styled) return parseStyledText(label, color, d.fontSize, false);
        return {{label, color, d.fontSize, false}};
    }

    void dropdown(const UiNode& n, Dropdown& d) {
        // Noted before the test below, so a drop-down with its own label or no rectangle still
        // gets its list.
        if (d.isOpen()) openLists_.emplace_back(&d, n);
        if (d.label || !n.rect) return;
        const Rect r = n.rect->rect();
        // A tenth of the width, at most 24: 150 wide gives 15, 400 wide gives 24.
        const float pad = std::min(24.0f, r.w * 0.1f);
        text(n, {r.x + pad, r.y, std::max(0.0f, r.w - 2 * pad), r.h},
             optionRuns(d, d.captionText(), d.textColor), HorizontalAlign::Left, VerticalAlign::Middle,
             TextFlow::Lines, kDefaultMinFontScale);
    }

    void list(const Dropdown& d, UiNode n) {
        const DropdownListGeometry g = dropdownListGeometry(d, engine_.screen().rect().y);
        // Only the matrix and clip are replaced; the node's group alpha still fades the list.
        n.world = g.world;
        n.clipped = false;  // the list is drawn above everything, outside any viewport
        base(n, g.list, d.listColor);
        const float pad = std::min(24.0f, g.list.w * 0.1f);
        for (int i = 0; i < g.count; ++i) {
            const Rect item = g.item(i);
            // Emitted between the list's background and the item's text, so the highlight lies
            // behind the words.
            if (i == d.value()) base(n, item, d.selectedColor);
            text(n, {item.x + pad, item.y, std::max(0.0f, item.w - 2 * pad), item.h},
                 optionRuns(d, d.options[static_cast<size_t>(i)], d.textColor), HorizontalAlign::Left,
                 VerticalAlign::Middle, TextFlow::Lines, kDefaultMinFontScale);
        }
    }

    Engine& engine_;
    AssetStore& assets_;
    DrawList& out_;
    // Keyed by address, so good only while the scenes stay unchanged, within one build.
    std::unordered_map<const Image*, Color> tints_;
    std::vector<std::pair<const Dropdown*, UiNode>> openLists_;
};

}  // namespace

// A new Builder each time, so no tint or open list carries over from the frame before.
void buildDrawList(Engine& engine, DrawList& out) { Builder(engine, out).run(); }

}  // namespace spin
