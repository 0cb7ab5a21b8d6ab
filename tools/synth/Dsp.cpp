/*
 * Renders tones and noise bursts sample by sample and sums them into a float buffer, which is then
 * stored as a WAV file. Both generators shape each sample with an envelope and pan gains, then
 * hand it to Buffer::add, which alone decides whether a frame is kept, wrapped or dropped. Sums
 * may exceed 1.0 while mixing, so levels are set with peak and scale after the last sound is added
 * and before writeWav, which clips whatever is still out of range.
 */
#include "tools/synth/Dsp.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace spin::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Smooth 0..1 ramp; a linear one leaves a corner that is heard as a faint tick.
double ramp(double x) {
    // The limits let callers pass any position: addTone keeps calling with time / attack far above
    // 1 once the attack is over.
    if (x <= 0.0) return 0.0;
    if (x >= 1.0) return 1.0;
    return 0.5 - 0.5 * std::cos(x * kTwoPi * 0.5);
}

// Equal-power pan, scaled so that the centre keeps full level on both sides.
void panGains(double pan, float& left, float& right) {
    // Maps pan -1..1 to an angle of 0..pi/2. The centre gives pi/4, so both gains are 0.707 *
    // 1.414 = 1; a hard pan gives 1.414 on one side and 0 on the other.
    const double theta = (std::clamp(pan, -1.0, 1.0) + 1.0) * kTwoPi / 8.0;
    left = static_cast<float>(std::cos(theta) * std::sqrt(2.0));
    right = static_cast<float>(std::sin(theta) * std::sqrt(2.0));
}

// xorshift32: the same noise on every machine and compiler.
struct Noise {
    // Must not be zero: xorshift maps zero to itself, and the output would stick at -1.
    uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

void writeLe(std::ofstream& f, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// data_ is sized from channels_ and frames_, so those must stay declared before it in the class.
// At 44100 Hz, 0.09 s gives 3969 frames.
Buffer::Buffer(int channels, double seconds, bool wrap)
    : channels_(channels),
      frames_(static_cast<int64_t>(std::llround(seconds * kRate))),
      wrap_(wrap),
      data_(static_cast<size_t>(frames_ * channels_), 0.0f) {}

void Buffer::add(int64_t frame, float left, float right) {
    if (frame < 0 || frame >= frames_) {
        // The zero check also protects the modulo below from dividing by zero.
        if (!wrap_ || frames_ == 0) return;
        frame %= frames_;
        // The remainder keeps the sign of the dividend: with 100 frames, -30 stays -30 and becomes
        // 70 here, while 250 has already become 50.
        if (frame < 0) frame += frames_;
    }
    float* s = &data_[static_cast<size_t>(frame * channels_)];
    if (channels_ == 1) {
        s[0] += 0.5f * (left + right);
    } else {
        s[0] += left;
        s[1] += right;
    }
}

// Returns 0 for an empty or silent buffer, so callers must test the result before dividing by it.
float Buffer::peak() const {
    float p = 0.0f;
    for (float v : data_) p = std::max(p, std::fabs(v));
    return p;
}

void Buffer::scale(float gain) {
    for (float& v : data_) v *= gain;
}

void Buffer::fadeEdges(double inSeconds, double outSeconds) {
    const int64_t in = std::min<int64_t>(frames_, std::llround(inSeconds * kRate));
    const int64_t out = std::min<int64_t>(frames_, std::llround(outSeconds * kRate));
    for (int64_t i = 0; i < frames_; ++i) {
        double g = 1.0;
        // Frame 0 gets gain 0 whenever the fade has at least one frame. With in == 0 the branch is
        // never taken, which also avoids a division by zero. Where the two fades overlap, their
        // gains multiply.
        if (i < in) g *= ramp(static_cast<double>(i) / static_cast<double>(in));
        const int64_t fromEnd = frames_ - 1 - i;
        if (fromEnd < out) g *= ramp(static_cast<double>(fromEnd) / static_cast<double>(out));
        for (int c = 0; c < channels_; ++c) sample(i, c) *= static_cast<float>(g);
    }
}

void addTone(Buffer& out, const Tone& t) {
    const int64_t first = std::llround(t.start * kRate);
    const int64_t count = std::llround(t.length * kRate);
    float panL = 1.0f, panR = 1.0f;
    panGains(t.pan, panL, panR);
    // Each partial accumulates its own phase, so a glide or vibrato changes the step size without
    // making the waveform jump.
    std::vector<double> phase(t.partials.size(), 0.0);
    const double nyquist = 0.45 * kRate;
    for (int64_t n = 0; n < count; ++n) {
        const double time = static_cast<double>(n) / kRate;
        double freq = t.freq;
        // Moves by equal pitch ratios and then holds the target. From 1250 to 420 Hz, the halfway
        // point is about 725 Hz, the geometric mean.
        if (t.glideTo > 0.0 && t.glideTime > 0.0)
            freq = t.freq * std::pow(t.glideTo / t.freq, std::min(time / t.glideTime, 1.0));
        if (t.vibratoDepth > 0.0 && time > t.vibratoDelay) {
            // Depth eases in over a quarter second and the sine starts at zero, so the pitch
            // doesn't jump when the delay ends.
            const double depth = t.vibratoDepth * ramp((time - t.vibratoDelay) / 0.25);
            freq *= 1.0 + depth * std::sin(kTwoPi * t.vibratoRate * (time - t.vibratoDelay));
        }
        double v = 0.0;
        for (size_t p = 0; p < t.partials.size(); ++p) {
            const Partial& part = t.partials[p];
            const double f = freq * part.ratio;
            // Partials at or above 19845 Hz are left out, since those past half the sample rate
            // would fold back as false lower pitches.
            if (f >= nyquist) continue;
            phase[p] += kTwoPi * f / kRate;
            // One subtraction is enough because the limit above keeps each step under 0.9 pi.
            if (phase[p] > kTwoPi) phase[p] -= kTwoPi;
            const double env = part.decay > 0.0 ? std::exp(-time / part.decay) : 1.0;
            v += part.amp * env * std::sin(phase[p]);
        }
        // The floor of 0.1 ms prevents 0 / 0 on the first sample when attack is zero.
        double env = ramp(time / std::max(t.attack, 1e-4));
        const double untilEnd = t.length - time;
        if (untilEnd < t.release) env *= ramp(untilEnd / std::max(t.release, 1e-4));
        if (t.tremoloDepth > 0.0)
            env *= 1.0 - t.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * t.tremoloRate * time));
        const float s = static_cast<float>(v * env * t.gain);
        out.add(first + n, s * panL, s * panR);
    }
}

