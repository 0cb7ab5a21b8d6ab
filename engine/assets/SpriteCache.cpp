/*
 * Stores drawn sprites as files, each a header, the source's name, the pixels and the clear cells,
 * in that order. entryFile() serves loading, saving and baking alike: it stamps the source and
 * hashes the stamp, the size and the version into a file name, and an empty name means there is no
 * entry to use. Whether assets_ is set decides the rest: without it save() hands a copy to the
 * Writer's thread, with it bake() writes packed pixels on the spot. load() works on the caller's
 * thread and checks an entry against the source as it is now before using its pixels.
 */
#include "engine/assets/SpriteCache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/assets/PixelPacking.hpp"
#include "engine/assets/SpriteBitmap.hpp"

namespace spin {

namespace fs = std::filesystem;

// What an entry was drawn from: the source's name and the source as it was then (its length
// and either its modification time or, in a baked cache, a hash of its contents).
struct SourceStamp {
    // The path as the caller gave it, or in a baked cache the path within the asset folder.
    std::string name;
    uint64_t bytes = 0;
    // Only ever hashed or compared for equality, so a hash that turns negative in the cast does no
    // harm.
    int64_t mark = 0;
};

namespace {

// Bump when the bitmap's layout, SpriteBitmap::analyse() or the way sprites are drawn changes.
constexpr uint32_t kVersion = 3;
// Spelled out by character so that it fills its eight bytes with no terminating zero.
constexpr char kMagic[8] = {'S', 'P', 'I', 'N', 'S', 'P', 'R', '\1'};

// Written and read as raw memory, so any change to the fields or their order changes the file
// format and needs a new kVersion. The two 64-bit fields come after 40 bytes of smaller ones and
// so fall on their natural alignment without padding.
struct Header {
    char magic[8];
    uint32_t version;
    uint32_t width, height;
    uint32_t flags;  // 1: opaque, 2: the same at every angle, 4: sparse
    uint32_t cellsW, cellsH;
    uint32_t pathBytes;
    uint32_t packedBytes;  // the pixels' as packed (baked entries); 0: as they are
    uint64_t sourceBytes;
    int64_t sourceMark;
};

constexpr uint64_t kFnvStart = 0xcbf29ce484222325ull;

// FNV-1a, relying on unsigned overflow to wrap. `h` is the hash so far, so several pieces can be
// chained by passing each result to the next call, as entryFile() does.
uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

bool stampOf(const std::string& source, SourceStamp& stamp) {
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) return false;
    stamp.name = source;
    stamp.bytes = static_cast<uint64_t>(st.st_size);
    // Nanoseconds in one number: 2 s and 5 ns become 2000000005. A source changed twice within a
    // second still gets a new stamp where the file system keeps such fine times.
    stamp.mark = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

// Installed files keep neither their path nor their dates, so a baked entry knows its source
// by its place among the assets and by what it holds.
bool contentStampOf(const std::string& source, const std::string& assets, SourceStamp& stamp) {
    // The slash keeps out a sibling folder whose name merely begins the same: with assets
    // "/a/art", "/a/art2/x.svg" is refused.
    if (!source.starts_with(assets + "/")) return false;
    std::ifstream in(source, std::ios::binary);
    // The whole source is read at every lookup in a baked cache, since its contents are what
    // identify it.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that would not open has failed without reaching its end; it must not be stamped as an
    // empty source.
    if (!in && !in.eof()) return false;
    stamp.name = source.substr(assets.size() + 1);
    stamp.bytes = bytes.size();
    stamp.mark = static_cast<int64_t>(fnv(kFnvStart, bytes.data(), bytes.size()));
    return true;
}

// Returns true only once the entry stands under its final name; a failed write or rename removes
// the temporary file again.
bool writeEntry(const std::string& file, const SourceStamp& stamp, const SpriteBitmap& b, bool pack) {
    const size_t pixelBytes = b.image.pixels.size() * sizeof(uint32_t);
    std::vector<char> packed;
    if (pack && (packed = packPixels(b.image.pixels.data(), pixelBytes)).empty()) return false;
    // An empty `packed` puts 0 in the header, which load() takes as raw pixels. The limit has to
    // agree with load(), which refuses a packed size not below the raw one: for 8 x 8 pixels, 256
    // bytes or more.
    if (packed.size() >= pixelBytes) packed.clear();  // noise: kept as it is
    Header head{};
    std::memcpy(head.magic, kMagic, sizeof kMagic);
    head.version = kVersion;
    head.width = static_cast<uint32_t>(b.image.width);
    head.height = static_cast<uint32_t>(b.image.height);
    head.flags = (b.opaque ? 1u : 0u) | (b.sameAtEveryAngle ? 2u : 0u) | (b.sparse ? 4u : 0u);
    head.cellsW = static_cast<uint32_t>(b.cellsW);
    head.cellsH = static_cast<uint32_t>(b.cellsH);
    head.pathBytes = static_cast<uint32_t>(stamp.name.size());
    head.packedBytes = static_cast<uint32_t>(packed.size());
    head.sourceBytes = stamp.bytes;
    head.sourceMark = stamp.mark;
    std::error_code ec;
    // Beside the final file, so that the rename stays within one file system; the process id keeps
    // two running copies from writing to the same temporary file.
    const std::string temp = file + "." + std::to_string(::getpid()) + ".tmp";
    {
        // The stream lives in a block of its own so that it is closed, its buffer written out,
        // before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&head), sizeof head);
        out.write(stamp.name.data(), static_cast<std::streamsize>(stamp.name.size()));
        if (!packed.empty())
            out.write(packed.data(), static_cast<std::streamsize>(packed.size()));
        else
            out.write(reinterpret_cast<const char*>(b.image.pixels.data()),
                      static_cast<std::streamsize>(pixelBytes));
        out.write(reinterpret_cast<const char*>(b.clearAround.data()),
                  static_cast<std::streamsize>(b.clearAround.size()));
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return false;
        }
    }
    // Replaces an older entry of that name in one step, so a reader opens either the old file or
    // the new one.
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
    return !ec;
}

}  // namespace

