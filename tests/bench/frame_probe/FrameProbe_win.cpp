// lr_frame_probe_bench: how smoothly and how cheaply the aquarium draws the default scene in a window,
// or with --dialog in the settings dialog's preview.
//
// Starts "Lumareef.scr -r Launch" from the program folder with a fresh settings key (only "Window pos"
// written, so the default scene shows in a window of the given client width), waits for the window and
// its first frames, then for the given span asks the window for its "Lumareef Frames Presented" count
// about every millisecond and notes the time of every change: the differences are the frame intervals.
// Over the same span it reads the child's processor time (user + kernel). It prints the median and
// 95th-percentile frame time, frames per second and processor time per frame (and as a share of one
// core, and per megapixel drawn), as text or with --json as one JSON object, then asks the aquarium
// to close and waits for it.
//
// With --dialog it starts "Lumareef.scr -c Launch" instead: the settings dialog, whose preview is
// drawn by a hidden device window and copied into the preview control frame by frame. The dialog
// answers the same count message; it is closed with WM_CLOSE, which leaves the settings unsaved.
//
// Both kinds of run also report how long the program took to open: from CreateProcess to its window
// being shown, and to the first frame presented.
//
// The sampling is not free for the product: the count message is answered on the aquarium's own
// window thread, so every sample wakes its message loop for a moment, and that time is in the
// processor figures too (a longer --interval-ms lowers it, at the price of coarser frame times).
//
// Processor time: on Windows GetProcessTimes of the child. Under Wine that counts only the time Wine
// itself books for the process's Windows threads (next to nothing), while the drawing runs in the
// software rasteriser's own threads; so under Wine the probe finds the child's Unix process (the
// newest one of the same Wine prefix running the program) and reads the whole process's time from
// /proc.
//
// The user's own settings key is copied aside first and put back afterwards (also after a probe that
// was killed, at its next run).
#include "FrameStats.h"
#include "Harness.h"
#include "scene/SceneProbe.h"

#include <mmsystem.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kBackupKey = "Software\\Tidewick\\Lumareef (frame probe backup)";
const char* const kAquariumClass = "Lumareef Class";
const char* const kDialogClass = "#32770";
const char* const kDialogTitle = "Lumareef Settings";
const int kPreviewId = 1020;
const UINT kCloseRequest = WM_APP + 5;
const DWORD kStartTimeoutMs = 30000;

struct SOptions {
  double seconds = 20;
  double warmupSeconds = 2;
  int intervalMs = 1;
  int width = 640;
  bool json = false;
  bool closeOthers = false;
  bool dialog = false;
};

void Usage()
{
  std::fprintf(stderr,
               "usage: lr_frame_probe_bench [--seconds N] [--warmup N] [--interval-ms N] [--width N]\n"
               "                            [--json] [--close-others] [--dialog]\n"
               "  --seconds N      span sampled (default 20)\n"
               "  --warmup N       seconds of frames before the span starts (default 2)\n"
               "  --interval-ms N  pause between samples of the frame count (default 1)\n"
               "  --width N        client width of the window, height 3/4 of it (default 640)\n"
               "  --json           the figures as one JSON object\n"
               "  --close-others   close aquarium windows already running instead of giving up\n"
               "  --dialog         the settings dialog's preview instead of a window (--width\n"
               "                   does not apply)\n");
}

bool ParseNumber(const char* text, double low, double high, double* value)
{
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(v >= low && v <= high))
    return false;
  *value = v;
  return true;
}

bool ParseOptions(int argc, char** argv, SOptions* o)
{
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    double v = 0;
    if (a == "--json") {
      o->json = true;
    } else if (a == "--close-others") {
      o->closeOthers = true;
    } else if (a == "--dialog") {
      o->dialog = true;
    } else if (a == "--seconds" && hasValue && ParseNumber(argv[++i], 0.5, 3600, &v)) {
      o->seconds = v;
    } else if (a == "--warmup" && hasValue && ParseNumber(argv[++i], 0, 600, &v)) {
      o->warmupSeconds = v;
    } else if (a == "--interval-ms" && hasValue && ParseNumber(argv[++i], 0, 1000, &v)) {
      o->intervalMs = int(v);
    } else if (a == "--width" && hasValue && ParseNumber(argv[++i], 160, 4096, &v)) {
      o->width = int(v);
    } else {
      return false;
    }
  }
  return true;
}

double Seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER frequency)
{
  return double(b.QuadPart - a.QuadPart) / double(frequency.QuadPart);
}

LARGE_INTEGER Now()
{
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t;
}

bool UnderWine()
{
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Where the child's processor time comes from.
struct SCpuSource {
  HANDLE process = nullptr;
  std::string hostFolder;  // /proc folder of the child under Wine, else empty
};

// The same for the Unix process's main thread, which runs the aquarium's window, message loop and
// scene (the rest is Wine's command stream thread and the software rasteriser's threads).
double HostMainThreadSeconds(const std::string& folder)
{
  const std::string pid = folder.substr(0, folder.size() - 1);
  return e2e::HostProcessSeconds(folder + "task\\" + pid.substr(pid.find_last_of('\\') + 1) + "\\");
}

// User + kernel time of a process in seconds; negative when it cannot be read.
double ProcessorSeconds(const SCpuSource& source)
{
  if (!source.hostFolder.empty())
    return e2e::HostProcessSeconds(source.hostFolder);
  HANDLE process = source.process;
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
    return -1;
  auto ticks = [](FILETIME t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return double(ticks(kernel) + ticks(user)) * 100e-9;  // FILETIME counts 100 ns
}

bool KeyCopy(const char* from, const char* to)
{
  HKEY source = nullptr, target = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, from, 0, KEY_READ, &source) != ERROR_SUCCESS)
    return false;
  bool ok = RegCreateKeyExA(HKEY_CURRENT_USER, to, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target,
                            nullptr) == ERROR_SUCCESS &&
            RegCopyTreeA(source, nullptr, target) == ERROR_SUCCESS;
  if (target != nullptr)
    RegCloseKey(target);
  RegCloseKey(source);
  return ok;
}

// Puts a backup left by an earlier probe back in place; then copies the current key aside.
bool SetAsideSettings(bool* hadSettings)
{
  if (e2e::KeyExists(HKEY_CURRENT_USER, kBackupKey)) {
    if (!e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey) || !KeyCopy(kBackupKey, kSettingsKey) ||
        !e2e::DeleteKeyTree(HKEY_CURRENT_USER, kBackupKey))
      return false;
  }
  *hadSettings = e2e::KeyExists(HKEY_CURRENT_USER, kSettingsKey);
  if (*hadSettings && !KeyCopy(kSettingsKey, kBackupKey))
    return false;
  return e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey);
}

bool RestoreSettings(bool hadSettings)
{
  if (!e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey))
    return false;
  if (!hadSettings)
    return true;
  return KeyCopy(kBackupKey, kSettingsKey) && e2e::DeleteKeyTree(HKEY_CURRENT_USER, kBackupKey);
}

struct SSampling {
  std::vector<double> intervalsMs;
  size_t frames = 0;
  size_t samples = 0;
  size_t skips = 0;     // changes by more than one frame between two samples
  size_t failures = 0;  // samples without an answer
  double seconds = 0;
  double cpuSeconds = 0;
  double mainThreadSeconds = -1;  // under Wine only
  bool cpuKnown = false;
  const char* cpuSource = "GetProcessTimes";
};

bool FrameCount(HWND window, UINT message, LRESULT* count)
{
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(window, message, 0, 0, SMTO_NORMAL, 2000, &result))
    return false;
  *count = LRESULT(result);
  return true;
}

