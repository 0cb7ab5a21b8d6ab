/*
 * Rates stages from many plays each, taking a stage's plays from the cache when a full set is
 * there. rateStages first writes the open copies and looks up the cache, then queues one job per
 * missing play, runs them and gathers the records. The vectors out and keys share their indices,
 * and a job names its stage by that index, so they must grow together. A stage that cannot be
 * opened keeps its place in out, with found false and no jobs.
 */
#include "tools/stage/StageRating.hpp"

#include <cstdio>
#include <map>
#include <sstream>

#include "tools/stage/Jobs.hpp"
#include "tools/stage/StageFiles.hpp"
#include "tools/stage/StageProbe.hpp"

namespace spin {

namespace {

// Raised whenever the plays' meaning changes, so that old entries are not read as new ones.
constexpr const char* kPlayVersion = "play 1";

// These settings become part of the cache key, so an option that alters how a play goes must
// appear here, or results from other settings would be reused. The jobs option is left out because
// it sets only how many plays run at once.
std::string playerSettings(const PlayOptions& o) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%s plays=%d seed=%llu jitter=%g window=%d look=%g ahead=%g gap=%g flight=%g",
                  o.player == PlayOptions::Player::Aiming ? "aiming" : "tapping", o.plays,
                  static_cast<unsigned long long>(o.seed), o.jitterMs, o.minWindowFrames, o.lookSeconds,
                  o.lookAheadSeconds, o.tapGapSeconds, o.maxFlightSeconds);
    return text;
}

// Lines that do not parse are dropped, which leaves a damaged entry with too few plays for
// rateStages to accept.
PlayReport parseReport(const std::string& text) {
    PlayReport report;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        PlayRecord r;
        if (PlayRecord::parse(line, r)) report.plays.push_back(r);
    }
    return report;
}

std::string reportText(const PlayReport& report) {
    std::string text;
    for (const PlayRecord& r : report.plays) text += r.line();
    return text;
}

}  // namespace

std::vector<StageRating> rateStages(const std::vector<int>& stages, const RatingOptions& options,
                                    const std::function<void(const std::string&)>& progress) {
    probe::shotsTried();  // shared with the plays' processes from here on
    stagefiles::OpenStages open(options.play.assetOverlays);
    const stagefiles::Cache cache(options.cache.empty() ? stagefiles::Cache::defaultFolder() : options.cache);
    const std::string settings = playerSettings(options.play);

    std::vector<StageRating> out;
    std::vector<std::string> keys;
    struct Job {
        size_t rating;
        int play;
    };
    std::vector<Job> work;
    for (int stage : stages) {
        StageRating r;
        r.stage = stage;
        const auto text = open.add(stage);
        r.found = text.has_value();
        // The empty string is a placeholder that keeps keys aligned with out.
        keys.push_back(r.found ? stagefiles::Cache::key("rating", {kPlayVersion, settings, *text}) : "");
        if (r.found && options.useCache && !options.fresh)
            if (auto hit = cache.get(keys.back())) {
                r.report = parseReport(*hit);
                // An entry counts only when complete: with 19 of 20 plays readable, the report is
                // cleared below and all 20 are played again.
                r.cached = static_cast<int>(r.report.plays.size()) == options.play.plays;
            }
        // r has not been pushed yet, so out.size() is the index it is about to get.
        if (r.found && !r.cached)
            for (int i = 0; i < options.play.plays; ++i) work.push_back({out.size(), i});
        if (r.cached && progress) progress("stage " + std::to_string(stage) + " (cached)");
        if (!r.cached) r.report = {};
        out.push_back(std::move(r));
    }

    std::map<size_t, int> left;
    for (const Job& j : work) ++left[j.rating];
    auto results = jobs::run(
        static_cast<int>(work.size()), options.play.jobs,
        [&](int i) {
            PlayOptions o = options.play;
            o.stage = out[work[static_cast<size_t>(i)].rating].stage;
            // The scratch folder comes first in these overlays, so the play loads the open-budget
            // copy.
            o.assetOverlays = open.overlays();
            return playOnce(o, work[static_cast<size_t>(i)].play);
        },
        [&](int i, const jobs::Result&) {
            const size_t rating = work[static_cast<size_t>(i)].rating;
            if (--left[rating] == 0 && progress) progress("stage " + std::to_string(out[rating].stage));
        });

    // The plays in seed order, whatever order they finished in.
    std::vector<bool> complete(out.size(), true);
    for (size_t i = 0; i < work.size(); ++i) {
        StageRating& r = out[work[i].rating];
        PlayRecord record;
        if (results[i] && PlayRecord::parse(*results[i], record))
            r.report.plays.push_back(record);
        else
            complete[work[i].rating] = false;
    }
    // One failed play keeps the whole stage out of the cache, though the plays that succeeded are
    // still returned.
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].found && !out[i].cached && complete[i] && options.useCache)
            cache.put(keys[i], reportText(out[i].report));
    return out;
}

}  // namespace spin
