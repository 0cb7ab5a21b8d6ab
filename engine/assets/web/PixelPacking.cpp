// The browser reads no sprite cache (its sprites come drawn at build time, as PNG), so it
// packs and unpacks nothing and needs no compression library for it.
#include "engine/assets/PixelPacking.hpp"

namespace spin {

std::vector<char> packPixels(const void*, size_t) { return {}; }
bool unpackPixels(const void*, size_t, void*, size_t) { return false; }

}  // namespace spin
