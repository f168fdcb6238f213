// The harness checked against windows, processes and keys of its own, so that a failing end-to-end
// test points at the program rather than at its tools.
#include "Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <thread>

namespace {

// The registry test deletes this key with everything below it, so it must never name a key that
// holds real settings.
const char* const kScratchKey = "Software\\Tidewick\\LumareefE2eHarness";
// Red and blue differ within each colour, so a capture with swapped channels fails the pixel
// checks.
constexpr COLORREF kLeftColour = RGB(200, 30, 40);
constexpr COLORREF kRightColour = RGB(20, 180, 60);

// A visible pop-up window on its own thread: left half red, right half green; it records keys.
class CTestWindow {
public:
  // Returns once the window exists and has been asked to paint. The thread starts in the body,
  // after the members declared below m_thread have been initialised, so Run does not race with
  // their initialisers.
  CTestWindow()
  {
    m_thread = std::thread([this] { Run(); });
    while (!m_ready)
      Sleep(10);
  }
  // The quit message ends the loop in Run, which destroys the window on the thread that created
  // it, as Windows requires; the join keeps the object alive until then.
  ~CTestWindow()
  {
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }
  HWND Window() const { return m_window; }
  UINT LastKey() const { return m_lastKey; }
  char LastChar() const { return m_lastChar; }

private:
  // Runs on the window's thread and hands keys to the test thread through atomics. The user data
  // is still null for messages that arrive during creation, hence the checks before storing.
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l)
  {
    auto* self = reinterpret_cast<CTestWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      RECT left = client;
      // FillRect leaves out the right edge, so for a width of 200 the halves cover 0 to 99 and 100
      // to 199 without overlap.
      left.right = client.right / 2;
      RECT right = client;
      right.left = left.right;
      HBRUSH red = CreateSolidBrush(kLeftColour);
      HBRUSH green = CreateSolidBrush(kRightColour);
      FillRect(dc, &left, red);
      FillRect(dc, &right, green);
      DeleteObject(red);
      DeleteObject(green);
      // BeginPaint and EndPaint also validate the window; without them Windows would keep sending
      // WM_PAINT.
      EndPaint(window, &paint);
      return 0;
    }
    case WM_KEYDOWN:
      if (self != nullptr)
        self->m_lastKey = static_cast<UINT>(w);
      return 0;
    case WM_CHAR:
      if (self != nullptr)
        self->m_lastChar = static_cast<char>(w);
      return 0;
    // A reply computed from both parameters shows that Send delivers them and brings the result
    // back.
    case WM_USER + 7:
      return static_cast<LRESULT>(w + l);
    }
    return DefWindowProcA(window, message, w, l);
  }
  // Creation and message loop share this thread because a window's messages go to the thread that
  // created it.
  void Run()
  {
    m_threadId = GetCurrentThreadId();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LumareefHarnessTest";
    // The class stays registered after a window is gone, so a later CTestWindow in the same
    // process fails to register it again and simply uses the existing one, which has the same
    // procedure.
    RegisterClassA(&windowClass);
    // Topmost, because the capture may copy from the screen and needs the window uncovered. A
    // pop-up without a border has a client area of exactly 200 by 100, the size the test expects.
    m_window = CreateWindowExA(WS_EX_TOPMOST, "LumareefHarnessTest", "Harness Test",
                               WS_POPUP | WS_VISIBLE, 40, 40, 200, 100, nullptr, nullptr,
                               windowClass.hInstance, nullptr);
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    UpdateWindow(m_window);
    // Set last: the plain fields m_threadId and m_window are written before this atomic store, so
    // the constructor's thread sees them once it reads true.
    m_ready = true;
    MSG message;
    // Ends on WM_QUIT, which returns 0, and also on an error, which returns -1.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      // Produces the WM_CHAR for a key press, without which keys sent as real input would never
      // reach m_lastChar.
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    DestroyWindow(m_window);
  }

  std::thread m_thread;
  DWORD m_threadId = 0;
  HWND m_window = nullptr;
  std::atomic<bool> m_ready{false};
  std::atomic<UINT> m_lastKey{0};
  std::atomic<char> m_lastChar{0};
};

