/*
 * Produces no sound: voices are entries whose end is worked out from the clip's length and a
 * supplied clock, and starts and stops are recorded as events for later queries. play() stamps a
 * voice with now() and isPlaying() compares against it. Pausing freezes that shared timeline, so
 * no voice ages meanwhile.
 */
#include "engine/audio/RecordingAudioOut.hpp"

#include "engine/audio/WavInfo.hpp"
#include "platform/Log.hpp"

namespace spin {

RecordingAudioOut::RecordingAudioOut(Log& log, Clock clock, FrameCounter frame)
    : log_(log), clock_(std::move(clock)), frame_(std::move(frame)) {}

void RecordingAudioOut::setClock(Clock clock, FrameCounter frame) {
    clock_ = std::move(clock);
    frame_ = std::move(frame);
}

double RecordingAudioOut::now() const {
    const double raw = clock_ ? clock_() : 0.0;
    // With no earlier pause, pausing at 5 s holds this at 5; after resuming at 8, a raw 10 reads
    // as 7.
    return (paused_ ? pausedAt_ : raw) - pausedTotal_;
}

std::optional<double> RecordingAudioOut::clipLength(const std::string& file) {
    auto it = lengths_.find(file);
    if (it != lengths_.end()) return it->second;
    std::string error;
    std::optional<double> length;
    if (auto info = readWavInfo(file, error)) {
        length = info->seconds();
        if (info->truncated)
            log_.warn("audio: " + file + " is cut short; it plays for " + std::to_string(*length) + " s");
    } else {
        log_.error("audio: cannot play " + file + ": " + error);
    }
    // Failures are cached too, as an empty length, so an unreadable file is opened and logged
    // once.
    lengths_.emplace(file, length);
    return length;
}

void RecordingAudioOut::record(AudioEvent::Kind kind, int voice, const std::string& file, bool loop,
                               float volume) {
    events_.push_back({kind, voice, file, frame_ ? frame_() : 0, now(), loop, volume});
}

int RecordingAudioOut::play(const std::string& file, float volume, bool loop) {
    const auto length = clipLength(file);
    if (!length) return kNoVoice;
    // Finished one-shots are forgotten here so a long headless run does not pile them up.
    std::erase_if(voices_, [&](const auto& entry) { return !isPlaying(entry.first); });
    const int voice = nextVoice_++;
    voices_[voice] = {file, now(), *length, loop};
    record(AudioEvent::Kind::Play, voice, file, loop, volume);
    return voice;
}

void RecordingAudioOut::stop(int voice) {
    // A one-shot that ran out is dropped without a Stop event; an unknown id does nothing.
    if (!isPlaying(voice)) {
        voices_.erase(voice);
        return;
    }
    auto it = voices_.find(voice);
    record(AudioEvent::Kind::Stop, voice, it->second.file, it->second.loop, 0.0f);
    voices_.erase(it);
}

bool RecordingAudioOut::isPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    // A 2 s clip started at 7 has ended at exactly 9.
    return v.loop || now() - v.started < v.length;
}

void RecordingAudioOut::stopAll() {
    // stop() erases from voices_, which would break a loop running over it, so the ids are copied
    // first.
    std::vector<int> ids;
    for (auto& [id, v] : voices_) ids.push_back(id);
    for (int id : ids) stop(id);
}

void RecordingAudioOut::setPaused(bool paused) {
    // Without this, a second pause would move pausedAt_ and a second resume would add the gap
    // again.
    if (paused == paused_) return;
    const double raw = clock_ ? clock_() : 0.0;
    if (paused)
        pausedAt_ = raw;
    else
        pausedTotal_ += raw - pausedAt_;
    paused_ = paused;
}

std::vector<AudioEvent> RecordingAudioOut::plays(std::string_view suffix) const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : events_)
        if (e.kind == AudioEvent::Kind::Play && e.file.ends_with(suffix)) out.push_back(e);
    return out;
}

std::vector<std::string> RecordingAudioOut::playingFiles() const {
    std::vector<std::string> out;
    // Finished voices linger until the next successful play(), so each is checked.
    for (auto& [id, v] : voices_)
        if (isPlaying(id)) out.push_back(v.file);
    return out;
}

}  // namespace spin
