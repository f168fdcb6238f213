// The desktop control under Wine: regsvr32 registers and removes it; hosted by our container it
// starts the aquarium in Desktop mode inside its window, passes keys on by its filter's rules, keeps
// its host at the origin, and leaves no aquarium process behind however it is destroyed.
#include "Harness.h"

#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "scene/SceneProbe.h"

#ifndef LR_OCX_CONTAINER
#error "LR_OCX_CONTAINER must name the test container program"
#endif

namespace {

const char* const kClassKey = "CLSID\\{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}";
const char* const kTypeLibKey = "TypeLib\\{7C2D5A41-0B6E-4F38-9A17-3E5D8C0F2B61}";
const char* const kProgIdKey = "LumareefOcxCtrl.1";
const char* const kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Lumareef.scr";
const char* const kSettingsKey = "Software\\Tidewick\\Lumareef";
const char* const kContainerClass = "Lumareef Ocx Container";
const char* const kControlClass = "LR_OcxCtrl";
const UINT kFocusMessage = WM_APP + 10;      // the container: 0 list view, 1 edit box
const UINT kMenuCountMessage = WM_APP + 11;  // the container: context menus the list view passed up
const UINT kDesktopMenuMessage = WM_APP + 1;
const DWORD kStartTimeout = 60000;
const DWORD kReactTimeout = 10000;

ULONGLONG Now() { return GetTickCount64(); }

template <class Condition>
bool WaitUntil(Condition condition, DWORD milliseconds, DWORD step = 50) {
  const ULONGLONG deadline = Now() + milliseconds;
  for (;;) {
    if (condition()) return true;
    if (Now() >= deadline) return false;
    Sleep(step);
  }
}

// Every aquarium process of the prefix, whoever started it.
std::vector<DWORD> AquariumProcesses() {
  std::vector<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (_stricmp(entry.szExeFile, "Lumareef.scr") == 0) ids.push_back(entry.th32ProcessID);
  CloseHandle(snapshot);
  return ids;
}

bool WaitForNoAquarium(DWORD milliseconds) {
  return WaitUntil([] { return AquariumProcesses().empty(); }, milliseconds, 100);
}

std::string Regsvr32() {
  char folder[MAX_PATH] = {};
  GetSystemDirectoryA(folder, MAX_PATH);
  return std::string(folder) + "\\regsvr32.exe";
}

// The folder the tests install into: the program, its packages and the control.
std::string ScratchFolder() { return e2e::OutputFolder() + "desktop_control\\"; }
std::string ScratchControl() { return ScratchFolder() + "Lumareef.ocx"; }

bool CopyProgram() {
  const std::string target = ScratchFolder();
  CreateDirectoryA(target.c_str(), nullptr);
  std::vector<std::string> names = {"Lumareef.scr", "Lumareef.ocx", "System.vmf", "Tank0000.vmf"};
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((e2e::ProgramFolder() + "Fish*.vmf").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do names.push_back(found.cFileName);
    while (FindNextFileA(search, &found));
    FindClose(search);
  }
  for (const std::string& name : names)
    if (!CopyFileA(e2e::ProgramFile(name).c_str(), (target + name).c_str(), FALSE)) return false;
  return true;
}

// regsvr32's exit code, or -1 when it did not run or end.
int RunRegsvr32(e2e::CProcesses& processes, const std::string& arguments) {
  const DWORD id = processes.Start(Regsvr32(), arguments + " \"" + ScratchControl() + "\"", ScratchFolder());
  DWORD exitCode = 0;
  if (id == 0 || !processes.WaitForExit(id, 30000, &exitCode)) return -1;
  return int(exitCode);
}

bool ClassesKeyExists(const std::string& path) { return e2e::KeyExists(HKEY_CLASSES_ROOT, path); }

std::string ClassesString(const std::string& path, const char* name = nullptr) {
  std::string text = "<missing>";
  e2e::ReadString(HKEY_CLASSES_ROOT, path, name, &text);
  return text;
}

class DesktopControlE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WaitForNoAquarium(20000)) << "an aquarium of an earlier test still runs";
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
    ASSERT_TRUE(CopyProgram());
    ASSERT_EQ(RunRegsvr32(m_processes, "/s"), 0);
    ASSERT_TRUE(e2e::WriteString(HKEY_LOCAL_MACHINE, kAppPaths, nullptr, ScratchFolder() + "Lumareef.scr"));
    ASSERT_TRUE(e2e::WriteString(HKEY_LOCAL_MACHINE, kAppPaths, "Path", ScratchFolder()));
  }

  void TearDown() override {
    m_processes.StopAll();
    e2e::DeleteKeyTree(HKEY_LOCAL_MACHINE, kAppPaths);
    e2e::CProcesses unregister;
    RunRegsvr32(unregister, "/s /u");
    WaitForNoAquarium(20000);
  }

  // Starts the container; true once its control window exists.
  bool StartContainer(const std::string& arguments = "") {
    m_container = m_processes.Start(e2e::ToWindowsPath(LR_OCX_CONTAINER), arguments, ScratchFolder());
    if (m_container == 0) return false;
    m_containerWindow = e2e::WaitForWindow(kContainerClass, kContainerClass, kStartTimeout, m_container);
    m_control = m_containerWindow ? e2e::WaitForWindow(kControlClass, nullptr, kStartTimeout, m_container) : nullptr;
    return m_control != nullptr;
  }

  // Waits for the aquarium window inside the control and for its first frames.
  bool WaitForAquarium() {
    m_aquarium = e2e::WaitForWindow(nullptr, "Lumareef Desktop", kStartTimeout);
    return m_aquarium && WaitUntil([&] { return Frames() >= 3; }, kStartTimeout);
  }

  LRESULT Frames() const {
    static const UINT message = RegisterWindowMessageA("Lumareef Frames Presented");
    LRESULT frames = -1;
    return e2e::Send(m_aquarium, message, 0, 0, 5000, &frames) ? frames : -1;
  }

  LRESULT Probe(ESceneProbe which) const {
    static const UINT message = RegisterWindowMessageA(kSceneProbeMessageName);
    LRESULT value = -2;
    return e2e::Send(m_aquarium, message, WPARAM(which), 0, 5000, &value) ? value : -2;
  }

  e2e::CProcesses m_processes;
  DWORD m_container = 0;
  HWND m_containerWindow = nullptr;
  HWND m_control = nullptr;
  HWND m_aquarium = nullptr;
};

