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
#include <mutex>
#include <thread>
#include <vector>

#include "engine/assets/SpriteBitmap.hpp"

namespace spin {

namespace fs = std::filesystem;

// What an entry was drawn from: the source as it was then.
struct SourceStamp {
    uint64_t bytes = 0;
    int64_t modifiedNs = 0;
};

namespace {

// Bump when the bitmap's layout, SpriteBitmap::analyse() or the way sprites are drawn changes.
constexpr uint32_t kVersion = 3;
constexpr char kMagic[8] = {'S', 'P', 'I', 'N', 'S', 'P', 'R', '\1'};

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t width, height;
    uint32_t flags;  // 1: opaque, 2: the same at every angle, 4: sparse
    uint32_t cellsW, cellsH;
    uint32_t pathBytes;
    uint32_t reserved;
    uint64_t sourceBytes;
    int64_t sourceModifiedNs;
};

bool stampOf(const std::string& source, SourceStamp& stamp) {
    struct stat st {};
    if (::stat(source.c_str(), &st) != 0) return false;
    stamp.bytes = static_cast<uint64_t>(st.st_size);
    stamp.modifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

uint64_t fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

}  // namespace

std::string SpriteCache::defaultFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/spinshot/sprites";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.cache/spinshot/sprites";
    return {};
}

std::string SpriteCache::entryFile(const std::string& source, int w, int h, SourceStamp& stamp) const {
    if (folder_.empty() || !stampOf(source, stamp)) return {};
    uint64_t key = fnv(0xcbf29ce484222325ull, source.data(), source.size());
    const int64_t parts[] = {static_cast<int64_t>(stamp.bytes), stamp.modifiedNs, w, h, kVersion};
    key = fnv(key, parts, sizeof parts);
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
    const int cellsW = (w + SpriteBitmap::kCell - 1) / SpriteBitmap::kCell;
    const int cellsH = (h + SpriteBitmap::kCell - 1) / SpriteBitmap::kCell;
    if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0 || head.version != kVersion ||
        head.width != static_cast<uint32_t>(w) || head.height != static_cast<uint32_t>(h) ||
        head.cellsW != static_cast<uint32_t>(cellsW) || head.cellsH != static_cast<uint32_t>(cellsH) ||
        head.pathBytes != source.size() || head.sourceBytes != stamp.bytes ||
        head.sourceModifiedNs != stamp.modifiedNs)
        return nullptr;
    std::string path(source.size(), '\0');
    if (!in.read(path.data(), static_cast<std::streamsize>(path.size())) || path != source) return nullptr;
    auto b = std::make_unique<SpriteBitmap>();
    b->image.width = w;
    b->image.height = h;
    b->image.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    b->cellsW = cellsW;
    b->cellsH = cellsH;
    b->clearAround.resize(static_cast<size_t>(cellsW) * static_cast<size_t>(cellsH));
    if (!in.read(reinterpret_cast<char*>(b->image.pixels.data()),
                 static_cast<std::streamsize>(b->image.pixels.size() * sizeof(uint32_t))) ||
        !in.read(reinterpret_cast<char*>(b->clearAround.data()),
                 static_cast<std::streamsize>(b->clearAround.size())) ||
        in.peek() != std::char_traits<char>::eof())
        return nullptr;
    b->opaque = head.flags & 1u;
    b->sameAtEveryAngle = head.flags & 2u;
    b->sparse = head.flags & 4u;
    b->measureInk();
    // Recently used entries are the last to go when the folder is pruned.
    ::utimensat(AT_FDCWD, file.c_str(), nullptr, 0);
    return b;
}

// The writes, one after the other, on a thread that lives as long as the cache.
struct SpriteCache::Writer {
    struct Entry {
        std::string file, source;
        SourceStamp stamp;
        SpriteBitmap bitmap;
    };
    std::string folder;
    uintmax_t maxBytes;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Entry> queue;
    bool busy = false, stopping = false;
    std::thread thread;

    Writer(std::string f, uintmax_t max) : folder(std::move(f)), maxBytes(max) {
        thread = std::thread([this] { run(); });
    }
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
    void flush() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return queue.empty() && !busy; });
    }
    void run() {
        bool pruned = false;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return stopping || !queue.empty(); });
            if (queue.empty()) return;  // stopping, with everything written
            std::vector<Entry> batch = std::move(queue);
            queue.clear();
            busy = true;
            lock.unlock();
            std::error_code ec;
            fs::create_directories(folder, ec);
            if (!pruned) {
                prune();
                pruned = true;
            }
            for (const Entry& e : batch) write(e);
            lock.lock();
            busy = false;
            changed.notify_all();
        }
    }
    void write(const Entry& e) const {
        const SpriteBitmap& b = e.bitmap;
        Header head{};
        std::memcpy(head.magic, kMagic, sizeof kMagic);
        head.version = kVersion;
        head.width = static_cast<uint32_t>(b.image.width);
        head.height = static_cast<uint32_t>(b.image.height);
        head.flags = (b.opaque ? 1u : 0u) | (b.sameAtEveryAngle ? 2u : 0u) | (b.sparse ? 4u : 0u);
        head.cellsW = static_cast<uint32_t>(b.cellsW);
        head.cellsH = static_cast<uint32_t>(b.cellsH);
        head.pathBytes = static_cast<uint32_t>(e.source.size());
        head.sourceBytes = e.stamp.bytes;
        head.sourceModifiedNs = e.stamp.modifiedNs;
        std::error_code ec;
        const std::string temp = e.file + "." + std::to_string(::getpid()) + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(&head), sizeof head);
            out.write(e.source.data(), static_cast<std::streamsize>(e.source.size()));
            out.write(reinterpret_cast<const char*>(b.image.pixels.data()),
                      static_cast<std::streamsize>(b.image.pixels.size() * sizeof(uint32_t)));
            out.write(reinterpret_cast<const char*>(b.clearAround.data()),
                      static_cast<std::streamsize>(b.clearAround.size()));
            if (!out) {
                out.close();
                fs::remove(temp, ec);
                return;
            }
        }
        fs::rename(temp, e.file, ec);
        if (ec) fs::remove(temp, ec);
    }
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
        std::sort(entries.begin(), entries.end(),
                  [](const Found& a, const Found& b) { return a.used < b.used; });
        for (const Found& e : entries) {
            if (total <= maxBytes * 3 / 4) break;
            if (fs::remove(e.path, ec)) total -= e.bytes;
        }
    }
};

SpriteCache::SpriteCache(std::string folder, uintmax_t maxBytes)
    : folder_(std::move(folder)), maxBytes_(maxBytes) {}
SpriteCache::~SpriteCache() = default;
SpriteCache::SpriteCache(SpriteCache&&) noexcept = default;
SpriteCache& SpriteCache::operator=(SpriteCache&&) noexcept = default;

void SpriteCache::save(const std::string& source, const SpriteBitmap& b) {
    SourceStamp stamp;
    std::string file = entryFile(source, b.image.width, b.image.height, stamp);
    if (file.empty()) return;
    if (!writer_) writer_ = std::make_unique<Writer>(folder_, maxBytes_);
    writer_->add({std::move(file), source, stamp, b});
}

void SpriteCache::flush() {
    if (writer_) writer_->flush();
}

}  // namespace spin