void addNoise(Buffer& out, const NoiseBurst& b) {
    const int64_t first = std::llround(b.start * kRate);
    const int64_t count = std::llround(b.length * kRate);
    float panL = 1.0f, panR = 1.0f;
    panGains(b.pan, panL, panR);
    // Replaces a zero seed, which the generator cannot leave; seeds 0 and 1 therefore sound
    // identical.
    Noise noise{b.seed ? b.seed : 1u};
    // One-pole filters: soft slopes are all a shaker or a wood tap needs.
    const double lp = 1.0 - std::exp(-kTwoPi * b.lowpassHz / kRate);
    const double hp = std::exp(-kTwoPi * b.highpassHz / kRate);
    double low = 0.0, prevIn = 0.0, high = 0.0;
    for (int64_t n = 0; n < count; ++n) {
        const double time = static_cast<double>(n) / kRate;
        const double x = noise.next();
        low += lp * (x - low);
        // Passes on only changes in the low-passed signal, so a steady level dies away. prevIn
        // must still hold the previous low value here, hence its update afterwards.
        high = hp * (high + low - prevIn);
        prevIn = low;
        // decay must be above zero; unlike in Partial, zero does not mean sustained.
        double env = ramp(time / std::max(b.attack, 1e-4)) * std::exp(-time / b.decay);
        const double untilEnd = b.length - time;
        // A burst may still be audible at its end: length 0.05 with decay 0.02 leaves about 8%,
        // and cutting that off would click.
        if (untilEnd < 0.005) env *= ramp(untilEnd / 0.005);
        const float s = static_cast<float>(high * env * b.gain);
        out.add(first + n, s * panL, s * panR);
    }
}

bool writeWav(const Buffer& buffer, const std::string& path, std::string& error) {
    const std::string temp = path + ".part";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        if (!f) {
            error = "cannot open " + temp + " for writing";
            return false;
        }
        const uint32_t channels = static_cast<uint32_t>(buffer.channels());
        const uint32_t dataBytes = static_cast<uint32_t>(buffer.frames() * channels * 2);
        f.write("RIFF", 4);
        // The RIFF size excludes its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
        // for the data header make 36.
        writeLe(f, 36 + dataBytes, 4);
        f.write("WAVEfmt ", 8);
        writeLe(f, 16, 4);
        writeLe(f, 1, 2);  // PCM
        writeLe(f, channels, 2);
        writeLe(f, kRate, 4);
        writeLe(f, kRate * channels * 2, 4);
        writeLe(f, channels * 2, 2);
        writeLe(f, 16, 2);
        f.write("data", 4);
        writeLe(f, dataBytes, 4);
        for (int64_t i = 0; i < buffer.frames(); ++i) {
            for (int c = 0; c < buffer.channels(); ++c) {
                // Without the clamp, a peak over 1.0 could exceed the 16-bit range and flip sign.
                const float v = std::clamp(buffer.sample(i, c), -1.0f, 1.0f);
                const auto q = static_cast<int16_t>(std::lround(v * 32767.0f));
                writeLe(f, static_cast<uint16_t>(q), 2);
            }
        }
        if (!f) {
            error = "write failed for " + temp;
            return false;
        }
    }
    // Renamed into place so an interrupted build never leaves a half-written sound behind.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot move " + temp + " to " + path;
        return false;
    }
    return true;
}

}  // namespace spin::synth
