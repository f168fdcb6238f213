// One tick of the settings dialog's banner (616 x 78): the wave step and the refraction of the logo,
// on water kept moving by a drop every few ticks as the user's mouse would.
#include "dialog/LogoRipple.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 616, kHeight = 78;
constexpr int kStride = (kWidth * 3 + 3) & ~3;

void BM_BannerTick(benchmark::State& state) {
  CLogoRipple ripple;
  if (!ripple.Create(kWidth, kHeight)) {
    state.SkipWithError("no surface");
    return;
  }
  std::vector<uint8_t> source(size_t(kStride) * kHeight), output(source.size());
  for (size_t i = 0; i < source.size(); ++i) source[i] = uint8_t(i * 31 + (i >> 7));
  int tick = 0;
  for (auto _ : state) {
    if (++tick % 8 == 0) ripple.Drop((tick * 37) % kWidth, (tick * 11) % kHeight);
    ripple.Tick({source.data(), kStride}, {output.data(), kStride});
    benchmark::DoNotOptimize(output.data());
  }
}
BENCHMARK(BM_BannerTick)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

void BM_BannerParts(benchmark::State& state) {
  CLogoRipple ripple;
  ripple.Create(kWidth, kHeight);
  std::vector<uint8_t> source(size_t(kStride) * kHeight), output(source.size());
  for (int i = 0; i < 40; ++i) ripple.Drop((i * 37) % kWidth, (i * 11) % kHeight);
  for (auto _ : state) {
    if (state.range(0) == 0) ripple.Propagate();
    else ripple.Refract({source.data(), kStride}, {output.data(), kStride});
    benchmark::DoNotOptimize(output.data());
  }
}
BENCHMARK(BM_BannerParts)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
