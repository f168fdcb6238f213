#pragma once
// The aquarium's ambient loops, synthesised: trickling water and air-stone bubbles, optionally with
// frogs by a pond. Every sound event is written modulo the loop length and every filter runs
// circularly, so the last sample continues smoothly into the first and the loop has no seam.
#include <cstdint>
#include <vector>

namespace content {

struct WaterSoundParams {
    int sampleRate = 22050;
    float seconds = 8.0f;
    uint32_t seed = 1;
    bool frogs = false;
};

// Interleaved stereo 16-bit samples.
std::vector<int16_t> SynthesizeWaterLoop(const WaterSoundParams& params);

// The shipped members.
std::vector<uint8_t> MakeWaterWav();     // "Water.wav"
std::vector<uint8_t> MakeWaterFrogWav(); // "WaterFrog.wav"

} // namespace content
