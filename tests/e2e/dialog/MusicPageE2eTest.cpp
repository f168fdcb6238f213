// The settings dialog's Music page in the running program: its rows mirror "Musics.txt" with each
// file's play time or problem, a double click plays a row, pause disables the volume slider, and
// remove and clear change the rows and, after "Exit", the list file. A folder of generated tones comes
// in through the folder browser; the tones are recognised in the audio sink, and the list goes out
// into a settings file and comes back from it.
#include "DialogDriver.h"
#include "Harness.h"

#include "scene/SceneProbe.h"

#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace dialog_e2e;

enum : int {
  kLoad = 1010, kSave = 1011, kExit = 1015,
  kList = 1130, kDelFile = 1132, kAddDirs = 1134, kDelAll = 1135, kVolumeSlider = 1136, kPauseBox = 1137,
  kRepeatBox = 1138, kTime = 1141,
};
constexpr UINT kTrackChanged = WM_APP + 4;
constexpr UINT kBrowseSetSelection = WM_USER + 102;  // BFFM_SETSELECTIONA
constexpr int kMusicTab = 2;

bool WriteBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  return bool(file.write(bytes.data(), std::streamsize(bytes.size())));
}

bool ReadBytes(const std::string& path, std::string* bytes)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  std::ostringstream text;
  text << file.rdbuf();
  *bytes = text.str();
  return true;
}

// A silent 8 kHz, 8-bit mono WAV of whole seconds: its length is all that matters here.
std::string SilentWave(int seconds)
{
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const uint32_t rate = 8000, data = rate * uint32_t(seconds);
  return "RIFF" + u32(36 + data) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate) + u16(1) +
         u16(8) + "data" + u32(data) + std::string(data, char(0x80));
}

// "Musics.txt" holds the last track first.
std::string TrackListText(const std::vector<std::string>& tracks)
{
  std::string text;
  for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
    text += *it + "\n";
  return text;
}

// The harness sends the wide messages: the row text comes back in UTF-16 (our names are ASCII).
std::string RowText(HWND list, int row)
{
  const LRESULT length = SendOrMinus(list, LB_GETTEXTLEN, row);
  if (length < 0 || length > 500)
    return "<unreadable>";
  std::vector<wchar_t> text(size_t(length) + 1, L'\0');
  SendOrMinus(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text.data()));
  return std::string(text.begin(), text.begin() + length);
}

// A sine tone of `hz`, 16-bit 44.1 kHz mono: the capture tells the tracks apart by their tones.
std::string ToneWave(double hz, int seconds)
{
  auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
  const uint32_t rate = 44100, frames = rate * uint32_t(seconds);
  std::string data;
  data.reserve(frames * 2);
  for (uint32_t i = 0; i < frames; ++i)
    data += u16(uint16_t(int16_t(std::lround(12000.0 * std::sin(2.0 * 3.14159265358979 * hz * i / rate)))));
  return "RIFF" + u32(36 + uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
         u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

// A top-level dialog of the process that shows the static text `text` (the folder browser's title).
HWND WaitForDialogWithText(DWORD processId, const char* text)
{
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w && !found;
         w = FindWindowExA(nullptr, w, "#32770", nullptr))
      if (e2e::WindowProcessId(w) == processId && IsWindowVisible(w) && FindWindowExA(w, nullptr, "Static", text))
        found = w;
    return found != nullptr;
  }, kReactTimeout);
  return found;
}

// The folder browser's selection message carries its path unmarshalled: the path is written into
// memory of the dialog's process.
bool BrowseTo(HWND browser, const std::string& folder)
{
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, e2e::WindowProcessId(browser));
  if (!process)
    return false;
  void* remote = VirtualAllocEx(process, nullptr, folder.size() + 1, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  SIZE_T done = 0;
  const bool ok = remote && WriteProcessMemory(process, remote, folder.c_str(), folder.size() + 1, &done) &&
                  e2e::Send(browser, kBrowseSetSelection, TRUE, reinterpret_cast<LPARAM>(remote), 5000);
  if (remote)
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  return ok;
}

// The file name typed into the open or save dialog `title`, then OK.
bool ChooseFile(DWORD processId, const char* title, const std::string& path)
{
  HWND chooser = e2e::WaitForWindow("#32770", title, kReactTimeout, processId);
  HWND box = chooser ? GetDlgItem(chooser, cmb13) : nullptr;
  if (chooser && !box)
    box = GetDlgItem(chooser, edt1);
  return box && e2e::Send(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), 5000) &&
         e2e::Post(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK))) &&
         e2e::WaitForWindowGone(chooser, kReactTimeout);
}

