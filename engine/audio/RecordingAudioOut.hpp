#pragma once
// The headless mixer: plays nothing, remembers everything. Each start and stop is kept with
// the engine frame and the clip file, so a test can ask what played, when, and whether two
// sounds overlapped. A voice counts as playing until its clip's length (from the WAV header)
// has passed on the injected clock, which is real time: the time scale does not slow sound.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioOut.hpp"

namespace spin {

class Log;

struct AudioEvent {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    int voice = AudioOut::kNoVoice;
    std::string file;
    int64_t frame = 0;
    double time = 0.0;  // on the mixer's clock
    bool loop = false;
    float volume = 1.0f;
};

class RecordingAudioOut final : public AudioOut {
public:
    using Clock = std::function<double()>;  // seconds of real time
    using FrameCounter = std::function<int64_t()>;

    // Without a clock time stands still at 0 (voices never end by themselves).
    explicit RecordingAudioOut(Log& log, Clock clock = {}, FrameCounter frame = {});
    void setClock(Clock clock, FrameCounter frame);

    int play(const std::string& file, float volume, bool loop) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void stopAll() override;
    void setPaused(bool paused) override;
    bool paused() const { return paused_; }

    // Everything started or stopped, in order. Stops are only the explicit ones; a one-shot
    // that runs out is not an event.
    const std::vector<AudioEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // The plays whose file ends with `suffix` ("Sounds/click.wav", or "click.wav").
    std::vector<AudioEvent> plays(std::string_view suffix = {}) const;
    // Files of the voices playing now, in start order.
    std::vector<std::string> playingFiles() const;

private:
    struct Voice {
        std::string file;
        double started = 0.0;  // on the paused-aware clock
        double length = 0.0;
        bool loop = false;
    };
    double now() const;  // the clock less the time spent paused
    std::optional<double> clipLength(const std::string& file);
    void record(AudioEvent::Kind kind, int voice, const std::string& file, bool loop, float volume);

    Log& log_;
    Clock clock_;
    FrameCounter frame_;
    bool paused_ = false;
    double pausedAt_ = 0.0;
    double pausedTotal_ = 0.0;
    int nextVoice_ = 1;
    std::map<int, Voice> voices_;
    std::map<std::string, std::optional<double>> lengths_;  // nullopt: unreadable, logged once
    std::vector<AudioEvent> events_;
};

}  // namespace spin