// A COLORREF holds red in its lowest byte, while CImage holds it in the third: kLeftColour is
// 0x00281EC8 and becomes 0x00C81E28.
uint32_t Rgb(COLORREF colour)
{
  return (static_cast<uint32_t>(GetRValue(colour)) << 16) |
         (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

// Tests the condition before the deadline, so it is evaluated at least once and again after the
// last sleep.
template <typename Condition>
bool WaitUntil(Condition condition, DWORD milliseconds)
{
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  while (!condition()) {
    if (GetTickCount64() >= deadline)
      return false;
    Sleep(10);
  }
  return true;
}

TEST(Harness, FindsWindowsAndCapturesTheirPixels)
{
  CTestWindow test;
  EXPECT_EQ(e2e::WaitForWindow("LumareefHarnessTest", "Harness Test", 5000, GetCurrentProcessId()),
            test.Window());
  // The title and class match, so a null result here shows that the process filter works.
  EXPECT_EQ(e2e::FindAppWindow("LumareefHarnessTest", "Harness Test", GetCurrentProcessId() + 1),
            nullptr);
  const ULONGLONG before = GetTickCount64();
  EXPECT_EQ(e2e::WaitForWindow("LumareefHarnessTest", "Another Title", 200), nullptr);
  // A failed wait must use up its whole time rather than give up after the first look.
  EXPECT_GE(GetTickCount64() - before, 200u);

  Sleep(200); // let the first paint reach the screen
  e2e::CImage image;
  ASSERT_TRUE(e2e::CaptureWindow(test.Window(), &image));
  ASSERT_EQ(image.width, 200);
  ASSERT_EQ(image.height, 100);
  // Both points lie well away from the colour change at x = 100.
  EXPECT_EQ(image.At(10, 50), Rgb(kLeftColour));
  EXPECT_EQ(image.At(190, 50), Rgb(kRightColour));

  const std::string path = e2e::SaveScreenshot(test.Window(), "harness-test");
  ASSERT_FALSE(path.empty());
  FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  BITMAPFILEHEADER header;
  BITMAPINFOHEADER info;
  ASSERT_EQ(std::fread(&header, sizeof(header), 1, file), 1u);
  ASSERT_EQ(std::fread(&info, sizeof(info), 1, file), 1u);
  // Bottom-up: the first stored row is the bottom one; its first pixel is left, so red.
  uint32_t firstPixel = 0;
  // Read straight after the two headers without seeking, so this also expects the pixels to start
  // there.
  ASSERT_EQ(std::fread(&firstPixel, 4, 1, file), 1u);
  std::fclose(file);
  EXPECT_EQ(header.bfType, 0x4D42);
  // Rows of 32-bit pixels need no padding: 200 * 100 * 4 gives 80000 bytes of pixels after the
  // offset.
  EXPECT_EQ(header.bfSize, header.bfOffBits + 200u * 100u * 4u);
  EXPECT_EQ(info.biWidth, 200);
  // A positive height marks a BMP as bottom-up.
  EXPECT_EQ(info.biHeight, 100);
  EXPECT_EQ(firstPixel, Rgb(kLeftColour));
}

TEST(Harness, PostsKeysAndSendsMessages)
{
  CTestWindow test;
  ASSERT_TRUE(e2e::PostKey(test.Window(), 'F'));
  // Posting returns before the window has handled the message, so the result has to be polled for.
  EXPECT_TRUE(WaitUntil([&] { return test.LastKey() == 'F'; }, 2000));
  ASSERT_TRUE(e2e::PostChar(test.Window(), '4'));
  EXPECT_TRUE(WaitUntil([&] { return test.LastChar() == '4'; }, 2000));
  LRESULT result = 0;
  ASSERT_TRUE(e2e::Send(test.Window(), WM_USER + 7, 40, 2, 2000, &result));
  EXPECT_EQ(result, 42);

  // Real input goes to the foreground window.
  ASSERT_TRUE(e2e::BringToForeground(test.Window()));
  // A different key from the posted one, so the value left from 'F' cannot satisfy the check.
  ASSERT_TRUE(e2e::SendKey('G'));
  EXPECT_TRUE(WaitUntil([&] { return test.LastKey() == 'G'; }, 2000));
  ASSERT_TRUE(e2e::SendKeys("x"));
  EXPECT_TRUE(WaitUntil([&] { return test.LastChar() == 'x'; }, 2000));
}

TEST(Harness, RegistryRoundTrip)
{
  // Clears what an aborted run may have left; deleting a key that is absent must also succeed, as
  // the last line of the test confirms.
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kScratchKey));
  EXPECT_FALSE(e2e::KeyExists(HKEY_CURRENT_USER, kScratchKey));
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kScratchKey, "Text", "10 20 640 1"));
  ASSERT_TRUE(e2e::WriteDword(HKEY_CURRENT_USER, kScratchKey, "Word", 0x00640132));
  ASSERT_TRUE(e2e::WriteBinary(HKEY_CURRENT_USER, kScratchKey, "Bytes", {0, 0, 0x20, 0x40}));
  // Two levels are missing here, so the write has to create both; the null name addresses the
  // default value.
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\Sub\\Deeper", nullptr,
                               "default"));

  std::string text;
  EXPECT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kScratchKey, "Text", &text));
  EXPECT_EQ(text, "10 20 640 1");
  DWORD word = 0;
  EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kScratchKey, "Word", &word));
  EXPECT_EQ(word, 0x00640132u);
  // A string must be refused instead of having its bytes read as a number.
  EXPECT_FALSE(e2e::ReadDword(HKEY_CURRENT_USER, kScratchKey, "Text", &word)) << "wrong type";
  e2e::RegistryValue bytes;
  EXPECT_TRUE(e2e::ReadValue(HKEY_CURRENT_USER, kScratchKey, "Bytes", &bytes));
  EXPECT_EQ(bytes.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(bytes.data, (std::vector<uint8_t>{0, 0, 0x20, 0x40}));
  EXPECT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\Sub\\Deeper", nullptr,
                              &text));
  EXPECT_EQ(text, "default");
  // Text, Word and Bytes; the default value written two levels down does not count towards this
  // key.
  EXPECT_EQ(e2e::ValueNames(HKEY_CURRENT_USER, kScratchKey).size(), 3u);

  EXPECT_TRUE(e2e::DeleteValue(HKEY_CURRENT_USER, kScratchKey, "Word"));
  EXPECT_FALSE(e2e::ReadDword(HKEY_CURRENT_USER, kScratchKey, "Word", &word));
  EXPECT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kScratchKey));
  EXPECT_FALSE(e2e::KeyExists(HKEY_CURRENT_USER, kScratchKey));
  EXPECT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kScratchKey)) << "already gone is fine";
}

