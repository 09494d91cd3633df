#pragma once
// Building blocks of the sound generator: a seeded random source, oscillators,
// envelopes, filters, a small reverb and the finishing steps every clip goes through.
// Everything is plain float math on mono buffers so the output is the same every run.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace soundgen {

using Buffer = std::vector<float>;

constexpr double kPi = 3.14159265358979323846;

// Own generator: the standard distributions differ between library builds.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x1234567ull) {}
    uint64_t Next();
    double Uniform();  // [0, 1)
    double Bipolar() { return Uniform() * 2.0 - 1.0; }
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

  private:
    uint64_t state_;
};

// A buffer of `seconds` of silence at `rate` samples per second.
Buffer Silence(double seconds, int rate);
inline double Seconds(const Buffer& b, int rate) {
    return double(b.size()) / rate;
}

// Frequency in Hz as a function of time in seconds since the start of the sound.
using Curve = std::function<double(double)>;
Curve Constant(double v);
// Exponential glide from a to b over `time` seconds, then b.
Curve Glide(double a, double b, double time);

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };
// Band-limited enough for effects: saw and square use a polynomial step correction.
Buffer Osc(Wave wave, const Curve& freq, double seconds, int rate, double phase = 0.0);
Buffer WhiteNoise(double seconds, int rate, Rng& rng);
// Sparse clicks with random amplitude, `density` per second (crackle of fire).
Buffer Crackle(double seconds, int rate, double density, Rng& rng);

// Envelopes, multiplied into a buffer in place.
void ApplyDecay(Buffer& b, int rate, double attack, double tau);  // linear attack, exp decay
void ApplyAdsr(Buffer& b, int rate, double a, double d, double s, double r, double gate);
void ApplyGain(Buffer& b, double gain);
void ApplyFunction(Buffer& b, int rate, const Curve& gain);

// Biquad filters (cookbook forms). Cutoff may move over time.
enum class Filter { LowPass, HighPass, BandPass, Peak };
void ApplyFilter(Buffer& b, int rate, Filter type, const Curve& cutoff, double q,
                 double gainDb = 0.0);
inline void LowPass(Buffer& b, int rate, double hz, double q = 0.707) {
    ApplyFilter(b, rate, Filter::LowPass, Constant(hz), q);
}
inline void HighPass(Buffer& b, int rate, double hz, double q = 0.707) {
    ApplyFilter(b, rate, Filter::HighPass, Constant(hz), q);
}
inline void BandPass(Buffer& b, int rate, double hz, double q) {
    ApplyFilter(b, rate, Filter::BandPass, Constant(hz), q);
}

void Drive(Buffer& b, double amount);  // tanh saturation, level kept near unity
// Schroeder reverb; `wet` mixes the tail in, `size` scales the delay lengths (1 = room).
void Reverb(Buffer& b, int rate, double size, double decay, double wet);
// Feedback echo.
void Echo(Buffer& b, int rate, double delay, double feedback, double wet);

// Adds `src` times `gain` into `dst` starting at `at` seconds; grows dst when needed.
void Mix(Buffer& dst, const Buffer& src, int rate, double at = 0.0, double gain = 1.0);
// Same, but wraps past the end back to the start (seamless loops).
void MixWrapped(Buffer& dst, const Buffer& src, size_t start, double gain);

// Plucked string (Karplus-Strong): bow twang, plucks.
Buffer Pluck(double hz, double seconds, int rate, double damping, Rng& rng);
// Two-operator FM bell.
Buffer Bell(double hz, double seconds, int rate, double ratio, double index, double tau);

// Finishing: removes DC, trims trailing silence (effects), fades the edges, and scales
// the peak to -1 dBFS.
void Finish(Buffer& b, int rate, double fadeIn = 0.002, double fadeOut = 0.012);
// Loops keep their length and their ends; only DC and level are touched.
void FinishLoop(Buffer& b);
double Peak(const Buffer& b);

// 16-bit mono PCM WAV.
std::vector<uint8_t> EncodeWav(const Buffer& b, int rate);
bool WriteFile(const std::string& file, const std::vector<uint8_t>& bytes);

}  // namespace soundgen