std::string SpriteCache::defaultFolder() {
    // A relative path is passed over and HOME tried instead, as the folder would otherwise depend
    // on where the game was started.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/spinshot/sprites";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/spinshot/sprites";
    return {};
}

// Fills `stamp` as well as naming the file, since load() compares it with the entry's header and
// the writers store it. Empty when the cache has no folder or the source cannot be stamped.
std::string SpriteCache::entryFile(const std::string& source, int w, int h, SourceStamp& stamp) const {
    if (folder_.empty()) return {};
    if (assets_.empty() ? !stampOf(source, stamp) : !contentStampOf(source, assets_, stamp)) return {};
    uint64_t key = fnv(kFnvStart, stamp.name.data(), stamp.name.size());
    // All of one 64-bit type, so the hashed bytes include no padding. The version is among them,
    // so raising it gives new names, and the old entries are left to be pruned.
    const int64_t parts[] = {static_cast<int64_t>(stamp.bytes), stamp.mark, w, h, kVersion};
    key = fnv(key, parts, sizeof parts);
    // Needs 24 characters: 16 hex digits, ".bitmap" and the terminating zero.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bitmap", static_cast<unsigned long long>(key));
    return folder_ + "/" + name;
}

std::unique_ptr<SpriteBitmap> SpriteCache::load(const std::string& source, int w, int h) const {
    SourceStamp stamp;
    const std::string file = entryFile(source, w, h, stamp);
    if (file.empty()) return nullptr;
    std::ifstream in(file, std::ios::binary);
    Header head{};
    if (!in.read(reinterpret_cast<char*>(&head), sizeof head)) return nullptr;
    // Rounded up as SpriteBitmap::analyse() does: 20 pixels make (20 + 7) / 8 = 3 cells, the last
    // one partly filled.
    const int cellsW = (w + SpriteBitmap::kCell - 1) / SpriteBitmap::kCell;
    const int cellsH = (h + SpriteBitmap::kCell - 1) / SpriteBitmap::kCell;
    // Checked before anything is allocated, so the sizes used below come from the caller, and the
    // packed size is known to be below the raw one. An empty size never loads: with w or h 0 the
    // last test is 0 >= 0.
    if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 || head.version != kVersion ||
        head.width != static_cast<uint32_t>(w) || head.height != static_cast<uint32_t>(h) ||
        head.cellsW != static_cast<uint32_t>(cellsW) || head.cellsH != static_cast<uint32_t>(cellsH) ||
        head.pathBytes != stamp.name.size() || head.sourceBytes != stamp.bytes ||
        head.sourceMark != stamp.mark ||
        head.packedBytes >= static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * sizeof(uint32_t))
        return nullptr;
    // The file name is only a hash, so the stored name is compared too, in case two sources share
    // one.
    std::string path(stamp.name.size(), '\0');
    if (!in.read(path.data(), static_cast<std::streamsize>(path.size())) || path != stamp.name)
        return nullptr;
    auto b = std::make_unique<SpriteBitmap>();
    b->image.width = w;
    b->image.height = h;
    b->image.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    b->cellsW = cellsW;
    b->cellsH = cellsH;
    b->clearAround.resize(static_cast<size_t>(cellsW) * static_cast<size_t>(cellsH));
    const size_t pixelBytes = b->image.pixels.size() * sizeof(uint32_t);
    std::vector<char> packed(head.packedBytes);
    const bool pixelsRead =
        head.packedBytes == 0
            ? static_cast<bool>(in.read(reinterpret_cast<char*>(b->image.pixels.data()),
                                        static_cast<std::streamsize>(pixelBytes)))
            : static_cast<bool>(in.read(packed.data(), static_cast<std::streamsize>(packed.size()))) &&
                  unpackPixels(packed.data(), packed.size(), b->image.pixels.data(), pixelBytes);
    // The file must end right after the clear cells; extra bytes mean it is not an entry of this
    // size.
    if (!pixelsRead ||
        !in.read(reinterpret_cast<char*>(b->clearAround.data()),
                 static_cast<std::streamsize>(b->clearAround.size())) ||
        in.peek() != std::char_traits<char>::eof())
        return nullptr;
    b->opaque = head.flags & 1u;
    b->sameAtEveryAngle = head.flags & 2u;
    b->sparse = head.flags & 4u;
    // The ink's reach is not stored. It is worked out from the pixels and the clear cells, so both
    // must be in place by now.
    b->measureInk();
    // Recently used entries are the last to go when the folder is pruned; a baked folder is
    // read only and never pruned.
    if (assets_.empty()) ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
    return b;
}