// The right-hand part of a row (where its status is drawn) in a picture of the list.
std::vector<uint32_t> StatusPixels(const e2e::CImage& list, int row)
{
  std::vector<uint32_t> pixels;
  for (int y = row * 17 + 1; y < row * 17 + 16 && y < list.height; ++y)
    for (int x = list.width * 3 / 4; x < list.width; ++x)
      pixels.push_back(list.At(x, y));
  return pixels;
}

int RedIn(const std::vector<uint32_t>& pixels)
{
  int red = 0;
  for (uint32_t p : pixels)
    red += p == 0xFF0000u;
  return red;
}

class MusicPageE2e : public ::testing::Test {
protected:
  void SetUp() override
  {
    e2e::CloseAllWindows(nullptr, kSettingsTitle, 10000);
    ASSERT_TRUE(e2e::DeleteKeyTree(HKEY_CURRENT_USER, kSettingsKey));  // in order, not paused, no repeat
    m_musics = e2e::ProgramFile("Musics.txt");
    m_hadMusics = ReadBytes(m_musics, &m_savedMusics);
    m_tracks = {e2e::ProgramFile("music-page-65s.wav"), e2e::ProgramFile("music-page-missing.wav"),
                e2e::ProgramFile("music-page-3s.wav")};
    ASSERT_TRUE(WriteBytes(m_tracks[0], SilentWave(65)));
    DeleteFileA(m_tracks[1].c_str());
    ASSERT_TRUE(WriteBytes(m_tracks[2], SilentWave(3)));
    ASSERT_TRUE(WriteBytes(m_musics, TrackListText(m_tracks)));
  }

  void TearDown() override
  {
    e2e::CloseAllWindows(kAquariumClass, nullptr, 10000);
    if (m_hadMusics)
      WriteBytes(m_musics, m_savedMusics);
    else
      DeleteFileA(m_musics.c_str());
    DeleteFileA(m_tracks[0].c_str());
    DeleteFileA(m_tracks[2].c_str());
  }

  // Opens the settings dialog and shows the Music page; returns the page.
  HWND OpenMusicPage(HWND* dialog, DWORD* id)
  {
    *id = m_processes.Start(e2e::ProgramFile(), "-c Launch");
    *dialog = *id ? e2e::WaitForWindow(nullptr, kSettingsTitle, kStartTimeout, *id) : nullptr;
    if (!*dialog || !WaitUntil([&] { return FramesPresented(*dialog) > 0; }, kStartTimeout))
      return nullptr;
    HWND sheet = FindWindowExA(*dialog, nullptr, "LumaSetupSheet", nullptr);
    HWND tabs = FindWindowExA(sheet, nullptr, WC_TABCONTROLA, nullptr);
    if (!tabs)
      return nullptr;
    HWND page = nullptr;
    auto visiblePage = [&] {
      for (HWND p = FindWindowExA(sheet, nullptr, "#32770", nullptr); p; p = FindWindowExA(sheet, p, "#32770", nullptr))
        if (IsWindowVisible(p) && GetDlgItem(p, kList))
          return p;
      return HWND(nullptr);
    };
    // The tab's rectangle lives in the other process's memory: the strip is clicked from the left
    // until the Music tab is selected (a click on an earlier tab only selects that one).
    RECT strip = {};
    GetClientRect(tabs, &strip);
    for (int x = 5; x < strip.right && !page; x += 10) {
      PostClick(tabs, x, 10);
      WaitUntil([&] { return SendOrMinus(tabs, TCM_GETCURSEL) == kMusicTab; }, 300);
      if (SendOrMinus(tabs, TCM_GETCURSEL) == kMusicTab)
        WaitUntil([&] { return (page = visiblePage()) != nullptr; }, kReactTimeout);
    }
    return page;
  }

  // The page once its list shows the three tracks of "Musics.txt"; null when it does not.
  HWND OpenWithTheThreeRows(HWND* dialog, DWORD* id, HWND* list)
  {
    HWND page = OpenMusicPage(dialog, id);
    *list = page ? GetDlgItem(page, kList) : nullptr;
    if (!*list || !WaitUntil([&] { return SendOrMinus(*list, LB_GETCOUNT) == 3; }, kReactTimeout))
      return nullptr;
    return page;
  }

  void ExitDialog(HWND dialog, DWORD id)
  {
    ASSERT_TRUE(e2e::Post(GetDlgItem(dialog, kExit), BM_CLICK));
    DWORD code = 1;
    ASSERT_TRUE(m_processes.WaitForExit(id, kStartTimeout, &code));
    EXPECT_EQ(code, 0u);
  }

