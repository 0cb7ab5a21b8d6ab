#pragma once
// A picture scaled to another size once, where it would otherwise be filtered anew every
// time it is drawn: the browser's sprites come drawn at their catalogue size and are shown at
// the screen's.
#include "engine/assets/SvgRaster.hpp"

namespace spin {

// `image` stretched to width x height (both at least 1). Shrinking averages every source
// pixel under each new one (a tent as wide as the new pixel), so thin lines fade instead of
// breaking up; enlarging interpolates between the nearest two (bilinear). Premultiplied
// colour stays within its alpha.
ArgbImage resizeArgb(const ArgbImage& image, int width, int height);

}  // namespace spin
