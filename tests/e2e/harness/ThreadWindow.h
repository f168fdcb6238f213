#pragma once
// A plain top-level window of the test process on a thread of its own, with its own message loop:
// what a test needs as the desktop the aquarium is drawn into, or as another program's window that
// takes the activation. Created and shown when the constructor returns; destroyed with the object.
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace e2e {

class CThreadWindow {
public:
  CThreadWindow(const char* className, const char* title, DWORD style, RECT placement)
      : m_className(className), m_title(title), m_style(style), m_placement(placement)
  {
    m_thread = std::thread([this] { Run(); });
    while (!m_ready)
      Sleep(10);
  }
  ~CThreadWindow()
  {
    PostThreadMessageA(m_threadId, WM_QUIT, 0, 0);
    m_thread.join();
  }
  CThreadWindow(const CThreadWindow&) = delete;
  CThreadWindow& operator=(const CThreadWindow&) = delete;

  HWND Window() const { return m_window; }

private:
  void Run()
  {
    m_threadId = GetCurrentThreadId();
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = m_className.c_str();
    RegisterClassA(&windowClass);
    const RECT& r = m_placement;
    m_window = CreateWindowExA(0, m_className.c_str(), m_title.c_str(), m_style, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                               windowClass.hInstance, nullptr);
    m_ready = true;
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    DestroyWindow(m_window);
  }

  const std::string m_className, m_title;
  const DWORD m_style;
  const RECT m_placement;
  std::thread m_thread;
  DWORD m_threadId = 0;
  HWND m_window = nullptr;
  std::atomic<bool> m_ready{false};
};

} // namespace e2e
