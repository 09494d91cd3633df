/*
 * Synthesises the effect and UI sounds from noise, oscillators and ringing partials. The builders
 * at the top return layers, the functions after them mix such layers at chosen start times and
 * gains, and the two Add functions at the end register the results as recipes that do not loop.
 * One Rng runs by reference through a whole clip, so each draw shifts those after it: adding or
 * reordering a noisy layer changes the later ones of that clip. Functions that leave the Rng
 * unnamed draw nothing from it.
 */
#include <algorithm>
#include <cmath>

#include "tools/soundgen/catalog.h"
#include "tools/soundgen/voices.h"

namespace soundgen {
namespace {

// `pitch` moves the partials and the noise band together while the decays stay put: at 1.3 the
// partials lie at 2860, 4810 and 1690 Hz.
Buffer MetalClick(int rate, Rng& rng, double pitch) {
    Buffer c =
        Ring({{2200 * pitch, 0.7, 0.015}, {3700 * pitch, 0.4, 0.01}, {1300 * pitch, 0.5, 0.02}},
             0.12, rate);
    Buffer n = WhiteNoise(0.12, rate, rng);
    BandPass(n, rate, 3000 * pitch, 2.0);
    ApplyDecay(n, rate, 0.0003, 0.006);
    Mix(c, n, rate, 0, 1.0);
    return c;
}

// A blast: sub thump, rumbling low noise and a bright first crack, in a large space.
Buffer Blast(int rate, Rng& rng, double seconds, double size) {
    // `size` stretches the decays, the filter's fall and the reverb but not these buffers, whose
    // length is `seconds`; raise both together, or a large blast has no room to die away.
    Buffer sub = Osc(Wave::Sine, Glide(120, 28, 0.35), seconds, rate);
    ApplyDecay(sub, rate, 0.003, 0.25 * size);
    Buffer rumble = WhiteNoise(seconds, rate, rng);
    ApplyFilter(rumble, rate, Filter::LowPass, Glide(3000, 150, 0.5 * size), 0.7);
    ApplyDecay(rumble, rate, 0.004, 0.3 * size);
    Buffer crack = WhiteNoise(0.2, rate, rng);
    HighPass(crack, rate, 1500);
    ApplyDecay(crack, rate, 0.0005, 0.015);
    Buffer out = Silence(seconds, rate);
    Mix(out, sub, rate, 0, 1.0);
    Mix(out, rumble, rate, 0, 1.2);
    Mix(out, crack, rate, 0, 0.5);
    // Driving the sum distorts the layers as one sound. The reverb comes after it, so its tail is
    // not driven.
    Drive(out, 2.0);
    Reverb(out, rate, 1.8, 0.8 * size, 0.25);
    return out;
}

// Bits falling after a break: knocks and rattles scattered over `seconds`.
Buffer Debris(int rate, Rng& rng, double seconds, int pieces, double pitch) {
    Buffer out = Silence(seconds + 0.2, rate);
    for (int i = 0; i < pieces; ++i) {
        // The power crowds the pieces towards the start: a draw of 0.5 lands at about 0.33 of
        // `seconds`.
        const double at = seconds * std::pow(rng.Uniform(), 1.6);
        const double hz = pitch * rng.Range(0.6, 1.6);
        Buffer knock = Thud(hz * 1.5, hz, rng.Range(0.008, 0.02), hz * 6, rate, rng);
        // Later pieces are quieter, down to 0.4 of their drawn gain at the very end. `seconds`
        // must be above zero, as it divides here.
        Mix(out, knock, rate, at, rng.Range(0.2, 0.6) * (1.0 - 0.6 * at / seconds));
    }
    return out;
}

// Notes (Hz) of a chime run, `step` seconds apart.
Buffer Arpeggio(const std::vector<double>& notes, double step, double tail, int rate,
                double tau = 0.3) {
    // The last note starts one step before step * n and lasts tail + step, so it ends just where
    // the buffer does: four notes at 0.07 with a tail of 0.5 give 0.21 + 0.57 = 0.78 s.
    Buffer out = Silence(step * notes.size() + tail, rate);
    for (size_t i = 0; i < notes.size(); ++i)
        Mix(out, Chime(notes[i], tail + step, rate, tau), rate, step * i, 0.6);
    return out;
}

// A brassy synth note: detuned saws through a swelling low-pass.
Buffer Brass(double hz, double seconds, int rate, double gate) {
    Buffer a = Osc(Wave::Saw, Constant(hz), seconds, rate);
    // 0.6% sharp: at 523 Hz the two saws beat about three times a second.
    Buffer b = Osc(Wave::Saw, Constant(hz * 1.006), seconds, rate, 0.3);
    Mix(a, b, rate, 0, 0.8);
    // The cutoff is tied to the note, so all pitches brighten alike: it opens from 1.5 to 6.5
    // times hz within 0.08 s and then holds, passing 4 times hz at 0.04 s.
    ApplyFilter(
        a, rate, Filter::LowPass,
        [hz](double t) { return hz * (1.5 + 5.0 * std::min(1.0, t / 0.08)); }, 0.9);
    // The 0.12 s release follows the gate, so gate + 0.12 has to fit in `seconds` or the note is
    // cut off. Fail's 0.28 + 0.12 just fills its 0.4.
    ApplyAdsr(a, rate, 0.02, 0.1, 0.7, 0.12, gate);
    return a;
}

Buffer Victory(int rate, Rng&) {
    // Fanfare up a major chord, ending on the chord held.
    const double c5 = MidiHz(72);
    Buffer out = Silence(2.0, rate);
    // Semitones above C5, turned into frequency ratios by exp2(n / 12). The held chord below adds
    // the octave, 12.
    const double notes[] = {0, 4, 7};
    for (int i = 0; i < 3; ++i)
        Mix(out, Brass(c5 * std::exp2(notes[i] / 12), 0.3, rate, 0.14), rate, 0.15 * i, 0.5);
    for (double n : {0.0, 4.0, 7.0, 12.0})
        Mix(out, Brass(c5 * std::exp2(n / 12), 1.4, rate, 1.1), rate, 0.5, 0.3);
    Mix(out, Arpeggio({MidiHz(96), MidiHz(100), MidiHz(103)}, 0.06, 0.8, rate), rate, 0.5, 0.3);
    Reverb(out, rate, 1.4, 0.9, 0.2);
    return out;
}

Buffer VictoryShort(int rate, Rng& rng) {
    // A bright sting with a coin shower.
    Buffer out = Silence(1.4, rate);
    Mix(out, Brass(MidiHz(79), 0.9, rate, 0.6), rate, 0, 0.4);
    Mix(out, Brass(MidiHz(84), 0.9, rate, 0.6), rate, 0, 0.3);
    // The last of the nine chimes starts at 0.77 s and lasts 0.4, which fits the 1.4 s buffer.
    for (int i = 0; i < 9; ++i)
        Mix(out, Chime(MidiHz(rng.Range(90, 100)), 0.4, rate, 0.12), rate, 0.05 + 0.09 * i, 0.25);
    Reverb(out, rate, 1.2, 0.6, 0.15);
    return out;
}

Buffer Fail(int rate, Rng&) {
    // Three falling steps, the last one sagging.
    Buffer out = Silence(1.8, rate);
    // MIDI notes a semitone apart. Each lasts 0.4 s but the next starts after 0.32, so they
    // overlap a little.
    const double notes[] = {67, 66, 65};
    for (int i = 0; i < 3; ++i)
        Mix(out, Brass(MidiHz(notes[i]), 0.4, rate, 0.28), rate, 0.32 * i, 0.5);
    // Takes up the run one semitone lower at the next 0.32 s step, 0.96, and slides down six
    // semitones more.
    Buffer last = Osc(Wave::Saw, Glide(MidiHz(64), MidiHz(58), 0.8), 0.9, rate);
    LowPass(last, rate, 900);
    ApplyAdsr(last, rate, 0.02, 0.1, 0.8, 0.2, 0.7);
    Mix(out, last, rate, 0.96, 0.45);
    Reverb(out, rate, 1.2, 0.6, 0.15);
    return out;
}

Buffer GoldGet(int rate, Rng&) {
    return Arpeggio({MidiHz(88), MidiHz(95)}, 0.07, 0.35, rate, 0.15);
}

Buffer GoldCollect(int rate, Rng&) {
    return Chime(MidiHz(98), 0.25, rate, 0.06);
}

Buffer Grenade(int rate, Rng& rng) {
    Buffer out = Blast(rate, rng, 1.2, 0.8);
    Mix(out, Debris(rate, rng, 0.6, 10, 900), rate, 0.1, 0.5);
    return out;
}

Buffer Explosion(int rate, Rng& rng) {
    return Blast(rate, rng, 1.6, 1.0);
}

Buffer PlaneExplode(int rate, Rng& rng) {
    Buffer out = Blast(rate, rng, 2.0, 1.3);
    // The Rng has moved on since the first blast, so this one has noise of its own and is not an
    // echo of the same samples.
    Mix(out, Blast(rate, rng, 1.2, 0.7), rate, 0.25, 0.5);
    Mix(out, Debris(rate, rng, 1.2, 24, 700), rate, 0.2, 0.6);
    return out;
}

Buffer PanHit(int rate, Rng& rng) {
    // The partials are not whole multiples of the lowest (1380 / 520 is about 2.65), which gives a
    // clang rather than a clear note; the higher ones are weaker and fade sooner.
    Buffer out = Ring({{520, 1.0, 0.35}, {1380, 0.6, 0.22}, {2410, 0.4, 0.12}, {3790, 0.25, 0.07}},
                      1.0, rate);
    Mix(out, Thud(300, 150, 0.01, 2500, rate, rng), rate, 0, 0.5);
    return out;
}

Buffer Freeze(int rate, Rng& rng) {
    // Frost closing in: a high shimmer falling, glassy ticks.
    Buffer shimmer = Whoosh(0.9, 9000, 3000, 4.0, rate, rng);
    Buffer out = Silence(1.0, rate);
    Mix(out, shimmer, rate, 0, 0.7);
    // The jitter of up to 0.04 s is smaller than the 0.1 s spacing, so the ticks sound uneven but
    // keep their order.
    for (int i = 0; i < 8; ++i) {
        const double hz = rng.Range(2500, 5000);
        Mix(out, Ring({{hz, 0.6, 0.04}, {hz * 2.76, 0.3, 0.02}}, 0.15, rate), rate,
            0.05 + 0.1 * i + rng.Range(0, 0.04), 0.35);
    }
    Reverb(out, rate, 0.8, 0.5, 0.25);
    return out;
}

Buffer Thaw(int rate, Rng& rng) {
    // Ice cracking apart, then drips.
    Buffer out = Silence(1.0, rate);
    Buffer crack = Crackle(0.25, rate, 120, rng);
    HighPass(crack, rate, 2000);
    Mix(out, crack, rate, 0, 0.8);
    for (int i = 0; i < 5; ++i) {
        Buffer drip = Osc(Wave::Sine, Glide(900, 1900, 0.03), 0.12, rate);
        ApplyDecay(drip, rate, 0.001, 0.03);
        // The last drip starts at 0.85 s at the latest and lasts 0.12, inside the 1 s buffer.
        Mix(out, drip, rate, 0.3 + 0.13 * i + rng.Range(0, 0.03), 0.4);
    }
    return out;
}

Buffer Burn(int rate, Rng& rng) {
    Buffer roar = WhiteNoise(1.0, rate, rng);
    ApplyFilter(roar, rate, Filter::LowPass, Glide(400, 1500, 0.3), 0.8);
    ApplyAdsr(roar, rate, 0.08, 0.2, 0.6, 0.4, 0.55);
    Buffer crackle = Crackle(1.0, rate, 40, rng);
    HighPass(crackle, rate, 1500);
    ApplyAdsr(crackle, rate, 0.05, 0.2, 0.8, 0.3, 0.65);
    Buffer out = Silence(1.0, rate);
    Mix(out, roar, rate, 0, 1.0);
    Mix(out, crackle, rate, 0, 0.5);
    return out;
}

Buffer Lightning(int rate, Rng& rng) {
    // An electric snap: buzzing pulses with crackle, then a short rumble.
    Buffer buzz = Osc(Wave::Square, Constant(110), 0.45, rate);
    // Weakens the 110 Hz tone itself and leaves the buzz of its harmonics.
    HighPass(buzz, rate, 500);
    // Full level for the first 0.045 s of every 0.07 s and a fifth of it for the rest, about 14
    // bursts a second, under a decay that leaves 37% after 0.18 s.
    ApplyFunction(buzz, rate, [](double t) {
        return (std::fmod(t, 0.07) < 0.045 ? 1.0 : 0.2) * std::exp(-t / 0.18);
    });
    Buffer crack = Crackle(0.5, rate, 300, rng);
    ApplyDecay(crack, rate, 0.001, 0.15);
    Buffer rumble = WhiteNoise(0.8, rate, rng);
    LowPass(rumble, rate, 250);
    ApplyDecay(rumble, rate, 0.01, 0.2);
    Buffer out = Silence(0.9, rate);
    Mix(out, buzz, rate, 0, 0.5);
    Mix(out, crack, rate, 0, 0.8);
    Mix(out, rumble, rate, 0.05, 0.7);
    return out;
}

Buffer DoubleDamage(int rate, Rng&) {
    // A power-up: two rising synth notes through an opening filter.
    Buffer out = Silence(0.7, rate);
    for (int i = 0; i < 2; ++i) {
        // Each note climbs seven semitones, and the second starts where the first arrives: 60 to
        // 67, then 67 to 74.
        Buffer n = Osc(Wave::Saw, Glide(MidiHz(60 + 7 * i), MidiHz(67 + 7 * i), 0.2), 0.35, rate);
        ApplyFilter(n, rate, Filter::LowPass, Glide(600, 5000, 0.25), 2.0);
        ApplyAdsr(n, rate, 0.01, 0.05, 0.8, 0.1, 0.25);
        Mix(out, n, rate, 0.15 * i, 0.5);
    }
    return out;
}

Buffer InstantKill(int rate, Rng& rng) {
    // A blade ring over a heavy low hit.
    Buffer out = Silence(1.2, rate);
    Mix(out, Thud(160, 40, 0.09, 800, rate, rng), rate, 0, 1.0);
    Mix(out, Whoosh(0.2, 2000, 7000, 2.0, rate, rng), rate, 0, 0.4);
    Mix(out, Bell(MidiHz(81), 1.1, rate, 2.01, 2.5, 0.3), rate, 0.02, 0.35);
    Reverb(out, rate, 1.3, 0.7, 0.2);
    return out;
}

Buffer HitBody(int rate, Rng& rng) {
    Buffer out = Thud(170, 70, 0.025, 700, rate, rng);
    Buffer slap = WhiteNoise(0.05, rate, rng);
    BandPass(slap, rate, 1800, 1.0);
    ApplyDecay(slap, rate, 0.0005, 0.008);
    Mix(out, slap, rate, 0, 0.5);
    return out;
}

Buffer HitMetal(int rate, Rng& rng) {
    Buffer out = Ring({{1650, 0.8, 0.09}, {2870, 0.5, 0.06}, {4410, 0.3, 0.04}}, 0.4, rate);
    // At 1.3 the click has partials at 1690 and 2860 Hz, close to 1650 and 2870 above, so it
    // blends into the ring.
    Mix(out, MetalClick(rate, rng, 1.3), rate, 0, 0.5);
    return out;
}

Buffer HitWood(int rate, Rng& rng) {
    // The partials fade about three times as fast as those of HitMetal, which makes the knock
    // sound like wood.
    Buffer out = Ring({{420, 0.8, 0.03}, {950, 0.5, 0.02}, {1720, 0.3, 0.012}}, 0.2, rate);
    Mix(out, Thud(260, 140, 0.015, 2500, rate, rng), rate, 0, 0.7);
    return out;
}

Buffer HitGround(int rate, Rng& rng) {
    Buffer dirt = WhiteNoise(0.3, rate, rng);
    ApplyFilter(dirt, rate, Filter::LowPass, Glide(3000, 500, 0.1), 0.7);
    ApplyDecay(dirt, rate, 0.001, 0.04);
    Buffer out = Thud(120, 60, 0.02, 1200, rate, rng);
    Mix(out, dirt, rate, 0, 0.7);
    return out;
}

Buffer Headshot(int rate, Rng& rng) {
    // Built on HitBody, so a change there is heard here too.
    Buffer out = HitBody(rate, rng);
    Mix(out, Ring({{3100, 0.7, 0.05}, {5300, 0.3, 0.03}}, 0.25, rate), rate, 0, 0.6);
    Buffer crack = WhiteNoise(0.05, rate, rng);
    HighPass(crack, rate, 3000);
    ApplyDecay(crack, rate, 0.0003, 0.006);
    Mix(out, crack, rate, 0, 0.6);
    return out;
}

Buffer PlayerHurt(int rate, Rng& rng) {
    // A dull knock with a low buzz (the screen flashes red with it).
    Buffer out = Thud(110, 50, 0.05, 500, rate, rng);
    Buffer buzz = Osc(Wave::Saw, Glide(140, 90, 0.3), 0.35, rate);
    LowPass(buzz, rate, 700);
    ApplyDecay(buzz, rate, 0.005, 0.1);
    Mix(out, buzz, rate, 0, 0.4);
    return out;
}

Buffer ShelterBreak(int rate, Rng& rng) {
    Buffer out = Thud(90, 40, 0.08, 600, rate, rng);
    Buffer crumble = WhiteNoise(0.9, rate, rng);
    LowPass(crumble, rate, 1200);
    ApplyDecay(crumble, rate, 0.01, 0.25);
    Mix(out, crumble, rate, 0, 0.6);
    // Lower debris than in PropBreak (500 against 800), with more pieces over twice the time, for
    // a heavier collapse.
    Mix(out, Debris(rate, rng, 0.8, 18, 500), rate, 0.05, 0.8);
    return out;
}

Buffer PropBreak(int rate, Rng& rng) {
    // Drawn before HitWood takes its own noise; swapping the two would change both.
    Buffer splinter = Crackle(0.2, rate, 200, rng);
    BandPass(splinter, rate, 2500, 0.8);
    Buffer out = HitWood(rate, rng);
    Mix(out, splinter, rate, 0, 0.8);
    Mix(out, Debris(rate, rng, 0.4, 8, 800), rate, 0.05, 0.5);
    return out;
}

Buffer Reload(int rate, Rng& rng) {
    Buffer out = Silence(0.5, rate);
    Mix(out, MetalClick(rate, rng, 0.8), rate, 0.0, 0.8);
    // Fills 0.12 to 0.24 s, between the lower first click and the higher second one at 0.3.
    Mix(out, Whoosh(0.12, 2000, 3500, 3.0, rate, rng), rate, 0.12, 0.25);
    Mix(out, MetalClick(rate, rng, 1.1), rate, 0.3, 1.0);
    return out;
}

Buffer Upgrade(int rate, Rng&) {
    return Arpeggio({MidiHz(72), MidiHz(76), MidiHz(79), MidiHz(84)}, 0.07, 0.5, rate, 0.2);
}

Buffer Unlock(int rate, Rng& rng) {
    Buffer out = Silence(1.1, rate);
    Mix(out, MetalClick(rate, rng, 0.9), rate, 0, 0.6);
    // A major chord with its octave, struck together at 0.12 s, just as the 0.12 s click ends.
    for (double n : {79.0, 83.0, 86.0, 91.0})
        Mix(out, Chime(MidiHz(n), 0.9, rate, 0.35), rate, 0.12, 0.3);
    Reverb(out, rate, 1.0, 0.6, 0.2);
    return out;
}

Buffer Click(int rate, Rng& rng) {
    Buffer tick = WhiteNoise(0.03, rate, rng);
    BandPass(tick, rate, 4000, 1.5);
    ApplyDecay(tick, rate, 0.0003, 0.003);
    Buffer tone = Osc(Wave::Sine, Constant(2200), 0.03, rate);
    ApplyDecay(tone, rate, 0.0005, 0.006);
    Mix(tick, tone, rate, 0, 0.6);
    return tick;
}

Buffer ClickButton(int rate, Rng& rng) {
    Buffer pop = Osc(Wave::Sine, Glide(900, 450, 0.04), 0.09, rate);
    ApplyDecay(pop, rate, 0.001, 0.02);
    // Contains the whole of Click, so a change to Click alters both UI sounds.
    Mix(pop, Click(rate, rng), rate, 0, 0.4);
    return pop;
}

}  // namespace

void AddEffectSounds(std::vector<ClipRecipe>& out) {
    const std::string e = "Sound/Effect/";
    // Render seeds the Rng from this path, so renaming a clip also changes its noise.
    auto add = [&](const char* name, std::function<Buffer(int, Rng&)> make) {
        out.push_back({e + name, kEffectRate, false, std::move(make)});
    };
    add("victory", Victory);
    add("victory_1", VictoryShort);
    add("fail", Fail);
    add("gold_get", GoldGet);
    add("gold_collect", GoldCollect);
    add("grenade", Grenade);
    add("pan_hit", PanHit);
    add("freeze", Freeze);
    add("burn", Burn);
    add("double_damage", DoubleDamage);
    add("instant_kill", InstantKill);
    add("lightning", Lightning);
    add("thaw", Thaw);
    add("explosion", Explosion);
    add("hit_body", HitBody);
    add("hit_metal", HitMetal);
    add("hit_wood", HitWood);
    add("hit_ground", HitGround);
    add("headshot", Headshot);
    add("player_hurt", PlayerHurt);
    add("plane_explode", PlaneExplode);
    add("shelter_break", ShelterBreak);
    add("prop_break", PropBreak);
    add("reload", Reload);
    add("upgrade", Upgrade);
    add("unlock", Unlock);
}

void AddUiSounds(std::vector<ClipRecipe>& out) {
    out.push_back({"Sound/UI/click", kEffectRate, false, Click});
    out.push_back({"Sound/UI/clickbutton", kEffectRate, false, ClickButton});
}

}  // namespace soundgen
