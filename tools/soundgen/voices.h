#pragma once
// Reusable sound shapes shared by the clip recipes.
#include <cmath>
#include <vector>

#include "tools/soundgen/synth.h"

namespace soundgen {

inline double MidiHz(double note) {
    return 440.0 * std::exp2((note - 69.0) / 12.0);
}

// A gunshot: a bright crack, a pitched body thump and a filtered noise blast.
struct GunShot {
    double length = 0.5;
    double crackGain = 0.8, crackTau = 0.006, crackHz = 2500;
    double bodyFrom = 250, bodyTo = 70, bodyTau = 0.05, bodyGain = 0.8;
    double blastFrom = 6000, blastTo = 500, blastTau = 0.06, blastGain = 1.0;
    double drive = 1.5;
    double roomSize = 1.0, roomDecay = 0.4, roomWet = 0.15;
};
Buffer Render(const GunShot& g, int rate, Rng& rng);

// Inharmonic partials (hz, relative gain, decay tau) struck together: metal, glass.
struct Partial {
    double hz, gain, tau;
};
Buffer Ring(const std::vector<Partial>& partials, double seconds, int rate);

// Band-passed noise whose centre sweeps, with a rise-and-fall envelope: whoosh.
Buffer Whoosh(double seconds, double fromHz, double toHz, double q, int rate, Rng& rng);

// A short knock: a decaying sine glide plus a noise tick.
Buffer Thud(double fromHz, double toHz, double tau, double noiseHz, int rate, Rng& rng);

// A chime note made of an FM bell with a sparkle partial.
Buffer Chime(double hz, double seconds, int rate, double tau = 0.25);

// Drums for the music.
Buffer Kick(int rate, double punch = 1.0);
Buffer Snare(int rate, Rng& rng, double tone = 190);
Buffer HiHat(int rate, Rng& rng, bool open);
Buffer Tom(double hz, int rate);

}  // namespace soundgen
