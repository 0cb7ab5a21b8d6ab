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
// write). Entries are written by a thread of the cache's own, so a start that draws its
// sprites is not held up by the disk; the cache finishes its writes when it goes.
//
// The same entries, their pixels packed, make the baked cache that ships with the assets:
// the sprites a start meets, drawn by the game at build time (tools/bake), read before any is
// drawn.
#include <cstdint>
#include <memory>
#include <string>

namespace spin {

struct SpriteBitmap;

class SpriteCache {
public:
    static constexpr uintmax_t kMaxBytes = 64u << 20;

    // `folder` empty: nothing is kept. The folder is made when first written.
    explicit SpriteCache(std::string folder = {}, uintmax_t maxBytes = kMaxBytes);
    ~SpriteCache();
    SpriteCache(SpriteCache&&) noexcept;
    SpriteCache& operator=(SpriteCache&&) noexcept;

    // The drawn sprite of `source` at w x h pixels, or nullptr.
    std::unique_ptr<SpriteBitmap> load(const std::string& source, int w, int h) const;
    // Keeps a copy of `bitmap`, drawn from `source`, written soon after. Failures are silent:
    // it is only a cache.
    void save(const std::string& source, const SpriteBitmap& bitmap);
    // Waits until what was saved so far is written.
    void flush();

    // The read-only cache drawn at build time and installed with the assets, in `folder`: it
    // names each source by its path within `assets` and knows it by its contents, not its
    // file's date, so its entries hold wherever the assets are installed. A source outside
    // `assets` (an overlay's) is not in it. The game only reads it; the tool that bakes it
    // saves into it, and its saves are written at once, on the caller's thread.
    static SpriteCache baked(std::string folder, std::string assets);

    // $XDG_CACHE_HOME/spinshot/sprites, else ~/.cache/spinshot/sprites; empty without either.
    static std::string defaultFolder();

private:
    struct Writer;
    bool bake(const std::string& source, const SpriteBitmap& bitmap);
    std::string entryFile(const std::string& source, int w, int h, struct SourceStamp& stamp) const;

    std::string folder_;
    std::string assets_;              // a baked cache's asset folder; empty for the player's
    std::unique_ptr<Writer> writer_;  // made at the first save
    uintmax_t maxBytes_;
};

}  // namespace spin
