// The settings dialog's Music page in the running program: its rows mirror "Musics.txt" with each
// file's play time or problem, a double click plays a row, pause disables the volume slider, and
// remove and clear change the rows and, after "Exit", the list file.
#include "DialogDriver.h"
#include "Harness.h"

#include "scene/SceneProbe.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace dialog_e2e;

enum : int {
  kExit = 1015,
  kList = 1130, kDelFile = 1132, kDelAll = 1135, kVolumeSlider = 1136, kPauseBox = 1137, kTime = 1141,
};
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

class MusicPageE2e : public ::testing::Test {
protected:
  void SetUp() override
  {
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
  HWND dialog = nullptr;
  DWORD id = 0;
  HWND page = OpenMusicPage(&dialog, &id);
  ASSERT_NE(page, nullptr);
  HWND list = GetDlgItem(page, kList);
  ASSERT_TRUE(WaitUntil([&] { return SendOrMinus(list, LB_GETCOUNT) == 3; }, kReactTimeout));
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
  HWND dialog = nullptr;
  DWORD id = 0;
  HWND page = OpenMusicPage(&dialog, &id);
  ASSERT_NE(page, nullptr);
  HWND list = GetDlgItem(page, kList);
  ASSERT_TRUE(WaitUntil([&] { return SendOrMinus(list, LB_GETCOUNT) == 3; }, kReactTimeout));
  ASSERT_TRUE(e2e::Send(GetDlgItem(page, kDelAll), BM_CLICK, 0, 0, 5000));
  EXPECT_EQ(SendOrMinus(list, LB_GETCOUNT), 0);
  EXPECT_EQ(SendOrMinus(list, LB_GETCURSEL), LB_ERR);
  ExitDialog(dialog, id);
  std::string written = "<none>";
  ReadBytes(m_musics, &written);
  EXPECT_EQ(written, "");
}

}  // namespace