// The writes, one after the other, on a thread that lives as long as the cache.
struct SpriteCache::Writer {
    // Owns its bitmap, so the caller may change or drop the original while the entry waits.
    struct Entry {
        std::string file;
        SourceStamp stamp;
        SpriteBitmap bitmap;
    };
    std::string folder;
    uintmax_t maxBytes;
    // Guards queue, busy and stopping. folder and maxBytes are set before the thread starts and
    // only read after that.
    std::mutex mutex;
    // Serves both sides: run() waits on it for work and flush() for the work to be done. Hence
    // notify_all, as waking a single waiter could reach the wrong one.
    std::condition_variable changed;
    std::vector<Entry> queue;
    // `busy` covers the time when the queue is already empty but its entries are still being
    // written.
    bool busy = false, stopping = false;
    std::thread thread;

    Writer(std::string f, uintmax_t max) : folder(std::move(f)), maxBytes(max) {
        thread = std::thread([this] { run(); });
    }
    // The lock is let go before the join, because run() needs it to see `stopping` and to finish
    // what is queued.
    ~Writer() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }
    void add(Entry e) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(e));
        }
        changed.notify_all();
    }
    // Entries that could not be written count as done, so a full disk does not leave the caller
    // waiting.
    void flush() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return queue.empty() && !busy; });
    }
    void run() {
        bool pruned = false;
        std::unique_lock lock(mutex);
        for (;;) {
            // Stopping alone does not end the loop: while entries are queued another round is
            // made.
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) return;  // stopping, with everything written
            // The whole queue is taken at once and written without the lock, so add() does not
            // wait for the disk.
            std::vector<Entry> batch = std::move(queue);
            queue.clear();
            busy = true;
            lock.unlock();
            std::error_code ec;
            fs::create_directories(folder, ec);
            // Before the first batch is written, so what this run adds may take the folder over
            // its limit until a later run prunes it.
            if (!pruned) {
                prune();
                pruned = true;
            }
            for (const Entry& e : batch) writeEntry(e.file, e.stamp, e.bitmap, false);
            lock.lock();
            busy = false;
            changed.notify_all();
        }
    }
    // Counts every regular file in the folder, temporary files left by an interrupted run
    // included, so these go in time too.
    void prune() const {
        struct Found {
            fs::path path;
            uintmax_t bytes;
            fs::file_time_type used;
        };
        std::vector<Found> entries;
        uintmax_t total = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(folder, ec)) {
            std::error_code ignored;
            if (!e.is_regular_file(ignored)) continue;
            Found entry{e.path(), e.file_size(ignored), e.last_write_time(ignored)};
            total += entry.bytes;
            entries.push_back(std::move(entry));
        }
        if (total <= maxBytes) return;
        // Oldest first by modification time, which load() renews at each use.
        std::sort(entries.begin(), entries.end(),
                  [](const Found& a, const Found& b) { return a.used < b.used; });
        for (const Found& e : entries) {
            // Goes on down to three quarters of the limit, 48 of 64 MiB, so that the next few
            // entries do not call for pruning again. Only files really removed are taken off the
            // total.
            if (total <= maxBytes * 3 / 4) break;
            if (fs::remove(e.path, ec)) total -= e.bytes;
        }
    }
};

