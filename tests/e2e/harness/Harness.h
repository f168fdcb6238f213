#pragma once
// End-to-end harness: drives the real Windows programs from a GoogleTest executable that runs under
// Wine (or Windows). Windows-only test code; every call returns false/0/empty on failure and never
// throws, so a test can ASSERT on it.
//
// A test folder under tests/e2e/ declares its executable with
//   include(${CMAKE_CURRENT_SOURCE_DIR}/../harness/E2eTest.cmake)
//   lr_e2e_test(name SOURCES ... [DEPS ...] [PROGRAMS Lumareef ...])
// which links this harness and GoogleTest and gives every test the ctest resource lock
// "lumareef_registry" (all of them share the Wine prefix and the program's registry key). Clean the
// state a test relies on in SetUp (the settings key, stray "Lumareef Class" windows).
//
// Paths
//   ProgramFolder()                      the assembled program folder (build/windows/Lumareef) as a
//                                        Windows path with a trailing "\"
//   ProgramFile(name)                    ProgramFolder() + name ("Lumareef.scr" by default)
//   OutputFolder()                       build/e2e-output\ (created): screenshots and other artefacts
//   ToWindowsPath(hostPath)              a host ("/...") path as Wine sees it ("Z:\..."); others unchanged
// Processes (CProcesses: every process it starts is in a kill-on-close job, so nothing outlives the test)
//   Start(program, arguments, folder)    CreateProcess with the command line "\"program\" arguments" in
//                                        `folder` (default: the program's folder); returns the process
//                                        id, 0 on failure
//   WaitForExit(id, ms, &exitCode)       true when the process ended within ms; its exit code
//   IsRunning(id)                        the process has not ended yet
//   Stop(id) / StopAll()                 TerminateProcess and wait; StopAll also ends the whole job
//                                        (children the programs started themselves); the destructor
//                                        calls StopAll
//   PriorityClassOf(id)                  GetPriorityClass of any process (0 when it cannot be opened)
// Windows
//   FindAppWindow(cls, title, pid)       the first top-level window (or, depth first, child window) of
//                                        that class and title (nullptr: any), of process pid (0: any)
//   WaitForWindow(cls, title, ms, pid)   polls FindAppWindow until found or ms passed
//   WaitForWindowGone(window, ms)        true when the window no longer exists within ms
//   WindowProcessId(window)              the id of the process that owns it
//   CloseAllWindows(cls, title, ms)      posts WM_CLOSE to every matching window and waits for them
// Messages and keys
//   Post(window, msg, w, l)              PostMessage
//   Send(window, msg, w, l, ms, &result) SendMessageTimeout (false on timeout)
//   PostKey(window, vk)                  posted WM_KEYDOWN and WM_KEYUP with a proper lParam
//   PostChar(window, ch)                 posted WM_CHAR
//   SendKey(vk) / SendKeys(text)         real input through SendInput (to the foreground window)
//   BringToForeground(window)            SetForegroundWindow and wait until it is the foreground
// Registry (plain Win32; paths below a root, value name nullptr/"" is the default value)
//   KeyExists(root, path)
//   DeleteKeyTree(root, path)            the key with everything below it; true when it is gone
//   ReadValue(root, path, name, &value)  type and bytes of one value
//   ValueNames(root, path)               every value name of a key, in registry order
//   ReadString / ReadDword               typed reads (false when missing or of another type)
//   WriteString / WriteDword / WriteBinary / DeleteValue   creating the key when needed
// Screenshots
//   CaptureWindow(window, &image)        the client area as 32-bit pixels (BitBlt from the window's
//                                        device context, so the window must be uncovered; else
//                                        PrintWindow)
//   CImage::At(x, y)                     pixel as 0x00RRGGBB
//   SaveBmp(image, path)                 a bottom-up 32-bit BMP for inspection
//   SaveScreenshot(window, name)         CaptureWindow + SaveBmp into OutputFolder(); returns the path
// Audio capture (the ALSA file sink of scripts/setup.sh stands in for a sound card: every sound
// stream a program opens appends its output to one file, 48 kHz stereo float32 frames, in chunks of
// a few periods, so streams that play at once interleave; a DirectSound device appends silence while
// no buffer plays; the sink has no clock, so a stream writes about 3.6 times faster than real time,
// about 1.4 MB a second, DirectShow's with gaps of silence)
//   AudioCapturePath()                   $LR_AUDIO_CAPTURE (exported by scripts/wine-env.sh) as a
//                                        Windows path; "" when unset
//   DeleteAudioCapture()                 removes the file (a stream still open writes on into space
//                                        the system frees when it closes); true when it is gone.
//                                        The first CProcesses of a test calls it, so the capture
//                                        only ever holds what the current test's programs played
//   CAudioCapture(path)                  reads the capture (default: AudioCapturePath()):
//     Mark()                             its size in bytes now (0 when missing): where what comes
//                                        next begins
//     WaitFor(mark, bytes, ms)           true when at least `bytes` were written after `mark`
//     Read(mark, bytes)                  the samples (left, right, ...) written after `mark`, at most
//                                        `bytes`, whole frames
//     LevelOfNext(seconds, ms)           RmsDbfs of the next `seconds` of captured audio; kNoAudio
//                                        when that much did not come within ms
//     BytesOf(seconds)                   bytes of that much captured audio
//   RmsDbfs(samples)                     root mean square in dB against full scale (-200: silence)
//   ToneDbfs(samples, hz)                level of a sine of that frequency in the left channel
//                                        (Goertzel; 0 dB is a full-scale sine)
//   ToneWindows(samples, tones)          per window of kToneWindowFrames: the index of the tone in
//                                        `tones` holding the most (and at least a quarter) of the
//                                        window's power, -1 when none does, kSilentWindow when the
//                                        window is below kAudibleDb. A tone counts within 3 % of its
//                                        frequency (synthesised and resampled tones wander a little)
//   ToneRuns(samples, tones, min)        the tones heard in order: runs of windows of one tone
//                                        (silent and unclear windows skipped), runs shorter than
//                                        `min` windows dropped, neighbours of one tone merged
//   LoudWindowDbfs(samples, share)       the level (dBFS) that `share` of the audible windows of
//                                        kToneWindowFrames stay below: the level of a stream that
//                                        DirectShow writes with gaps, which RmsDbfs would dilute
//   BandProfile(samples, edgesHz)        share of the power (both channels mixed) in each band
//                                        between the edges (below the first, ..., above the last)
//   ProfileDistanceDb(a, b)              the largest difference of two profiles' bands, in dB
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

