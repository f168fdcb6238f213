// The save and load dialogs of settings files, driven through the real common dialogs: what is written
// and read, the overwrite question, cancelling, the settings folder, the current directory and the
// focus afterwards.
#include "DialogDriver_win.h"

#include "app/settings_files/SettingsFileDialog_win.h"
#include "platform/FileSystem.h"
#include "settings/SettingsFile.h"

#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

using dialog_test::Call;
using dialog_test::CDialogCall;

namespace {

// Opened in binary mode so that CR LF pairs come back unchanged. A file that cannot be opened
// reads as an empty string.
std::string ReadBytes(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The size comes from the string, so NUL bytes inside `bytes` are written
// too, which the broken records of UnreadableFileKeepsTheRecord rely on.
void WriteBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compares every byte, so a field no test names, such as `unused`, must survive a save and load as
// well.
bool SameRecord(const AppSettings& a, const AppSettings& b)
{
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Ignores case, as Windows paths do, but a missing final backslash still counts as a difference.
bool SameFolder(const std::string& a, const std::string& b)
{
  return _stricmp(a.c_str(), b.c_str()) == 0;
}

// A record unlike the defaults in every group, so that a file of it cannot be mistaken for another.
AppSettings DistinctRecord()
{
  AppSettings settings;
  ResetSettings(settings);
  settings.bubbleCurtain = 1;
  settings.bubbleAmount = 37;
  settings.lightHoldSeconds = 95;
  settings.foregroundColors[2] = 0x123456;
  settings.fishSlots[9] = 1151;
  std::strcpy(settings.tankName, "Tank0003");
  settings.musicVolume = 12;
  settings.randomFishInterval = 42;
  settings.unused[1] = 7;
  return settings;
}

// `folder` must end in a backslash, because the search pattern and the entry names are appended to
// it directly. Contents go first, since RemoveDirectoryA removes only an empty folder.
void DeleteTree(const std::string& folder)
{
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &entry);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = entry.cFileName;
      // Without this skip the recursion would enter the same folder again through "." and climb
      // into the parent through "..".
      if (name == "." || name == "..")
        continue;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        DeleteTree(folder + name + "\\");
      else
        DeleteFileA((folder + name).c_str());
    } while (FindNextFileA(search, &entry));
    // An open search holds a handle on the folder, so it is closed before the folder is removed.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

// A program folder, a settings folder and a third folder as the current directory before each call,
// all fresh under the temporary folder.
class SettingsFileDialogs : public ::testing::Test {
protected:
  void SetUp() override
  {
    char temp[MAX_PATH];
    ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
    char name[64];
    // The process id keeps runs side by side apart; the tick count separates tests of one process
    // that start at different ticks.
    std::snprintf(name, sizeof name, "lrfiles-%lu-%lu\\", GetCurrentProcessId(), GetTickCount());
    root = std::string(temp) + name;
    program = root + "program\\";
    settingsFolder = root + "settings\\";
    elsewhere = root + "elsewhere\\";
    // `root` comes first because the other three are made inside it.
    for (const std::string& folder : {root, program, settingsFolder, elsewhere})
      ASSERT_TRUE(MakeFolder(folder)) << folder;
    // Starting outside the program folder gives the later checks meaning: CurrentFolder() equals
    // `program` only if the call moved there.
    ASSERT_TRUE(SetCurrentFolder(elsewhere));
  }
  void TearDown() override
  {
    // Windows does not remove a folder that is a process's current directory, so the test leaves
    // the tree before deleting it.
    SetCurrentFolder(std::string(getenv("TEMP") ? getenv("TEMP") : "C:\\"));
    DeleteTree(root);
  }

  CDialogCall::Options Options(Call call, const AppSettings& settings)
  {
    CDialogCall::Options options;
    options.call = call;
    options.programFolder = program;
    options.settingsFolder = settingsFolder;
    options.settings = settings;
    return options;
  }

  std::string root, program, settingsFolder, elsewhere;
};

// Runs a call, chooses `name` in its dialog and, when `answer` is not 0, answers the overwrite question.
// `question` receives the question's text.
void ChooseAndAnswer(CDialogCall& call, const char* title, const std::string& name, int answer = 0,
                     std::string* question = nullptr)
{
  // Thread id 0 means the owner window was not made, so there is no dialog to look for. The ASSERT
  // macros return from the function they stand in, which is why this helper returns void.
  ASSERT_NE(call.ThreadId(), 0u);
  HWND dialog = dialog_test::WaitForDialog(call.ThreadId(), title, false);
  ASSERT_NE(dialog, nullptr) << "no file dialog \"" << title << "\"";
  ASSERT_TRUE(dialog_test::ChooseFile(dialog, name)) << dialog_test::DescribeChildren(dialog);
  // 0 is no button id and stands for "no question expected". Should one appear all the same,
  // nobody answers it, the call stays blocked and Finish below reports the failure.
  if (answer) {
    // The question has the same thread and title as the save dialog; only the `true` for a message
    // box tells the two apart.
    HWND box = dialog_test::WaitForDialog(call.ThreadId(), kSaveSettingsTitle, true);
    ASSERT_NE(box, nullptr) << "no overwrite question";
    if (question)
      *question = dialog_test::MessageText(box);
    ASSERT_TRUE(dialog_test::Press(box, answer));
  }
  // The public results of `call` may be read only after Finish returned true.
  ASSERT_TRUE(call.Finish()) << "the call did not return";
}

TEST(SettingsFileDialog, OptionsOfBothKinds)
{
  // Not a real window. No dialog is opened here, so the handle is only stored and compared.
  HWND owner = reinterpret_cast<HWND>(0x1234);
  const struct {
    SettingsFileDialogKind kind;
    const char* title;
    DWORD flags;
  } cases[] = {
    {SettingsFileDialogKind::Save, "Save Lumareef Settings",
     OFN_LONGNAMES | OFN_NONETWORKBUTTON | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST},
    {SettingsFileDialogKind::Load, "Load Lumareef Settings",
     OFN_LONGNAMES | OFN_NONETWORKBUTTON | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST},
  };
  for (const auto& c : cases) {
    CSettingsFileDialog dialog(c.kind, owner, "C:\\Settings\\");
    const OPENFILENAMEA& options = dialog.Options();
    SCOPED_TRACE(c.title);
    EXPECT_STREQ(options.lpstrTitle, c.title);
    // No overwrite prompt of the dialog's own (the program asks), no directory kept: exactly these.
    EXPECT_EQ(options.Flags, c.flags);
    EXPECT_EQ(options.hwndOwner, owner);
    EXPECT_EQ(options.nMaxFile, 260u);
    EXPECT_STREQ(options.lpstrDefExt, "lr");
    EXPECT_STREQ(options.lpstrInitialDir, "C:\\Settings\\");
    // The filter is a list of NUL-terminated strings ended by an empty one.
    std::vector<std::string> filter;
    // Each step passes one string and its NUL: "Setting Files(*.lr)" has 19 characters, so "*.lr"
    // starts at offset 20 and the empty string that ends the list at 25. The limit of 8 entries
    // bounds the walk if that end were missing.
    for (const char* entry = options.lpstrFilter; entry && *entry && filter.size() < 8;
         entry += std::strlen(entry) + 1)
      filter.push_back(entry);
    EXPECT_EQ(filter, (std::vector<std::string>{"Setting Files(*.lr)", "*.lr"}));
  }
  // An empty folder must become a null pointer, which leaves the choice of the starting folder to
  // Windows.
  CSettingsFileDialog noFolder(SettingsFileDialogKind::Load, nullptr, "");
  EXPECT_EQ(noFolder.Options().lpstrInitialDir, nullptr);
}

TEST(SettingsFileDialog, FolderOfChosenFileAndQuestion)
{
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
    {"C:\\Users\\Me\\Reef.lr", "C:\\Users\\Me\\"},
    {"C:\\Reef.lr", "C:\\"},
    {"\\\\server\\share\\a b\\Reef.lr", "\\\\server\\share\\a b\\"},
  };
  // The folder keeps its final backslash, even for a file in a drive's root, so a file name can be
  // appended to it as it is.
  for (const auto& c : cases)
    EXPECT_EQ(SettingsFolderOf(c.path), c.folder) << c.path;
  // The wording is compared letter by letter here and again in OverwriteQuestionDecides, so a
  // change of text has to be made in both.
  EXPECT_EQ(OverwriteQuestion("C:\\A\\b.lr"), "Overwrite the exist file\nC:\\A\\b.lr ?");
}

TEST_F(SettingsFileDialogs, SaveWritesTheRecordAndMovesTheSettingsFolder)
{
  WriteBytes(program + RANDOM_FISH_FILE, "1043 1052\r\n");
  const AppSettings saved = DistinctRecord();
  // A full path outside the settings folder, so that the settings folder has to change for the
  // check further down to pass.
  const std::string path = elsewhere + "Reef.lr";
  CDialogCall call(Options(Call::Save, saved));
  // Driven step by step instead of through ChooseAndAnswer, because the controls must be examined
  // while the dialog is still open.
  HWND dialog = dialog_test::WaitForDialog(call.ThreadId(), kSaveSettingsTitle, false);
  ASSERT_NE(dialog, nullptr);
  // What the user sees: the filter and no read-only box.
  HWND filter = GetDlgItem(dialog, cmb1);
  ASSERT_NE(filter, nullptr) << dialog_test::DescribeChildren(dialog);
  char filterText[64] = {};
  GetWindowTextA(filter, filterText, sizeof filterText);
  EXPECT_STREQ(filterText, "Setting Files(*.lr)");
  HWND readOnly = GetDlgItem(dialog, chx1);
  EXPECT_TRUE(readOnly == nullptr || !IsWindowVisible(readOnly));
  ASSERT_TRUE(dialog_test::ChooseFile(dialog, path));
  ASSERT_TRUE(call.Finish());

  EXPECT_TRUE(call.result);
  ASSERT_TRUE(FileExists(path));
  AppSettings read;
  // Starts from other values than the saved ones, so a match below can only come from the file.
  ResetSettings(read);
  ASSERT_EQ(ReadSettingsFile(path, read, program), 1);
  AppSettings expected = saved;
  expected.hasRandomFishList = 1;  // the program folder has a random-fish list
  EXPECT_TRUE(SameRecord(read, expected));
  EXPECT_EQ(call.settings.hasRandomFishList, 1);
  EXPECT_TRUE(SameFolder(call.settingsFolder, elsewhere)) << call.settingsFolder;
  // The call began in `elsewhere` and the file was chosen there too, so ending in `program` takes
  // a deliberate change of directory.
  EXPECT_TRUE(SameFolder(CurrentFolder(), program)) << CurrentFolder();
}

TEST_F(SettingsFileDialogs, BareNameGoesIntoTheSettingsFolderWithTheExtension)
{
  CDialogCall call(Options(Call::Save, DistinctRecord()));
  // The name has neither folder nor extension: the dialog supplies the first from its initial
  // folder and the second from its default extension. The program folder and the current directory
  // are the other places the file could have landed.
  ChooseAndAnswer(call, kSaveSettingsTitle, "Evening");
  EXPECT_TRUE(call.result);
  EXPECT_TRUE(FileExists(settingsFolder + "Evening.lr"));
  EXPECT_FALSE(FileExists(program + "Evening.lr"));
  EXPECT_FALSE(FileExists(elsewhere + "Evening.lr"));
  EXPECT_TRUE(SameFolder(call.settingsFolder, settingsFolder)) << call.settingsFolder;
}

TEST_F(SettingsFileDialogs, OverwriteQuestionDecides)
{
  const struct {
    int answer;
    bool replaced;
  } cases[] = {{IDYES, true}, {IDNO, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
    const std::string path = settingsFolder + "Old.lr";
    const std::string old = "not a settings file";
    // Written anew in each round, because the Yes round has replaced it.
    WriteBytes(path, old);
    CDialogCall call(Options(Call::Save, DistinctRecord()));
    std::string question;
    ChooseAndAnswer(call, kSaveSettingsTitle, path, c.answer, &question);
    EXPECT_EQ(question, "Overwrite the exist file\n" + path + " ?");
    EXPECT_EQ(call.result, c.replaced);
    // Only tells whether the old bytes are gone; SaveWritesTheRecordAndMovesTheSettingsFolder
    // checks what a save writes.
    EXPECT_EQ(ReadBytes(path) != old, c.replaced);
    // The choice itself succeeded either way.
    EXPECT_TRUE(SameFolder(call.settingsFolder, settingsFolder));
    EXPECT_TRUE(SameFolder(CurrentFolder(), program)) << CurrentFolder();
  }
}

TEST_F(SettingsFileDialogs, CancelledDialogsChangeNothing)
{
  for (Call kind : {Call::Save, Call::Load}) {
    const char* title = kind == Call::Save ? kSaveSettingsTitle : kLoadSettingsTitle;
    SCOPED_TRACE(title);
    // The first round ends in the program folder. Without this reset the second round's check of
    // the current directory would hold before the call did anything.
    ASSERT_TRUE(SetCurrentFolder(elsewhere));
    const AppSettings before = DistinctRecord();
    CDialogCall call(Options(kind, before));
    HWND dialog = dialog_test::WaitForDialog(call.ThreadId(), title, false);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog_test::Press(dialog, IDCANCEL));
    ASSERT_TRUE(call.Finish());
    EXPECT_FALSE(call.result);
    EXPECT_TRUE(SameRecord(call.settings, before));
    EXPECT_EQ(call.settingsFolder, settingsFolder);
    EXPECT_TRUE(SameFolder(CurrentFolder(), program)) << CurrentFolder();
    for (const std::string& folder : {program, settingsFolder, elsewhere}) {
      WIN32_FIND_DATAA entry;
      HANDLE search = FindFirstFileA((folder + "*.lr").c_str(), &entry);
      // An invalid handle is the good result: no settings file was left in the folder.
      EXPECT_EQ(search, INVALID_HANDLE_VALUE) << folder << entry.cFileName;
      if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    }
  }
}

TEST_F(SettingsFileDialogs, DialogsRefuseNamesThatDoNotExist)
{
  // The dialog itself says why and stays open; the test then cancels it.
  const struct {
    // Loading needs an existing file, saving only an existing folder. The save case therefore
    // names a missing folder, as a new file name alone would be accepted.
    Call kind;
    const char* name;
  } cases[] = {
    {Call::Load, "Missing.lr"},
    {Call::Save, "NoSuchFolder\\Reef.lr"},
  };
  for (const auto& c : cases) {
    const char* title = c.kind == Call::Save ? kSaveSettingsTitle : kLoadSettingsTitle;
    SCOPED_TRACE(c.name);
    CDialogCall call(Options(c.kind, DistinctRecord()));
    HWND dialog = dialog_test::WaitForDialog(call.ThreadId(), title, false);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog_test::ChooseFile(dialog, c.name));
    // Found by thread and kind alone, because the title of this message is the dialog's own
    // choice.
    HWND refusal = dialog_test::WaitForDialog(call.ThreadId(), nullptr, true);
    // A wait of 0 only asks whether the call has returned. Asked before the null check, so that an
    // accepted name is reported as such and not as a missing message.
    ASSERT_FALSE(call.Finish(0)) << "the dialog took a name that does not exist";
    ASSERT_NE(refusal, nullptr) << "no message from the dialog";
    EXPECT_NE(dialog_test::MessageText(refusal), "") << dialog_test::DescribeChildren(refusal);
    ASSERT_TRUE(dialog_test::Press(refusal, IDOK));
    // The file dialog can be cancelled only once its message has gone. The unsigned difference
    // stays right when the tick count wraps round to 0.
    for (const DWORD start = GetTickCount(); IsWindow(refusal) && GetTickCount() - start < 5000;)
      Sleep(20);
    ASSERT_FALSE(IsWindow(refusal));
    ASSERT_TRUE(dialog_test::Press(dialog, IDCANCEL));
    ASSERT_TRUE(call.Finish());
    EXPECT_FALSE(call.result);
    EXPECT_EQ(call.settingsFolder, settingsFolder);
    EXPECT_FALSE(FolderExists(settingsFolder + "NoSuchFolder"));
  }
}

