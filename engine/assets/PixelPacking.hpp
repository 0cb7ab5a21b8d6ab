#pragma once
// Sprite pixels packed small for the sprite cache baked into the package: drawn art is mostly
// flat colour and gradients, which pack forty to one and unpack faster than they are read.
#include <cstddef>
#include <vector>

namespace spin {

// `bytes` at `data` packed; empty when they could not be.
std::vector<char> packPixels(const void* data, size_t bytes);
// Unpacks into exactly `bytes` at `out`; false when the packed bytes are damaged, hold another
// amount, or this build cannot unpack.
bool unpackPixels(const void* packed, size_t packedBytes, void* out, size_t bytes);

}  // namespace spin