TEST(Harness, StartsWaitsForAndStopsProcesses)
{
  char system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryA(system, sizeof(system)), 0u);
  // The full path avoids relying on a search for the program.
  const std::string cmd = std::string(system) + "\\cmd.exe";
  e2e::CProcesses processes;
  // An unusual exit code shows that the real one is passed on, not a default of 0.
  DWORD quick = processes.Start(cmd, "/c exit 7");
  ASSERT_NE(quick, 0u);
  DWORD exitCode = 0;
  ASSERT_TRUE(processes.WaitForExit(quick, 30000, &exitCode));
  EXPECT_EQ(exitCode, 7u);
  EXPECT_FALSE(processes.IsRunning(quick));
  EXPECT_EQ(processes.Start(std::string(system) + "\\no-such-program.exe", ""), 0u);

  // A program that keeps running until it is stopped.
  DWORD lasting = processes.Start(e2e::ProgramFile(), "-r Launch");
  ASSERT_NE(lasting, 0u);
  // Restricted to the started process, so a window of the same class left by another one is not
  // mistaken for it.
  HWND window = e2e::WaitForWindow("Lumareef Class", "Lumareef", 30000, lasting);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(e2e::WindowProcessId(window), lasting);
  EXPECT_TRUE(processes.IsRunning(lasting));
  // A wait that runs out reports false and leaves the process running for the next step.
  EXPECT_FALSE(processes.WaitForExit(lasting, 100));
  // Called explicitly rather than left to the destructor, so the test can still check that the
  // window went away.
  processes.StopAll();
  EXPECT_TRUE(e2e::WaitForWindowGone(window, 5000));
}

