#include "content/sound/WaterSound.h"

#include "content/image/Noise.h"
#include "content/sound/WavWriter.h"

#include <algorithm>
#include <cmath>

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;

// A stereo loop of N frames; every write wraps around, so an event that starts near the end
// finishes at the start of the loop.
struct LoopBuffer {
    explicit LoopBuffer(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    size_t Frames() const { return left.size(); }
    void Add(size_t frame, float v, float pan)
    {
        // Equal-power pan, pan in -1 (left) .. 1 (right).
        const float a = (pan + 1.0f) * 0.25f * kPi;
        const size_t i = frame % Frames();
        left[i] += v * std::cos(a);
        right[i] += v * std::sin(a);
    }
    std::vector<float> left, right;
};

// One gas bubble ringing as it forms or pops (the Minnaert resonance): a sine whose pitch rises
// slightly as the bubble shrinks, with a decay rate that grows with pitch. Models after van den Doel,
// "Physically based models for liquid sounds" (2005): d = 0.043 f + 0.0014 f^1.5, rise sigma = 0.1 d.
void AddBubble(LoopBuffer& buf, int rate, double startSeconds, float f0, float amp, float pan, float rise = 0.1f)
{
    const float decay = 0.043f * f0 + 0.0014f * std::pow(f0, 1.5f);
    const float sigma = rise * decay;
    const int length = int(rate * std::min(6.0f / decay, 0.5f));
    const size_t start = size_t(startSeconds * rate);
    const int attack = std::max(1, rate / 1500); // a soft start of 0.7 ms so no event clicks
    double phase = 0.0;
    for (int k = 0; k < length; ++k) {
        const float t = float(k) / rate;
        const float f = f0 * (1.0f + sigma * t);
        phase += 2.0 * kPi * f / rate;
        float env = std::exp(-decay * t);
        if (k < attack)
            env *= 0.5f - 0.5f * std::cos(kPi * k / attack);
        // The last few samples fade to zero, so cutting the tail leaves no step.
        const int fade = length / 8;
        if (k > length - fade)
            env *= float(length - k) / fade;
        buf.Add(start + size_t(k), amp * env * float(std::sin(phase)), pan);
    }
}

// A frog's croak: a train of glottal pulses at 20-35 per second, each ringing two resonances,
// under a slow swell. Periodic pulses give the rattling, throaty quality.
void AddCroak(LoopBuffer& buf, int rate, double startSeconds, float seconds, float pulseRate, float formant1,
              float formant2, float amp, float pan)
{
    const int length = int(seconds * rate);
    const size_t start = size_t(startSeconds * rate);
    const float pulsePeriod = 1.0f / pulseRate;
    for (int k = 0; k < length; ++k) {
        const float t = float(k) / rate;
        const float u = t / seconds;
        // Swell: quick rise, held, gentle fall.
        const float env = std::min(1.0f, u * 8.0f) * std::min(1.0f, (1.0f - u) * 4.0f);
        const float tp = std::fmod(t, pulsePeriod);
        const float ring = std::exp(-tp * 90.0f) * std::sin(2.0f * kPi * formant1 * tp) +
                           0.45f * std::exp(-tp * 160.0f) * std::sin(2.0f * kPi * formant2 * tp);
        // The first 0.6 ms of each pulse rises from zero.
        const float onset = std::min(1.0f, tp * rate / 14.0f);
        buf.Add(start + size_t(k), amp * env * ring * onset, pan);
    }
}

// One-pole low-pass and high-pass run circularly: one pass over the loop settles the state, the
// second pass writes, starting from the state the end of the loop leaves, so the output is periodic.
void CircularLowPass(std::vector<float>& x, float cutoff, int rate)
{
    const float a = 1.0f - std::exp(-2.0f * kPi * cutoff / rate);
    float y = 0.0f;
    for (float v : x)
        y += a * (v - y);
    for (float& v : x) {
        y += a * (v - y);
        v = y;
    }
}

void CircularHighPass(std::vector<float>& x, float cutoff, int rate)
{
    std::vector<float> low = x;
    CircularLowPass(low, cutoff, rate);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] -= low[i];
}

// A smooth periodic modulation in 0..1 over the loop (a few low harmonics with seeded phases).
struct LoopModulation {
    LoopModulation(CSeededRandom& rnd, float loopSeconds) : period(loopSeconds)
    {
        for (int h = 0; h < 3; ++h) {
            phase[h] = rnd.Range(0.0f, 2.0f * kPi);
            weight[h] = rnd.Range(0.3f, 1.0f) / float(h + 1);
        }
    }
    float operator()(double t) const
    {
        float s = 0.0f, n = 0.0f;
        for (int h = 0; h < 3; ++h) {
            s += weight[h] * std::sin(2.0f * kPi * float(h + 1) * float(t / period) + phase[h]);
            n += weight[h];
        }
        return 0.5f + 0.5f * s / n;
    }
    float period;
    float phase[3] = {}, weight[3] = {};
};

// Events at a varying rate: the next gap is exponential with mean 1 / (rate at that moment).
template <typename Fn>
void Scatter(CSeededRandom& rnd, float loopSeconds, float baseRate, const LoopModulation& mod, float depth, Fn&& emit)
{
    double t = rnd.Range(0.0f, 0.05f);
    while (t < loopSeconds) {
        emit(t);
        const float rate = baseRate * (1.0f - depth + depth * 2.0f * mod(t));
        t += -std::log(std::max(1e-6f, 1.0f - rnd.Unit())) / std::max(rate, 0.1f);
    }
}

