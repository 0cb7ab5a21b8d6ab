// Lists every sprite of the catalogue and every flag of the country table as
// "SOURCE WIDTH HEIGHT", one a line, for the build step that draws them to PNG at their
// catalogue size: spin_sprite_sizes COUNTRY_TABLE
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "game/art/SpriteCatalog.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s COUNTRY_TABLE\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "spin_sprite_sizes: cannot read %s\n", argv[1]);
        return 1;
    }
    const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::set<std::string> seen;  // a source listed at two sizes would need two files
    auto list = [&](const spin::SpriteInfo& s) {
        if (!s.source.ends_with(".svg")) return true;
        const std::string line = s.source + " " + std::to_string(s.width) + " " + std::to_string(s.height);
        if (!seen.insert(s.source).second) {
            std::fprintf(stderr, "spin_sprite_sizes: %s is catalogued twice\n", s.source.c_str());
            return false;
        }
        std::printf("%s\n", line.c_str());
        return true;
    };
    for (const spin::SpriteInfo& s : spin::art::spriteCatalog())
        if (!list(s)) return 1;
    for (const spin::SpriteInfo& s : spin::art::flagSprites(table))
        if (!list(s)) return 1;
    return 0;
}
