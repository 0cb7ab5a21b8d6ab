#pragma once
// The few building blocks the game's sounds are made of: tones with decaying partials,
// filtered noise bursts, and a buffer that can wrap around so a loop joins without a seam.
#include <cstdint>
#include <string>
#include <vector>

namespace spin::synth {

inline constexpr int kRate = 44100;

double midiToHz(double note);

class Buffer {
public:
    // With wrap, anything that rings past the end lands at the start: a loop rendered this
    // way joins itself without a jump, because the tail of the last bar overlaps the first.
    Buffer(int channels, double seconds, bool wrap = false);

    int channels() const { return channels_; }
    int64_t frames() const { return frames_; }
    bool wraps() const { return wrap_; }
    // Adds to one frame; out-of-range frames are dropped or wrapped.
    void add(int64_t frame, float left, float right);
    float sample(int64_t frame, int channel) const { return data_[frame * channels_ + channel]; }
    float& sample(int64_t frame, int channel) { return data_[frame * channels_ + channel]; }

    float peak() const;
    void scale(float gain);
    // Raised-cosine fades so the first and last samples are exactly silent.
    void fadeEdges(double inSeconds, double outSeconds);

private:
    int channels_;
    int64_t frames_;
    bool wrap_;
    std::vector<float> data_;
};

struct Partial {
    double ratio = 1.0;  // of the fundamental
    double amp = 1.0;
    double decay = 1.0;  // time constant in seconds of its exponential fall; 0 = sustained
};

struct Tone {
    double start = 0.0;
    double length = 0.3;  // the release ends here
    double freq = 440.0;
    double glideTo = 0.0;  // > 0: exponential glide to this pitch over glideTime
    double glideTime = 0.0;
    double gain = 1.0;
    double pan = 0.0;  // -1 left .. 1 right
    double attack = 0.004;
    double release = 0.03;
    double vibratoDepth = 0.0;  // fraction of the pitch
    double vibratoRate = 5.0;
    double vibratoDelay = 0.0;
    double tremoloDepth = 0.0;
    double tremoloRate = 6.0;
    std::vector<Partial> partials{{1.0, 1.0, 0.5}};
};

void addTone(Buffer& out, const Tone& tone);

struct NoiseBurst {
    double start = 0.0;
    double length = 0.05;
    double gain = 0.1;
    double pan = 0.0;
    double lowpassHz = 8000.0;
    double highpassHz = 500.0;
    double attack = 0.002;
    double decay = 0.02;
    uint32_t seed = 1;
};

void addNoise(Buffer& out, const NoiseBurst& burst);

// 16-bit PCM; false (with the reason in `error`) when the file cannot be written.
bool writeWav(const Buffer& buffer, const std::string& path, std::string& error);

}  // namespace spin::synth
