// The water loops without listening: format, level and the loop seam.
#include "content/sound/WaterSound.h"
#include "content/sound/WavWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(ContentWav, HeaderIsPlainPcm)
{
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 5};
    const std::vector<uint8_t> wav = content::EncodeWav16(samples, 2, 22050);
    ASSERT_EQ(wav.size(), 44u + 12u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(U32(wav, 4), wav.size() - 8);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(U32(wav, 16), 16u);
    EXPECT_EQ(wav[20] | wav[21] << 8, 1);      // PCM
    EXPECT_EQ(wav[22] | wav[23] << 8, 2);      // channels
    EXPECT_EQ(U32(wav, 24), 22050u);
    EXPECT_EQ(U32(wav, 28), 22050u * 4);
    EXPECT_EQ(wav[32] | wav[33] << 8, 4);      // block alignment
    EXPECT_EQ(wav[34] | wav[35] << 8, 16);     // bits
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(U32(wav, 40), 12u);
    EXPECT_EQ(int16_t(wav[44 + 8] | wav[44 + 9] << 8), -32768);
    // An odd sample count for two channels is refused.
    EXPECT_TRUE(content::EncodeWav16({1, 2, 3}, 2, 22050).empty());
}

struct Stats {
    double rmsDb, peak, meanAbsOffset, seamJump, typicalJump;
    double stepEnergyRatio; // energy of sample-to-sample steps over signal energy: 2 for white noise
};

Stats Measure(const std::vector<int16_t>& s, int channels)
{
    Stats st{};
    const size_t frames = s.size() / size_t(channels);
    double sum2 = 0, step2 = 0;
    std::vector<int> jumps;
    for (int c = 0; c < channels; ++c) {
        double mean = 0;
        for (size_t i = 0; i < frames; ++i) {
            const int v = s[i * size_t(channels) + size_t(c)];
            sum2 += double(v) * v;
            mean += v;
            st.peak = std::max(st.peak, double(std::abs(v)));
            if (i + 1 < frames) {
                const int step = s[(i + 1) * size_t(channels) + size_t(c)] - v;
                jumps.push_back(std::abs(step));
                step2 += double(step) * step;
            }
        }
        st.meanAbsOffset = std::max(st.meanAbsOffset, std::fabs(mean / double(frames)));
        st.seamJump = std::max(st.seamJump, double(std::abs(s[size_t(c)] - s[(frames - 1) * size_t(channels) + size_t(c)])));
    }
    st.rmsDb = 20.0 * std::log10(std::sqrt(sum2 / double(s.size())) / 32768.0);
    st.stepEnergyRatio = step2 / sum2;
    std::sort(jumps.begin(), jumps.end());
    st.typicalJump = jumps[jumps.size() * 999 / 1000]; // 99.9th percentile of neighbour steps
    return st;
}

TEST(ContentWaterSound, LoopsAreAudibleUnclippedAndSeamless)
{
    struct Case {
        const char* name;
        bool frogs;
        float seconds;
    } cases[] = {{"water", false, 3.0f}, {"frogs", true, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        content::WaterSoundParams p;
        p.seconds = c.seconds;
        p.frogs = c.frogs;
        p.seed = 9;
        const std::vector<int16_t> s = content::SynthesizeWaterLoop(p);
        ASSERT_EQ(s.size(), size_t(22050 * c.seconds) * 2);
        const Stats st = Measure(s, 2);
        EXPECT_GT(st.rmsDb, -32.0); // clearly audible
        EXPECT_LT(st.rmsDb, -12.0); // but a gentle background
        EXPECT_LT(st.peak, 32000.0);
        EXPECT_LT(st.meanAbsOffset, 50.0);
        // No hiss: the energy sits in the low and middle range (a white-noise floor would push the
        // step energy towards twice the signal energy).
        EXPECT_LT(st.stepEnergyRatio, 0.1);
        // The end runs into the start like any other pair of neighbouring samples.
        EXPECT_LE(st.seamJump, st.typicalJump);
    }
}

TEST(ContentWaterSound, SameSeedSameSamples)
{
    content::WaterSoundParams p;
    p.seconds = 1.0f;
    p.seed = 4;
    EXPECT_EQ(content::SynthesizeWaterLoop(p), content::SynthesizeWaterLoop(p));
    content::WaterSoundParams q = p;
    q.seed = 5;
    EXPECT_NE(content::SynthesizeWaterLoop(p), content::SynthesizeWaterLoop(q));
}

} // namespace