TEST(Harness, ProgramFolderIsAWindowsPath)
{
  const std::string folder = e2e::ProgramFolder();
  // Must stop the test when it fails, because the next lines index into the string.
  ASSERT_GE(folder.size(), 3u);
  EXPECT_EQ(folder[1], ':');
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_NE(GetFileAttributesA(e2e::ProgramFile().c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(e2e::ToWindowsPath("C:\\x"), "C:\\x");
}

// --- The audio capture, over a file of known frames --------------------------------------------

// Frames of a sine (both channels) appended to `samples`.
void AppendTone(std::vector<float>* samples, double hz, double amplitude, double seconds)
{
  // Half a second gives 24000 frames, stored as 48000 floats. Each call starts its sine at phase
  // zero.
  const size_t frames = size_t(seconds * e2e::CAudioCapture::kRate);
  for (size_t i = 0; i < frames; ++i) {
    const float x = float(amplitude * std::sin(2.0 * 3.14159265358979 * hz * double(i) / e2e::CAudioCapture::kRate));
    samples->push_back(x);
    samples->push_back(x);
  }
}

// Creates the file when needed and writes at its end; a short write counts as failure. Read
// sharing lets CAudioCapture open the file while this handle is open.
bool AppendToFile(const std::string& path, const std::vector<float>& samples)
{
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return false;
  DWORD written = 0;
  const DWORD bytes = DWORD(samples.size() * sizeof(float));
  const bool ok = WriteFile(file, samples.data(), bytes, &written, nullptr) && written == bytes;
  CloseHandle(file);
  return ok;
}

TEST(HarnessAudio, ReadsWhatWasAppendedAfterAMark)
{
  const std::string path = e2e::OutputFolder() + "harness-capture.raw";
  // Removes the file of an earlier run, since the first checks need it to be missing.
  DeleteFileA(path.c_str());
  e2e::CAudioCapture capture(path);
  EXPECT_EQ(capture.Mark(), 0u) << "a missing capture has size 0";
  EXPECT_TRUE(capture.Read(0).empty());
  EXPECT_EQ(capture.LevelOfNext(0.1, 100), e2e::kNoAudio) << "nothing comes";

  std::vector<float> quiet;
  AppendTone(&quiet, 440, 0.01, 0.5);
  ASSERT_TRUE(AppendToFile(path, quiet));
  const uint64_t mark = capture.Mark();
  EXPECT_EQ(mark, quiet.size() * sizeof(float));
  // Not even one more 8-byte frame has been written, so the wait has to time out.
  EXPECT_FALSE(capture.WaitFor(mark, 8, 100));

  // A writer appending while the test waits.
  std::vector<float> loud;
  AppendTone(&loud, 660, 0.5, 0.5);
  // The delay makes the data arrive while WaitFor is already polling, so the test does not depend
  // on finding it at once.
  std::thread writer([&] {
    Sleep(200);
    AppendToFile(path, loud);
  });
  EXPECT_TRUE(capture.WaitFor(mark, e2e::CAudioCapture::BytesOf(0.5), 5000));
  writer.join();
  const std::vector<float> after = capture.Read(mark);
  ASSERT_EQ(after.size(), loud.size());
  // About -9 dB. Had the quiet half been read as well, the result would be about -12 dB, well
  // outside the tolerance.
  EXPECT_NEAR(e2e::RmsDbfs(after), 20 * std::log10(0.5 / std::sqrt(2.0)), 0.05) << "only the loud part";
  EXPECT_NEAR(e2e::RmsDbfs(capture.Read(0, e2e::CAudioCapture::BytesOf(0.5))), 20 * std::log10(0.01 / std::sqrt(2.0)), 0.05);
  // Twelve bytes are one and a half frames; the half is dropped, leaving one left and one right
  // sample.
  EXPECT_EQ(capture.Read(mark, 12).size(), 2u) << "whole frames only";
  EXPECT_NEAR(e2e::ToneDbfs(after, 660), 20 * std::log10(0.5), 0.1);
  // Both tones complete whole cycles in half a second, so hardly any of the 660 Hz tone leaks into
  // this measurement.
  EXPECT_LT(e2e::ToneDbfs(after, 440), -40);
  EXPECT_EQ(e2e::RmsDbfs(std::vector<float>(1000, 0.0f)), -200.0);
  DeleteFileA(path.c_str());
}

TEST(HarnessAudio, TellsTheTonesInOrderThroughSilenceAndOtherStreams)
{
  const std::vector<double> tones = {440, 550, 660, 990};
  std::vector<float> samples;
  AppendTone(&samples, 660, 0.3, 0.4);
  samples.resize(samples.size() + 2 * 20000, 0.0f);  // a muted device's silence
  AppendTone(&samples, 660, 0.3, 0.3);               // the same track goes on: one run
  // 960 frames are less than half a window, far from the four windows a run needs by default.
  AppendTone(&samples, 440, 0.3, 0.02);              // a stray burst shorter than a run
  // Its power of 0.0002 is about -37 dB, above the -60 dB limit for an audible window.
  AppendTone(&samples, 990, 0.02, 0.5);              // quiet, still heard
  std::vector<float> noise;
  // Values from -0.25 to 0.25 are loud enough to be audible, but the power is spread over the
  // spectrum, so no tone reaches a quarter of it. Without a call to srand the sequence repeats
  // from run to run.
  for (int i = 0; i < 48000; ++i) {
    const float x = float((rand() % 2001 - 1000) / 4000.0);
    noise.push_back(x);
    noise.push_back(x);
  }
  samples.insert(samples.end(), noise.begin(), noise.end());  // no tone: skipped
  AppendTone(&samples, 550, 0.3, 0.4);

  const auto runs = e2e::ToneRuns(samples, tones);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].tone, 2);
  // 0.7 s is about 16.4 windows; the tolerance covers windows that straddle a change of sound.
  EXPECT_NEAR(double(runs[0].windows), 0.7 * 48000 / e2e::kToneWindowFrames, 2) << "silence does not split a run";
  EXPECT_EQ(runs[1].tone, 3);
  EXPECT_EQ(runs[2].tone, 1);
  const auto windows = e2e::ToneWindows(noise, tones);
  EXPECT_EQ(std::count(windows.begin(), windows.end(), -1), ptrdiff_t(windows.size())) << "noise holds no tone";
  const auto silent = e2e::ToneWindows(std::vector<float>(2 * 48000, 0.0f), tones);
  EXPECT_EQ(std::count(silent.begin(), silent.end(), e2e::kSilentWindow), ptrdiff_t(silent.size()));
}

