/*
 * Defines one generator per weapon and registers each under a clip name. Most gun shots fill in a
 * GunShot and pass it to Render, some adding layers afterwards; launchers, thrown and swung
 * weapons are mixed directly from tones, noise and the shared voices. AddWeaponSounds stores the
 * generators as callables and renders nothing itself, so the sample rate and random generator
 * arrive when a recipe is run.
 */
#include "tools/soundgen/catalog.h"
#include "tools/soundgen/voices.h"

#include <algorithm>
#include <cmath>

namespace soundgen {
namespace {

// Fields not set here keep the GunShot defaults, in this case a drive of 1.5 and a roomSize of
// 1.0. Changing a default in the struct therefore alters each weapon that leaves it alone.
Buffer Pistol(int rate, Rng& rng) {
    GunShot g;
    g.length = 0.35;
    g.crackGain = 1.0, g.crackTau = 0.005, g.crackHz = 3000;
    g.bodyFrom = 420, g.bodyTo = 110, g.bodyTau = 0.03, g.bodyGain = 0.7;
    g.blastFrom = 7000, g.blastTo = 900, g.blastTau = 0.035, g.blastGain = 0.8;
    g.roomDecay = 0.3, g.roomWet = 0.12;
    return Render(g, rate, rng);
}

// One shape serves two clips. The distant variant has a weaker crack, a blast that starts at 2500
// instead of 6500 and a wetter room. crackHz is left at its default of 2500 in both.
Buffer Rifle(int rate, Rng& rng, bool distant) {
    GunShot g;
    g.length = 0.55;
    g.crackGain = distant ? 0.3 : 0.9, g.crackTau = 0.007;
    g.bodyFrom = 260, g.bodyTo = 65, g.bodyTau = 0.06, g.bodyGain = 0.9;
    g.blastFrom = distant ? 2500 : 6500, g.blastTo = 450, g.blastTau = 0.07;
    g.drive = 2.0;
    g.roomSize = 1.3, g.roomDecay = 0.5, g.roomWet = distant ? 0.35 : 0.18;
    Buffer b = Render(g, rate, rng);
    // Runs after Render, so the reverb is dulled together with the shot.
    if (distant) LowPass(b, rate, 3200);
    return b;
}

Buffer Smg(int rate, Rng& rng) {
    GunShot g;
    g.length = 0.2;
    g.crackGain = 0.9, g.crackTau = 0.004, g.crackHz = 3500;
    g.bodyFrom = 480, g.bodyTo = 160, g.bodyTau = 0.02, g.bodyGain = 0.6;
    g.blastFrom = 8000, g.blastTo = 1500, g.blastTau = 0.025, g.blastGain = 0.8;
    g.roomDecay = 0.18, g.roomWet = 0.1;
    return Render(g, rate, rng);
}

Buffer Sniper(int rate, Rng& rng) {
    GunShot g;
    g.length = 0.6;
    g.crackGain = 1.0, g.crackTau = 0.008, g.crackHz = 2000;
    g.bodyFrom = 160, g.bodyTo = 38, g.bodyTau = 0.16, g.bodyGain = 1.0;
    g.blastFrom = 5000, g.blastTo = 250, g.blastTau = 0.12, g.blastGain = 1.1;
    g.drive = 2.5;
    g.roomSize = 2.2, g.roomDecay = 1.1, g.roomWet = 0.3;
    Buffer b = Render(g, rate, rng);
    // the shot rolling back from far away
    Buffer tail = b;
    // The tail is a copy of the finished shot, so filtering and echoing it leaves the direct sound
    // in b untouched. It is mixed back quietly, starting 0.05 s late.
    LowPass(tail, rate, 900);
    Echo(tail, rate, 0.21, 0.35, 0.6);
    Buffer out = b;
    Mix(out, tail, rate, 0.05, 0.35);
    // Gain stays 1 up to 1.4 s, then falls in a straight line to 0 at 1.5 s; at 1.45 s it is 0.5.
    // This has to come before the resize below, otherwise the cut could land on a loud sample and
    // click.
    ApplyFunction(out, rate,
                  [](double t) { return t < 1.4 ? 1.0 : std::max(0.0, 1 - (t - 1.4) / 0.1); });
    // The min lets resize shorten the buffer but not pad it. At a rate of 48000 the limit is 72000
    // samples.
    out.resize(std::min(out.size(), size_t(1.5 * rate)));
    return out;
}

Buffer Shotgun(int rate, Rng& rng) {
    GunShot g;
    g.length = 0.5;
    g.crackGain = 0.7, g.crackTau = 0.01, g.crackHz = 1800;
    g.bodyFrom = 200, g.bodyTo = 50, g.bodyTau = 0.09, g.bodyGain = 1.0;
    g.blastFrom = 4000, g.blastTo = 300, g.blastTau = 0.11, g.blastGain = 1.3;
    g.drive = 2.8;
    g.roomSize = 1.4, g.roomDecay = 0.5, g.roomWet = 0.2;
    Buffer b = Render(g, rate, rng);
    // pump: back and forth
    for (double at : {0.52, 0.66}) {
        Buffer clack = Ring({{1800, 0.6, 0.012}, {3100, 0.4, 0.008}, {950, 0.5, 0.02}}, 0.1, rate);
        Buffer n = WhiteNoise(0.1, rate, rng);
        BandPass(n, rate, 2500, 1.5);
        ApplyDecay(n, rate, 0.0005, 0.01);
        Mix(clack, n, rate, 0, 0.8);
        Mix(b, clack, rate, at, 0.25);
    }
    return b;
}

Buffer MachineGun(int rate, Rng& rng) {
    GunShot g;
    g.length = 0.3;
    g.crackGain = 0.8, g.crackTau = 0.006;
    g.bodyFrom = 230, g.bodyTo = 75, g.bodyTau = 0.045, g.bodyGain = 1.0;
    g.blastFrom = 5000, g.blastTo = 600, g.blastTau = 0.05, g.blastGain = 1.0;
    g.drive = 3.0;
    g.roomDecay = 0.25, g.roomWet = 0.12;
    return Render(g, rate, rng);
}

Buffer Launcher(int rate, Rng& rng) {
    Buffer thump = Osc(Wave::Sine, Glide(110, 38, 0.15), 0.5, rate);
    ApplyDecay(thump, rate, 0.002, 0.12);
    Buffer puff = WhiteNoise(0.4, rate, rng);
    ApplyFilter(puff, rate, Filter::LowPass, Glide(1500, 300, 0.2), 0.9);
    ApplyDecay(puff, rate, 0.002, 0.08);
    Buffer out = Silence(0.8, rate);
    Mix(out, thump, rate, 0, 1.0);
    Mix(out, puff, rate, 0, 0.8);
    // Starts at 0.08 s and lasts 0.6 s, ending at 0.68 s, inside the 0.8 s buffer. It is mixed in
    // before Drive so that the three layers are driven as one sound.
    Mix(out, Whoosh(0.6, 600, 2200, 2.0, rate, rng), rate, 0.08, 0.35);
    Drive(out, 1.6);
    return out;
}

Buffer Throw(int rate, Rng& rng) {
    return Whoosh(0.35, 350, 1600, 1.4, rate, rng);
}

Buffer Crossbow(int rate, Rng& rng) {
    Buffer string = Pluck(98, 0.7, rate, 0.997, rng);
    LowPass(string, rate, 2500);
    ApplyDecay(string, rate, 0.001, 0.18);
    // Thud makes seven times its tau, so this snap is only 0.07 s long and marks the start of the
    // longer string sound.
    Buffer snap = Thud(600, 200, 0.01, 3000, rate, rng);
    Buffer out = Silence(0.7, rate);
    Mix(out, string, rate, 0, 0.9);
    Mix(out, snap, rate, 0, 0.5);
    Mix(out, Whoosh(0.25, 900, 2500, 2.0, rate, rng), rate, 0.02, 0.25);
    return out;
}

Buffer BattleRifle(int rate, Rng& rng) {
    GunShot g;
    g.length = 0.6;
    g.crackGain = 1.0, g.crackTau = 0.008, g.crackHz = 2200;
    g.bodyFrom = 220, g.bodyTo = 55, g.bodyTau = 0.08, g.bodyGain = 1.0;
    g.blastFrom = 6000, g.blastTo = 380, g.blastTau = 0.08, g.blastGain = 1.1;
    g.drive = 2.4;
    g.roomSize = 1.5, g.roomDecay = 0.6, g.roomWet = 0.2;
    return Render(g, rate, rng);
}

Buffer HeavySniper(int rate, Rng& rng) {
    // Starts from the complete Sniper clip, already driven, faded and limited to 1.5 s. The Drive
    // below is thus a second pass over that shot, with the low sine added. Changes to Sniper carry
    // over to this clip.
    Buffer b = Sniper(rate, rng);
    Buffer sub = Osc(Wave::Sine, Glide(90, 30, 0.3), 0.8, rate);
    ApplyDecay(sub, rate, 0.002, 0.2);
    Mix(b, sub, rate, 0, 0.9);
    Drive(b, 1.5);
    return b;
}

Buffer AutoShotgun(int rate, Rng& rng) {
    GunShot g;
    g.length = 0.4;
    g.crackGain = 0.8, g.crackTau = 0.008, g.crackHz = 2000;
    g.bodyFrom = 210, g.bodyTo = 60, g.bodyTau = 0.07, g.bodyGain = 1.0;
    g.blastFrom = 4500, g.blastTo = 350, g.blastTau = 0.08, g.blastGain = 1.2;
    g.drive = 2.6;
    g.roomDecay = 0.35, g.roomWet = 0.15;
    return Render(g, rate, rng);
}

Buffer HeavyMachineGun(int rate, Rng& rng) {
    GunShot g;
    g.length = 0.4;
    g.crackGain = 0.9, g.crackTau = 0.007, g.crackHz = 1800;
    g.bodyFrom = 180, g.bodyTo = 50, g.bodyTau = 0.07, g.bodyGain = 1.1;
    g.blastFrom = 4500, g.blastTo = 400, g.blastTau = 0.07, g.blastGain = 1.1;
    g.drive = 3.0;
    g.roomSize = 1.3, g.roomDecay = 0.4, g.roomWet = 0.15;
    return Render(g, rate, rng);
}

// Fires many times a second: short, with a motor whine under the crack.
Buffer Minigun(int rate, Rng& rng) {
    GunShot g;
    g.length = 0.12;
    g.crackGain = 0.9, g.crackTau = 0.003, g.crackHz = 3500;
    g.bodyFrom = 300, g.bodyTo = 120, g.bodyTau = 0.015, g.bodyGain = 0.7;
    g.blastFrom = 7000, g.blastTo = 1200, g.blastTau = 0.018, g.blastGain = 0.8;
    g.drive = 2.0;
    g.roomWet = 0;
    Buffer b = Render(g, rate, rng);
    // Has the same 0.12 s length as the shot, so the two layers end together.
    Buffer whine = Osc(Wave::Saw, Constant(240), 0.12, rate);
    LowPass(whine, rate, 1200);
    ApplyDecay(whine, rate, 0.005, 0.06);
    Mix(b, whine, rate, 0, 0.12);
    return b;
}

// The hollow "bloop" of a break-open launcher.
Buffer GrenadeLauncher(int rate, Rng& rng) {
    Buffer pop = Osc(Wave::Sine, Glide(320, 90, 0.06), 0.35, rate);
    ApplyDecay(pop, rate, 0.001, 0.07);
    Buffer puff = WhiteNoise(0.3, rate, rng);
    ApplyFilter(puff, rate, Filter::LowPass, Glide(2500, 400, 0.1), 0.9);
    ApplyDecay(puff, rate, 0.001, 0.04);
    Buffer out = Silence(0.4, rate);
    Mix(out, pop, rate, 0, 1.0);
    Mix(out, puff, rate, 0, 0.6);
    // This sound does not go through Render, so it applies its own reverb once both layers are in.
    Reverb(out, rate, 1.0, 0.3, 0.12);
    return out;
}

// A frying pan swung hard: a whoosh that ends in a dull clang.
Buffer PanSwing(int rate, Rng& rng) {
    Buffer out = Whoosh(0.3, 300, 1400, 1.2, rate, rng);
    Buffer clang = Ring({{420, 0.8, 0.12}, {1130, 0.5, 0.08}, {2270, 0.3, 0.05}}, 0.5, rate);
    // The clang enters at 0.22 s, while the 0.3 s whoosh is already falling; its envelope is then
    // at about 0.64.
    Mix(out, clang, rate, 0.22, 0.35);
    return out;
}

}  // namespace

// Appends to out and keeps what is already there. The part of a name after "shot_" is the same
// kind of key that the uiatlas tool matches in GunOf, such as "uzi" or "awm".
void AddWeaponSounds(std::vector<ClipRecipe>& out) {
    const std::string w = "Sound/Weapon/";
    auto add = [&](const char* name, std::function<Buffer(int, Rng&)> make) {
        out.push_back({w + name, kEffectRate, false, std::move(make)});
    };
    add("shot_m1911", Pistol);
    // Rifle takes a third argument, so a lambda fixes it to give the two-argument form a recipe
    // stores.
    add("shot_m4a1", [](int r, Rng& g) { return Rifle(r, g, false); });
    add("shot_scarh", BattleRifle);
    add("shot_uzi", Smg);
    add("shot_awm", Sniper);
    add("shot_barrett", HeavySniper);
    add("shot_spas12", Shotgun);
    add("shot_aa12", AutoShotgun);
    add("shot_m249", MachineGun);
    add("shot_browning", HeavyMachineGun);
    add("shot_minigun", Minigun);
    add("shot_rpg7", Launcher);
    add("shot_m79", GrenadeLauncher);
    add("shot_crossbow", Crossbow);
    add("shot_tomahawk", Throw);
    add("shot_pan", PanSwing);
    add("shot_enemy_ak", [](int r, Rng& g) { return Rifle(r, g, true); });
}

}  // namespace soundgen
