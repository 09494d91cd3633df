/*
 * Turns numbers into finished sound samples and WAV bytes. Generators such as Osc and Pluck return
 * a new buffer, the envelope, filter and effect functions rework one in place, and the mixers add
 * one buffer into another. Finish or FinishLoop then sets the level, and EncodeWav converts the
 * floats to bytes. Times are in seconds and are turned into sample counts with the rate argument,
 * so one sound needs the same rate throughout. Filter and delay memory lives within a single call;
 * only Rng carries state from call to call.
 */
#include "tools/soundgen/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace soundgen {

// The state moves on by a fixed step and the output is a scramble of it, so the sequence depends
// on the seed alone. Unsigned wrap-around is part of the arithmetic.
uint64_t Rng::Next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::Uniform() {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53. The largest
    // result is just below 1, so 1 itself is never returned.
    return double(Next() >> 11) * (1.0 / 9007199254740992.0);
}

Buffer Silence(double seconds, int rate) {
    // A negative length gives an empty buffer; otherwise the length is rounded to the nearest
    // sample.
    return Buffer(size_t(std::max(0.0, seconds) * rate + 0.5), 0.0f);
}

Curve Constant(double v) {
    return [v](double) { return v; };
}

Curve Glide(double a, double b, double time) {
    return [a, b, time](double t) {
        // Testing time <= 0 here also avoids the division below. The ends must be nonzero and of
        // the same sign for the ratio to work: from 400 to 100 over 1 s, the value at 0.5 s is 400
        // * 0.25^0.5 = 200.
        if (t >= time || time <= 0) return b;
        return a * std::pow(b / a, t / time);
    };
}

namespace {

// Smooths a jump at phase 0 by correcting only the samples within one step dt on either side of
// it, which reduces aliasing. The result runs from -1 just after the jump to 0 one step later, and
// rises from 0 to 1 just before it. With dt of 0 neither branch is taken, so nothing is divided by
// zero.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

}  // namespace

Buffer Osc(Wave wave, const Curve& freq, double seconds, int rate, double phase) {
    Buffer out = Silence(seconds, rate);
    // Wraps any starting phase into 0 to 1; -0.25 becomes 0.75.
    double t = phase - std::floor(phase);
    for (size_t i = 0; i < out.size(); ++i) {
        // Negative frequencies are held at 0 and high ones just below half the sample rate. A step
        // under 1 also means that one subtraction is enough to wrap the phase below.
        const double dt = std::clamp(freq(double(i) / rate) / rate, 0.0, 0.49);
        double v = 0;
        switch (wave) {
            case Wave::Sine:
                v = std::sin(2 * kPi * t);
                break;
            case Wave::Triangle:
                v = 1.0 - 4.0 * std::fabs(t - 0.5);
                break;
            case Wave::Saw:
                // The saw drops at the wrap, so the correction is subtracted. At t = 0 the raw -1
                // becomes 0, the middle of the jump.
                v = 2.0 * t - 1.0 - PolyBlep(t, dt);
                break;
            case Wave::Square:
            case Wave::Pulse25: {
                const double width = wave == Wave::Square ? 0.5 : 0.25;
                v = t < width ? 1.0 : -1.0;
                v += PolyBlep(t, dt);
                // Shifts the phase so that the falling edge lands on 0, where PolyBlep expects a
                // jump. For the quarter pulse, t = 0.25 gives 1.0, which wraps to 0.
                double t2 = t + (1.0 - width);
                t2 -= std::floor(t2);
                v -= PolyBlep(t2, dt);
                break;
            }
        }
        out[i] = float(v);
        // The phase is accumulated rather than computed from time, so a moving frequency bends the
        // wave without a jump.
        t += dt;
        if (t >= 1.0) t -= 1.0;
    }
    return out;
}

Buffer WhiteNoise(double seconds, int rate, Rng& rng) {
    Buffer out = Silence(seconds, rate);
    for (auto& s : out)
        s = float(rng.Bipolar());
    return out;
}