  e2e::CProcesses m_processes;
  std::string m_musics, m_savedMusics;
  bool m_hadMusics = false;
  std::vector<std::string> m_tracks;
};

TEST_F(MusicPageE2e, RowsPlayPauseAndRemove)
{
  HWND dialog = nullptr, list = nullptr;
  DWORD id = 0;
  HWND page = OpenWithTheThreeRows(&dialog, &id, &list);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(RowText(list, 0), "music-page-65s.wav");
  EXPECT_EQ(RowText(list, 1), "music-page-missing.wav");
  EXPECT_EQ(RowText(list, 2), "music-page-3s.wav");
  ASSERT_TRUE(Settle(dialog));

  // The missing file's status is red on the right of its row; the lengths are in the text colour.
  e2e::CImage picture;
  ASSERT_TRUE(CaptureWithin(dialog, list, &picture));
  e2e::SaveScreenshot(dialog, "music-page");
  auto redInRow = [&](int row) {
    int red = 0;
    for (int y = row * 17 + 3; y < row * 17 + 16 && y < picture.height; ++y)
      for (int x = picture.width / 2; x < picture.width; ++x)
        red += picture.At(x, y) == 0xFF0000u;
    return red;
  };
  EXPECT_EQ(redInRow(0), 0);
  EXPECT_GT(redInRow(1), 10) << "\"not found\" in red";
  EXPECT_EQ(redInRow(2), 0);

  // A double click plays the row.
  ASSERT_EQ(SendOrMinus(list, LB_SETCURSEL, 2), 2);
  ASSERT_TRUE(e2e::Send(page, WM_COMMAND, MAKEWPARAM(kList, LBN_DBLCLK), LPARAM(list), 5000));
  EXPECT_TRUE(WaitUntil([&] { return Probe(dialog, PROBE_MUSIC_TRACK) == 2; }, kReactTimeout));

  // Pause disables the volume slider; resume enables it again.
  HWND slider = GetDlgItem(page, kVolumeSlider);
  const bool paused = SendOrMinus(GetDlgItem(page, kPauseBox), BM_GETCHECK) == BST_CHECKED;
  EXPECT_EQ(IsWindowEnabled(slider) != FALSE, !paused);
  ASSERT_TRUE(e2e::Send(GetDlgItem(page, kPauseBox), BM_CLICK, 0, 0, 5000));
  EXPECT_EQ(IsWindowEnabled(slider) != FALSE, paused);
  ASSERT_TRUE(e2e::Send(GetDlgItem(page, kPauseBox), BM_CLICK, 0, 0, 5000));
  EXPECT_EQ(IsWindowEnabled(slider) != FALSE, !paused);
  EXPECT_NE(Text(GetDlgItem(page, kTime)).find(':'), std::string::npos);

  // Removing the first row selects the row that moved up; the list file follows after "Exit".
  ASSERT_EQ(SendOrMinus(list, LB_SETCURSEL, 0), 0);
  ASSERT_TRUE(e2e::Send(GetDlgItem(page, kDelFile), BM_CLICK, 0, 0, 5000));
  EXPECT_EQ(SendOrMinus(list, LB_GETCOUNT), 2);
  EXPECT_EQ(SendOrMinus(list, LB_GETCURSEL), 0);
  EXPECT_EQ(RowText(list, 0), "music-page-missing.wav");
  ExitDialog(dialog, id);
  std::string written;
  ASSERT_TRUE(ReadBytes(m_musics, &written));
  EXPECT_EQ(written, TrackListText({m_tracks[1], m_tracks[2]}));
}

TEST_F(MusicPageE2e, NewPlaylistEmptiesTheRowsAndTheFile)
{
  HWND dialog = nullptr, list = nullptr;
  DWORD id = 0;
  HWND page = OpenWithTheThreeRows(&dialog, &id, &list);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(e2e::Send(GetDlgItem(page, kDelAll), BM_CLICK, 0, 0, 5000));
  EXPECT_EQ(SendOrMinus(list, LB_GETCOUNT), 0);
  EXPECT_EQ(SendOrMinus(list, LB_GETCURSEL), LB_ERR);
  ExitDialog(dialog, id);
  std::string written = "<none>";
  ReadBytes(m_musics, &written);
  EXPECT_EQ(written, "");
}

