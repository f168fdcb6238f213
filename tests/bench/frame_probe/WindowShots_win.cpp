// lr_window_shots: pictures of the running aquarium window for the run script (under Xvfb nobody
// sees the window). Finds the "Lumareef Class" window, waits the given seconds after it appeared and
// saves the client area as BMP files; with --status it also shows the status line (key S), saves
// one more and hides the status line again. With --close it asks the aquarium to close (WM_APP+5,
// which saves the settings) and waits until the window is gone.
//
//   lr_window_shots --out FOLDER [--at 3,6,10] [--status] [--wait N]
//   lr_window_shots --close
//
// Each saved file's path is printed on its own line, as the host sees it when it is a host path.
#include "Harness.h"
#include "scene/SceneProbe.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const kAquariumClass = "Lumareef Class";
const UINT kCloseRequest = WM_APP + 5;

struct SOptions {
  std::string out;
  std::vector<double> at = {3, 6, 10};
  bool status = false;
  bool close = false;
  double waitSeconds = 60;  // for the window to appear
};

bool ParseTimes(const std::string& text, std::vector<double>* times)
{
  times->clear();
  size_t begin = 0;
  while (begin <= text.size()) {
    size_t end = text.find(',', begin);
    if (end == std::string::npos)
      end = text.size();
    const std::string part = text.substr(begin, end - begin);
    char* stop = nullptr;
    const double t = std::strtod(part.c_str(), &stop);
    if (part.empty() || *stop != '\0' || !(t >= 0 && t <= 3600) ||
        (!times->empty() && t < times->back()))
      return false;
    times->push_back(t);
    begin = end + 1;
  }
  return !times->empty();
}

bool ParseOptions(int argc, char** argv, SOptions* o)
{
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--out" && hasValue) {
      o->out = argv[++i];
    } else if (a == "--at" && hasValue) {
      if (!ParseTimes(argv[++i], &o->at))
        return false;
    } else if (a == "--wait" && hasValue) {
      o->waitSeconds = std::atof(argv[++i]);
    } else if (a == "--status") {
      o->status = true;
    } else if (a == "--close") {
      o->close = true;
    } else {
      return false;
    }
  }
  return o->close || !o->out.empty();
}

// Waits until `seconds` after `origin` (GetTickCount), or until the window is gone.
bool WaitUntil(HWND window, DWORD origin, double seconds)
{
  const DWORD due = origin + DWORD(seconds * 1000);
  while (LONG(due - GetTickCount()) > 0) {
    if (!IsWindow(window))
      return false;
    Sleep(50);
  }
  return IsWindow(window);
}

bool Shoot(HWND window, const std::string& folder, const std::string& hostFolder,
           const std::string& name)
{
  e2e::CImage image;
  if (!e2e::CaptureWindow(window, &image) || !e2e::SaveBmp(image, folder + name)) {
    std::fprintf(stderr, "lr_window_shots: could not save %s\n", name.c_str());
    return false;
  }
  std::printf("%s%s\n", hostFolder.c_str(), name.c_str());
  std::fflush(stdout);
  return true;
}

// The aquarium's own word on whether the status line is drawn: 1 shown, 0 hidden, -1 unknown.
LRESULT StatusLineShown(HWND window)
{
  LRESULT shown = -1;
  if (!e2e::Send(window, RegisterWindowMessageA(kSceneProbeMessageName), PROBE_STATUS_VISIBLE, 0, 5000,
                 &shown))
    return -1;
  return shown;
}

int Close()
{
  HWND window = e2e::FindAppWindow(kAquariumClass, nullptr);
  if (window == nullptr)
    return 0;
  e2e::Post(window, kCloseRequest);
  if (!e2e::WaitForWindowGone(window, 15000)) {
    std::fprintf(stderr, "lr_window_shots: the aquarium did not close\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv)
{
  SOptions o;
  if (!ParseOptions(argc, argv, &o)) {
    std::fprintf(stderr, "usage: lr_window_shots --out FOLDER [--at 3,6,10] [--status] [--wait N]\n"
                         "       lr_window_shots --close\n");
    return 2;
  }
  if (o.close)
    return Close();

  std::string hostFolder = o.out;
  if (!hostFolder.empty() && hostFolder.back() != '/' && hostFolder.back() != '\\')
    hostFolder += hostFolder[0] == '/' ? '/' : '\\';
  std::string folder = e2e::ToWindowsPath(hostFolder);
  CreateDirectoryA(folder.c_str(), nullptr);

  HWND window = e2e::WaitForWindow(kAquariumClass, "Lumareef", DWORD(o.waitSeconds * 1000));
  if (window == nullptr) {
    std::fprintf(stderr, "lr_window_shots: no aquarium window appeared\n");
    return 1;
  }
  const DWORD origin = GetTickCount();
  int saved = 0;
  for (double t : o.at) {
    if (!WaitUntil(window, origin, t))
      break;
    char name[32];
    std::snprintf(name, sizeof name, "aquarium-%gs.bmp", t);
    saved += Shoot(window, folder, hostFolder, name);
  }
  if (o.status && IsWindow(window)) {
    e2e::PostKey(window, 'S');
    const double t = (o.at.empty() ? 0 : o.at.back()) + 1.5;
    if (WaitUntil(window, origin, t)) {
      if (StatusLineShown(window) != 1)
        std::fprintf(stderr, "lr_window_shots: the aquarium does not report its status line shown "
                             "after key S\n");
      saved += Shoot(window, folder, hostFolder, "aquarium-status.bmp");
    }
    e2e::PostKey(window, 'S');
  }
  return saved == int(o.at.size()) + (o.status ? 1 : 0) ? 0 : 1;
}