// Samples the count until `seconds` have passed. The span runs from the first change seen to the last
// one, so that it holds whole frame intervals only; the processor time is read at both ends too.
bool Sample(HWND window, const SCpuSource& cpuSource, UINT message, const SOptions& o, SSampling* s)
{
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  LRESULT last = 0;
  if (!FrameCount(window, message, &last))
    return false;
  const LARGE_INTEGER start = Now();
  LARGE_INTEGER firstChange = {}, lastChange = {};
  double cpuFirst = -1, cpuLast = -1, mainFirst = -1, mainLast = -1;
  LRESULT countFirst = 0, countLast = 0;
  bool started = false;
  while (Seconds(start, Now(), frequency) < o.seconds) {
    if (o.intervalMs > 0)
      Sleep(DWORD(o.intervalMs));
    LRESULT count = 0;
    ++s->samples;
    if (!FrameCount(window, message, &count)) {
      if (!IsWindow(window))
        return false;
      ++s->failures;
      continue;
    }
    if (count == last)
      continue;
    const LARGE_INTEGER t = Now();
    const double cpu = ProcessorSeconds(cpuSource);
    const double main = cpuSource.hostFolder.empty() ? -1 : HostMainThreadSeconds(cpuSource.hostFolder);
    if (count < last)
      return false;  // the count never goes back
    if (started) {
      // Frames that came between two samples share the time evenly.
      const LRESULT step = count - last;
      const double ms = 1000 * Seconds(lastChange, t, frequency) / double(step);
      for (LRESULT k = 0; k < step; ++k)
        s->intervalsMs.push_back(ms);
      if (step > 1)
        ++s->skips;
    } else {
      started = true;
      firstChange = t;
      cpuFirst = cpu;
      mainFirst = main;
      countFirst = count;
    }
    lastChange = t;
    cpuLast = cpu;
    mainLast = main;
    countLast = count;
    last = count;
  }
  if (!started)
    return true;
  s->frames = size_t(countLast - countFirst);
  s->seconds = Seconds(firstChange, lastChange, frequency);
  s->cpuKnown = cpuFirst >= 0 && cpuLast >= 0;
  s->cpuSeconds = s->cpuKnown ? cpuLast - cpuFirst : 0;
  if (mainFirst >= 0 && mainLast >= 0)
    s->mainThreadSeconds = mainLast - mainFirst;
  return true;
}

// The number of fish the aquarium reports (its random slots differ from run to run); -1 unknown.
LRESULT FishCount(HWND window)
{
  LRESULT fish = -1;
  if (!e2e::Send(window, RegisterWindowMessageA(kSceneProbeMessageName), PROBE_FISH, 0, 5000, &fish))
    return -1;
  return fish;
}

// What a run drew and how long the program took to open it.
struct SRun {
  SIZE drawn = {};           // pixels per frame: the window's client area or the preview's
  double shownSeconds = -1;  // CreateProcess to the window being shown
  double openSeconds = -1;   // CreateProcess to the first frame presented
};