float LogUniform(CSeededRandom& rnd, float lo, float hi)
{
    return lo * std::pow(hi / lo, rnd.Unit());
}

} // namespace

std::vector<int16_t> SynthesizeWaterLoop(const WaterSoundParams& p)
{
    const int rate = p.sampleRate;
    const size_t frames = size_t(p.seconds * rate);
    LoopBuffer mix(frames);
    CSeededRandom rnd(p.seed);

    // Trickling water: a dense, lightly clustered stream of small high droplets near the right.
    const LoopModulation trickleMod(rnd, p.seconds);
    const float trickleRate = p.frogs ? 38.0f : 30.0f;
    Scatter(rnd, p.seconds, trickleRate, trickleMod, 0.6f, [&](double t) {
        const float f = LogUniform(rnd, 700.0f, 2600.0f);
        const float amp = rnd.Range(0.03f, 0.11f) * std::sqrt(1000.0f / f);
        AddBubble(mix, rate, t, f, amp, rnd.Range(0.1f, 0.8f), rnd.Range(0.05f, 0.2f));
    });

    // The air stone: a steady chain of mid bubbles reaching the surface, a little left of centre,
    // with an occasional bigger bloop.
    const LoopModulation stoneMod(rnd, p.seconds);
    const float stoneRate = p.frogs ? 5.0f : 14.0f;
    Scatter(rnd, p.seconds, stoneRate, stoneMod, 0.35f, [&](double t) {
        const float f = LogUniform(rnd, 380.0f, 1100.0f);
        AddBubble(mix, rate, t, f, rnd.Range(0.08f, 0.2f), rnd.Range(-0.5f, 0.0f), rnd.Range(0.08f, 0.14f));
    });
    Scatter(rnd, p.seconds, p.frogs ? 0.5f : 1.3f, stoneMod, 0.5f, [&](double t) {
        const float f = LogUniform(rnd, 160.0f, 340.0f);
        AddBubble(mix, rate, t, f, rnd.Range(0.12f, 0.22f), rnd.Range(-0.4f, 0.1f), 0.12f);
    });

    // The body of the water: quiet low rumble from noise band-passed to 60-320 Hz, swelling slowly.
    {
        std::vector<float> body(frames);
        for (float& v : body)
            v = rnd.Range(-1.0f, 1.0f);
        CircularLowPass(body, 320.0f, rate);
        CircularLowPass(body, 320.0f, rate);
        CircularHighPass(body, 60.0f, rate);
        const LoopModulation bodyMod(rnd, p.seconds);
        const float level = p.frogs ? 0.5f : 0.35f;
        for (size_t i = 0; i < frames; ++i) {
            const float g = level * (0.6f + 0.4f * bodyMod(double(i) / rate));
            mix.left[i] += body[i] * g;
            mix.right[i] += body[(i + frames / 3) % frames] * g;
        }
    }

    // Frogs by the pond: a few series of croaks from two frogs at different places and pitches.
    if (p.frogs) {
        struct Frog {
            float pulseRate, f1, f2, pan, amp;
        };
        const Frog frogs[2] = {{24.0f, 380.0f, 980.0f, -0.55f, 0.6f}, {33.0f, 560.0f, 1450.0f, 0.6f, 0.45f}};
        const double series[3][2] = {{1.2, 0}, {5.9, 1}, {9.4, 0}};
        for (const auto& s : series) {
            const Frog& f = frogs[int(s[1])];
            double t = s[0] * (p.seconds / 12.0f);
            const int croaks = rnd.Int(2, 4);
            for (int c = 0; c < croaks; ++c) {
                const float len = rnd.Range(0.22f, 0.38f);
                const float pitch = rnd.Range(0.95f, 1.05f);
                AddCroak(mix, rate, t, len, f.pulseRate * pitch, f.f1 * pitch, f.f2 * pitch, f.amp, f.pan);
                t += len + rnd.Range(0.12f, 0.3f);
            }
        }
    }

    // Soften the top end: nothing above a few kHz, so the loop never hisses.
    CircularLowPass(mix.left, 5000.0f, rate);
    CircularLowPass(mix.right, 5000.0f, rate);
    // Remove any offset, then set the peak to about -4.5 dB.
    for (auto* ch : {&mix.left, &mix.right}) {
        double mean = 0.0;
        for (float v : *ch)
            mean += v;
        mean /= double(frames);
        for (float& v : *ch)
            v -= float(mean);
    }
    float peak = 1e-6f;
    for (size_t i = 0; i < frames; ++i)
        peak = std::max({peak, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
    const float gain = 0.6f / peak;
    std::vector<int16_t> out(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        out[i * 2] = int16_t(std::clamp(std::lround(mix.left[i] * gain * 32767.0f), -32767l, 32767l));
        out[i * 2 + 1] = int16_t(std::clamp(std::lround(mix.right[i] * gain * 32767.0f), -32767l, 32767l));
    }
    return out;
}

std::vector<uint8_t> MakeWaterWav()
{
    WaterSoundParams p;
    p.seconds = 8.0f;
    p.seed = 0x57A7E5u;
    return EncodeWav16(SynthesizeWaterLoop(p), 2, p.sampleRate);
}

std::vector<uint8_t> MakeWaterFrogWav()
{
    WaterSoundParams p;
    p.seconds = 12.0f;
    p.seed = 0xF3066u;
    p.frogs = true;
    return EncodeWav16(SynthesizeWaterLoop(p), 2, p.sampleRate);
}

} // namespace content
