#include "tools/synth/Sounds.hpp"

#include <algorithm>

namespace spin::synth {

namespace {

// One family of timbres for effects and music alike, so the game sounds of one piece.
// A soft mallet: the fundamental rings, the bright overtones die almost at once.
std::vector<Partial> mallet(double ring) {
    return {{1.0, 1.0, ring}, {2.0, 0.12, ring * 0.4}, {3.98, 0.22, 0.045}, {9.9, 0.05, 0.012}};
}
// A bell: the same with a stronger, slower upper partial for sparkle.
std::vector<Partial> bell(double ring) {
    return {{1.0, 1.0, ring}, {2.01, 0.3, ring * 0.6}, {3.0, 0.12, ring * 0.35}, {5.4, 0.08, ring * 0.15}};
}
// A rounded, sustained voice for the jingle and the pad.
std::vector<Partial> soft(double ring) {
    return {{1.0, 1.0, ring}, {2.0, 0.32, ring * 0.7}, {3.0, 0.12, ring * 0.5}, {4.0, 0.05, ring * 0.3}};
}

// Scales to a target peak, then silences both ends exactly.
Buffer finish(Buffer b, float targetPeak, double fadeIn = 0.002, double fadeOut = 0.02) {
    const float p = b.peak();
    if (p > 0.0f) b.scale(targetPeak / p);
    b.fadeEdges(fadeIn, fadeOut);
    return b;
}

Buffer click() {
    Buffer b(1, 0.09);
    addTone(b, {.length = 0.09,
                .freq = 1568.0,
                .glideTo = 1480.0,
                .glideTime = 0.03,
                .attack = 0.0015,
                .release = 0.03,
                .partials = {{1.0, 1.0, 0.022}, {2.0, 0.25, 0.01}}});
    return finish(std::move(b), 0.45f, 0.001, 0.01);
}

Buffer shoot() {
    Buffer b(1, 0.24);
    addTone(b, {.length = 0.22,
                .freq = 1250.0,
                .glideTo = 420.0,
                .glideTime = 0.16,
                .attack = 0.003,
                .release = 0.05,
                .partials = {{1.0, 1.0, 0.09}, {2.0, 0.18, 0.05}}});
    // A breath of air on the release; soft-edged so the shot stays a casual "fwip".
    addNoise(b, {.length = 0.14,
                 .gain = 0.35,
                 .lowpassHz = 4500.0,
                 .highpassHz = 1800.0,
                 .attack = 0.002,
                 .decay = 0.018,
                 .seed = 7});
    return finish(std::move(b), 0.6f);
}

Buffer point() {
    Buffer b(1, 0.34);
    addTone(b, {.length = 0.2, .freq = midiToHz(88), .gain = 0.8, .release = 0.06, .partials = bell(0.09)});
    addTone(b,
            {.start = 0.07, .length = 0.27, .freq = midiToHz(95), .release = 0.08, .partials = bell(0.11)});
    return finish(std::move(b), 0.6f);
}

Buffer tick() {
    Buffer b(1, 0.09);
    addTone(b, {.length = 0.09,
                .freq = 1046.5,
                .attack = 0.001,
                .release = 0.03,
                .partials = {{1.0, 1.0, 0.02}, {2.76, 0.4, 0.009}}});
    addNoise(b, {.length = 0.03,
                 .gain = 0.25,
                 .lowpassHz = 6000.0,
                 .highpassHz = 1500.0,
                 .attack = 0.001,
                 .decay = 0.006,
                 .seed = 11});
    return finish(std::move(b), 0.45f, 0.0005, 0.01);
}

Buffer gem() {
    Buffer b(1, 0.55);
    const int notes[] = {88, 92, 95, 100};  // E6 G#6 B6 E7: a bright major sparkle
    for (int i = 0; i < 4; ++i)
        addTone(b, {.start = 0.05 * i,
                    .length = 0.55 - 0.05 * i,
                    .freq = midiToHz(notes[i]),
                    .gain = 0.55 + 0.15 * i,
                    .release = 0.15,
                    .partials = bell(0.12 + 0.03 * i)});
    return finish(std::move(b), 0.6f, 0.002, 0.05);
}

Buffer win() {
    Buffer b(1, 1.7);
    const int run[] = {72, 76, 79};  // C5 E5 G5 up to the chord
    for (int i = 0; i < 3; ++i)
        addTone(b, {.start = 0.12 * i,
                    .length = 0.5,
                    .freq = midiToHz(run[i]),
                    .gain = 0.7,
                    .release = 0.2,
                    .partials = mallet(0.25)});
    const int chord[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        addTone(b, {.start = 0.4,
                    .length = 1.3,
                    .freq = midiToHz(chord[i]),
                    .gain = 0.45,
                    .release = 0.5,
                    .vibratoDepth = 0.003,
                    .vibratoRate = 5.5,
                    .vibratoDelay = 0.3,
                    .partials = bell(0.55)});
    addTone(b, {.start = 0.4,
                .length = 1.2,
                .freq = midiToHz(48),
                .gain = 0.5,
                .attack = 0.01,
                .release = 0.4,
                .partials = soft(0.5)});
    // A closing twinkle over the held chord.
    addTone(b, {.start = 0.75,
                .length = 0.6,
                .freq = midiToHz(96),
                .gain = 0.25,
                .release = 0.3,
                .partials = bell(0.15)});
    addTone(b, {.start = 0.85,
                .length = 0.6,
                .freq = midiToHz(100),
                .gain = 0.2,
                .release = 0.3,
                .partials = bell(0.15)});
    return finish(std::move(b), 0.7f, 0.002, 0.2);
}

Buffer invincibility() {
    Buffer b(1, 1.4);
    const int scale[] = {0, 2, 4, 7, 9};  // major pentatonic: every step fits every other
    for (int i = 0; i < 15; ++i) {
        const int note = 72 + 12 * (i / 5) + scale[i % 5];
        addTone(b, {.start = 0.05 * i,
                    .length = 0.3,
                    .freq = midiToHz(note),
                    .gain = 0.5 + 0.02 * i,
                    .release = 0.12,
                    .partials = mallet(0.08)});
    }
    const int chord[] = {84, 88, 91, 96};
    for (int n : chord)
        addTone(b, {.start = 0.7,
                    .length = 0.7,
                    .freq = midiToHz(n),
                    .gain = 0.3,
                    .attack = 0.05,
                    .release = 0.4,
                    .tremoloDepth = 0.5,
                    .tremoloRate = 12.0,
                    .partials = bell(0.6)});
    return finish(std::move(b), 0.6f, 0.002, 0.15);
}

Buffer failed() {
    // Four falling steps, the last one held and wavering: a gentle "oh no", not a buzzer.
    // It is over well before the music returns 2.2 s after it starts.
    Buffer b(1, 2.1);
    const int notes[] = {67, 66, 65};  // G4 F#4 F4
    for (int i = 0; i < 3; ++i)
        addTone(b, {.start = 0.4 * i,
                    .length = 0.42,
                    .freq = midiToHz(notes[i]),
                    .gain = 0.8,
                    .attack = 0.01,
                    .release = 0.12,
                    .partials = soft(0.6)});
    addTone(b, {.start = 1.2,
                .length = 0.88,
                .freq = midiToHz(64),
                .gain = 0.85,
                .attack = 0.01,
                .release = 0.45,
                .vibratoDepth = 0.012,
                .vibratoRate = 5.0,
                .vibratoDelay = 0.15,
                .partials = soft(0.9)});
    addTone(b, {.start = 1.2,
                .length = 0.88,
                .freq = midiToHz(40),
                .gain = 0.35,
                .attack = 0.02,
                .release = 0.45,
                .partials = soft(0.7)});
    return finish(std::move(b), 0.6f, 0.002, 0.05);
}

// The music: 16 bars at 100 beats a minute (38.4 s), two passes over one chord cycle with a
// different tune each time, rendered into a wrapping buffer so that it loops seamlessly.
struct Chord {
    int root;      // bass note
    int tones[4];  // arpeggio notes
};
constexpr Chord kChords[8] = {
    {48, {60, 64, 67, 71}},  // Cmaj7
    {45, {57, 60, 64, 67}},  // Am7
    {41, {57, 60, 64, 65}},  // Fmaj7
    {43, {55, 59, 62, 64}},  // G6
    {40, {55, 59, 62, 64}},  // Em7
    {45, {57, 60, 64, 67}},  // Am7
    {38, {57, 60, 62, 65}},  // Dm7
    {43, {55, 59, 62, 65}},  // G7
};

struct TuneNote {
    int bar;
    double beat;
    double beats;
    int note;
};
constexpr TuneNote kTune[] = {
    {0, 0, 1, 76},     {0, 1, 1, 79},     {0, 2, 0.5, 81},    {0, 2.5, 1.5, 79}, {1, 0, 1.5, 76},
    {1, 1.5, 0.5, 74}, {1, 2, 2, 72},     {2, 0, 1, 69},      {2, 1, 1, 72},     {2, 2, 1, 74},
    {2, 3, 1, 76},     {3, 0, 3, 74},     {4, 0, 1, 79},      {4, 1, 1, 76},     {4, 2, 1, 74},
    {4, 3, 1, 76},     {5, 0, 1.5, 72},   {5, 1.5, 0.5, 76},  {5, 2, 2, 81},     {6, 0, 1, 81},
    {6, 1, 0.5, 79},   {6, 1.5, 0.5, 76}, {6, 2, 2, 74},      {7, 0, 2, 79},     {7, 2, 1, 74},
    {8, 0, 1, 79},     {8, 1, 1, 76},     {8, 2, 0.5, 79},    {8, 2.5, 0.5, 81}, {8, 3, 1, 84},
    {9, 0, 2, 81},     {9, 2, 1, 79},     {9, 3, 1, 76},      {10, 0, 1, 81},    {10, 1, 1, 79},
    {10, 2, 1, 76},    {10, 3, 1, 72},    {11, 0, 3, 74},     {12, 0, 1, 76},    {12, 1, 1, 79},
    {12, 2, 2, 83},    {13, 0, 1.5, 84},  {13, 1.5, 0.5, 81}, {13, 2, 2, 76},    {14, 0, 1, 77},
    {14, 1, 1, 76},    {14, 2, 1, 74},    {14, 3, 1, 72},     {15, 0, 2, 74},    {15, 2, 1.5, 71},
};

Buffer music() {
    constexpr double kBeat = 0.6;
    constexpr double kBar = 4 * kBeat;
    constexpr int kBars = 16;
    Buffer b(2, kBars * kBar, true);

    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = kChords[bar % 8];
        const double t0 = bar * kBar;

        // Warm pad under everything, slow in and out.
        for (int i = 0; i < 3; ++i)
            addTone(b, {.start = t0,
                        .length = kBar + 0.4,
                        .freq = midiToHz(c.tones[i]),
                        .gain = 0.05,
                        .pan = (i - 1) * 0.6,
                        .attack = 0.5,
                        .release = 0.7,
                        .tremoloDepth = 0.15,
                        .tremoloRate = 0.8,
                        .partials = soft(0.0)});

        // Bass: root on the downbeat, fifth on beat three.
        addTone(b, {.start = t0,
                    .length = 1.1,
                    .freq = midiToHz(c.root),
                    .gain = 0.32,
                    .attack = 0.012,
                    .release = 0.25,
                    .partials = {{1.0, 1.0, 0.9}, {2.0, 0.35, 0.4}, {3.0, 0.12, 0.2}}});
        addTone(b, {.start = t0 + 2 * kBeat,
                    .length = 1.1,
                    .freq = midiToHz(c.root + 7),
                    .gain = 0.26,
                    .attack = 0.012,
                    .release = 0.25,
                    .partials = {{1.0, 1.0, 0.9}, {2.0, 0.35, 0.4}, {3.0, 0.12, 0.2}}});

        // Mallet arpeggio in eighths, up and back down the chord.
        static constexpr int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            const double accent = (e % 2 == 0) ? 1.0 : 0.8;
            addTone(b, {.start = t0 + e * kBeat / 2,
                        .length = 0.55,
                        .freq = midiToHz(c.tones[kPattern[e]]),
                        .gain = 0.13 * accent,
                        .pan = -0.35,
                        .release = 0.2,
                        .partials = mallet(0.3)});
        }

        // Light percussion: a soft thump on one and three, a wood tap on two and four, a
        // shaker on the off-beats.
        for (int beat = 0; beat < 4; ++beat) {
            const double tb = t0 + beat * kBeat;
            if (beat % 2 == 0)
                addTone(b, {.start = tb,
                            .length = 0.22,
                            .freq = 110.0,
                            .glideTo = 48.0,
                            .glideTime = 0.08,
                            .gain = 0.45,
                            .attack = 0.002,
                            .release = 0.08,
                            .partials = {{1.0, 1.0, 0.09}}});
            else
                addTone(b, {.start = tb,
                            .length = 0.08,
                            .freq = 820.0,
                            .gain = 0.1,
                            .pan = 0.2,
                            .attack = 0.001,
                            .release = 0.03,
                            .partials = {{1.0, 1.0, 0.025}, {2.7, 0.3, 0.01}}});
            addNoise(b, {.start = tb + kBeat / 2,
                         .length = 0.07,
                         .gain = 0.22,
                         .pan = (beat % 2 ? 0.4 : -0.4),
                         .lowpassHz = 11000.0,
                         .highpassHz = 6000.0,
                         .attack = 0.006,
                         .decay = 0.022,
                         .seed = static_cast<uint32_t>(101 + bar * 4 + beat)});
        }
    }

