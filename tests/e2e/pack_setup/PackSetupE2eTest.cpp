// The pack installers as a user runs them: each writes its package into the folder App Paths names and
// confirms with its picture and name; "Setting Dialog" ends a running settings dialog (dropping or
// saving its changes by variant) and opens a fresh one that lists the new species or tank; without App
// Paths the user is told to install again; a damaged package resource writes nothing. Every run works
// in a scratch program folder of its own, never in the build's program folder.
#include "../dialog/DialogDriver.h"
#include "Harness.h"

#include "pack_setup/PackLayout.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace dialog_e2e;

const char* const kAppPathsKey = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Lumareef.scr";
const char* const kMissingFolderText = "Can't find the installed directory !\n\nPlease install this product again.";
constexpr int kFishList = 1003, kTankList = 1061, kLock = 1103;
constexpr DWORD kInstallerTimeout = 15000;

struct SPack {
  const char* name;
  const char* display;
  bool tank;
};
const SPack kPacks[] = {
    {"Fish1011", "Neon tetra", false},
    {"Fish1021", "Clownfish", false},
    {"Fish1043", "Blue tang", false},
    {"Fish1052", "Angelfish", false},
    {"Fish1058", "Discus", false},
    {"Fish1120", "Yellow tang", false},
    {"Fish1151", "Moorish idol", false},
    {"Fish7001", "Blacktip reef shark", false},
    {"Tank0001", "Rocky Lagoon: boulders and ribbon plants", true},
    {"Tank0002", "Sunken Ruins: columns, an arch, amphorae", true},
    {"Tank0003", "Deep Blue Cave: rock arch, glowing anemones", true},
};

std::vector<uint8_t> ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Exists(const std::string& path)
{
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Installer(const std::string& pack)
{
  return e2e::ToWindowsPath(LR_PACKS_DIR) + "\\" + pack + "Setup.exe";
}

std::string SetupTitle(const std::string& pack)
{
  return "Lumareef " + pack + " Setup";
}

// Texts of the system's list controls cross processes as UTF-16 under Wine, whichever version was
// asked for: read them as such (the names are plain ASCII).
std::string ComboText(HWND box, int row)
{
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(box, CB_GETLBTEXTLEN, row, 0, SMTO_ABORTIFHUNG, 5000, &length) || length > 1000)
    return "<unreadable>";
  std::wstring wide(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutW(box, CB_GETLBTEXT, row, reinterpret_cast<LPARAM>(wide.data()), SMTO_ABORTIFHUNG,
                           5000, &copied) ||
      copied != length)
    return "<unreadable>";
  return std::string(wide.begin(), wide.begin() + std::ptrdiff_t(length));
}


DWORD LightsWord()
{
  DWORD word = 0;
  return e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Lights", &word) ? word : 0;
}

