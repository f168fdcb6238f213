/*
 * Turns the sound that programs append to one capture file into numbers a test can compare. A test
 * takes a byte position with Mark, lets programs play, then waits for and reads the bytes written
 * after it as interleaved left/right floats. The free functions work on such sample vectors alone:
 * overall level, level at a frequency, order of tones, and spread over frequency bands. Powers
 * stay linear through the sums and become decibels at the end through ToDb. A process-wide count
 * of live process sets decides when the file is deleted.
 */
#include "Harness.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdlib>

namespace e2e {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSilenceDb = -200.0;

// The floor joins the curve without a step, since 10 * log10(1e-20) is -200, and it keeps log10
// away from zero.
double ToDb(double power)
{
  return power > 1e-20 ? 10.0 * std::log10(power) : kSilenceDb;
}

// Mean square of the left channel's samples [first, first + frames).
double PowerOfLeft(const std::vector<float>& samples, size_t first, size_t frames)
{
  double sum = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double x = samples[2 * (first + i)];
    sum += x * x;
  }
  return frames > 0 ? sum / double(frames) : 0.0;
}

// Goertzel over the left channel: the mean square a sine of `hz` contributes (A * A / 2 for a sine of
// amplitude A at exactly that frequency).
double TonePower(const std::vector<float>& samples, size_t first, size_t frames, double hz)
{
  const double w = 2.0 * kPi * hz / CAudioCapture::kRate;
  const double c = 2.0 * std::cos(w);
  double s1 = 0, s2 = 0;
  for (size_t i = 0; i < frames; ++i) {
    const double s0 = samples[2 * (first + i)] + c * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  // Rounding can push the result slightly below zero when the tone is absent, hence the clamp.
  const double magnitude = std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2);
  // A sine of amplitude A gives a squared magnitude of about (A * frames / 2)^2, so this scaling
  // yields A * A / 2, comparable with PowerOfLeft.
  return frames > 0 ? 2.0 * magnitude / (double(frames) * double(frames)) : 0.0;
}

// The strongest of TonePower within 3 % of `hz`: a synthesised or resampled tone wanders a little.
double TonePowerNear(const std::vector<float>& samples, size_t first, size_t frames, double hz)
{
  double best = 0;
  // The probes lie close enough to leave no gap: at 990 Hz they are about 15 Hz apart, while a
  // 2048-frame window resolves about 23 Hz.
  for (double factor : {0.97, 0.985, 1.0, 1.015, 1.03})
    best = std::max(best, TonePower(samples, first, frames, hz * factor));
  return best;
}

// In-place radix-2 transform without scaling; the size must be a power of two, as BandProfile's
// 4096 is.
void Fft(std::vector<std::complex<double>>& a)
{
  const size_t n = a.size();
  // Puts the elements in bit-reversed order: j counts in step with i but carries from the top bit
  // down. Swapping when i < j exchanges each pair once; without that test the second visit would
  // undo the first.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    if (i < j)
      std::swap(a[i], a[j]);
  }
  // Each pass joins neighbouring transforms of half the length, so the results of the shorter
  // passes must be in place first.
  for (size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2.0 * kPi / double(length);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += length) {
      std::complex<double> w(1.0, 0.0);
      for (size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> u = a[i + k], v = a[i + k + length / 2] * w;
        a[i + k] = u + v;
        a[i + k + length / 2] = u - v;
        w *= step;
      }
    }
  }
}

std::atomic<int> g_liveProcessSets{0};

} // namespace

std::string AudioCapturePath()
{
  const char* path = std::getenv("LR_AUDIO_CAPTURE");
  return path != nullptr && *path != '\0' ? ToWindowsPath(path) : std::string();
}

// Success is judged by the file being absent afterwards, so a file that never existed also counts,
// as does an unset path.
bool DeleteAudioCapture()
{
  const std::string path = AudioCapturePath();
  if (path.empty())
    return true;
  DeleteFileA(path.c_str());
  return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES;
}

void NoteProcessSetCreated()
{
  // The first set of a test: no program of this test runs yet, so nothing writes into the capture
  // that a test still reads. A stream still open elsewhere goes on into the deleted file's space,
  // which the system frees when the stream closes.
  if (g_liveProcessSets.fetch_add(1) == 0)
    DeleteAudioCapture();
}

