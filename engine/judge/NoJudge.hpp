#pragma once
// The stage judge of a run that has none (tests, a build without the stage tool): every
// judging ends at once, on the main thread, with a verdict that says so.
#include "platform/MainThread.hpp"
#include "platform/StageJudge.hpp"

namespace spin {

class NoJudge final : public StageJudge {
public:
    explicit NoJudge(MainThread& mainThread) : mainThread_(mainThread) {}

    bool available() const override { return false; }
    Ticket judge(std::string, Update update) override {
        StageVerdict verdict;
        verdict.ticket = ++last_;
        verdict.finished = true;
        verdict.failure = "this run has no stage judge";
        mainThread_.post([update = std::move(update), verdict] {
            if (update) update(verdict);
        });
        return verdict.ticket;
    }
    void cancel(Ticket) override {}

private:
    MainThread& mainThread_;
    Ticket last_ = 0;
};

}  // namespace spin
