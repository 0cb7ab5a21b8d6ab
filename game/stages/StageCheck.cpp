/*
 * Tries out a stage template by instantiating it under an inactive holder and walking the
 * resulting tree, then returns a list of what is wrong with it. Checker::run() looks at the root's
 * settings, then lets visit() check each object and add to running totals, and last judges those
 * totals against the gem goal and the budgets. Nothing stops at the first finding, so one pass can
 * report several problems.
 */
#include "game/stages/StageCheck.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include "game/gameplay/MazeScript.hpp"
#include "game/gameplay/RotateAntiClockwise.hpp"
#include "game/gameplay/RotateClockWise.hpp"
#include "game/stages/StageGeometry.hpp"
#include "game/stages/StageLimits.hpp"
#include "game/stages/StagePart.hpp"
#include "platform/FieldValues.hpp"
#include "platform/ParticleEmitter.hpp"
#include "platform/Runtime.hpp"
#include "platform/SceneObject.hpp"
#include "platform/physics/Collider.hpp"
#include "platform/ui/Image.hpp"

namespace spin {

namespace {

// The tags the contact rules know. Anything else is a slip of the pen.
constexpr std::array<std::string_view, 8> kTags = {"GreenPoint", "OrangePoint", "Diamond",     "OrangeGem",
                                                   "BlackPoint", "Maze",        "DestroyBall", "Untagged"};
// Tags whose objects a ball is used up on: each needs a picture and a collider of its own.
constexpr std::array<std::string_view, 6> kTargetTags = {"GreenPoint", "OrangePoint", "Diamond",
                                                         "OrangeGem",  "BlackPoint",  "DestroyBall"};

bool among(std::string_view tag, auto const& list) {
    return std::find(list.begin(), list.end(), tag) != list.end();
}

// How far a collider reaches from its object's origin, in the object's units.
float colliderReach(const Collider& c) {
    const Vec2 o = c.offset();
    switch (c.kind()) {
        case ColliderKind::Circle:
            return o.length() + static_cast<const CircleCollider&>(c).radius();
        case ColliderKind::Box: {
            const auto& b = static_cast<const BoxCollider&>(c);
            // Half the diagonal, so a 60 by 80 box reaches 50 and with an offset of 10 counts as
            // 60. Adding the two lengths ignores direction, which can overstate the reach but
            // never understate it.
            return o.length() + (b.size() * 0.5f).length();
        }
        case ColliderKind::Polygon: {
            float far = 0.0f;
            for (Vec2 p : static_cast<const PolygonCollider&>(c).points())
                far = std::max(far, (o + p).length());
            return far;
        }
        case ColliderKind::Arc: {
            const auto& a = static_cast<const ArcCollider&>(c);
            // The outer edge of the band, taken as if the arc were a full ring, whatever its
            // angles.
            return o.length() + a.radius() + a.thickness() * 0.5f;
        }
    }
    return 0.0f;
}

// Serves one stage once: the totals start at zero and run() does not reset them. It keeps only a
// reference to the root, which must outlive it.
class Checker {
public:
    Checker(const SceneObject& root, std::string file) : root_(root), file_(std::move(file)) {}

    void run(std::vector<TemplateProblem>& out) {
        out_ = &out;
        maze_ = root_.get<MazeScript>();
        if (!maze_) problem("", "the root has no MazeScript: a stage's settings live there");
        // get() hands back a single component, so duplicates on the root show only by counting.
        const auto settings =
            std::count_if(root_.components().begin(), root_.components().end(),
                          [](auto& c) { return c->componentClassKey() == componentClass<MazeScript>(); });
        if (settings > 1)
            problem("", "the root carries " + std::to_string(settings) + " MazeScripts; a stage has one");
        // Must come before the totals below are judged, since it fills them.
        visit(root_, "", true);
        const int points = count_["GreenPoint"] + count_["OrangePoint"];
        const int gems = count_["Diamond"] + count_["OrangeGem"];
        if (points + gems == 0)
            problem("", "the stage has no target to collect (GreenPoint, OrangePoint, Diamond or OrangeGem)");
        // An orange gem counts like a diamond: with 3 diamonds and 1 orange gem a goal of 4 passes
        // and 5 is reported.
        if (maze_ && maze_->MinNumOfDaimondsToGet > gems)
            problem("", "the gem goal MinNumOfDaimondsToGet is " +
                            std::to_string(maze_->MinNumOfDaimondsToGet) + " but the stage holds only " +
                            std::to_string(gems) + " gems: it cannot be won");
        if (maze_ && maze_->DoubleRotation && rotators_ == 0)
            problem("",
                    "DoubleRotation holds the root still, but no part has RotateClockWise or "
                    "RotateAntiClockwise");
        budget("objects", objects_, stage::kMaxObjects);
        budget("colliders", colliders_, stage::kMaxColliders);
        budget("polygon corners", corners_, stage::kMaxCorners);
        budget("particles (the emitters' maxParticles together)", particles_, stage::kMaxParticles);
    }

private:
    void visit(const SceneObject& o, const std::string& path, bool active) {
        // An inactive parent makes its whole subtree inactive here. The flag is worked out from
        // the stage's root down because the holder above is inactive, so activeInHierarchy() would
        // be false throughout.
        active = active && o.activeSelf();
        const std::string& tag = o.tag();
        const std::string who = "\"" + o.name() + "\"";
        if (&o != &root_ && o.get<MazeScript>())
            problem(path, who + " carries a MazeScript; only the root may");
        if (!among(tag, kTags)) problem(path, who + " has the unknown tag \"" + tag + "\"");
        if (o.get<RotateClockWise>() || o.get<RotateAntiClockwise>()) ++rotators_;
        if (among(tag, kTargetTags)) target(o, path, who);
        // Only active objects count towards the goals, though hidden ones still go through the
        // other checks and the budgets.
        if (active) ++count_[tag];
        const Vec2 scale = o.localScale();
        // Written as a negation so that a scale that is not a number fails too: comparing it with
        // >= gives false.
        if (!(std::abs(scale.x) >= stage::kMinScale && std::abs(scale.y) >= stage::kMinScale))
            problem(path, who + " has the scale [" + fieldio::show(scale.x) + ", " + fieldio::show(scale.y) +
                              "]; each way it must be at least " + fieldio::show(stage::kMinScale) +
                              " (negative mirrors)");
        spend(o);
        reachCheck(o, path, who);
        for (int i = 0; i < o.childCount(); ++i)
            visit(*o.child(i), path + "/children/" + std::to_string(i), active);
    }