void Print(const SOptions& o, const SFrameFigures& f, const SSampling& s, const SRun& run, LRESULT fish)
{
  // The main thread's share, per frame and of one core; negative when unknown.
  const bool mainKnown = s.mainThreadSeconds >= 0 && f.frames > 0 && f.seconds > 0;
  const double mainMsPerFrame = mainKnown ? 1000 * s.mainThreadSeconds / double(f.frames) : -1;
  const double mainPercent = mainKnown ? 100 * s.mainThreadSeconds / f.seconds : -1;
  // Per megapixel drawn. Under Wine the cost per frame hardly grows with the pixels (four times the
  // pixels cost about a quarter more), so this compares runs of one size, not of different sizes.
  const long pixels = long(run.drawn.cx) * long(run.drawn.cy);
  const double megapixels = double(pixels) / 1e6;
  const double cpuPerMegapixel = megapixels > 0 ? f.cpuMsPerFrame / megapixels : 0;
  const double mainPerMegapixel = mainKnown && megapixels > 0 ? mainMsPerFrame / megapixels : -1;
  if (o.json) {
    std::printf("{\"run\": \"%s\", \"frames\": %zu, \"seconds\": %.3f, \"fps\": %.3f, \"median_ms\": %.3f, "
                "\"p95_ms\": %.3f, \"min_ms\": %.3f, \"max_ms\": %.3f, \"cpu_ms_per_frame\": %.3f, "
                "\"cpu_percent_of_core\": %.3f, \"cpu_known\": %s, \"cpu_source\": \"%s\", ",
                o.dialog ? "dialog" : "window", f.frames, f.seconds, f.framesPerSecond, f.medianMs,
                f.p95Ms, f.minMs, f.maxMs, f.cpuMsPerFrame, f.cpuPercentOfCore,
                s.cpuKnown ? "true" : "false", s.cpuSource);
    if (mainKnown)
      std::printf("\"main_thread_cpu_ms_per_frame\": %.3f, \"main_thread_percent_of_core\": %.3f, "
                  "\"main_thread_cpu_ms_per_frame_per_megapixel\": %.3f, ",
                  mainMsPerFrame, mainPercent, mainPerMegapixel);
    std::printf("\"pixels_per_frame\": %ld, \"cpu_ms_per_frame_per_megapixel\": %.3f, "
                "\"shown_seconds\": %.3f, \"open_seconds\": %.3f, ",
                pixels, cpuPerMegapixel, run.shownSeconds, run.openSeconds);
    std::printf("\"fish\": %ld, \"client_width\": %ld, \"client_height\": %ld, \"interval_ms\": %d, "
                "\"samples\": %zu, \"skipped_frames\": %zu, \"unanswered_samples\": %zu}\n",
                long(fish), run.drawn.cx, run.drawn.cy, o.intervalMs, s.samples, s.skips, s.failures);
    return;
  }
  std::printf("Default scene (%ld fish) in a %ld x %ld %s, %.1f s sampled every %d ms (%zu samples)\n",
              long(fish), run.drawn.cx, run.drawn.cy, o.dialog ? "settings dialog preview" : "window",
              f.seconds, o.intervalMs, s.samples);
  std::printf("  opened                shown after %.3f s, first frame after %.3f s (from CreateProcess)\n",
              run.shownSeconds, run.openSeconds);
  std::printf("  frames                %zu (%.1f per second)\n", f.frames, f.framesPerSecond);
  std::printf("  frame time            median %.2f ms, 95th percentile %.2f ms (%.2f to %.2f)\n",
              f.medianMs, f.p95Ms, f.minMs, f.maxMs);
  if (s.cpuKnown)
    std::printf("  processor time        %.2f ms per frame, %.1f %% of one core (whole process, %s)\n"
                "                        %.1f ms per frame per megapixel (%ld pixels a frame)\n",
                f.cpuMsPerFrame, f.cpuPercentOfCore, s.cpuSource, cpuPerMegapixel, pixels);
  else
    std::printf("  processor time        not readable\n");
  if (mainKnown)
    std::printf("  of which main thread  %.2f ms per frame, %.1f %% of one core, %.1f ms per megapixel\n",
                mainMsPerFrame, mainPercent, mainPerMegapixel);
  if (s.skips || s.failures)
    std::printf("  %zu times more than one frame between samples, %zu samples unanswered\n", s.skips,
                s.failures);
}

int Fail(const char* what)
{
  std::fprintf(stderr, "lr_frame_probe_bench: %s\n", what);
  return 1;
}

// Closes the program's windows of an earlier run (aquarium windows and settings dialogs), or fails
// when --close-others was not given: a running copy would take the new start over.
bool ClearEarlierRuns(const SOptions& o)
{
  const char* const kinds[][2] = {{kAquariumClass, nullptr}, {kDialogClass, kDialogTitle}};
  for (const auto& kind : kinds) {
    if (e2e::FindAppWindow(kind[0], kind[1]) == nullptr)
      continue;
    if (!o.closeOthers) {
      Fail("the aquarium or its settings dialog is already running (it would take the new start "
           "over); close it or pass --close-others");
      return false;
    }
    if (!e2e::CloseAllWindows(kind[0], kind[1], 10000)) {
      Fail("the running aquarium did not close");
      return false;
    }
  }
  return true;
}

// Polls every millisecond (the open time is the figure) until the process shows its window; nullptr
// after the start timeout.
HWND WaitUntilShown(const char* className, const char* title, DWORD id)
{
  const DWORD start = GetTickCount();
  for (;;) {
    HWND window = e2e::FindAppWindow(className, title, id);
    if (window != nullptr && IsWindowVisible(window))
      return window;
    if (GetTickCount() - start >= kStartTimeoutMs)
      return nullptr;
    Sleep(1);
  }
}