class PackSetupE2e : public ::testing::Test {
protected:
  void SetUp() override
  {
    CloseProgramWindows();
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_LOCAL_MACHINE, kAppPathsKey));
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
    // A program folder with the program, the system package, the first tank and every species; a
    // test removes the package its installer is to bring back. More species than the fish list's
    // nine rows, so that one more species is one more row.
    m_folder = e2e::OutputFolder() + "pack_setup\\";
    CreateDirectoryA(m_folder.c_str(), nullptr);
    for (const char* name : {"Lumareef.scr", "System.vmf", "Tank0000.vmf"})
      ASSERT_TRUE(CopyFileA(e2e::ProgramFile(name).c_str(), (m_folder + name).c_str(), FALSE)) << name;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(e2e::ProgramFile("Fish*.vmf").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do
      ASSERT_TRUE(CopyFileA(e2e::ProgramFile(found.cFileName).c_str(), (m_folder + found.cFileName).c_str(),
                            FALSE));
    while (FindNextFileA(search, &found));
    FindClose(search);
    for (const char* tank : {"Tank0001", "Tank0002", "Tank0003"})
      RemoveTarget(tank);
    WriteAppPaths(true);
  }

  void TearDown() override
  {
    CloseProgramWindows();
    e2e::DeleteKeyTree(HKEY_LOCAL_MACHINE, kAppPathsKey);
  }

  // The settings dialogs the installers start are not the harness's own processes.
  static void CloseProgramWindows()
  {
    e2e::CloseAllWindows(nullptr, kSettingsTitle, 10000);
    e2e::CloseAllWindows(kAquariumClass, nullptr, 10000);
  }

  void WriteAppPaths(bool withBackslash)
  {
    std::string folder = m_folder;
    if (!withBackslash)
      folder.pop_back();
    ASSERT_TRUE(e2e::WriteString(HKEY_LOCAL_MACHINE, kAppPathsKey, nullptr, m_folder + "Lumareef.scr"));
    ASSERT_TRUE(e2e::WriteString(HKEY_LOCAL_MACHINE, kAppPathsKey, "Path", folder));
  }

  std::string Target(const std::string& pack) const { return m_folder + pack + ".vmf"; }
  void RemoveTarget(const std::string& pack) { DeleteFileA(Target(pack).c_str()); }

  // Runs a pack's installer and waits for its confirmation, which shows once its controls are set up.
  HWND RunInstaller(const std::string& pack, DWORD* id)
  {
    *id = m_processes.Start(Installer(pack), "");
    HWND confirmation = *id ? e2e::WaitForWindow(nullptr, SetupTitle(pack).c_str(), kInstallerTimeout, *id) : nullptr;
    if (confirmation && !WaitUntil([&] { return IsWindowVisible(confirmation) != FALSE; }, kReactTimeout))
      return nullptr;
    return confirmation;
  }

  void ClickAndWaitForEnd(HWND confirmation, int button, DWORD id)
  {
    ASSERT_TRUE(e2e::Post(GetDlgItem(confirmation, button), BM_CLICK));
    DWORD code = 1;
    ASSERT_TRUE(m_processes.WaitForExit(id, kInstallerTimeout, &code));
    EXPECT_EQ(code, 0u);
  }

  // The settings dialog, once its fish list is filled.
  static HWND WaitForSettings(DWORD processId = 0)
  {
    HWND dialog = e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, processId);
    if (dialog && !WaitUntil([&] { return FramesPresented(dialog) > 0; }, kStartTimeout))
      return nullptr;
    return dialog;
  }

  // The fish list once the pack is installed: the random row and every species we make.
  static int ExpectedFishRows()
  {
    int rows = 1;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(e2e::ProgramFile("Fish*.vmf").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do
        ++rows;
      while (FindNextFileA(search, &found));
      FindClose(search);
    }
    return rows;
  }

  std::vector<std::string> TankNames(HWND dialog)
  {
    HWND sheet = FindWindowExA(dialog, nullptr, "LumaSetupSheet", nullptr);
    HWND tabs = FindWindowExA(sheet, nullptr, WC_TABCONTROLA, nullptr);
    // The Aquarium page is the second tab; the tab control moves there on the right arrow key.
    HWND page = nullptr;
    if (!tabs || !e2e::PostKey(tabs, VK_RIGHT) ||
        !WaitUntil([&] { return (page = VisiblePageWith(dialog, kTankList)) != nullptr; }, kReactTimeout))
      return {"<no Aquarium page>"};
    HWND box = GetDlgItem(page, kTankList);
    std::vector<std::string> names;
    for (LRESULT row = 0, count = SendOrMinus(box, CB_GETCOUNT); row < count; ++row)
      names.push_back(ComboText(box, int(row)));
    return names;
  }

  std::string m_folder;
  e2e::CProcesses m_processes;
};