TEST_F(SettingsFileDialogs, LoadGivesBackTheSavedRecordAndLists)
{
  WriteBytes(program + RANDOM_FISH_FILE, "1043\r\n");
  WriteBytes(program + MUSIC_LIST_FILE, "C:\\Music\\a.mp3\r\n");
  AppSettings saved = DistinctRecord();
  const std::string path = elsewhere + "Saved.lr";
  // The file takes in both lists as they are now. Afterwards one is overwritten and the other
  // removed, so the load has to restore each of them. `saved` is compared later as it stands after
  // this call.
  ASSERT_EQ(WriteSettingsFile(path, saved, program), 1);
  WriteBytes(program + RANDOM_FISH_FILE, "7001\r\n");
  ASSERT_TRUE(RemoveFile(program + MUSIC_LIST_FILE));

  AppSettings live;
  ResetSettings(live);
  CDialogCall call(Options(Call::Load, live));
  ChooseAndAnswer(call, kLoadSettingsTitle, path);
  EXPECT_TRUE(call.result);
  EXPECT_TRUE(SameRecord(call.settings, saved));
  EXPECT_EQ(ReadBytes(program + RANDOM_FISH_FILE), "1043\r\n");
  EXPECT_EQ(ReadBytes(program + MUSIC_LIST_FILE), "C:\\Music\\a.mp3\r\n");
  EXPECT_TRUE(SameFolder(call.settingsFolder, elsewhere)) << call.settingsFolder;
  EXPECT_TRUE(SameFolder(CurrentFolder(), program)) << CurrentFolder();
}