// Key presses as real input: the control's keyboard hook sees only what the thread reads from
// the keyboard, never posted messages.
bool PressKeys(UINT virtualKey, int presses, bool release) {
  for (int i = 0; i < presses; ++i) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = WORD(virtualKey);
    if (SendInput(1, &input, sizeof(INPUT)) != 1) return false;
  }
  if (release) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = WORD(virtualKey);
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(1, &input, sizeof(INPUT)) != 1) return false;
  }
  return true;
}

// What the registered type library says of the control class: a creatable control with a default
// dispatch interface and a default source (event) interface, both plain dispinterfaces.
std::string DescribeRegisteredClass() {
  const GUID library = {0x7C2D5A41, 0x0B6E, 0x4F38, {0x9A, 0x17, 0x3E, 0x5D, 0x8C, 0x0F, 0x2B, 0x61}};
  const CLSID control = {0x3F61C2E8, 0x94B7, 0x4D05, {0xA1, 0xC3, 0x62, 0xE0, 0xF5, 0x7B, 0x9A, 0x14}};
  ITypeLib* types = nullptr;
  if (FAILED(LoadRegTypeLib(library, 1, 0, LOCALE_NEUTRAL, &types))) return "no type library";
  ITypeInfo* info = nullptr;
  std::string text = "no class";
  if (SUCCEEDED(types->GetTypeInfoOfGuid(control, &info))) {
    TYPEATTR* attributes = nullptr;
    if (SUCCEEDED(info->GetTypeAttr(&attributes))) {
      text = "kind " + std::to_string(attributes->typekind) + " flags " + std::to_string(attributes->wTypeFlags & (TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL));
      for (UINT i = 0; i < attributes->cImplTypes; ++i) {
        INT flags = 0;
        HREFTYPE reference = 0;
        ITypeInfo* implemented = nullptr;
        info->GetImplTypeFlags(i, &flags);
        text += " | impl flags " + std::to_string(flags);
        if (SUCCEEDED(info->GetRefTypeOfImplType(i, &reference)) &&
            SUCCEEDED(info->GetRefTypeInfo(reference, &implemented))) {
          TYPEATTR* implementedAttributes = nullptr;
          if (SUCCEEDED(implemented->GetTypeAttr(&implementedAttributes))) {
            text += " kind " + std::to_string(implementedAttributes->typekind) + " functions " +
                    std::to_string(implementedAttributes->cFuncs - 7);  // beyond IDispatch's seven
            implemented->ReleaseTypeAttr(implementedAttributes);
          }
          implemented->Release();
        }
      }
      info->ReleaseTypeAttr(attributes);
    }
    info->Release();
  }
  types->Release();
  return text;
}

