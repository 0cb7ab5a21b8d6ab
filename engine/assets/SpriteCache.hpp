#pragma once
// Sprites as drawn, kept on disk between runs. Drawing the vector sources at the window's
// scale costs more than all the rest of a start, and a player starts the game again and again
// at the same window size; reading a drawn sprite back costs a file read.
//
// An entry is found by its source file (path, length, modification time) and pixel size, so
// a changed source or another scale is drawn afresh. An entry that is damaged, cut short or
// written for another source reads as absent. Entries are written to a temporary file and
// renamed into place, so that two copies of the game can share the folder; the least recently
// used ones go once the folder holds more than its limit (checked once a run, at the first
// write).
#include <cstdint>
#include <memory>
#include <string>

namespace spin {

struct SpriteBitmap;

class SpriteCache {
public:
    static constexpr uintmax_t kMaxBytes = 64u << 20;

    // `folder` empty: nothing is kept. The folder is made when first written.
    explicit SpriteCache(std::string folder = {}, uintmax_t maxBytes = kMaxBytes)
        : folder_(std::move(folder)), maxBytes_(maxBytes) {}

    // The drawn sprite of `source` at w x h pixels, or nullptr.
    std::unique_ptr<SpriteBitmap> load(const std::string& source, int w, int h) const;
    // Keeps `bitmap`, drawn from `source`. Failures are silent: it is only a cache.
    void save(const std::string& source, const SpriteBitmap& bitmap);

    // $XDG_CACHE_HOME/spinshot/sprites, else ~/.cache/spinshot/sprites; empty without either.
    static std::string defaultFolder();

private:
    std::string entryFile(const std::string& source, int w, int h, struct SourceStamp& stamp) const;
    void prune();

    std::string folder_;
    uintmax_t maxBytes_;
    bool pruned_ = false;
};

}  // namespace spin
