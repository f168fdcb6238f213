/*
 * Checks the start-up sequence by running RunStartup and RunModeStep against fakes that write what
 * they are asked to do into one shared list of strings. CRecordingSteps stands in for the
 * program's own steps and CLoggingWindows for the desktop, so an expected list fixes the order
 * between closing a running copy and loading as well as the steps themselves. RunStartup fills a
 * StartupState from the command line, and RunModeStep later acts on its run member. Here the
 * second half is tested with a hand-made state, so neither test depends on the other function.
 */
#include "FakeWindows.h"
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every step in order, so the tests can compare the whole sequence at once.
class CRecordingSteps final : public CStartupSteps {
public:
  // A reference to the test's own list, so the list must be declared before this object and
  // outlive it.
  std::vector<std::string>& log;
  // What ReadSettingsFile and CreateModeWindow report. Both log before returning, so a failing
  // step still appears in the list.
  bool settingsFileReadable = true;
  bool windowCreated = true;

  explicit CRecordingSteps(std::vector<std::string>& sharedLog) : log(sharedLog) {}

  // Fills in fixed paths, which lets a later test check that what this step writes is still in the
  // state after RunStartup returns.
  void LocateProgram(StartupState& state) override
  {
    log.push_back("locate");
    state.programFolder = "C:\\Lumareef\\";
    state.programFile = "C:\\Lumareef\\Lumareef.scr";
  }
  bool ReadSettingsFile(const std::string& path) override
  {
    log.push_back("read file " + path);
    return settingsFileReadable;
  }
  void SaveSettings() override { log.push_back("save"); }
  void EnumerateFishPackages() override { log.push_back("fish packages"); }
  void LoadSettings() override { log.push_back("load"); }
  void LoadRandomFish() override { log.push_back("random fish"); }
  void ReadMusicList() override { log.push_back("music"); }
  void SetIdlePriority() override { log.push_back("idle"); }
  // Writes the mode as its number, then the switch number: "/p 77" gives "window 1 77" and "-r
  // Launch" gives "window 3 0". Renumbering RunMode therefore breaks the expected lists.
  bool CreateModeWindow(const ParsedCommandLine& run) override
  {
    log.push_back("window " + std::to_string(run.mode) + " " + std::to_string(run.switchNumber));
    return windowCreated;
  }
  void SetScreenSaverRunning(bool running) override
  {
    log.push_back(running ? "saver on" : "saver off");
  }
  void RunSettingsDialog() override { log.push_back("dialog"); }
  void RunPasswordChange(uint64_t owner) override { log.push_back("password " + std::to_string(owner)); }
  void PreparePasswordCheck() override { log.push_back("prepare password"); }
  void RunMessageLoop() override { log.push_back("loop"); }
  void FreeFishCatalogue() override { log.push_back("free"); }
};

// The windows log their actions into the same list as the steps.
class CLoggingWindows final : public CWindowQuery {
public:
  // Answers the lookups. Activate and SendAndWait are only logged and never change it, so window 5
  // stays listed even after it was asked to close.
  CFakeWindows desktop;
  std::vector<std::string>& log;
  bool runningCopyAnswers = true; // false: the running copy is hung and the wait is given up
  // Stays 0 until a message is sent, so a lower bound on it also fails when nothing was sent.
  uint32_t lastTimeoutMs = 0;
  explicit CLoggingWindows(std::vector<std::string>& sharedLog) : log(sharedLog) {}

  WindowId FindTopLevel(const char* c, const char* t) override { return desktop.FindTopLevel(c, t); }
  std::vector<WindowId> Children(WindowId p) override { return desktop.Children(p); }
  std::string ClassName(WindowId w, size_t n) override { return desktop.ClassName(w, n); }
  std::string Title(WindowId w, size_t n) override { return desktop.Title(w, n); }
  bool IsMinimised(WindowId w) override { return desktop.IsMinimised(w); }
  bool OnForegroundThread(WindowId w) override { return desktop.OnForegroundThread(w); }
  WindowId LastActivePopup(WindowId w) override { return desktop.LastActivePopup(w); }
  void Activate(WindowId w) override { log.push_back("activate " + std::to_string(w)); }
  bool SendAndWait(WindowId w, uint32_t m, uint32_t timeoutMs) override
  {
    log.push_back("send " + std::to_string(m) + " to " + std::to_string(w));
    lastTimeoutMs = timeoutMs;
    return runningCopyAnswers;
  }
};