    void target(const SceneObject& o, const std::string& path, const std::string& who) {
        const Image* img = o.get<Image>();
        if (!img)
            problem(path, who + " is a " + o.tag() + " without an Image: the player could not see it");
        else if (!img->sprite)
            problem(path, who + " is a " + o.tag() + " whose Image has no sprite");
        if (!o.get<Collider>())
            problem(path,
                    who + " is a " + o.tag() + " without a collider of its own: balls would pass through it");
        if ((o.tag() == "OrangePoint" || o.tag() == "OrangeGem") && o.childCount() > 0)
            problem(path, who +
                              " is an orange target with children; it must have none (its blinking overlay "
                              "becomes its only child)");
    }

    // What the object costs the stage's budgets.
    void spend(const SceneObject& o) {
        ++objects_;
        for (auto& c : o.components()) {
            if (const auto* col = dynamic_cast<const Collider*>(c.get())) {
                ++colliders_;
                if (col->kind() == ColliderKind::Polygon)
                    corners_ += static_cast<const PolygonCollider*>(col)->points().size();
            } else if (const auto* part = dynamic_cast<const StagePart*>(c.get())) {
                // A part is charged what it declares: a square Polygon adds 8 colliders and 4
                // corners.
                colliders_ += part->colliders();
                corners_ += part->corners();
            } else if (const auto* emitter = dynamic_cast<const ParticleEmitter*>(c.get())) {
                particles_ += emitter->maxParticles;
            }
        }
    }

    void budget(const char* what, long long spent, int most) {
        if (spent > most)
            problem("", "the stage has " + std::to_string(spent) + " " + what +
                            "; a stage may have at most " + std::to_string(most));
    }

    // Everything stays inside the stage circle, so the launcher's orbit is always clear.
    void reachCheck(const SceneObject& o, const std::string& path, const std::string& who) {
        float reach = 0.0f;
        if (const auto* part = o.get<StagePart>()) reach = part->reach();
        for (auto& c : o.components())
            if (auto* col = dynamic_cast<const Collider*>(c.get()))
                reach = std::max(reach, colliderReach(*col));
        // Empty groups may sit anywhere; their children are measured on their own.
        if (reach <= 0.0f && !among(o.tag(), kTargetTags)) return;
        // A target counts with at least this radius, even when its collider is smaller or absent.
        if (among(o.tag(), kTargetTags)) reach = std::max(reach, stage::kTargetRadius);
        // Undoing the root's world matrix leaves the object's placement relative to the stage, so
        // where the root or the holder stands does not matter.
        const Affine toRoot = root_.worldMatrix().inverse() * o.worldMatrix();
        const Vec2 s = toRoot.scale();
        // The larger scale is applied to the whole reach: an object 200 from the centre with a
        // reach of 20 and scales 1 and -2 counts as 200 + 40 = 240. Its rotation plays no part in
        // this.
        const float far = toRoot.origin().length() + reach * std::max(std::abs(s.x), std::abs(s.y));
        // A placement may be any float, so the distance may be past any integer, or no number.
        if (!(far <= stage::kStageRadius + 0.5f))
            problem(path, who + " reaches " + fieldio::show(std::round(far)) +
                              " units from the centre; everything must stay within " +
                              std::to_string(static_cast<int>(stage::kStageRadius)));
    }

    void problem(const std::string& path, std::string message) {
        out_->push_back({file_, path.empty() ? "/" : path, std::move(message)});
    }

    const SceneObject& root_;
    std::string file_;
    std::vector<TemplateProblem>* out_ = nullptr;
    const MazeScript* maze_ = nullptr;
    // Active objects by tag. Looking up a tag that was not met adds a zero, so run() needs no test
    // for it.
    std::map<std::string, int, std::less<>> count_;
    int rotators_ = 0;
    long long objects_ = 0, colliders_ = 0, corners_ = 0, particles_ = 0;
};

}  // namespace

std::vector<TemplateProblem> checkStage(Runtime& runtime, const Template& stage, const std::string& file) {
    std::vector<TemplateProblem> problems;
    SceneObject* holder = runtime.create("StageCheck");
    // Done before instantiation, so that the stage is not active in the hierarchy while it is
    // examined.
    holder->setActive(false);
    // Problems met while the template is instantiated land in the same list, ahead of Checker's
    // findings.
    runtime.assets().setProblemSink(&problems);
    SceneObject* root = runtime.instantiate(stage, holder);
    // The sink points at a local list, so it is taken back before this function returns; left in
    // place, it would point at a list that no longer exists.
    runtime.assets().setProblemSink(nullptr);
    // Without a root there is nothing to walk, and the list holds only what instantiation
    // reported.
    if (root) Checker(*root, file).run(problems);
    runtime.destroy(holder);
    return problems;
}

}  // namespace spin
