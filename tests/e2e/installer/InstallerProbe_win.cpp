// A small helper for the installer's end-to-end script, run inside the test's own Wine prefix (whose
// windows only a program of that prefix can see):
//   InstallerProbe wait  <class|*> <title> <ms>   exit 0 when a visible top-level window of that
//                                                 class and title appears within ms, else 1
//   InstallerProbe close <class|*> <title> <ms>   post WM_CLOSE to it; exit 0 when it is gone within
//                                                 ms, 1 when it is still there, 2 when there was none
//   InstallerProbe name  <file>                   print string resource 1 of the file, the name
//                                                 Windows' screen-saver list shows; exit 1 without
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const DWORD kPollMs = 100;

HWND FindVisible(const char* cls, const char* title)
{
  HWND window = FindWindowA(std::strcmp(cls, "*") == 0 ? nullptr : cls, title);
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

HWND WaitFor(const char* cls, const char* title, DWORD ms)
{
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = FindVisible(cls, title)) return window;
    if (GetTickCount() - start >= ms) return nullptr;
    Sleep(kPollMs);
  }
}

bool WaitGone(HWND window, DWORD ms)
{
  const DWORD start = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - start >= ms) return false;
    Sleep(kPollMs);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc == 3 && std::strcmp(argv[1], "name") == 0) {
    HMODULE file = LoadLibraryExA(argv[2], nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (file == nullptr) return 1;
    char name[256];
    const int length = LoadStringA(file, 1, name, sizeof(name));
    FreeLibrary(file);
    if (length <= 0) return 1;
    std::printf("%s\n", name);
    return 0;
  }
  if (argc != 5) {
    std::fprintf(stderr, "usage: InstallerProbe wait|close <class|*> <title> <ms> | name <file>\n");
    return 3;
  }
  const char* command = argv[1];
  const DWORD ms = static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10));
  if (std::strcmp(command, "wait") == 0) return WaitFor(argv[2], argv[3], ms) != nullptr ? 0 : 1;
  if (std::strcmp(command, "close") == 0) {
    HWND window = FindVisible(argv[2], argv[3]);
    if (window == nullptr) return 2;
    PostMessageA(window, WM_CLOSE, 0, 0);
    return WaitGone(window, ms) ? 0 : 1;
  }
  std::fprintf(stderr, "unknown command %s\n", command);
  return 3;
}