std::string ProgramFolder();
std::string ProgramFile(const std::string& name = "Lumareef.scr");
std::string OutputFolder();
std::string ToWindowsPath(const std::string& hostPath);

// The host's processes through Wine's Z: drive (under Wine, GetProcessTimes of another process books
// next to nothing: the drawing runs in threads it does not count).
std::string ProcFile(const std::string& path);                      // a whole /proc file (no size given)
unsigned long long StatField(const std::string& stat, int index);   // field `index` (1-based) of a stat line
// The /proc folder ("Z:\proc\<pid>\") of the newest Unix process of this Wine prefix running the
// program; empty when there is none (not under Wine).
std::string NewestProgramProcessFolder(const char* program = "Lumareef.scr");
// User + kernel time in seconds from such a folder's stat (clock ticks of 1/100 s); negative if unreadable.
double HostProcessSeconds(const std::string& folder);

class CProcesses {
public:
  CProcesses();
  ~CProcesses();
  CProcesses(const CProcesses&) = delete;
  CProcesses& operator=(const CProcesses&) = delete;

  DWORD Start(const std::string& program, const std::string& arguments,
              const std::string& folder = "");
  bool WaitForExit(DWORD id, DWORD milliseconds, DWORD* exitCode = nullptr);
  bool IsRunning(DWORD id);
  void Stop(DWORD id);
  void StopAll();

private:
  struct Started {
    DWORD id;
    HANDLE handle;
  };
  HANDLE Handle(DWORD id) const;

  HANDLE m_job = nullptr;
  std::vector<Started> m_started;
};

