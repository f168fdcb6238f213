#pragma once
// Drives the real common dialogs from a test: the dialog function runs on a thread of its own (with an
// owner window made on that thread, as the aquarium's window thread would have), and the test thread
// finds the dialog by its title, types a file name and presses a button. Every wait is bounded; a call
// whose dialog cannot be closed ends the test program with a message instead of hanging the run.
#include "settings/AppSettings.h"

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>

namespace dialog_test {

enum class Call { Save, Load };

// The dialog of `threadId` (class "#32770") with this title (nullptr: any): a message box when
// `messageBox`, else a file dialog. Polls until found or `milliseconds` passed; nullptr then.
HWND WaitForDialog(DWORD threadId, const char* title, bool messageBox, DWORD milliseconds = 10000);
// The file name box of a file dialog (the combo box 0x47C or the edit box edt1, whichever it has).
HWND FileNameBox(HWND dialog);
// Puts `name` into the file name box and presses OK; false when the box is missing or does not take
// the text.
bool ChooseFile(HWND dialog, const std::string& name);
// Presses a button of a dialog or message box (IDOK, IDCANCEL, IDYES, IDNO).
bool Press(HWND dialog, int buttonId);
// The text of a message box (its static with the most text).
std::string MessageText(HWND messageBox);
// The children of a window as "id class 'text' visible" lines, for failure messages.
std::string DescribeChildren(HWND window);

// One call of SaveSettingsFileWithDialog or LoadSettingsFileWithDialog on its own thread.
class CDialogCall {
public:
  struct Options {
    Call call = Call::Save;
    std::string programFolder;
    std::string settingsFolder;
    AppSettings settings{};
    // When the dialog has closed and the owner is activated again, another window of the thread takes
    // the activation at once (as a second window of the program might): only the call's own hand-back
    // can then leave the owner active and focused.
    bool anotherWindowTakesActivation = false;
  };

  explicit CDialogCall(const Options& options);
  ~CDialogCall();
  CDialogCall(const CDialogCall&) = delete;
  CDialogCall& operator=(const CDialogCall&) = delete;

  // The id of the dialog thread once its owner window exists (0 when that failed).
  DWORD ThreadId() const { return m_threadId; }
  // Waits until the call returned; false when it did not within `milliseconds`.
  bool Finish(DWORD milliseconds = 10000);

  // Valid after Finish returned true.
  bool result = false;
  std::string settingsFolder;
  AppSettings settings{};
  bool ownerHadFocus = false;  // GetFocus() on the dialog thread right after the call
  bool ownerWasActive = false;  // GetActiveWindow() likewise
  bool activationWasTaken = false;  // the other window did take the activation during the call

private:
  void Run();
  void CloseEverything();

  Options m_options;
  std::thread m_thread;
  std::atomic<DWORD> m_threadIdReady{0};
  std::atomic<bool> m_ownerMade{false};
  std::atomic<bool> m_done{false};
  DWORD m_threadId = 0;
};

} // namespace dialog_test
