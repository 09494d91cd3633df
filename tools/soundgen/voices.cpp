/*
 * Builds short sounds out of tone and noise buffers that are filtered, given an envelope and mixed
 * together. Every voice hands the same sample rate to each of its steps, so the layers line up in
 * time. The noise voices share the caller's Rng by reference, so the order in which they run
 * affects the noise each one gets.
 */
#include "tools/soundgen/voices.h"

#include <cmath>

namespace soundgen {

// The crack draws its noise before the blast does, and swapping the two changes both. Drive works
// on the summed layers and comes before the reverb, so the room is fed the driven signal.
Buffer Render(const GunShot& g, int rate, Rng& rng) {
    Buffer crack = WhiteNoise(g.length, rate, rng);
    HighPass(crack, rate, g.crackHz);
    ApplyDecay(crack, rate, 0.0005, g.crackTau);

    Buffer body = Osc(Wave::Sine, Glide(g.bodyFrom, g.bodyTo, g.bodyTau * 3), g.length, rate);
    ApplyDecay(body, rate, 0.001, g.bodyTau);

    Buffer blast = WhiteNoise(g.length, rate, rng);
    ApplyFilter(blast, rate, Filter::LowPass, Glide(g.blastFrom, g.blastTo, g.blastTau * 3), 0.8);
    ApplyDecay(blast, rate, 0.001, g.blastTau);

    Buffer out = Silence(g.length, rate);
    Mix(out, crack, rate, 0, g.crackGain);
    Mix(out, body, rate, 0, g.bodyGain);
    Mix(out, blast, rate, 0, g.blastGain);
    Drive(out, g.drive);
    // A roomWet of 0 skips the reverb altogether, which Minigun relies on.
    if (g.roomWet > 0) Reverb(out, rate, g.roomSize, g.roomDecay, g.roomWet);
    return out;
}

Buffer Ring(const std::vector<Partial>& partials, double seconds, int rate) {
    Buffer out = Silence(seconds, rate);
    for (const auto& p : partials) {
        Buffer s = Osc(Wave::Sine, Constant(p.hz), seconds, rate, p.hz * 0.001);
        ApplyDecay(s, rate, 0.0008, p.tau);
        Mix(out, s, rate, 0, p.gain);
    }
    return out;
}

Buffer Whoosh(double seconds, double fromHz, double toHz, double q, int rate, Rng& rng) {
    Buffer n = WhiteNoise(seconds, rate, rng);
    ApplyFilter(n, rate, Filter::BandPass, Glide(fromHz, toHz, seconds), q);
    ApplyFunction(n, rate, [seconds](double t) {
        // x runs from 0 to 1, so the gain is 0 at both ends, 1 halfway and about 0.59 at a
        // quarter. t must stay within 0..seconds: past the end the sine turns negative and pow
        // with 1.5 returns NaN.
        const double x = t / seconds;
        return std::pow(std::sin(kPi * x), 1.5);
    });
    return n;
}

Buffer Thud(double fromHz, double toHz, double tau, double noiseHz, int rate, Rng& rng) {
    // Seven time constants: a tau of 0.01 gives 0.07 s, where an exponential decay is down to
    // about 0.1%.
    const double len = tau * 7;
    Buffer body = Osc(Wave::Sine, Glide(fromHz, toHz, tau * 2), len, rate);
    ApplyDecay(body, rate, 0.001, tau);
    Buffer tick = WhiteNoise(len, rate, rng);
    LowPass(tick, rate, noiseHz);
    ApplyDecay(tick, rate, 0.0005, tau * 0.4);
    Mix(body, tick, rate, 0, 0.6);
    return body;
}

Buffer Chime(double hz, double seconds, int rate, double tau) {
    Buffer b = Bell(hz, seconds, rate, 3.5, 1.6, tau);
    Buffer sparkle = Osc(Wave::Sine, Constant(hz * 4.02), seconds, rate);
    ApplyDecay(sparkle, rate, 0.001, tau * 0.3);
    Mix(b, sparkle, rate, 0, 0.18);
    return b;
}

Buffer Kick(int rate, double punch) {
    Buffer b = Osc(Wave::Sine, Glide(160 * punch, 45, 0.09), 0.4, rate);
    ApplyDecay(b, rate, 0.001, 0.12);
    Drive(b, 1.4);
    return b;
}

Buffer Snare(int rate, Rng& rng, double tone) {
    Buffer noise = WhiteNoise(0.3, rate, rng);
    BandPass(noise, rate, 3500, 0.6);
    ApplyDecay(noise, rate, 0.001, 0.06);
    Buffer body = Osc(Wave::Triangle, Glide(tone * 1.4, tone, 0.03), 0.3, rate);
    ApplyDecay(body, rate, 0.001, 0.04);
    Mix(noise, body, rate, 0, 0.7);
    return noise;
}

Buffer HiHat(int rate, Rng& rng, bool open) {
    Buffer n = WhiteNoise(open ? 0.35 : 0.08, rate, rng);
    HighPass(n, rate, 7000);
    ApplyDecay(n, rate, 0.0005, open ? 0.09 : 0.018);
    return n;
}

Buffer Tom(double hz, int rate) {
    Buffer b = Osc(Wave::Sine, Glide(hz * 1.6, hz, 0.06), 0.5, rate);
    ApplyDecay(b, rate, 0.001, 0.14);
    return b;
}

}  // namespace soundgen
