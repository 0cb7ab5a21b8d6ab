#pragma once
// Packaged assets: text, templates, sprites and clips, found by path in a list of folders
// (the first that has the file wins; the packaged folder comes last). Everything is loaded
// on first use and kept for the run.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/SpriteCache.hpp"
#include "platform/Assets.hpp"

namespace spin {

class Log;
class Runtime;
struct SpriteBitmap;

class AssetStore final : public Assets {
public:
    // `overlays` are searched before `folder`, in their order.
    AssetStore(std::string folder, Log& log, std::vector<std::string> overlays = {});
    ~AssetStore() override;

    const std::string& folder() const override { return folder_; }
    std::optional<std::string> readText(std::string_view path) override;
    const Template* loadTemplate(std::string_view path) override;
    std::string templateFile(std::string_view path) const override {
        return resolve(path, {".json"}).value_or("");
    }
    void registerComponent(std::string type, ComponentFactory factory) override;
    void registerDump(ComponentClass cls, std::string type, ComponentDump dump) override;
    void setProblemSink(std::vector<TemplateProblem>* sink) override { sink_ = sink; }

    void registerSprite(const SpriteInfo& info) override;
    Sprite sprite(std::string_view name) override;
    bool hasSprite(std::string_view name) const override;
    const SpriteInfo* spriteInfo(Sprite sprite) const override;

    AudioClip clip(std::string_view path) override;
    float clipSeconds(AudioClip clip) const override;
    std::string clipName(AudioClip clip) const override;

    // Engine side.
    // The sprite drawn for an output of `pixelsPerUnit` pixels per canvas unit (1: its
    // catalogue size), on first use and again when asked for another scale: one copy of
    // its pixels is kept, at the scale last asked for. A PNG source keeps its own size.
    // nullptr when the source is missing or broken (logged once). The pointer holds until
    // the next call for this sprite or releaseBitmap.
    const SpriteBitmap* spriteBitmap(Sprite sprite, float pixelsPerUnit = 1.0f);
    // The same at exactly w x h pixels, for a picture shown stretched and nowhere else (the
    // scene's background): it is then copied, not resampled.
    const SpriteBitmap* spriteBitmapSized(Sprite sprite, int w, int h);
    // The sprite's pixels as last drawn, at whatever size; nullptr when none are held. Draws
    // nothing.
    const SpriteBitmap* heldBitmap(Sprite sprite) const;
    // Frees the sprite's pixels once a painter holds its own copy (a GPU texture).
    void releaseBitmap(Sprite sprite);
    // Keeps drawn sprites in `folder` between runs (engine/assets/SpriteCache.hpp); empty:
    // they are drawn at every start.
    void setSpriteCache(std::string folder) { spriteCache_ = SpriteCache(std::move(folder)); }
    void setSpriteCache(SpriteCache cache) { spriteCache_ = std::move(cache); }
    // The packaged folder's sprites as drawn at build time (SpriteCache::baked), looked in
    // after the player's cache and before drawing.
    static constexpr const char* kBakedSprites = "BakedSprites";
    int spriteCount() const { return static_cast<int>(sprites_.size()); }
    const std::string& clipFile(AudioClip clip) const;
    // Builds a template from JSON text; `origin` names it in problems. nullptr when the text
    // is broken (a problem), or, with `error`, quietly with the reason there.
    std::unique_ptr<Template> parseTemplate(const std::string& json, const std::string& origin);
    std::unique_ptr<Template> parseTemplate(const std::string& json, const std::string& origin,
                                            std::string* error) override;

    // How the dumps show a component of class `cls`; nullptr when they leave it out.
    struct Dumped {
        std::string type;
        ComponentDump dump;
    };
    const Dumped* dumpOf(ComponentClass cls) const;

    // Where the asset folder is when none is given: beside the binary, installed, or built.
    static std::string defaultFolder(const std::string& executablePath);

private:
    struct SpriteEntry {
        SpriteInfo info;
        std::unique_ptr<SpriteBitmap> bitmap;
        bool failed = false;
    };
    struct ClipEntry {
        std::string path;
        std::string file;
        float seconds = 0.0f;
    };
    std::optional<std::string> resolve(std::string_view path,
                                       std::initializer_list<const char*> extensions) const;
    std::string searched() const;  // the folders, for log lines
    void problem(TemplateProblem p);

    std::string folder_;
    std::vector<std::string> folders_;  // search order, folder_ last
    std::vector<TemplateProblem>* sink_ = nullptr;
    std::map<std::string, TemplateProblem, std::less<>> failedTemplates_;
    Log& log_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    std::unordered_map<std::string, ComponentFactory> factories_;
    std::unordered_map<ComponentClass, Dumped> dumps_;
    std::vector<SpriteEntry> sprites_;
    SpriteCache spriteCache_;
    SpriteCache bakedSprites_;
    std::map<std::string, int, std::less<>> spriteIds_;
    std::map<std::string, int, std::less<>> unknownSprites_;
    std::vector<ClipEntry> clips_;
    std::map<std::string, int, std::less<>> clipIds_;
};

}  // namespace spin
