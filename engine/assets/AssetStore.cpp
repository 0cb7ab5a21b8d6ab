/*
 * Turns asset names into text, templates, sprite pixels and clips, keeping all but the text so
 * that later requests are look-ups. The folder search in resolve() is the common way to disk for
 * text, templates, sprite sources and clips. Sprites and clips are handed out as ids that index
 * sprites_ and clips_, so an entry must keep its place for the whole run. A sprite has to be
 * registered before it can be found by name, and its pixels are made only when a painter asks.
 * Template problems go to the sink while one is set, otherwise to the log.
 */
#include "engine/assets/AssetStore.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/assets/ImageResize.hpp"
#include "engine/assets/SpriteBitmap.hpp"
#include "engine/assets/SvgRaster.hpp"
#include "engine/assets/TemplateFile.hpp"
#include "engine/audio/OggInfo.hpp"
#include "engine/audio/WavInfo.hpp"
#include "platform/Log.hpp"

namespace spin {

namespace fs = std::filesystem;

AssetStore::AssetStore(std::string folder, Log& log, std::vector<std::string> overlays)
    : folder_(std::move(folder)), folders_(std::move(overlays)), log_(log) {
    folders_.push_back(folder_);
    // Slashes at the end are cut, but a lone "/" stays. A missing folder is only logged and stays
    // in the search list.
    for (std::string& f : folders_) {
        while (f.size() > 1 && f.back() == '/') f.pop_back();
        if (!fs::is_directory(f)) log_.error("asset folder " + f + " does not exist");
    }
    // Takes back the trimmed spelling, which the baked sprite path below and the fallback path in
    // spriteBitmapSized are built from.
    folder_ = folders_.back();
    bakedSprites_ = SpriteCache::baked(folder_ + "/" + kBakedSprites, folder_);
}

std::string AssetStore::searched() const {
    std::string out;
    for (const std::string& f : folders_) out += (out.empty() ? "" : ", ") + f;
    return out;
}

void AssetStore::problem(TemplateProblem p) {
    if (sink_)
        sink_->push_back(std::move(p));
    else
        log_.error(p.text());
}

// Defined here because the header only declares SpriteBitmap, and destroying the bitmaps held in
// sprites_ needs the full type.
AssetStore::~AssetStore() = default;

// For a binary at /usr/bin/x this tries /usr/bin/assets, then /usr/share/spinshot/assets. If the
// binary's path cannot be resolved, the error code keeps canonical() from throwing and only the
// two compiled-in folders remain. The last one is returned unchecked.
std::string AssetStore::defaultFolder(const std::string& executablePath) {
    std::error_code ec;
    const fs::path exe = fs::canonical(executablePath, ec);
    if (!ec) {
        for (const fs::path& candidate :
             {exe.parent_path() / "assets", exe.parent_path() / "../share/spinshot/assets"})
            if (fs::is_directory(candidate)) return fs::weakly_canonical(candidate).string();
    }
    if (fs::is_directory(SPIN_INSTALL_ASSET_DIR)) return SPIN_INSTALL_ASSET_DIR;
    return SPIN_BUILD_ASSET_DIR;
}

std::optional<std::string> AssetStore::resolve(std::string_view path,
                                               std::initializer_list<const char*> extensions) const {
    // Asset paths are ours, but a path from data could still try to climb out of the folder.
    if (path.empty() || path.front() == '/' || std::string_view(path).find("..") != std::string_view::npos)
        return std::nullopt;
    // The folder outranks the extension: for readText("a"), an overlay's a.json is taken before a
    // packaged a.txt.
    for (const std::string& folder : folders_)
        for (const char* ext : extensions) {
            fs::path file = fs::path(folder) / (std::string(path) + ext);
            if (fs::is_regular_file(file)) return file.string();
        }
    return std::nullopt;
}

std::optional<std::string> AssetStore::readText(std::string_view path) {
    auto file = resolve(path, {".txt", "", ".json"});
    if (!file) {
        log_.error("text asset \"" + std::string(path) + "\" not found in " + searched());
        return std::nullopt;
    }
    std::ifstream in(*file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // An empty file sets the fail bit on the string stream, not on the file stream, so it comes
    // back as an empty text and not as an error.
    if (!in && !in.eof()) {
        log_.error("cannot read text asset " + *file);
        return std::nullopt;
    }
    return ss.str();
}

// Registering a type again replaces its factory. Templates look at factories_ when they are built,
// so the change also reaches those already parsed.
void AssetStore::registerComponent(std::string type, ComponentFactory factory) {
    factories_[std::move(type)] = std::move(factory);
}

void AssetStore::registerDump(ComponentClass cls, std::string type, ComponentDump dump) {
    dumps_[cls] = {std::move(type), std::move(dump)};
}

const AssetStore::Dumped* AssetStore::dumpOf(ComponentClass cls) const {
    auto it = dumps_.find(cls);
    return it == dumps_.end() ? nullptr : &it->second;
}

// The key is the path as asked for, and a null entry means that loading failed. Nothing is ever
// erased from templates_, so the returned pointer stays good as long as the store does.
const Template* AssetStore::loadTemplate(std::string_view path) {
    if (auto it = templates_.find(path); it != templates_.end()) {
        // A remembered failure is logged once, but a sink hears of it every time.
        if (auto f = failedTemplates_.find(path); f != failedTemplates_.end() && sink_)
            sink_->push_back(f->second);
        return it->second.get();
    }
    std::unique_ptr<Template> tmpl;
    std::string error;
    std::string file = std::string(path);
    if (auto found = resolve(path, {".json"})) {
        file = *found;
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        tmpl = parseTemplate(ss.str(), file, &error);
    } else {
        error = "template not found in " + searched();
    }
    if (!tmpl) {
        TemplateProblem p{file, "/", error};
        // The copy is stored before the original is moved into problem(), so that later calls can
        // pass it to a sink.
        failedTemplates_.emplace(std::string(path), p);
        problem(std::move(p));
    }
    // Failures are remembered too, so a broken file is reported once.
    const Template* raw = tmpl.get();
    templates_.emplace(std::string(path), std::move(tmpl));
    return raw;
}

std::unique_ptr<Template> AssetStore::parseTemplate(const std::string& json, const std::string& origin) {
    std::string error;
    auto tmpl = parseTemplate(json, origin, &error);
    if (!tmpl) problem({origin, "/", error});
    return tmpl;
}

std::unique_ptr<Template> AssetStore::parseTemplate(const std::string& json, const std::string& origin,
                                                    std::string* error) {
    // The decoded tree lives as long as the template (and its copies) that builds from it.
    std::shared_ptr<const TemplateNode> node = parseTemplateNode(json, error);
    if (!node) return nullptr;
    auto tmpl = std::make_unique<Template>();
    tmpl->name = node->name;
    // Shared by all copies of the template, so the copies together log their problems once.
    auto logged = std::make_shared<bool>(false);
    // The function keeps a bare pointer to the store, which therefore has to outlive the template
    // and its copies.
    tmpl->build = [this, node, origin, logged](SceneObject& object) {
        // Every build finds the same problems: a sink hears them each time, the log once.
        const bool quiet = !sink_ && *logged;
        if (!sink_) *logged = true;
        buildFromNode(*node, object, *this, factories_,
                      [&](const std::string& path, const std::string& message) {
                          if (!quiet) problem({origin, path.empty() ? "/" : path, message});
                      });
    };
    return tmpl;
}

void AssetStore::registerSprite(const SpriteInfo& info) {
    if (auto it = spriteIds_.find(info.name); it != spriteIds_.end()) {
        // Registering a name again keeps its id, so Sprite values already handed out stay usable.
        // The pixels and the failed mark are dropped, which gives a changed source a new try.
        sprites_[static_cast<size_t>(it->second)] = {info, {}, false};
        return;
    }
    // The id is the index the entry is about to get, so this must come before the push_back.
    spriteIds_.emplace(info.name, static_cast<int>(sprites_.size()));
    sprites_.push_back({info, {}, false});
}

Sprite AssetStore::sprite(std::string_view name) {
    if (auto it = spriteIds_.find(name); it != spriteIds_.end()) return {it->second};
    // The map serves as a set: emplace succeeds only for a name not seen before, which limits the
    // log to one line per name.
    if (unknownSprites_.emplace(std::string(name), 0).second)
        log_.error("sprite \"" + std::string(name) + "\" is not in the sprite catalogue");
    return {};
}

bool AssetStore::hasSprite(std::string_view name) const { return spriteIds_.contains(name); }

// The pointer leads into sprites_, so registering another sprite may invalidate it.
const SpriteInfo* AssetStore::spriteInfo(Sprite s) const {
    if (s.id < 0 || s.id >= static_cast<int>(sprites_.size())) return nullptr;
    return &sprites_[static_cast<size_t>(s.id)].info;
}

const SpriteBitmap* AssetStore::spriteBitmap(Sprite s, float pixelsPerUnit) {
    if (s.id < 0 || s.id >= static_cast<int>(sprites_.size())) return nullptr;
    const SpriteInfo& info = sprites_[static_cast<size_t>(s.id)].info;
    // Written as a negation so that NaN is caught too. A scale above 8 falls back to 1 and is not
    // cut to 8. At 1.5, a sprite of 100 x 50 units is asked for at 150 x 75 pixels.
    if (!(pixelsPerUnit > 0.0f) || pixelsPerUnit > 8.0f) pixelsPerUnit = 1.0f;
    return spriteBitmapSized(s, static_cast<int>(std::lround(static_cast<float>(info.width) * pixelsPerUnit)),
                             static_cast<int>(std::lround(static_cast<float>(info.height) * pixelsPerUnit)));
}

const SpriteBitmap* AssetStore::spriteBitmapSized(Sprite s, int w, int h) {
    if (s.id < 0 || s.id >= static_cast<int>(sprites_.size())) return nullptr;
    SpriteEntry& e = sprites_[static_cast<size_t>(s.id)];
    // A failed sprite is not tried again until it is registered anew.
    if (e.failed) return nullptr;
    // The one place that decides between drawing the SVG at the size asked for and taking
    // the picture drawn at build time, at the catalogue's size. That picture is scaled once to
    // the size asked for, as the SVG would have been drawn at it: left to the painter, it
    // would be filtered anew each time it is shown.
    const bool svg = e.info.source.ends_with(".svg");
    const bool vector = svg && drawsSvg();
    const std::string source = svg && !vector ? prebuiltSprite(e.info.source) : e.info.source;
    w = std::clamp(w, 1, 8192);
    h = std::clamp(h, 1, 8192);
    // Taken from the width alone: 300 pixels for a catalogue width of 200 give 1.5, whatever the
    // height.
    const float pixelsPerUnit = static_cast<float>(w) / static_cast<float>(std::max(1, e.info.width));
    // A picture that is not an SVG serves every request once loaded, while an SVG has to match in
    // both width and height.
    if (e.bitmap && (!svg || (e.bitmap->image.width == w && e.bitmap->image.height == h)))
        return e.bitmap.get();
    // The source carries its own extension. When no folder has it, the packaged path stands in, so
    // the read below fails with a file name to log.
    const std::string file = resolve(source, {""}).value_or(folder_ + "/" + source);
    if (vector) {
        // The player's own cache first: it holds what this machine drew, the baked one only
        // the shipped art at the scales met most.
        auto cached = spriteCache_.load(file, w, h);
        if (!cached) cached = bakedSprites_.load(file, w, h);
        if (cached) {
            // The caches are asked by file and size only, so the scale is filled in here.
            cached->pixelsPerUnit = pixelsPerUnit;
            e.bitmap = std::move(cached);
            return e.bitmap.get();
        }
    }
    std::string error;
    std::optional<ArgbImage> image;
    if (vector)
        image = rasterizeSvgArgb(file, w, h, e.info.width, e.info.height, &error);
    else if (auto png = readPng(file, &error))
        image = svg ? resizeArgb(toArgb(*png), w, h) : toArgb(*png);
    if (!image) {
        // Pixels held from an earlier size go too, so heldBitmap() returns nullptr after a
        // failure.
        e.bitmap.reset();
        e.failed = true;
        log_.error("sprite \"" + e.info.name + "\" cannot be drawn from " + file + ": " + error);
        return nullptr;
    }
    auto bitmap = std::make_unique<SpriteBitmap>();
    bitmap->image = std::move(*image);
    // A PNG source keeps its own pixels, so its scale follows from them: 400 pixels for a
    // catalogue width of 200 give 2, whatever size was asked for.
    bitmap->pixelsPerUnit =
        svg ? pixelsPerUnit
            : static_cast<float>(bitmap->image.width) / static_cast<float>(std::max(1, e.info.width));
    bitmap->analyse();
    // Only pictures drawn from the SVG here are saved, and only after analyse() has run on them.
    if (vector) spriteCache_.save(file, *bitmap);
    e.bitmap = std::move(bitmap);
    return e.bitmap.get();
}

const SpriteBitmap* AssetStore::heldBitmap(Sprite s) const {
    if (s.id < 0 || s.id >= static_cast<int>(sprites_.size())) return nullptr;
    return sprites_[static_cast<size_t>(s.id)].bitmap.get();
}

// The entry itself stays, so the next spriteBitmap call loads or draws the picture again.
void AssetStore::releaseBitmap(Sprite s) {
    if (s.id >= 0 && s.id < static_cast<int>(sprites_.size()))
        sprites_[static_cast<size_t>(s.id)].bitmap.reset();
}

// A clip that is not found is not remembered, so each request searches and logs again. One whose
// length cannot be read still gets an id, with a length of 0 and a warning.
AudioClip AssetStore::clip(std::string_view path) {
    if (auto it = clipIds_.find(path); it != clipIds_.end()) return {it->second};
    auto file = resolve(path, {".wav", ".ogg", ""});
    if (!file) {
        log_.error("audio clip \"" + std::string(path) + "\" not found in " + searched());
        return {};
    }
    ClipEntry e{std::string(path), *file, 0.0f};
    std::string error;
    // The extension alone picks the reader; anything that is not .ogg is read as WAV.
    if (file->ends_with(".ogg")) {
        if (auto seconds = readOggSeconds(*file, error))
            e.seconds = static_cast<float>(*seconds);
        else
            log_.warn("audio clip " + *file + ": " + error);
    } else if (auto info = readWavInfo(*file, error)) {
        e.seconds = static_cast<float>(info->seconds());
    } else {
        log_.warn("audio clip " + *file + ": " + error);
    }
    const int id = static_cast<int>(clips_.size());
    clips_.push_back(std::move(e));
    clipIds_.emplace(std::string(path), id);
    return {id};
}

float AssetStore::clipSeconds(AudioClip c) const {
    return c.id >= 0 && c.id < static_cast<int>(clips_.size()) ? clips_[static_cast<size_t>(c.id)].seconds
                                                               : 0.0f;
}

std::string AssetStore::clipName(AudioClip c) const {
    return c.id >= 0 && c.id < static_cast<int>(clips_.size()) ? clips_[static_cast<size_t>(c.id)].path
                                                               : std::string();
}

// The reference leads into clips_ and may dangle once clip() adds another entry. An id out of
// range gets the static empty string, which outlives the call.
const std::string& AssetStore::clipFile(AudioClip c) const {
    static const std::string none;
    return c.id >= 0 && c.id < static_cast<int>(clips_.size()) ? clips_[static_cast<size_t>(c.id)].file
                                                               : none;
}

}  // namespace spin