TEST_F(SettingsFileDialogs, UnreadableFileKeepsTheRecord)
{
  // Each is a chosen file that exists but holds no usable record.
  const struct {
    const char* what;
    // Built with explicit sizes because the literals contain NUL bytes. The first four bytes are
    // the block's length, lowest byte first: BC 00 00 00 announces 188 bytes but 20 follow, while
    // 1F 00 00 00 announces 31 and all 31 follow, so there the length itself is refused.
    std::string bytes;
  } cases[] = {
    {"empty", std::string()},
    {"cut length", std::string("\xBC\x00", 2)},
    {"block shorter than its length", std::string("\xBC\x00\x00\x00", 4) + std::string(20, 'x')},
    {"block of 31 bytes", std::string("\x1F\x00\x00\x00", 4) + std::string(31, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = settingsFolder + "Broken.lr";
    WriteBytes(path, c.bytes);
    WriteBytes(program + RANDOM_FISH_FILE, "1043\r\n");
    const AppSettings live = DistinctRecord();
    CDialogCall call(Options(Call::Load, live));
    // The file exists, so the dialog accepts the name and the failure comes from reading it.
    ChooseAndAnswer(call, kLoadSettingsTitle, "Broken.lr");
    EXPECT_FALSE(call.result);
    EXPECT_TRUE(SameRecord(call.settings, live));
    // A refused file must leave the program folder's list alone as well as the record.
    EXPECT_EQ(ReadBytes(program + RANDOM_FISH_FILE), "1043\r\n");
    EXPECT_TRUE(SameFolder(CurrentFolder(), program)) << CurrentFolder();
  }
}

TEST_F(SettingsFileDialogs, OwnerHasTheFocusAgain)
{
  for (Call kind : {Call::Save, Call::Load}) {
    const char* title = kind == Call::Save ? kSaveSettingsTitle : kLoadSettingsTitle;
    SCOPED_TRACE(title);
    const std::string path = settingsFolder + "Focus.lr";
    CDialogCall::Options options = Options(kind, DistinctRecord());
    options.anotherWindowTakesActivation = true;
    CDialogCall call(options);
    // Saving writes the file the load then reads.
    ChooseAndAnswer(call, title, path, kind == Call::Save && FileExists(path) ? IDYES : 0);
    ASSERT_TRUE(call.result);
    // Must hold first: had no other window taken the activation, an active owner would prove
    // nothing about the hand-back.
    ASSERT_TRUE(call.activationWasTaken);
    EXPECT_TRUE(call.ownerWasActive);
    EXPECT_TRUE(call.ownerHadFocus);
  }
}

} // namespace