using Log = std::vector<std::string>;

// Must stay above kStartupCases, which copies it during static initialisation; within one source
// file, globals are initialised in order of definition.
const Log kLoadSteps = {"locate", "fish packages", "load", "random fish", "music", "idle"};

Log Concat(const Log& a, const Log& b)
{
  Log all = a;
  all.insert(all.end(), b.begin(), b.end());
  return all;
}

// One command line with its outcome. The whole log is compared, so a step that is missing, extra
// or out of place fails the row.
struct StartupCase {
  const char* name;
  const char* line;
  bool aquariumRunning;
  bool expectedResult;
  Log expectedLog;
};

// The dialog and password rows end after loading, because RunStartup creates no window for them;
// their work belongs to RunModeStep. In the "-d 0" row the zero parent turns desktop mode 4 into
// windowed mode 3.
const StartupCase kStartupCases[] = {
    {"settings dialog", "Lumareef.scr -c Launch", false, true, kLoadSteps},
    {"password change", "Lumareef.scr /a 42", false, true, kLoadSteps},
    {"window", "Lumareef.scr -r Launch", false, true, Concat(kLoadSteps, {"window 3 0"})},
    {"screen saver", "Lumareef.scr /s", false, true, Concat(kLoadSteps, {"window 2 0"})},
    {"preview", "Lumareef.scr /p 77", false, true, Concat(kLoadSteps, {"window 1 77"})},
    {"desktop", "Lumareef.scr -d 1234", false, true, Concat(kLoadSteps, {"window 4 1234"})},
    {"desktop without parent", "Lumareef.scr -d 0", false, true, Concat(kLoadSteps, {"window 3 0"})},
    // A running aquarium is never replaced by the screen saver, and a preview only raises it.
    {"screen saver while running", "Lumareef.scr /s", true, false, {}},
    {"preview while running", "Lumareef.scr /p 77", true, false, {"activate 5"}},
    // Everything else asks the running copy to close, waits, then starts normally.
    {"settings while running", "Lumareef.scr -c Launch", true, true,
     Concat({"send 32773 to 5"}, kLoadSteps)},
    {"window while running", "Lumareef.scr -r Launch", true, true,
     Concat(Concat({"send 32773 to 5"}, kLoadSteps), {"window 3 0"})},
    {"desktop while running", "Lumareef.scr -d 9", true, true,
     Concat(Concat({"send 32773 to 5"}, kLoadSteps), {"window 4 9"})},
    // A settings file is read and stored before the registry is loaded, and the process then runs
    // as a window even though the line has no switch.
    {"settings file", "C:\\Lumareef\\Lumareef.scr C:\\reef.lr", false, true,
     {"locate", "read file C:\\reef.lr", "save", "fish packages", "load", "random fish", "music",
      "idle", "window 3 0"}},
};

TEST(Startup, RunsTheStepsInOrder)
{
  for (const StartupCase& c : kStartupCases) {
    Log log;
    CRecordingSteps steps(log);
    CLoggingWindows windows(log);
    // The id 5 is the one that appears in "activate 5" and "send 32773 to 5".
    windows.desktop.windows = {{5, 0, "Lumareef Class", "Lumareef"}};
    if (!c.aquariumRunning)
      windows.desktop.windows.clear();
    StartupState state;
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the name tells
    // which row failed.
    EXPECT_EQ(RunStartup(steps, windows, c.line, state), c.expectedResult) << c.name;
    EXPECT_EQ(log, c.expectedLog) << c.name;
  }
}