// "Add files of directory" adds the folder's files pattern by pattern (".wav" before ".au" before
// ".mid", whatever their names); each row shows its length; a double click plays the tone and the
// elapsed time runs; the track change moves the selection; "Save" writes the list and the resume track
// into the settings file; a "Load" of it after a track was deleted shows that one as "not found".
TEST_F(MusicPageE2e, FolderOfTonesPlaysShowsItsTimesAndComesBackFromASettingsFile)
{
  // Under Wine the folder browser finds a short path on C: (its walk through the tree to a deep Z:
  // path stops short).
  const std::string folder = "C:\\lumareef-music-page\\";
  const std::vector<std::string> names = {"m-tone440.wav", "z-tone660.wav", "b-noise.au", "a-notes.mid"};
  CreateDirectoryA(folder.c_str(), nullptr);
  ASSERT_TRUE(WriteBytes(folder + "z-tone660.wav", ToneWave(660, 3)));
  ASSERT_TRUE(WriteBytes(folder + "m-tone440.wav", ToneWave(440, 4)));
  ASSERT_TRUE(WriteBytes(folder + "b-noise.au", std::string(4000, char(0x55))));
  ASSERT_TRUE(WriteBytes(folder + "a-notes.mid", "MThd not really"));
  const std::string settingsFile = e2e::ProgramFile("music-page.lr");
  DeleteFileA(settingsFile.c_str());
  struct SCleanUp {
    std::string folder, file;
    std::vector<std::string> names;
    ~SCleanUp()
    {
      for (const std::string& name : names)
        DeleteFileA((folder + name).c_str());
      RemoveDirectoryA(folder.c_str());
      DeleteFileA(file.c_str());
    }
  } cleanUp{folder, settingsFile, names};

  HWND dialog = nullptr, list = nullptr;
  DWORD id = 0;
  HWND page = OpenWithTheThreeRows(&dialog, &id, &list);
  ASSERT_NE(page, nullptr);

  ASSERT_TRUE(e2e::Post(GetDlgItem(page, kAddDirs), BM_CLICK));
  HWND browser = WaitForDialogWithText(id, "Add audio files of directory");
  ASSERT_NE(browser, nullptr) << "no folder browser";
  ASSERT_TRUE(BrowseTo(browser, folder.substr(0, folder.size() - 1)));
  ASSERT_TRUE(e2e::Post(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(browser, IDOK))));
  ASSERT_TRUE(e2e::WaitForWindowGone(browser, kReactTimeout));
  ASSERT_TRUE(WaitUntil([&] { return SendOrMinus(list, LB_GETCOUNT) == 7; }, kReactTimeout))
      << SendOrMinus(list, LB_GETCOUNT) << " rows";
  for (int row = 0; row < 4; ++row)
    EXPECT_EQ(RowText(list, 3 + row), names[size_t(row)]) << "row " << 3 + row;

  // Rows 2 (3 s) and 4 (3 s) show the same time, rows 0 (65 s) and 3 (4 s) others; the two
  // undecodable files a problem in red. Compared with no row drawn selected.
  ASSERT_EQ(SendOrMinus(list, LB_SETCURSEL, WPARAM(-1)), LB_ERR);
  ASSERT_TRUE(Settle(dialog));
  e2e::CImage picture;
  ASSERT_TRUE(CaptureWithin(dialog, list, &picture));
  e2e::SaveScreenshot(dialog, "music-page-folder-added");
  EXPECT_EQ(StatusPixels(picture, 2), StatusPixels(picture, 4)) << "00:03 twice";
  EXPECT_NE(StatusPixels(picture, 3), StatusPixels(picture, 4)) << "00:04 against 00:03";
  EXPECT_NE(StatusPixels(picture, 0), StatusPixels(picture, 4)) << "01:05 against 00:03";
  EXPECT_EQ(RedIn(StatusPixels(picture, 3)), 0);
  EXPECT_GT(RedIn(StatusPixels(picture, 5)), 10) << "the .au file";
  EXPECT_GT(RedIn(StatusPixels(picture, 6)), 10) << "the .mid file";

  // A double click on the 440 Hz row: heard, and the elapsed time runs.
  e2e::CAudioCapture capture;
  const uint64_t mark = capture.Mark();
  const std::vector<double> tones = {440, 660};
  auto heard = [&](int tone) {
    for (const e2e::SToneRun& run : e2e::ToneRuns(capture.Read(mark), tones))
      if (run.tone == tone)
        return true;
    return false;
  };
  ASSERT_EQ(SendOrMinus(list, LB_SETCURSEL, 3), 3);
  ASSERT_TRUE(e2e::Send(page, WM_COMMAND, MAKEWPARAM(kList, LBN_DBLCLK), LPARAM(list), 5000));
  EXPECT_TRUE(WaitUntil([&] { return Probe(dialog, PROBE_MUSIC_TRACK) == 3; }, kReactTimeout));
  HWND time = GetDlgItem(page, kTime);
  EXPECT_TRUE(WaitUntil([&] { return Text(time) == "00:01"; }, 5000)) << Text(time);
  EXPECT_TRUE(WaitUntil([&] { return Text(time) == "00:02"; }, 5000)) << Text(time);
  EXPECT_TRUE(WaitUntil([&] { return heard(0); }, kReactTimeout)) << "no 440 Hz in the sink";

  // Its end plays the next row; the page's selection follows, also on a repeated notice.
  EXPECT_TRUE(WaitUntil([&] { return Probe(dialog, PROBE_MUSIC_TRACK) == 4 && SendOrMinus(list, LB_GETCURSEL) == 4; },
                        kReactTimeout)) << "track " << Probe(dialog, PROBE_MUSIC_TRACK);
  EXPECT_TRUE(WaitUntil([&] { return heard(1); }, kReactTimeout)) << "no 660 Hz in the sink";
  // A repeated notice brings the selection back to the playing row: the 3 s tone's, or under load the
  // one that plays after it by now. The missing track's row never plays.
  const int missingRow = 1;
  ASSERT_EQ(SendOrMinus(list, LB_SETCURSEL, missingRow), missingRow);
  ASSERT_TRUE(e2e::Post(page, kTrackChanged));
  EXPECT_TRUE(WaitUntil([&] {
    const long long playing = Probe(dialog, PROBE_MUSIC_TRACK);
    return playing >= 0 && playing != missingRow && SendOrMinus(list, LB_GETCURSEL) == playing;
  }, kReactTimeout)) << "track " << Probe(dialog, PROBE_MUSIC_TRACK) << ", row " << SendOrMinus(list, LB_GETCURSEL);

  // "Repeat selected" on the playing row, saved; the 4 s track deleted; the file loaded back.
  ASSERT_TRUE(e2e::Send(GetDlgItem(page, kRepeatBox), BM_CLICK, 0, 0, 5000));
  ASSERT_TRUE(e2e::Post(GetDlgItem(dialog, kSave), BM_CLICK));
  ASSERT_TRUE(ChooseFile(id, "Save Lumareef Settings", settingsFile));
  ASSERT_TRUE(WaitUntil([&] { return GetFileAttributesA(settingsFile.c_str()) != INVALID_FILE_ATTRIBUTES; },
                        kReactTimeout));
  std::vector<std::string> all = m_tracks;
  for (const std::string& name : names)
    all.push_back(folder + name);
  std::string musics;
  ASSERT_TRUE(ReadBytes(m_musics, &musics));
  EXPECT_EQ(musics, TrackListText(all)) << "\"Save\" writes the changed list first";
  ASSERT_TRUE(DeleteFileA((folder + names[0]).c_str()));
  ASSERT_TRUE(e2e::Send(GetDlgItem(page, kDelAll), BM_CLICK, 0, 0, 5000));
  ASSERT_EQ(SendOrMinus(list, LB_GETCOUNT), 0);
  ASSERT_TRUE(e2e::Post(GetDlgItem(dialog, kLoad), BM_CLICK));
  ASSERT_TRUE(ChooseFile(id, "Load Lumareef Settings", settingsFile));
  ASSERT_TRUE(WaitUntil([&] { return SendOrMinus(list, LB_GETCOUNT) == 7; }, kReactTimeout)) << "not refilled";
  EXPECT_EQ(RowText(list, 3), names[0]);
  ASSERT_TRUE(Settle(dialog));
  ASSERT_TRUE(CaptureWithin(dialog, list, &picture));
  e2e::SaveScreenshot(dialog, "music-page-loaded");
  EXPECT_GT(RedIn(StatusPixels(picture, 3)), 10) << "the deleted track is \"not found\"";
  EXPECT_EQ(SendOrMinus(GetDlgItem(page, kRepeatBox), BM_GETCHECK), BST_CHECKED);

  // "Exit": byte 173 of "Music" is the current track's index plus 1.
  const long long track = Probe(dialog, PROBE_MUSIC_TRACK);
  ExitDialog(dialog, id);
  DWORD word = 0;
  ASSERT_TRUE(e2e::ReadDword(HKEY_CURRENT_USER, kSettingsKey, "Music", &word));
  EXPECT_EQ(static_cast<long long>((word >> 8) & 0xFF), track + 1) << std::hex << word;
}

}  // namespace
