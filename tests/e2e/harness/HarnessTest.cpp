// The harness checked against windows, processes and keys of its own, so that a failing end-to-end
// test points at the program rather than at its tools.
#include "Harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

const char* const kScratchKey = "Software\\Tidewick\\LumareefE2eHarness";
constexpr COLORREF kLeftColour = RGB(200, 30, 40);
constexpr COLORREF kRightColour = RGB(20, 180, 60);

// A visible pop-up window on its own thread: left half red, right half green; it records keys.
class CTestWindow {
public:
  CTestWindow()
  {
    m_thread = std::thread([this] { Run(); });
    while (!m_ready)
      Sleep(10);
  }
  ~CTestWindow()
  {
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }
  HWND Window() const { return m_window; }
  UINT LastKey() const { return m_lastKey; }
  char LastChar() const { return m_lastChar; }

private:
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
      left.right = client.right / 2;
      RECT right = client;
      right.left = left.right;
      HBRUSH red = CreateSolidBrush(kLeftColour);
      HBRUSH green = CreateSolidBrush(kRightColour);
      FillRect(dc, &left, red);
      FillRect(dc, &right, green);
      DeleteObject(red);
      DeleteObject(green);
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
    case WM_USER + 7:
      return static_cast<LRESULT>(w + l);
    }
    return DefWindowProcA(window, message, w, l);
  }
  void Run()
  {
    m_threadId = GetCurrentThreadId();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "LumareefHarnessTest";
    RegisterClassA(&windowClass);
    m_window = CreateWindowExA(WS_EX_TOPMOST, "LumareefHarnessTest", "Harness Test",
                               WS_POPUP | WS_VISIBLE, 40, 40, 200, 100, nullptr, nullptr,
                               windowClass.hInstance, nullptr);
    SetWindowLongPtrA(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    UpdateWindow(m_window);
    m_ready = true;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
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

uint32_t Rgb(COLORREF colour)
{
  return (static_cast<uint32_t>(GetRValue(colour)) << 16) |
         (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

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
  EXPECT_EQ(e2e::FindAppWindow("LumareefHarnessTest", "Harness Test", GetCurrentProcessId() + 1),
            nullptr);
  const ULONGLONG before = GetTickCount64();
  EXPECT_EQ(e2e::WaitForWindow("LumareefHarnessTest", "Another Title", 200), nullptr);
  EXPECT_GE(GetTickCount64() - before, 200u);

  Sleep(200); // let the first paint reach the screen
  e2e::CImage image;
  ASSERT_TRUE(e2e::CaptureWindow(test.Window(), &image));
  ASSERT_EQ(image.width, 200);
  ASSERT_EQ(image.height, 100);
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
  ASSERT_EQ(std::fread(&firstPixel, 4, 1, file), 1u);
  std::fclose(file);
  EXPECT_EQ(header.bfType, 0x4D42);
  EXPECT_EQ(header.bfSize, header.bfOffBits + 200u * 100u * 4u);
  EXPECT_EQ(info.biWidth, 200);
  EXPECT_EQ(info.biHeight, 100);
  EXPECT_EQ(firstPixel, Rgb(kLeftColour));
}

TEST(Harness, PostsKeysAndSendsMessages)
{
  CTestWindow test;
  ASSERT_TRUE(e2e::PostKey(test.Window(), 'F'));
  EXPECT_TRUE(WaitUntil([&] { return test.LastKey() == 'F'; }, 2000));
  ASSERT_TRUE(e2e::PostChar(test.Window(), '4'));
  EXPECT_TRUE(WaitUntil([&] { return test.LastChar() == '4'; }, 2000));
  LRESULT result = 0;
  ASSERT_TRUE(e2e::Send(test.Window(), WM_USER + 7, 40, 2, 2000, &result));
  EXPECT_EQ(result, 42);

  // Real input goes to the foreground window.
  ASSERT_TRUE(e2e::BringToForeground(test.Window()));
  ASSERT_TRUE(e2e::SendKey('G'));
  EXPECT_TRUE(WaitUntil([&] { return test.LastKey() == 'G'; }, 2000));
  ASSERT_TRUE(e2e::SendKeys("x"));
  EXPECT_TRUE(WaitUntil([&] { return test.LastChar() == 'x'; }, 2000));
}

TEST(Harness, RegistryRoundTrip)
{
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kScratchKey));
  EXPECT_FALSE(e2e::KeyExists(HKEY_CURRENT_USER, kScratchKey));
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kScratchKey, "Text", "10 20 640 1"));
  ASSERT_TRUE(e2e::WriteDword(HKEY_CURRENT_USER, kScratchKey, "Word", 0x00640132));
  ASSERT_TRUE(e2e::WriteBinary(HKEY_CURRENT_USER, kScratchKey, "Bytes", {0, 0, 0x20, 0x40}));
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\Sub\\Deeper", nullptr,
                               "default"));

  std::string text;
  EXPECT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, kScratchKey, "Text", &text));
  EXPECT_EQ(text, "10 20 640 1");
  DWORD word = 0;
  EXPECT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kScratchKey, "Word", &word));
  EXPECT_EQ(word, 0x00640132u);
  EXPECT_FALSE(e2e::ReadDword(HKEY_CURRENT_USER, kScratchKey, "Text", &word)) << "wrong type";
  e2e::RegistryValue bytes;
  EXPECT_TRUE(e2e::ReadValue(HKEY_CURRENT_USER, kScratchKey, "Bytes", &bytes));
  EXPECT_EQ(bytes.type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(bytes.data, (std::vector<uint8_t>{0, 0, 0x20, 0x40}));
  EXPECT_TRUE(e2e::ReadString(HKEY_CURRENT_USER, std::string(kScratchKey) + "\\Sub\\Deeper", nullptr,
                              &text));
  EXPECT_EQ(text, "default");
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
  const std::string cmd = std::string(system) + "\\cmd.exe";
  e2e::CProcesses processes;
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
  HWND window = e2e::WaitForWindow("Lumareef Class", "Lumareef", 30000, lasting);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(e2e::WindowProcessId(window), lasting);
  EXPECT_TRUE(processes.IsRunning(lasting));
  EXPECT_FALSE(processes.WaitForExit(lasting, 100));
  processes.StopAll();
  EXPECT_TRUE(e2e::WaitForWindowGone(window, 5000));
}

TEST(Harness, ProgramFolderIsAWindowsPath)
{
  const std::string folder = e2e::ProgramFolder();
  ASSERT_GE(folder.size(), 3u);
  EXPECT_EQ(folder[1], ':');
  EXPECT_EQ(folder.back(), '\\');
  EXPECT_NE(GetFileAttributesA(e2e::ProgramFile().c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(e2e::ToWindowsPath("C:\\x"), "C:\\x");
}

} // namespace