// A running copy that is hung must not hang the new one: the close request is sent with a bounded
// wait, and when it is given up the start goes on exactly as if no copy ran.
TEST(Startup, AHungRunningCopyIsWaitedForOnlyBriefly)
{
  // Only the part after the load steps differs per line; the settings dialog adds nothing there.
  const struct {
    const char* line;
    Log afterLoad;
  } cases[] = {
      {"Lumareef.scr -c Launch", {}},
      {"Lumareef.scr -r Launch", {"window 3 0"}},
      {"Lumareef.scr -d 9", {"window 4 9"}},
  };
  for (const auto& c : cases) {
    Log log;
    CRecordingSteps steps(log);
    CLoggingWindows windows(log);
    windows.desktop.windows = {{5, 0, "Lumareef Class", "Lumareef"}};
    // The expected log is the same as for a copy that answers, so the result of the wait must not
    // change the later steps.
    windows.runningCopyAnswers = false;
    StartupState state;
    EXPECT_TRUE(RunStartup(steps, windows, c.line, state)) << c.line;
    EXPECT_EQ(log, Concat(Concat({"send 32773 to 5"}, kLoadSteps), c.afterLoad)) << c.line;
    // Long enough for a copy that is merely closing, short enough that a user waits it out.
    EXPECT_GE(windows.lastTimeoutMs, 1000u) << c.line;
    EXPECT_LE(windows.lastTimeoutMs, 10000u) << c.line;
  }
}

TEST(Startup, UnreadableSettingsFileIsNotStoredButStillForcesAWindow)
{
  Log log;
  CRecordingSteps steps(log);
  steps.settingsFileReadable = false;
  CLoggingWindows windows(log);
  StartupState state;
  ASSERT_TRUE(RunStartup(steps, windows, "Lumareef.scr C:\\missing.lr", state));
  // "save" is absent between reading and the fish packages: settings that could not be read must
  // not be stored.
  EXPECT_EQ(log, Concat({"locate", "read file C:\\missing.lr"},
                        {"fish packages", "load", "random fish", "music", "idle", "window 3 0"}));
  EXPECT_TRUE(state.startedWithSettingsFile);
  // The first parse keeps what the line alone gave, Config for a line without a switch, while run
  // holds the mode actually used.
  EXPECT_EQ(state.firstParse.mode, Config);
  EXPECT_EQ(state.run.mode, Windowed);
}

TEST(Startup, FailsWhenTheWindowCannotBeCreated)
{
  Log log;
  CRecordingSteps steps(log);
  // Loading succeeds here, so the false result can come only from the window step.
  steps.windowCreated = false;
  CLoggingWindows windows(log);
  StartupState state;
  EXPECT_FALSE(RunStartup(steps, windows, "Lumareef.scr -r Launch", state));
}

TEST(Startup, RemembersTheScreenSaverRequestAndTheProgramFolder)
{
  Log log;
  CRecordingSteps steps(log);
  CLoggingWindows windows(log);
  StartupState state;
  ASSERT_TRUE(RunStartup(steps, windows, "Lumareef.scr /s", state));
  EXPECT_TRUE(state.screenSaver);
  EXPECT_EQ(state.programFile, "C:\\Lumareef\\Lumareef.scr");
}

TEST(Startup, RunStepByMode)
{
  struct Case {
    RunMode mode;
    uint64_t number;
    Log expected;
  };
  // "free" comes last in every mode. Only the password change logs "saver off", and only the
  // screen saver prepares the password check before its loop.
  const Case cases[] = {
      {Config, 0, {"saver on", "dialog", "free"}},
      {ChangePassword, 42, {"saver on", "password 42", "saver off", "free"}},
      {ScreenSaver, 0, {"saver on", "prepare password", "loop", "free"}},
      {Preview, 7, {"saver on", "loop", "free"}},
      {Windowed, 0, {"saver on", "loop", "free"}},
      {Desktop, 9, {"saver on", "loop", "free"}},
  };
  for (const Case& c : cases) {
    Log log;
    CRecordingSteps steps(log);
    StartupState state;
    // RunModeStep takes the mode and number from state.run; the 42 set here comes back as
    // "password 42".
    state.run.mode = c.mode;
    state.run.switchNumber = c.number;
    EXPECT_EQ(RunModeStep(steps, state), 0);
    EXPECT_EQ(log, c.expected) << "mode " << c.mode;
  }
}

} // namespace