Buffer Crackle(double seconds, int rate, double density, Rng& rng) {
    Buffer out = Silence(seconds, rate);
    // Chance that a click starts on a given sample: 20 per second at 20000 Hz is 0.001.
    const double p = density / rate;
    for (size_t i = 0; i < out.size(); ++i) {
        if (rng.Uniform() >= p) continue;
        const double amp = 0.2 + 0.8 * rng.Uniform();
        const size_t len = size_t(rate * rng.Range(0.0008, 0.004));
        // Overlapping clicks add up, and one near the end is cut off at the buffer edge. The noise
        // has decayed to about 4% when its length runs out.
        for (size_t k = 0; k < len && i + k < out.size(); ++k)
            out[i + k] += float(amp * rng.Bipolar() * std::exp(-double(k) / (len * 0.3)));
    }
    return out;
}

void ApplyDecay(Buffer& b, int rate, double attack, double tau) {
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / rate;
        // An attack of 0 skips the ramp and its division. The decay clock starts only when the
        // attack ends, so the envelope reaches 1 first.
        const double a = attack > 0 && t < attack ? t / attack : 1.0;
        const double d = t < attack ? 1.0 : std::exp(-(t - attack) / tau);
        b[i] = float(b[i] * a * d);
    }
}

// Here a, d and r are durations, s is a level and gate is the time at which the release begins.
// Stages of zero length are skipped by the comparisons before they could divide. A gate inside the
// attack releases from the level reached so far: with a = 0.1 and gate = 0.05, it starts from 0.5.
void ApplyAdsr(Buffer& b, int rate, double a, double d, double s, double r, double gate) {
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = double(i) / rate;
        double g;
        if (t < a)
            g = t / a;
        else if (t < a + d)
            g = 1.0 - (1.0 - s) * (t - a) / d;
        else
            g = s;
        if (t > gate) {
            // release from the level reached at the gate
            const double atGate =
                gate < a ? gate / a : (gate < a + d ? 1.0 - (1.0 - s) * (gate - a) / d : s);
            g = atGate * std::max(0.0, 1.0 - (t - gate) / r);
        }
        b[i] = float(b[i] * g);
    }
}

void ApplyGain(Buffer& b, double gain) {
    for (auto& s : b)
        s = float(s * gain);
}

// The curve receives seconds since the start of the buffer and returns a plain gain factor, not a
// frequency.
void ApplyFunction(Buffer& b, int rate, const Curve& gain) {
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = float(b[i] * gain(double(i) / rate));
}

namespace {

// Holds the coefficients together with the last two inputs and outputs. Set replaces only the
// coefficients, so a moving cutoff carries on from the existing history instead of restarting.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void Set(Filter type, double rate, double hz, double q, double gainDb) {
        // Keeps the angle strictly between 0 and pi, where the formulas give a stable filter as
        // long as q is positive.
        hz = std::clamp(hz, 10.0, rate * 0.45);
        const double w = 2 * kPi * hz / rate;
        const double cw = std::cos(w), sw = std::sin(w);
        const double alpha = sw / (2 * q);
        double a0 = 1;
        switch (type) {
            case Filter::LowPass:
                b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
                a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
                break;
            case Filter::HighPass:
                b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
                a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
                break;
            case Filter::BandPass:
                b0 = alpha, b1 = 0, b2 = -alpha;
                a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
                break;
            case Filter::Peak: {
                // Dividing by 40 rather than 20 gives the square root of the gain, because A acts
                // once above and once below the line. For +6 dB, A is about 1.41 and the centre
                // gain A * A about 2.
                const double A = std::pow(10.0, gainDb / 40);
                b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
                a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
                break;
            }
        }
        // Dividing by a0 here lets Run leave it out, so this must follow the switch for every
        // type.
        b0 /= a0, b1 /= a0, b2 /= a0, a1 /= a0, a2 /= a0;
    }
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

}  // namespace

void ApplyFilter(Buffer& b, int rate, Filter type, const Curve& cutoff, double q, double gainDb) {
    Biquad f;
    for (size_t i = 0; i < b.size(); ++i) {
        // Coefficients are refreshed every 16 samples to save trigonometry. Index 0 is included,
        // so the pass-through defaults are never used for a sample.
        if (i % 16 == 0) f.Set(type, rate, cutoff(double(i) / rate), q, gainDb);
        b[i] = float(f.Run(b[i]));
    }
}

void Drive(Buffer& b, double amount) {
    // Scales so that an input of 1 comes out as 1 while quieter parts are raised; at amount 3,
    // small samples grow about threefold. The amount must not be 0, as this would divide by zero.
    const double norm = 1.0 / std::tanh(amount);
    for (auto& s : b)
        s = float(std::tanh(s * amount) * norm);
}