TEST(DesktopControlRegistrationE2e, Regsvr32RegistersAndRemovesTheControl) {
  ASSERT_TRUE(CopyProgram());
  e2e::CProcesses processes;
  ASSERT_EQ(RunRegsvr32(processes, "/s"), 0);
  const std::string module = ScratchControl();
  EXPECT_EQ(ClassesString(kClassKey), "LumareefOcx Control");
  EXPECT_EQ(ClassesString(std::string(kClassKey) + "\\ProgID"), "LumareefOcxCtrl.1");
  EXPECT_EQ(_stricmp(ClassesString(std::string(kClassKey) + "\\InprocServer32").c_str(), module.c_str()), 0)
      << ClassesString(std::string(kClassKey) + "\\InprocServer32");
  EXPECT_EQ(ClassesString(std::string(kClassKey) + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ClassesString(std::string(kClassKey) + "\\MiscStatus\\1"), "131473");  // 0x20191
  EXPECT_EQ(ClassesString(std::string(kClassKey) + "\\TypeLib"), "{7C2D5A41-0B6E-4F38-9A17-3E5D8C0F2B61}");
  EXPECT_EQ(ClassesString(std::string(kClassKey) + "\\Version"), "1.0");
  EXPECT_EQ(ClassesString(std::string(kClassKey) + "\\ToolboxBitmap32"), module + ", 1");
  EXPECT_TRUE(ClassesKeyExists(std::string(kClassKey) + "\\Control"));
  EXPECT_EQ(ClassesString(std::string(kProgIdKey) + "\\CLSID"), "{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}");
  EXPECT_TRUE(ClassesKeyExists(std::string(kTypeLibKey) + "\\1.0"));
  // TKIND_COCLASS (5) with TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL (0x22); the dispatch interface is
  // the default (1), the event interface the default source (3); both TKIND_DISPATCH (4), empty.
  EXPECT_EQ(DescribeRegisteredClass(),
            "kind 5 flags 34 | impl flags 1 kind 4 functions 0 | impl flags 3 kind 4 functions 0");

  ASSERT_EQ(RunRegsvr32(processes, "/s /u"), 0);
  EXPECT_FALSE(ClassesKeyExists(kClassKey));
  EXPECT_FALSE(ClassesKeyExists(kProgIdKey));
  EXPECT_FALSE(ClassesKeyExists(kTypeLibKey));
  EXPECT_EQ(GetFileAttributesA((ScratchFolder() + "Lumareef.tlb").c_str()), INVALID_FILE_ATTRIBUTES)
      << "the type library written at registration is removed with it";
}

// Hosted, the control runs the aquarium as its child; the container shows it, keys reach it by the
// filter's rules, the host returns to the origin, and closing the container ends the aquarium.
TEST_F(DesktopControlE2e, HostsTheAquariumAndPassesKeysOn) {
  ASSERT_TRUE(StartContainer());
  ASSERT_TRUE(WaitForAquarium());
  EXPECT_EQ(GetParent(m_aquarium), m_control) << "the aquarium draws inside the control window";
  const HWND host = GetParent(m_control);
  ASSERT_NE(host, nullptr);

  // The aquarium draws frames inside the control. Wine shows nothing of a 3D child window that
  // belongs to another process (the screen keeps the control's black there), so the frames are
  // counted and the picture is kept for inspection rather than compared.
  const LRESULT frames = Frames();
  EXPECT_TRUE(WaitUntil([&] { return Frames() >= frames + 3; }, kReactTimeout)) << "the aquarium goes on drawing";
  EXPECT_FALSE(e2e::SaveScreenshot(m_containerWindow, "desktop-control-hosted").empty());

  // The host placed at (10, 10) is back at the origin within about a second.
  ASSERT_TRUE(SetWindowPos(host, nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  RECT moved;
  ASSERT_TRUE(GetWindowRect(host, &moved));
  ASSERT_EQ(moved.left, 10);
  EXPECT_TRUE(WaitUntil([&] {
    RECT rect;
    return GetWindowRect(host, &rect) && rect.left == 0 && rect.top == 0;
  }, 1500)) << "the control's timer moves its host back to (0, 0)";

  // Ctrl + right click on the aquarium asks for the desktop's own menu, from the list view.
  ASSERT_TRUE(e2e::Post(m_control, kDesktopMenuMessage, 0, MAKELPARAM(20, 30)));
  EXPECT_TRUE(WaitUntil([&] {
    LRESULT menus = 0;
    return e2e::Send(m_containerWindow, kMenuCountMessage, 0, 0, 5000, &menus) && menus == 1;
  }, kReactTimeout));

  // A key press on the icon list reaches the aquarium once (its release adds nothing).
  ASSERT_TRUE(e2e::BringToForeground(m_containerWindow));
  ASSERT_EQ(Probe(PROBE_WIRE_FRAME), 0);
  ASSERT_TRUE(PressKeys('W', 1, true));
  EXPECT_TRUE(WaitUntil([&] { return Probe(PROBE_WIRE_FRAME) == 1; }, kReactTimeout));
  Sleep(300);  // past the repeat interval, so that the next W counts as a new key
  ASSERT_TRUE(PressKeys('W', 1, true));
  EXPECT_TRUE(WaitUntil([&] { return Probe(PROBE_WIRE_FRAME) == 0; }, kReactTimeout));

  // Typing into another kind of window (a rename box) stays there.
  ASSERT_TRUE(e2e::Send(m_containerWindow, kFocusMessage, 1, 0, 5000));
  Sleep(300);
  ASSERT_TRUE(PressKeys('W', 1, true));
  Sleep(1000);
  EXPECT_EQ(Probe(PROBE_WIRE_FRAME), 0) << "a key typed into the edit box is not forwarded";
  ASSERT_TRUE(e2e::Send(m_containerWindow, kFocusMessage, 0, 0, 5000));

  // A held key (repeated every 25 ms for two seconds) is forwarded about five times a second:
  // count the wire-frame toggles, each at least 200 ms apart, by watching the probe more often.
  Sleep(300);
  int toggles = 0;
  LRESULT last = Probe(PROBE_WIRE_FRAME);
  const ULONGLONG start = Now();
  bool pressed = true;
  while (pressed && Now() - start < 2000) {
    pressed = PressKeys('W', 1, false);
    Sleep(25);
    const LRESULT now = Probe(PROBE_WIRE_FRAME);
    if (now != last) ++toggles;
    last = now;
  }
  const double seconds = double(Now() - start) / 1000.0;
  PressKeys('W', 0, true);
  ASSERT_TRUE(pressed);
  Sleep(500);
  if (Probe(PROBE_WIRE_FRAME) != last) ++toggles;
  EXPECT_GE(toggles, 2.5 * seconds) << "a held key keeps reaching the aquarium";
  EXPECT_LE(toggles, 5.0 * seconds + 1) << "but at most once per 200 ms, not at the 40 per second repeat rate";

  // Closing the container destroys the control, which ends the aquarium.
  const DWORD aquariumProcess = e2e::WindowProcessId(m_aquarium);
  ASSERT_NE(aquariumProcess, 0u);
  ASSERT_TRUE(e2e::Post(m_containerWindow, WM_CLOSE));
  DWORD exitCode = 1;
  EXPECT_TRUE(m_processes.WaitForExit(m_container, 20000, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(WaitForNoAquarium(20000)) << "the aquarium ends with its control";
}

// Controls destroyed while their aquarium is still starting, and two controls in one process, leave
// no aquarium running and do not crash their container.
TEST_F(DesktopControlE2e, QuickAndDoubleDestructionLeaveNoAquarium) {
  struct SCase {
    const char* arguments;
  };
  for (const SCase& c : {SCase{"-cycles 3 -hold 0"}, SCase{"-cycles 2 -hold 700 -pair"}}) {
    SCOPED_TRACE(c.arguments);
    const DWORD container = m_processes.Start(e2e::ToWindowsPath(LR_OCX_CONTAINER), c.arguments, ScratchFolder());
    ASSERT_NE(container, 0u);
    DWORD exitCode = 1;
    ASSERT_TRUE(m_processes.WaitForExit(container, 60000, &exitCode));
    EXPECT_EQ(exitCode, 0u) << "the container created every control and ended normally";
    EXPECT_TRUE(WaitForNoAquarium(30000)) << AquariumProcesses().size() << " aquarium processes left";
  }
}

// Without the App Paths entry the control starts nothing and stays black.
TEST_F(DesktopControlE2e, WithoutAppPathsTheControlStaysBlack) {
  ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_LOCAL_MACHINE, kAppPaths));
  ASSERT_TRUE(StartContainer());
  RedrawWindow(m_control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // The start would have happened while the control window was created.
  Sleep(1000);
  EXPECT_TRUE(AquariumProcesses().empty());
  EXPECT_EQ(GetWindow(m_control, GW_CHILD), nullptr);
  e2e::CImage image;
  ASSERT_TRUE(e2e::CaptureWindow(m_control, &image));
  e2e::SaveBmp(image, e2e::OutputFolder() + "desktop-control-black.bmp");
  size_t black = 0;
  for (uint32_t pixel : image.pixels)
    if ((pixel & 0xFFFFFF) == 0) ++black;
  EXPECT_EQ(black, image.pixels.size()) << "the control is an empty black rectangle";
  ASSERT_TRUE(e2e::Post(m_containerWindow, WM_CLOSE));
  EXPECT_TRUE(m_processes.WaitForExit(m_container, 20000));
}

}  // namespace
