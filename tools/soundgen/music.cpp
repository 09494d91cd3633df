/*
 * Composes the looping background tracks from small tables of tempo, key and chords, and adds them
 * to the catalog as recipes that render on demand. Track allocates a buffer of exactly four bars,
 * then drums, bass, pads and lead are added on top of each other in it. Notes are placed on a grid
 * of sixteenth steps and mixed with MixWrapped, so a tail that passes the end continues at the
 * start. Drums and lead share one random generator, so the order in which they run is part of the
 * result.
 */
#include <cmath>

#include "tools/soundgen/catalog.h"
#include "tools/soundgen/voices.h"

namespace soundgen {
namespace {

struct Chord {
    int root;  // semitones above the key
    bool minor;
};

// The voices spread out in octaves around key: the bass plays 12 semitones below it, the pads 12
// above and the lead 24 above. Changing key therefore moves the whole track.
struct Style {
    double bpm;
    int key;          // MIDI note of the bass key
    Chord chords[4];  // one per bar
    Wave padWave;
    double padCutoff;  // Hz
    bool pluckLead;    // plucked lead, otherwise chimes
    int drive;         // 0 calm, 1 steady, 2 driving drums
};

constexpr int kBars = 4;
constexpr int kSteps = 16;  // sixteenths per bar

// Rounds to the nearest sample. Callers pass a time computed from the step number rather than a
// running sum, so rounding errors do not build up along the track.
size_t At(double seconds, int rate) {
    return size_t(seconds * rate + 0.5);
}

// Builds a root, third and fifth. With key 48 and the minor chord on 9, the notes are 57, 60 and
// 64.
std::vector<double> ChordNotes(int key, const Chord& c) {
    const double third = c.minor ? 3 : 4;
    return {MidiHz(key + c.root), MidiHz(key + c.root + third), MidiHz(key + c.root + 7)};
}

void Drums(Buffer& out, const Style& s, double step, int rate, Rng& rng) {
    // Each hit is rendered once and reused across the loop. Snare and HiHat are given the shared
    // generator before Lead is, so reordering these lines can change the track.
    const Buffer kick = Kick(rate, s.drive == 2 ? 1.2 : 1.0);
    const Buffer snare = Snare(rate, rng);
    const Buffer hat = HiHat(rate, rng, false);
    const Buffer openHat = HiHat(rate, rng, true);
    for (int bar = 0; bar < kBars; ++bar) {
        for (int i = 0; i < kSteps; ++i) {
            const size_t at = At((bar * kSteps + i) * step, rate);
            // The kick falls on steps 0 and 8 in every style. Steady styles add step 10, and
            // driving ones also add 4 and 14 in the second and fourth bars.
            const bool kickHere = i % 8 == 0 || (s.drive >= 1 && i == 10) ||
                                  (s.drive == 2 && (i == 4 || i == 14) && bar % 2 == 1);
            if (kickHere) MixWrapped(out, kick, at, s.drive == 0 ? 0.5 : 0.8);
            if (s.drive >= 1 && (i == 4 || i == 12)) MixWrapped(out, snare, at, 0.45);
            if (s.drive == 0 && i == 12) MixWrapped(out, snare, at, 0.2);
            // The closed hat marks the eighths, and the very last one is open to lead back into
            // the start. Driving styles fill the sixteenths between more quietly.
            if (i % 2 == 0) MixWrapped(out, i == 14 && bar == kBars - 1 ? openHat : hat, at, 0.18);
            if (s.drive == 2 && i % 2 == 1) MixWrapped(out, hat, at, 0.08);
        }
    }
}

void Bass(Buffer& out, const Style& s, double step, int rate) {
    // Root on the beat, fifth and octave between.
    const int pattern[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = s.chords[bar];
        for (int i = 0; i < 8; ++i) {
            // For key 45, a chord on 8 and pattern value 7, the note is 45 - 12 + 8 + 7 = 48.
            const double hz = MidiHz(s.key - 12 + c.root + pattern[i]);
            // Notes start 2 steps apart but last 2.2. The gate closes at 1.8 steps, leaving 0.4 of
            // a step for the 0.04 s release. That is enough up to 150 bpm, where a step is 0.1 s;
            // a faster style would cut the release short.
            Buffer n = Osc(Wave::Saw, Constant(hz), step * 2.2, rate);
            // The cutoff follows the pitch, so low and high notes keep a similar brightness.
            LowPass(n, rate, hz * 4, 1.1);
            ApplyAdsr(n, rate, 0.005, 0.08, 0.6, 0.04, step * 1.8);
            MixWrapped(out, n, At((bar * kSteps + i * 2) * step, rate), 0.35);
        }
    }
}

void Pads(Buffer& out, const Style& s, double step, int rate) {
    const double bar = step * kSteps;
    for (int b = 0; b < kBars; ++b) {
        for (double hz : ChordNotes(s.key + 12, s.chords[b])) {
            // The gate lasts one bar and the release 0.35 s, so 0.4 s extra holds all of it.
            // Neighbouring chords overlap, and the last one fades out under the first.
            Buffer n = Osc(s.padWave, Constant(hz), bar + 0.4, rate);
            // The copy is 0.4% sharp and starts half a cycle later, so the two drift in and out of
            // phase. At 220 Hz they beat about 0.88 times a second.
            Buffer d = Osc(s.padWave, Constant(hz * 1.004), bar + 0.4, rate, 0.5);
            Mix(n, d, rate, 0, 1.0);
            LowPass(n, rate, s.padCutoff);
            ApplyAdsr(n, rate, 0.25, 0.3, 0.7, 0.35, bar);
            MixWrapped(out, n, At(b * bar, rate), 0.08);
        }
    }
}

void Lead(Buffer& out, const Style& s, double step, int rate, Rng& rng) {
    for (int bar = 0; bar < kBars; ++bar) {
        const auto notes = ChordNotes(s.key + 24, s.chords[bar]);
        // Steps 0 and 8 always sound, and the short-circuit means they draw no random number for
        // the rest.
        for (int i = 0; i < kSteps; i += 2) {
            // A little air in the line: some eighths rest.
            if (i % 8 != 0 && rng.Uniform() < 0.3) continue;
            // The modulo keeps the index in range even if the product were to round up to the
            // size.
            double hz = notes[size_t(rng.Uniform() * notes.size()) % notes.size()];
            if (rng.Uniform() < 0.2) hz *= 2;
            const Buffer n = s.pluckLead ? Pluck(hz, step * 4, rate, 0.996, rng)
                                         : Chime(hz, step * 4, rate, step * 1.5);
            MixWrapped(out, n, At((bar * kSteps + i) * step, rate), s.pluckLead ? 0.16 : 0.12);
        }
    }
}

Buffer Track(const Style& s, int rate, Rng& rng) {
    // Length of a sixteenth: at 120 bpm it is 60 / 120 / 4 = 0.125 s, which makes the 64 steps
    // last 8 s.
    const double step = 60.0 / s.bpm / 4;
    // The full length must be set before any voice runs, because MixWrapped wraps at the current
    // size and does not grow the buffer.
    Buffer out = Silence(step * kSteps * kBars, rate);
    Drums(out, s, step, rate, rng);
    Bass(out, s, step, rate);
    Pads(out, s, step, rate);
    Lead(out, s, step, rate, rng);
    return out;
}

}  // namespace

void AddMusic(std::vector<ClipRecipe>& out) {
    // Four bars each, 8 to 11 seconds; every tail wraps into the start so the loop is seamless.
    const std::pair<const char*, Style> tracks[] = {
        {"bgm_home",
         {92, 48, {{0, false}, {9, true}, {5, false}, {7, false}}, Wave::Triangle, 2000, false, 0}},
        {"bgm_style0",
         {120, 45, {{0, true}, {8, false}, {3, false}, {10, false}}, Wave::Saw, 1400, true, 2}},
        {"bgm_style1",
         {112, 50, {{0, true}, {5, true}, {8, false}, {7, false}}, Wave::Saw, 1800, false, 1}},
        {"bgm_style2",
         {104, 41, {{0, false}, {7, false}, {9, true}, {5, false}}, Wave::Square, 1200, true, 1}},
        {"bgm_style3",
         {116, 52, {{0, true}, {10, false}, {8, false}, {10, false}}, Wave::Saw, 2200, true, 2}},
        {"bgm_award",
         {120, 43, {{0, false}, {5, false}, {7, false}, {5, false}}, Wave::Square, 2500, false, 2}},
    };
    // The style is copied into the closure, since tracks is destroyed when AddMusic returns while
    // the recipe lives on.
    for (const auto& track : tracks)  // no structured binding: Clang 14 cannot capture one
        out.push_back(
            {std::string("Sound/Music/") + track.first, kMusicRate, true,
             [style = track.second](int rate, Rng& rng) { return Track(style, rate, rng); }});
}

}  // namespace soundgen