int Probe(const SOptions& o)
{
  const UINT countMessage = RegisterWindowMessageA("Lumareef Frames Presented");
  if (!ClearEarlierRuns(o))
    return 1;
  const std::string windowPos = "10 20 " + std::to_string(o.width) + " 1";
  if (!e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Window pos", windowPos))
    return Fail("cannot write the settings key");

  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  e2e::CProcesses processes;
  const LARGE_INTEGER startedAt = Now();
  const DWORD id = processes.Start(e2e::ProgramFile(), o.dialog ? "-c Launch" : "-r Launch");
  if (id == 0)
    return Fail(("cannot start " + e2e::ProgramFile()).c_str());
  HWND window = o.dialog ? WaitUntilShown(kDialogClass, kDialogTitle, id)
                         : WaitUntilShown(kAquariumClass, "Lumareef", id);
  if (window == nullptr)
    return Fail(o.dialog ? "no settings dialog appeared" : "no aquarium window appeared");
  SRun run;
  run.shownSeconds = Seconds(startedAt, Now(), frequency);
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
  if (process == nullptr)
    return Fail("cannot open the aquarium's process");

  SCpuSource cpuSource;
  cpuSource.process = process;
  SSampling s;
  if (UnderWine()) {
    cpuSource.hostFolder = e2e::NewestProgramProcessFolder("Lumareef.scr");
    s.cpuSource = "/proc";
    if (cpuSource.hostFolder.empty())
      cpuSource.process = nullptr;  // Wine's own figure would be far too low: none rather than that
  }

  int rc = 0;
  LRESULT frames = 0;
  const DWORD waitStart = GetTickCount();
  while (FrameCount(window, countMessage, &frames) && frames == 0 &&
         GetTickCount() - waitStart < kStartTimeoutMs)
    Sleep(1);
  run.openSeconds = Seconds(startedAt, Now(), frequency);
  // The pixels drawn a frame: the preview control's area in the dialog, else the window's.
  HWND drawn = o.dialog ? GetDlgItem(window, kPreviewId) : window;
  RECT client = {};
  if (drawn != nullptr)
    GetClientRect(drawn, &client);
  run.drawn = {client.right - client.left, client.bottom - client.top};
  if (frames == 0) {
    rc = Fail("the aquarium presented no frame");
  } else {
    Sleep(DWORD(o.warmupSeconds * 1000));
    if (!Sample(window, cpuSource, countMessage, o, &s))
      rc = Fail("the aquarium stopped answering the frame count");
    else if (s.frames == 0)
      rc = Fail("no frame was presented during the span");
  }
  if (rc == 0) {
    const SFrameFigures f = ComputeFigures(s.intervalsMs, s.frames, s.seconds, s.cpuSeconds);
    Print(o, f, s, run, FishCount(window));
    std::fflush(stdout);
  }

  DWORD exitCode = 1;
  // The dialog closes on WM_CLOSE as on its Cancel: nothing is saved.
  const bool asked =
      o.dialog ? e2e::Post(window, WM_CLOSE) : e2e::Send(window, kCloseRequest, 0, 0, 10000);
  if (!asked || !processes.WaitForExit(id, 15000, &exitCode)) {
    e2e::Post(window, WM_CLOSE);
    if (!processes.WaitForExit(id, 5000, &exitCode) && rc == 0)
      rc = Fail("the aquarium did not close");
  } else if (exitCode != 0 && rc == 0) {
    rc = Fail("the aquarium ended with an error");
  }
  CloseHandle(process);
  return rc;
}

}  // namespace

int main(int argc, char** argv)
{
  SOptions o;
  if (!ParseOptions(argc, argv, &o)) {
    Usage();
    return 2;
  }
  bool hadSettings = false;
  if (!SetAsideSettings(&hadSettings))
    return Fail("cannot set the user's settings key aside");
  // Sleep(1) sleeps about a millisecond only with the finer system timer.
  timeBeginPeriod(1);
  int rc = Probe(o);
  timeEndPeriod(1);
  if (!RestoreSettings(hadSettings))
    rc = Fail("cannot put the user's settings key back");
  return rc;
}