DWORD PriorityClassOf(DWORD processId);

HWND FindAppWindow(const char* className, const char* title, DWORD processId = 0);
HWND WaitForWindow(const char* className, const char* title, DWORD milliseconds,
                   DWORD processId = 0);
bool WaitForWindowGone(HWND window, DWORD milliseconds);
DWORD WindowProcessId(HWND window);
bool CloseAllWindows(const char* className, const char* title, DWORD milliseconds);
// The longest text of a message box's static controls: the message itself (waiting up to 5 s for
// a box that is still being built to have one).
std::string MessageBoxText(HWND box);

bool Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD milliseconds,
          LRESULT* result = nullptr);
bool PostKey(HWND window, UINT virtualKey);
bool PostChar(HWND window, char character);
bool SendKey(UINT virtualKey);
bool SendKeys(const std::string& text);
bool BringToForeground(HWND window);

struct RegistryValue {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

bool KeyExists(HKEY root, const std::string& path);
bool DeleteKeyTree(HKEY root, const std::string& path);
bool ReadValue(HKEY root, const std::string& path, const char* name, RegistryValue* value);
std::vector<std::string> ValueNames(HKEY root, const std::string& path);
bool ReadString(HKEY root, const std::string& path, const char* name, std::string* text);
bool ReadDword(HKEY root, const std::string& path, const char* name, DWORD* value);
bool WriteString(HKEY root, const std::string& path, const char* name, const std::string& text);
bool WriteDword(HKEY root, const std::string& path, const char* name, DWORD value);
bool WriteBinary(HKEY root, const std::string& path, const char* name,
                 const std::vector<uint8_t>& bytes);
bool DeleteValue(HKEY root, const std::string& path, const char* name);

struct CImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels; // top-down rows, 0x00RRGGBB
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

bool CaptureWindow(HWND window, CImage* image);
bool SaveBmp(const CImage& image, const std::string& path);
std::string SaveScreenshot(HWND window, const std::string& name);

std::string AudioCapturePath();
bool DeleteAudioCapture();
// Kept by CProcesses: the capture is deleted when the first set of a test is made.
void NoteProcessSetCreated();
void NoteProcessSetDestroyed();

constexpr double kNoAudio = 1000.0;      // LevelOfNext: the sink wrote too little
constexpr double kAudibleDb = -60.0;     // ToneWindows: quieter windows count as silent
constexpr int kSilentWindow = -2;
constexpr size_t kToneWindowFrames = 2048;  // 43 ms: tones 25 Hz apart are told apart

class CAudioCapture {
public:
  static constexpr int kRate = 48000;
  static constexpr int kChannels = 2;
  static constexpr uint64_t kFrameBytes = kChannels * sizeof(float);

  explicit CAudioCapture(std::string path = AudioCapturePath());
  const std::string& Path() const { return m_path; }
  uint64_t Mark() const;
  bool WaitFor(uint64_t mark, uint64_t bytes, DWORD milliseconds) const;
  std::vector<float> Read(uint64_t mark, uint64_t bytes = ~uint64_t(0)) const;
  double LevelOfNext(double seconds, DWORD milliseconds = 10000) const;
  static constexpr uint64_t BytesOf(double seconds) { return uint64_t(seconds * kRate) * kFrameBytes; }

private:
  std::string m_path;
};

double RmsDbfs(const std::vector<float>& samples);
double ToneDbfs(const std::vector<float>& samples, double hz);
std::vector<int> ToneWindows(const std::vector<float>& samples, const std::vector<double>& tones);
struct SToneRun {
  int tone;        // index into the tones asked for
  size_t windows;  // how many windows of kToneWindowFrames held it
};
std::vector<SToneRun> ToneRuns(const std::vector<float>& samples, const std::vector<double>& tones,
                               size_t minWindows = 4);
double LoudWindowDbfs(const std::vector<float>& samples, double share = 0.9);
std::vector<double> BandProfile(const std::vector<float>& samples, const std::vector<double>& edgesHz);
double ProfileDistanceDb(const std::vector<double>& a, const std::vector<double>& b);

} // namespace e2e
