#pragma once
// The scene's background as the painters see it: the list's first image, when it covers the
// whole canvas upright. It is what the letterbox bars extend.
#include <cmath>

#include "engine/render/DrawList.hpp"
#include "platform/ui/RectTransform.hpp"

namespace spin {

inline const DrawCommand* sceneBackdrop(const DrawList& list) {
    for (const DrawCommand& c : list.commands) {
        if (c.kind != DrawCommand::Kind::Image) continue;
        const Affine& m = c.transform;
        if (c.fill != FillMethod::None || c.nineSlice || c.color.a < 0.999f || std::abs(m.b) > 1e-4f ||
            std::abs(m.c) > 1e-4f || m.a <= 0.0f || m.d <= 0.0f)
            return nullptr;
        const Vec2 lo = m.apply({c.rect.x, c.rect.y}),
                   hi = m.apply({c.rect.x + c.rect.w, c.rect.y + c.rect.h});
        const float slack = 1.0f;
        const Vec2 half{list.canvas.x * 0.5f, list.canvas.y * 0.5f};
        const bool covers = lo.x <= -half.x + slack && lo.y <= -half.y + slack && hi.x >= half.x - slack &&
                            hi.y >= half.y - slack;
        const bool clippedAway =
            c.clipped && (c.clip.w < list.canvas.x - slack || c.clip.h < list.canvas.y - slack);
        return covers && !clippedAway ? &c : nullptr;
    }
    return nullptr;
}

}  // namespace spin
