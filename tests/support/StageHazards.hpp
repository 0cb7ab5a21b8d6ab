#pragma once
// Stage files that once crashed or stalled the game and its checker, each with the place and a
// piece of the first problem it is refused for. The small ones are fixture files
// (tests/fixtures/stages/hazards/NAME.json); the large ones are made here, by the test that
// reads them: a list of cases is made in every test process, whatever it runs.
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace spin::test {

struct StageHazard {
    std::string name;
    std::function<std::string()> json;
    std::string path;     // of the first problem
    std::string message;  // a piece of it
};

inline std::string hazardFile(const std::string& name) {
    std::ifstream in(std::string(SPIN_SOURCE_DIR) + "/tests/fixtures/stages/hazards/" + name + ".json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A sound stage's settings and one point, around `children` of the root.
inline std::string hazardStage(const std::string& children) {
    return R"({ "name": "Stage3", "tag": "Maze", "components": [ { "type": "MazeScript", "TotalNumberOfMoves": 5,
        "TotalTimeInSeconds": 30, "BallShootingSpeed": 2 } ], "children": [ { "name": "P", "tag": "GreenPoint",
        "position": [150, 0], "components": [ { "type": "Image", "sprite": "GreenPoint" },
        { "type": "CircleCollider", "radius": 34 } ] })" +
           children + " ] }";
}

inline std::vector<StageHazard> stageHazards() {
    auto file = [](const char* name) { return [name] { return hazardFile(name); }; };
    std::vector<StageHazard> out = {
        {"HugeNumber", file("HugeNumber"), "/", "holds a number too large to read"},
        {"HugeNegativeNumber", file("HugeNegativeNumber"), "/", "holds a number too large to read"},
        {"LongInteger", file("LongInteger"), "/", "holds a number too large to read"},
        {"ParticleBurst", file("ParticleBurst"), "/children/1/components/0/burst",
         "\"burst\" is 2000000000; it must be from 0 to 10000"},
        {"ParticleRate", file("ParticleRate"), "/children/1/components/0/rate",
         "it must be from 0 to 10000 particles per second"},
        {"TargetRadiusNegative", file("TargetRadiusNegative"), "/children/1/components/1/radius",
         "\"radius\" is -34; it must be from 1 to"},
        {"TargetRadiusZero", file("TargetRadiusZero"), "/children/1/components/1/radius",
         "\"radius\" is 0; it must be from 1 to"},
        {"TargetZeroScale", file("TargetZeroScale"), "/children/1", "has the scale [0, 1]"},
        {"TwoMazeScripts", file("TwoMazeScripts"), "/", "the root carries 2 MazeScripts"},
        {"FarTarget", file("FarTarget"), "/children/1", "reaches 3000000000 units from the centre"},
    };

    // A list nested 100,000 levels deep inside one field: 200 KB.
    out.push_back({"DeepField",
                   [] {
                       return hazardStage(
                           R"(, { "name": "Deep", "components": [ { "type": "Circle", "radius": )" +
                           std::string(100000, '[') + std::string(100000, ']') + " } ] }");
                   },
                   "/", "is nested more than"});

    // 100,000 posts, each of them sound.
    out.push_back({"HundredThousandPosts",
                   [] {
                       std::string posts;
                       for (int i = 0; i < 100000; ++i)
                           posts += R"(, { "name": "Post", "tag": "Maze", "position": [)" +
                                    std::to_string(i % 600 - 300) +
                                    R"(, -100], "components": [ { "type": "Circle", "radius": 10 } ] })";
                       return hazardStage(posts);
                   },
                   "/", "holds more than 10000 objects"});

    // One polygon of 100,000 corners, round a circle.
    out.push_back(
        {"PolygonOfHundredThousandCorners",
         [] {
             std::string corners;
             for (int i = 0; i < 100000; ++i)
                 corners += (i ? ", [" : "[") + std::to_string(200.0 * std::cos(i * 6.283185307 / 100000)) +
                            ", " + std::to_string(200.0 * std::sin(i * 6.283185307 / 100000)) + "]";
             return hazardStage(
                 R"(, { "name": "Poly", "tag": "Maze", "components": [ { "type": "Polygon", "points": [)" +
                 corners + "] } ] }");
         },
         "/children/1/components/0/points", "has 100000 corners; it may have at most 256"});
    return out;
}

}  // namespace spin::test
