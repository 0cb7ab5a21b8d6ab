#include "engine/assets/PixelPacking.hpp"

#include <zstd.h>

#include <memory>

namespace spin {

namespace {
// Past this the bake takes seconds longer for a few per cent less.
constexpr int kLevel = 6;
}  // namespace

std::vector<char> packPixels(const void* data, size_t bytes) {
    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!cctx) return {};
    // With a checksum, a damaged file is refused as it is unpacked, not shown as noise.
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, kLevel);
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 1);
    std::vector<char> out(ZSTD_compressBound(bytes));
    const size_t n = ZSTD_compress2(cctx.get(), out.data(), out.size(), data, bytes);
    if (ZSTD_isError(n)) return {};
    out.resize(n);
    return out;
}

bool unpackPixels(const void* packed, size_t packedBytes, void* out, size_t bytes) {
    if (ZSTD_getFrameContentSize(packed, packedBytes) != bytes) return false;
    const size_t n = ZSTD_decompress(out, bytes, packed, packedBytes);
    return !ZSTD_isError(n) && n == bytes;
}

}  // namespace spin