    // The tune on a bell, with a quieter echo a dotted eighth later on the other side.
    for (const TuneNote& n : kTune) {
        const double start = n.bar * kBar + n.beat * kBeat;
        const double length = std::max(n.beats * kBeat, 0.45) + 0.3;
        addTone(b, {.start = start,
                    .length = length,
                    .freq = midiToHz(n.note),
                    .gain = 0.2,
                    .pan = 0.25,
                    .release = 0.3,
                    .partials = bell(0.7)});
        addTone(b, {.start = start + 0.45,
                    .length = length,
                    .freq = midiToHz(n.note),
                    .gain = 0.07,
                    .pan = -0.5,
                    .release = 0.3,
                    .partials = bell(0.5)});
    }

    // No edge fades: the wrap already makes the last sample run into the first.
    const float p = b.peak();
    if (p > 0.0f) b.scale(0.5f / p);
    return b;
}

}  // namespace

const std::vector<SoundRecipe>& soundRecipes() {
    static const std::vector<SoundRecipe> recipes = {
        {"click", click},
        {"shoot", shoot},
        {"win", win},
        {"point", point},
        {"tick", tick},
        {"gem", gem},
        {"invincibility", invincibility},
        {"failed", failed},
        {"music", music},
    };
    return recipes;
}

}  // namespace spin::synth