// Must pair with each NoteProcessSetCreated; a missed call keeps the count above zero, and later
// sets would no longer clear the capture.
void NoteProcessSetDestroyed()
{
  g_liveProcessSets.fetch_sub(1);
}

CAudioCapture::CAudioCapture(std::string path) : m_path(std::move(path)) {}

uint64_t CAudioCapture::Mark() const
{
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (m_path.empty() || !GetFileAttributesExA(m_path.c_str(), GetFileExInfoStandard, &data))
    return 0;
  return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Polls the file size and looks before checking the deadline, so a wait of 0 ms still succeeds
// when the bytes are already there.
bool CAudioCapture::WaitFor(uint64_t mark, uint64_t bytes, DWORD milliseconds) const
{
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  for (;;) {
    if (Mark() >= mark + bytes)
      return true;
    if (GetTickCount64() >= deadline)
      return false;
    Sleep(20);
  }
}

std::vector<float> CAudioCapture::Read(uint64_t mark, uint64_t bytes) const
{
  std::vector<float> samples;
  const uint64_t size = Mark();
  if (size <= mark)
    return samples;
  // Taking the minimum against what remains keeps the default "everything" length from
  // overflowing, as mark + bytes would.
  uint64_t count = std::min(bytes, size - mark);
  // Only the length is rounded to whole frames, 12 bytes becoming 8; the mark itself must already
  // lie on a frame boundary or the channels would be misread.
  count -= count % kFrameBytes;
  // Full sharing lets the read proceed while a program still has the file open for writing, and
  // lets the file be deleted meanwhile.
  HANDLE file = CreateFileA(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return samples;
  LARGE_INTEGER at;
  at.QuadPart = LONGLONG(mark);
  if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
    samples.resize(size_t(count / sizeof(float)));
    auto* out = reinterpret_cast<char*>(samples.data());
    uint64_t done = 0;
    while (done < count) {
      DWORD read = 0;
      // ReadFile takes a 32-bit length, so large captures are read in pieces of at most 16 MiB.
      const DWORD chunk = DWORD(std::min<uint64_t>(count - done, 1u << 24));
      if (!ReadFile(file, out + done, chunk, &read, nullptr) || read == 0)
        break;
      done += read;
    }
    // If the file ended early, the unread tail is cut off rather than returned as zeros that would
    // lower the level.
    samples.resize(size_t((done - done % kFrameBytes) / sizeof(float)));
  }
  CloseHandle(file);
  return samples;
}

// The mark is taken on entry, so earlier sound does not count. The failure value of 1000 would
// pass any "louder than" check, so callers must test for it first.
double CAudioCapture::LevelOfNext(double seconds, DWORD milliseconds) const
{
  const uint64_t mark = Mark();
  const uint64_t bytes = BytesOf(seconds);
  if (!WaitFor(mark, bytes, milliseconds))
    return kNoAudio;
  return RmsDbfs(Read(mark, bytes));
}

// Averages over both channels' samples: a sine of amplitude 0.5 has a mean square of 0.125, which
// is about -9 dB.
double RmsDbfs(const std::vector<float>& samples)
{
  double sum = 0;
  for (float x : samples)
    sum += double(x) * double(x);
  return samples.empty() ? kSilenceDb : ToDb(sum / double(samples.size()));
}

double ToneDbfs(const std::vector<float>& samples, double hz)
{
  const size_t frames = samples.size() / 2;
  return ToDb(2.0 * TonePower(samples, 0, frames, hz)); // 0 dB: a full-scale sine
}

std::vector<int> ToneWindows(const std::vector<float>& samples, const std::vector<double>& tones)
{
  std::vector<int> windows;
  const size_t frames = samples.size() / 2;
  // Windows do not overlap, and a last partial window is dropped.
  for (size_t first = 0; first + kToneWindowFrames <= frames; first += kToneWindowFrames) {
    const double power = PowerOfLeft(samples, first, kToneWindowFrames);
    int best = -1;
    double bestPower = 0;
    if (ToDb(power) > kAudibleDb) {
      for (size_t t = 0; t < tones.size(); ++t) {
        const double p = TonePowerNear(samples, first, kToneWindowFrames, tones[t]);
        if (p > bestPower) {
          bestPower = p;
          best = int(t);
        }
      }
      // Noise also has some strongest tone, so the winner must hold a quarter of the window's
      // power to count.
      if (bestPower < 0.25 * power)
        best = -1;
      windows.push_back(best);
    } else {
      windows.push_back(kSilentWindow);
    }
  }
  return windows;
}

std::vector<SToneRun> ToneRuns(const std::vector<float>& samples, const std::vector<double>& tones,
                               size_t minWindows)
{
  // Runs of windows of one tone; silent windows and those without a clear tone neither end nor
  // lengthen a run (streams interleave their chunks in the capture, and a muted device writes zeros
  // between them).
  std::vector<SToneRun> raw;
  for (int tone : ToneWindows(samples, tones)) {
    if (tone < 0)
      continue;
    if (!raw.empty() && raw.back().tone == tone)
      ++raw.back().windows;
    else
      raw.push_back({tone, 1});
  }
  // Short runs go before neighbours are merged, so a stray burst does not split a tone: with a
  // minimum of 4, runs of 10, 1 and 10 windows, the middle one another tone, become one of 20. Two
  // runs of 3 around that burst would both be dropped.
  std::vector<SToneRun> runs;
  for (const SToneRun& run : raw) {
    if (run.windows < minWindows)
      continue;
    if (!runs.empty() && runs.back().tone == run.tone)
      runs.back().windows += run.windows;
    else
      runs.push_back(run);
  }
  return runs;
}

double LoudWindowDbfs(const std::vector<float>& samples, double share)
{
  std::vector<double> levels;
  const size_t frames = samples.size() / 2;
  for (size_t first = 0; first + kToneWindowFrames <= frames; first += kToneWindowFrames) {
    const double db = ToDb(PowerOfLeft(samples, first, kToneWindowFrames));
    if (db > kAudibleDb)
      levels.push_back(db);
  }
  if (levels.empty())
    return kSilenceDb;
  std::sort(levels.begin(), levels.end());
  // With the default share and 20 audible windows this picks index 18; the minimum keeps a share
  // of 1 inside the vector.
  const size_t at = std::min(levels.size() - 1, size_t(share * double(levels.size())));
  return levels[at];
}

// The edges must ascend for the binary search. Input that is silent or shorter than one 4096-frame
// window gives all zeros.
std::vector<double> BandProfile(const std::vector<float>& samples, const std::vector<double>& edgesHz)
{
  constexpr size_t kWindow = 4096;
  std::vector<double> bands(edgesHz.size() + 1, 0.0);
  const size_t frames = samples.size() / 2;
  std::vector<std::complex<double>> buffer(kWindow);
  for (size_t first = 0; first + kWindow <= frames; first += kWindow) {
    for (size_t i = 0; i < kWindow; ++i) {
      // The Hann taper keeps a tone that falls between two bins from spilling into distant bands.
      const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(kWindow - 1));
      const double mono = 0.5 * (double(samples[2 * (first + i)]) + double(samples[2 * (first + i) + 1]));
      buffer[i] = std::complex<double>(mono * hann, 0.0);
    }
    Fft(buffer);
    // Starts above bin 0 so a constant offset adds nothing; bins are about 11.7 Hz apart.
    for (size_t k = 1; k < kWindow / 2; ++k) {
      const double hz = double(k) * CAudioCapture::kRate / double(kWindow);
      // A frequency equal to an edge goes to the band above it: with edges 400, 1000 and 3000,
      // 1500 Hz lands in band 2.
      const size_t band = size_t(std::upper_bound(edgesHz.begin(), edgesHz.end(), hz) - edgesHz.begin());
      bands[band] += std::norm(buffer[k]);
    }
  }
  double total = 0;
  for (double b : bands)
    total += b;
  for (double& b : bands)
    b = total > 0 ? b / total : 0.0;
  return bands;
}

double ProfileDistanceDb(const std::vector<double>& a, const std::vector<double>& b)
{
  double largest = 0;
  // The small addend floors each share near -90 dB, so two nearly empty bands do not count as far
  // apart. Bands that only one profile has are ignored.
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    largest = std::max(largest, std::fabs(ToDb(a[i] + 1e-9) - ToDb(b[i] + 1e-9)));
  return largest;
}

} // namespace e2e