TEST_F(PackSetupE2e, EveryInstallerWritesItsPackageAndConfirmsWithPictureAndName)
{
  const std::vector<uint8_t> stale(1000, 's');
  for (size_t i = 0; i < std::size(kPacks); ++i) {
    const SPack& pack = kPacks[i];
    SCOPED_TRACE(pack.name);
    // Every other run finds a stale file to replace and a folder value without its backslash.
    WriteAppPaths(i % 2 == 0);
    RemoveTarget(pack.name);
    if (i % 2 == 1)
      std::ofstream(Target(pack.name), std::ios::binary).write(reinterpret_cast<const char*>(stale.data()),
                                                              std::streamsize(stale.size()));
    DWORD id = 0;
    HWND confirmation = RunInstaller(pack.name, &id);
    ASSERT_NE(confirmation, nullptr) << "no confirmation";
    EXPECT_EQ(ReadAll(Target(pack.name)), ReadAll(e2e::ProgramFile(std::string(pack.name) + ".vmf")));

    EXPECT_EQ(Text(GetDlgItem(confirmation, kPackNameId)), pack.display);
    EXPECT_EQ(Text(GetDlgItem(confirmation, kPackSuccessId)), "Successed !!");
    EXPECT_EQ(Text(GetDlgItem(confirmation, kPackSettingsId)), "Setting Dialog");
    EXPECT_EQ(Text(GetDlgItem(confirmation, kPackExitId)), "Exit");
    RECT window = {};
    GetWindowRect(confirmation, &window);
    EXPECT_EQ(window.right - window.left, pack.tank ? 388 : 352);
    EXPECT_EQ(window.bottom - window.top, pack.tank ? 160 : 180);
    EXPECT_TRUE(GetWindowLongA(confirmation, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The picture fills its box with more than a few colours, not the dialog's face.
    const RECT box = RectIn(confirmation, GetDlgItem(confirmation, kPackPictureId));
    EXPECT_EQ(box.right - box.left, pack.tank ? 154 : 82);
    EXPECT_EQ(box.bottom - box.top, pack.tank ? 114 : 42);
    e2e::CImage picture;
    ASSERT_TRUE(WaitUntil([&] { return CapturePart(confirmation, box, &picture); }, kReactTimeout));
    const COLORREF faceColour = GetSysColor(COLOR_BTNFACE);
    const uint32_t face = uint32_t(GetRValue(faceColour)) << 16 | uint32_t(GetGValue(faceColour)) << 8 |
                          GetBValue(faceColour);
    std::vector<uint32_t> colours;
    size_t faced = 0;
    for (uint32_t pixel : picture.pixels) {
      faced += pixel == face;
      if (colours.size() < 64 && std::find(colours.begin(), colours.end(), pixel) == colours.end())
        colours.push_back(pixel);
    }
    EXPECT_GE(colours.size(), 32u);
    EXPECT_LT(faced, picture.pixels.size() / 10);
    e2e::SaveScreenshot(confirmation, std::string("pack_setup_") + pack.name);

    ClickAndWaitForEnd(confirmation, kPackExitId, id);
    EXPECT_EQ(e2e::FindAppWindow(nullptr, kSettingsTitle), nullptr) << "\"Exit\" opens nothing";
  }
}

TEST_F(PackSetupE2e, SettingDialogOpensTheSettingsWithTheNewSpeciesOrTank)
{
  for (const char* pack : {"Fish1052", "Tank0002"}) {
    SCOPED_TRACE(pack);
    RemoveTarget(pack);
    DWORD id = 0;
    HWND confirmation = RunInstaller(pack, &id);
    ASSERT_NE(confirmation, nullptr);
    ClickAndWaitForEnd(confirmation, kPackSettingsId, id);
    HWND settings = WaitForSettings();
    ASSERT_NE(settings, nullptr) << "no settings dialog";
    HWND list = GetDlgItem(settings, kFishList);
    EXPECT_TRUE(WaitUntil([&] { return SendOrMinus(list, LB_GETCOUNT) == ExpectedFishRows(); }, kReactTimeout))
        << SendOrMinus(list, LB_GETCOUNT) << " rows for " << ExpectedFishRows();
    if (pack[0] == 'T') {
      const std::vector<std::string> tanks = TankNames(settings);
      EXPECT_NE(std::find(tanks.begin(), tanks.end(), "Sunken Ruins"), tanks.end());
      EXPECT_NE(std::find(tanks.begin(), tanks.end(), "Coral Reef"), tanks.end());
    }
    CloseProgramWindows();
  }
}

// With the settings dialog open and a change made in it: variant A drops the change, variant B has it
// saved; either way a fresh dialog opens that lists the new species.
TEST_F(PackSetupE2e, SettingDialogEndsAnOpenDialogDroppingOrSavingItsChanges)
{
  const struct {
    const char* pack;
    bool saves;
  } cases[] = {{"Fish1021", false}, {"Fish1151", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pack);
    RemoveTarget(c.pack);
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));
    const DWORD dialogId = m_processes.Start(m_folder + "Lumareef.scr", "-c Launch", m_folder);
    HWND open = WaitForSettings(dialogId);
    ASSERT_NE(open, nullptr);
    HWND light = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (light = VisiblePageWith(open, kLock)) != nullptr; }, kReactTimeout));
    HWND lock = GetDlgItem(light, kLock);
    ASSERT_TRUE(e2e::Send(lock, BM_CLICK, 0, 0, 5000));
    ASSERT_TRUE(WaitUntil([&] { return SendOrMinus(lock, BM_GETCHECK) == BST_CHECKED; }, kReactTimeout));

    DWORD id = 0;
    HWND confirmation = RunInstaller(c.pack, &id);
    ASSERT_NE(confirmation, nullptr);
    ClickAndWaitForEnd(confirmation, kPackSettingsId, id);
    EXPECT_TRUE(m_processes.WaitForExit(dialogId, kReactTimeout)) << "the open dialog was not ended";
    EXPECT_EQ((LightsWord() >> 16 & 0xFF) == 1, c.saves) << "the lock as stored";

    HWND fresh = WaitForSettings();
    ASSERT_NE(fresh, nullptr) << "no fresh settings dialog";
    EXPECT_NE(fresh, open);
    HWND list = GetDlgItem(fresh, kFishList);
    EXPECT_TRUE(WaitUntil([&] { return SendOrMinus(list, LB_GETCOUNT) == ExpectedFishRows(); }, kReactTimeout));
    CloseProgramWindows();
  }
}