// Four feedback delays run side by side on the dry sound and are averaged, then two all-pass
// stages in series blur the separate echoes. The buffer grows by decay seconds to hold the tail,
// so decay must be positive.
void Reverb(Buffer& b, int rate, double size, double decay, double wet) {
    const std::array<double, 4> combMs{29.7, 37.1, 41.1, 43.7};
    const std::array<double, 2> allMs{5.0, 1.7};
    const size_t tail = size_t(rate * decay);
    const size_t n = b.size() + tail;
    Buffer dry = b;
    dry.resize(n, 0.0f);
    Buffer acc(n, 0.0f);
    for (double ms : combMs) {
        const size_t d = std::max<size_t>(1, size_t(ms * size * rate / 1000.0));
        // Loop gain that brings an echo down to 0.001, or -60 dB, after decay seconds. With a 0.05
        // s delay and a decay of 0.5 s there are 10 passes, so g is 0.001^0.1, about 0.5. Longer
        // lines get a smaller gain, and all four fade together.
        const double g = std::pow(0.001, (double(d) / rate) / decay);
        Buffer line(d, 0.0f);
        size_t p = 0;
        double lp = 0;
        for (size_t i = 0; i < n; ++i) {
            const double y = line[p];
            lp = y * 0.7 + lp * 0.3;  // darker tail
            line[p] = float(dry[i] + lp * g);
            p = (p + 1) % d;
            acc[i] += float(y * 0.25);
        }
    }
    for (double ms : allMs) {
        const size_t d = std::max<size_t>(1, size_t(ms * rate / 1000.0));
        Buffer line(d, 0.0f);
        size_t p = 0;
        for (size_t i = 0; i < n; ++i) {
            const double x = acc[i];
            // The stored value is read before it is overwritten, which is what gives a delay of d
            // samples. Feeding 0.7 forward and back with opposite signs leaves the level of each
            // frequency unchanged and only spreads it in time.
            const double y = line[p] - 0.7 * x;
            line[p] = float(x + 0.7 * y);
            p = (p + 1) % d;
            acc[i] = float(y);
        }
    }
    b.resize(n, 0.0f);
    for (size_t i = 0; i < n; ++i)
        b[i] = float(dry[i] + acc[i] * wet);
}

void Echo(Buffer& b, int rate, double delay, double feedback, double wet) {
    const size_t d = std::max<size_t>(1, size_t(delay * rate));
    // Leaves room for six complete repeats, and later ones are cut off. Repeat k has strength
    // feedback^k, so at 0.5 the sixth is down to about 0.016.
    const size_t n = b.size() + d * 6;
    Buffer dry = b;
    dry.resize(n, 0.0f);
    Buffer echo(n, 0.0f);
    // Must run forwards, because each sample reads an echo computed d samples earlier. Starting at
    // d keeps the index from going below zero.
    for (size_t i = d; i < n; ++i)
        echo[i] = float(feedback * (dry[i - d] + echo[i - d]));
    b.resize(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = float(dry[i] + wet * echo[i]);
}

void Mix(Buffer& dst, const Buffer& src, int rate, double at, double gain) {
    const size_t start = size_t(std::max(0.0, at) * rate + 0.5);
    if (dst.size() < start + src.size()) dst.resize(start + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i)
        dst[start + i] += float(src[i] * gain);
}

// The destination keeps its size. In a buffer of 100 samples with start 95, source sample 10 lands
// on index 5, and a source longer than the loop wraps several times. The empty test prevents a
// modulo by zero.
void MixWrapped(Buffer& dst, const Buffer& src, size_t start, double gain) {
    if (dst.empty()) return;
    for (size_t i = 0; i < src.size(); ++i)
        dst[(start + i) % dst.size()] += float(src[i] * gain);
}

Buffer Pluck(double hz, double seconds, int rate, double damping, Rng& rng) {
    Buffer out = Silence(seconds, rate);
    // The pitch is rounded to a whole number of samples: 440 Hz at 22050 gives 50, which sounds at
    // 441 Hz. The minimum of 2 keeps p and q distinct.
    const size_t period = std::max<size_t>(2, size_t(rate / hz + 0.5));
    Buffer line(period);
    for (auto& s : line)
        s = float(rng.Bipolar());
    size_t p = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const size_t q = (p + 1) % period;
        const float y = line[p];
        // Averaging neighbours wears away high frequencies faster than low ones, so the tone
        // darkens as it rings. A damping nearer 1 rings longer.
        line[p] = float((y + line[q]) * 0.5 * damping);
        out[i] = y;
        p = q;
    }
    return out;
}

