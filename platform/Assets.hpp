#pragma once
// Packaged assets, found by path in the asset folders: the folders given with `--assets DIR`
// in their order, then the packaged folder (installed or built beside the binary). The
// first folder that has a file wins.
//
//   text assets  "Languages/en"      -> <assets>/Languages/en.txt (or the bare name)
//   templates    "Stages/Stage3"     -> <assets>/Stages/Stage3.json
//   sprites      by catalogue name   -> the source the catalogue gives, drawn at its size
//   audio clips  "Sounds/click"      -> <assets>/Sounds/click.wav (or .ogg)
//
// Missing or broken assets are logged with their path and read as absent; nothing throws.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.hpp"
#include "platform/Fields.hpp"
#include "platform/Math.hpp"
#include "platform/Template.hpp"

namespace spin {

// Handles into the engine's tables; cheap to copy, compare and store.
struct Sprite {
    int id = -1;
    explicit operator bool() const { return id >= 0; }
    bool operator==(const Sprite&) const = default;
};
struct AudioClip {
    int id = -1;
    explicit operator bool() const { return id >= 0; }
    bool operator==(const AudioClip&) const = default;
};

// One entry of a sprite catalogue: a name, its source file (relative to the asset folder;
// SVG or PNG) and the size in pixels it is drawn at.
struct SpriteInfo {
    std::string name;
    std::string source;
    int width = 0;
    int height = 0;
    // Nine-slice borders in pixels (left, bottom, right, top), for panels that stretch.
    float border[4] = {0, 0, 0, 0};
};

// Something wrong with the data of a template file: the file, where in it (a JSON pointer
// such as "/children/2/components/0/radius", "/" for the whole file) and what is wrong.
struct TemplateProblem {
    std::string file;
    std::string path;
    std::string message;
    std::string text() const { return file + ": " + path + ": " + message; }
};

// Writes one component's fields for the dumps.
using ComponentDump = std::function<void(const Component& component, FieldWriter& out)>;

class Assets {
public:
    virtual ~Assets() = default;

    virtual const std::string& folder() const = 0;
    virtual std::optional<std::string> readText(std::string_view path) = 0;
    // nullptr when the template is missing or broken (logged).
    virtual const Template* loadTemplate(std::string_view path) = 0;
    // A template from a stage file's text that is no packaged asset (a stage a player built
    // or brought in); `origin` names it in problems. nullptr, quietly, with the reason in
    // `error` when the text is broken. Problems found while building it go to the sink.
    virtual std::unique_ptr<Template> parseTemplate(const std::string& json, const std::string& origin,
                                                    std::string* error) = 0;
    // The file a template path is found in (sound or not); empty when there is none.
    virtual std::string templateFile(std::string_view path) const = 0;
    // Lets template files name a component type ("MazeScript", "Image", ...); most types are
    // declared by their field table (FieldTable.hpp: declareComponent).
    virtual void registerComponent(std::string type, ComponentFactory factory) = 0;
    // Shows the components of one class, under `type`, in "dump scene" and "dump state".
    virtual void registerDump(ComponentClass cls, std::string type, ComponentDump dump) = 0;
    // While a sink is set, template problems go to it instead of the log: a missing or
    // broken file (on every loadTemplate, also when the failure is remembered), and what
    // building a template finds (unknown types and fields, wrong types, bad values). Without
    // a sink they are logged, each file's build problems the first time it is built.
    virtual void setProblemSink(std::vector<TemplateProblem>* sink) = 0;

    virtual void registerSprite(const SpriteInfo& info) = 0;
    // The sprite of that name; an invalid handle, logged once, when the name is unknown.
    virtual Sprite sprite(std::string_view name) = 0;
    virtual bool hasSprite(std::string_view name) const = 0;
    virtual const SpriteInfo* spriteInfo(Sprite sprite) const = 0;

    virtual AudioClip clip(std::string_view path) = 0;
    virtual float clipSeconds(AudioClip clip) const = 0;
    virtual std::string clipName(AudioClip clip) const = 0;
};

}  // namespace spin