// The aquarium shows the pack's tank while its installer runs. It has read the package and closed
// it, so the package is replaced while it runs on. A package that something holds open cannot be
// replaced: the installer asks the aquarium to end, tries once more, and ends without touching it.
TEST_F(PackSetupE2e, ReplacesThePackageOfARunningAquariumAndKeepsOneHeldOpen)
{
  const std::string target = Target("Tank0001");
  ASSERT_TRUE(CopyFileA(e2e::ProgramFile("Tank0001.vmf").c_str(), target.c_str(), FALSE));
  // An old time on the installed copy tells the replacement from the file left in place.
  HANDLE file = CreateFileA(target.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  const FILETIME old = {0, 0x01A00000};
  ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &old));
  CloseHandle(file);
  ASSERT_TRUE(e2e::WriteString(HKEY_CURRENT_USER, kSettingsKey, "Tank", "Tank0001"));

  const DWORD aquariumId = m_processes.Start(m_folder + "Lumareef.scr", "-r Launch", m_folder);
  HWND aquarium = e2e::WaitForWindow(kAquariumClass, nullptr, kStartTimeout, aquariumId);
  ASSERT_NE(aquarium, nullptr);
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(aquarium) != FALSE; }, kStartTimeout));

  DWORD id = 0;
  HWND confirmation = RunInstaller("Tank0001", &id);
  ASSERT_NE(confirmation, nullptr);
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  ASSERT_TRUE(GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &data));
  EXPECT_NE(CompareFileTime(&data.ftLastWriteTime, &old), 0) << "the package was not replaced";
  EXPECT_EQ(ReadAll(target), ReadAll(e2e::ProgramFile("Tank0001.vmf")));
  EXPECT_TRUE(m_processes.IsRunning(aquariumId));
  ClickAndWaitForEnd(confirmation, kPackExitId, id);

  FILETIME installed = {};
  ASSERT_TRUE(GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &data));
  installed = data.ftLastWriteTime;
  HANDLE held = CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  id = m_processes.Start(Installer("Tank0001"), "");
  DWORD code = 0;
  EXPECT_TRUE(m_processes.WaitForExit(id, kInstallerTimeout, &code)) << "a confirmation came up";
  EXPECT_NE(code, 0u);
  EXPECT_TRUE(e2e::WaitForWindowGone(aquarium, kReactTimeout)) << "the aquarium was not asked to end";
  CloseHandle(held);
  ASSERT_TRUE(GetFileAttributesExA(target.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &installed), 0);
  EXPECT_EQ(ReadAll(target), ReadAll(e2e::ProgramFile("Tank0001.vmf")));
  EXPECT_FALSE(Exists(target + ".tmp~"));
}

TEST_F(PackSetupE2e, WithoutTheInstallFolderTheUserIsToldAndNothingIsWritten)
{
  const struct {
    const char* pack;
    const char* keptValue;  // nullptr: no key at all
  } cases[] = {{"Fish1043", nullptr}, {"Fish7001", "Path"}, {"Tank0003", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pack);
    RemoveTarget(c.pack);
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_LOCAL_MACHINE, kAppPathsKey));
    if (c.keptValue) {
      ASSERT_TRUE(e2e::WriteString(HKEY_LOCAL_MACHINE, kAppPathsKey, c.keptValue, m_folder));
    }
    const DWORD id = m_processes.Start(Installer(c.pack), "");
    ASSERT_NE(id, 0u);
    HWND box = e2e::WaitForWindow("#32770", "Lumareef", kInstallerTimeout, id);
    ASSERT_NE(box, nullptr) << "no message";
    EXPECT_EQ(e2e::MessageBoxText(box), kMissingFolderText);
    ASSERT_TRUE(e2e::Post(box, WM_COMMAND, IDOK));
    DWORD code = 0;
    ASSERT_TRUE(m_processes.WaitForExit(id, kInstallerTimeout, &code));
    EXPECT_NE(code, 0u);
    EXPECT_FALSE(Exists(Target(c.pack)));
  }
}

TEST_F(PackSetupE2e, ADamagedPackageResourceWritesNothingAndConfirmsNothing)
{
  const std::vector<uint8_t> installed = ReadAll(e2e::ProgramFile("Fish1011.vmf"));
  ASSERT_TRUE(CopyFileA(e2e::ProgramFile("Fish1011.vmf").c_str(), Target("Fish1011").c_str(), FALSE));
  const DWORD id = m_processes.Start(e2e::ToWindowsPath(LR_CUT_PACK_SETUP), "");
  ASSERT_NE(id, 0u);
  DWORD code = 0;
  ASSERT_TRUE(m_processes.WaitForExit(id, kInstallerTimeout, &code));
  EXPECT_NE(code, 0u);
  EXPECT_EQ(ReadAll(Target("Fish1011")), installed) << "the installed package is kept";
  EXPECT_FALSE(Exists(Target("Fish1011") + ".tmp~"));
}

}  // namespace