Buffer Bell(double hz, double seconds, int rate, double ratio, double index, double tau) {
    Buffer out = Silence(seconds, rate);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        const double env = std::exp(-t / tau);
        // The same envelope scales the modulation and the loudness, so the strike is rich in
        // overtones and the tail approaches a pure sine. The 2 ms ramp below avoids a click at the
        // start.
        const double mod = index * env * std::sin(2 * kPi * hz * ratio * t);
        out[i] = float(std::sin(2 * kPi * hz * t + mod) * env * std::min(1.0, t / 0.002));
    }
    return out;
}

double Peak(const Buffer& b) {
    double p = 0;
    for (float s : b)
        p = std::max(p, double(std::fabs(s)));
    return p;
}

namespace {

constexpr double kTargetPeak = 0.891;  // -1 dBFS

void RemoveDc(Buffer& b) {
    // one-pole high-pass at ~10 Hz; the exact corner is not critical
    double x1 = 0, y1 = 0;
    for (auto& s : b) {
        // A constant input cancels against the previous sample, and what remains in y1 shrinks by
        // 0.9985 per sample towards zero.
        const double y = s - x1 + 0.9985 * y1;
        x1 = s, y1 = y;
        s = float(y);
    }
}

void Normalise(Buffer& b) {
    const double p = Peak(b);
    // A silent buffer is left alone, since scaling it would divide by nearly zero.
    if (p > 1e-9) ApplyGain(b, kTargetPeak / p);
}

}  // namespace

// The order matters: an offset would keep the tail above the trim threshold, so it goes first, and
// fades can lower the peak, so scaling comes last.
void Finish(Buffer& b, int rate, double fadeIn, double fadeOut) {
    RemoveDc(b);
    // trim the silent tail (below -70 dB of the peak)
    const double floor = Peak(b) * 3e-4;
    size_t end = b.size();
    while (end > 0 && std::fabs(b[end - 1]) < floor)
        --end;
    // Keeps 5 ms after the last audible sample, padding with zeros if needed, and at least one
    // sample even for empty input.
    b.resize(std::max<size_t>(end + size_t(rate * 0.005), 1), 0.0f);
    const size_t in = std::min(b.size(), size_t(fadeIn * rate));
    for (size_t i = 0; i < in; ++i)
        b[i] = float(b[i] * double(i) / in);
    // Counts from the last sample backwards, so the clip ends on exactly 0. A fade of zero length
    // skips the loop and its division.
    const size_t out = std::min(b.size(), size_t(fadeOut * rate));
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] = float(b[b.size() - 1 - i] * double(i) / out);
    Normalise(b);
}

void FinishLoop(Buffer& b) {
    // DC removal would break the wrap; a loop's mean is subtracted instead.
    double mean = 0;
    for (float s : b)
        mean += s;
    // The lower bound of 1 avoids dividing by zero for an empty loop.
    mean /= std::max<size_t>(1, b.size());
    for (auto& s : b)
        s = float(s - mean);
    Normalise(b);
}

// Bytes are pushed low end first by shifting, so the result does not depend on the machine's byte
// order. The header is 44 bytes, the length SampleDifference skips.
std::vector<uint8_t> EncodeWav(const Buffer& b, int rate) {
    std::vector<uint8_t> out;
    out.reserve(44 + b.size() * 2);
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    auto u16 = [&out](uint16_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    auto tag = [&out](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(t[i]));
    };
    const uint32_t dataBytes = uint32_t(b.size() * 2);
    tag("RIFF");
    // Counts what follows this field: the other 36 header bytes plus the data. For 1000 samples
    // that is 36 + 2000 = 2036.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate * 2));
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    for (float s : b) {
        // Clamping comes first so that the int16_t cast cannot overflow. The normalised peak of
        // 0.891 becomes 29195.
        const double v = std::clamp(double(s), -1.0, 1.0) * 32767.0;
        u16(uint16_t(int16_t(std::lround(v))));
    }
    return out;
}

bool WriteFile(const std::string& file, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. It also flushes
    // buffered data, so a late write error shows up here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace soundgen