SpriteCache::SpriteCache(std::string folder, uintmax_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}
// Defined here, where Writer is a complete type, as unique_ptr needs that to delete it. Going away
// waits for the queued writes.
SpriteCache::~SpriteCache() = default;
SpriteCache::SpriteCache(SpriteCache&&) noexcept = default;
// The Writer this cache had is destroyed, so the assignment blocks until its queue is written.
SpriteCache& SpriteCache::operator=(SpriteCache&&) noexcept = default;

void SpriteCache::save(const std::string& source, const SpriteBitmap& b) {
    SourceStamp stamp;
    // The source is stamped now, on the caller's thread, and not when the entry gets written.
    std::string file = entryFile(source, b.image.width, b.image.height, stamp);
    if (file.empty()) return;
    if (!assets_.empty()) {  // baking: written at once, as the tool that bakes ends soon after
        bake(source, b);
        return;
    }
    // Made only here, so a run that finds all its sprites in the cache starts no thread.
    if (!writer_) writer_ = std::make_unique<Writer>(folder_, maxBytes_);
    writer_->add({std::move(file), std::move(stamp), b});
}

// Trailing slashes are dropped because contentStampOf() adds its own: "/a/art/" becomes "/a/art".
SpriteCache SpriteCache::baked(std::string folder, std::string assets) {
    SpriteCache cache(std::move(folder));
    while (assets.size() > 1 && assets.back() == '/') assets.pop_back();
    // A non-empty assets_ is what makes a cache a baked one everywhere else.
    cache.assets_ = std::move(assets);
    return cache;
}

bool SpriteCache::bake(const std::string& source, const SpriteBitmap& bitmap) {
    SourceStamp stamp;
    const std::string file = entryFile(source, bitmap.image.width, bitmap.image.height, stamp);
    std::error_code ec;
    // The error code is judged, not the result, as create_directories() also returns false when
    // the folder is already there.
    if (file.empty() || (fs::create_directories(folder_, ec), ec)) return false;
    return writeEntry(file, stamp, bitmap, true);
}

// Without a Writer nothing has been queued; a baked cache never has one, its entries being written
// within save().
void SpriteCache::flush() {
    if (writer_) writer_->flush();
}

}  // namespace spin