TEST(HarnessAudio, BandProfilesTellSpectraApart)
{
  std::vector<float> low, high, lowAgain;
  AppendTone(&low, 200, 0.3, 1.0);
  // A third of the amplitude, about 9.5 dB quieter, with the same spectrum; normalising must
  // cancel the difference.
  AppendTone(&lowAgain, 200, 0.1, 1.0);
  AppendTone(&high, 1500, 0.3, 1.0);
  const std::vector<double> edges = {400, 1000, 3000};
  const auto a = e2e::BandProfile(low, edges), b = e2e::BandProfile(high, edges), c = e2e::BandProfile(lowAgain, edges);
  // Three edges make four bands, counting the one below the first edge and the one above the last.
  ASSERT_EQ(a.size(), 4u);
  EXPECT_GT(a[0], 0.99);
  EXPECT_GT(b[2], 0.99);
  EXPECT_LT(e2e::ProfileDistanceDb(a, c), 0.5) << "the level does not change the profile";
  EXPECT_GT(e2e::ProfileDistanceDb(a, b), 20);
}

TEST(HarnessAudio, CaptureComesFromTheEnvironmentAsAWindowsPath)
{
  const std::string path = e2e::AudioCapturePath();
  ASSERT_FALSE(path.empty()) << "LR_AUDIO_CAPTURE is not set: run the tests from scripts/test.sh or "
                                "source scripts/wine-env.sh";
  EXPECT_EQ(path[1], ':');
  // The first process set of a test deletes the capture, so a test reads only its own programs.
  ASSERT_TRUE(AppendToFile(path, std::vector<float>(16, 0.5f)));
  {
    // This deletes the file written just above only if no other set is alive in the process, as
    // the count has to rise from zero.
    e2e::CProcesses processes;
    EXPECT_EQ(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(AppendToFile(path, std::vector<float>(16, 0.5f)));
    e2e::CProcesses second;  // another set while the first lives keeps the capture
    // 16 floats of 4 bytes: the second set neither deleted the file nor added to it.
    EXPECT_EQ(e2e::CAudioCapture().Mark(), 64u);
  }
  // Leaves no test data behind in the shared capture.
  EXPECT_TRUE(e2e::DeleteAudioCapture());
}

} // namespace
