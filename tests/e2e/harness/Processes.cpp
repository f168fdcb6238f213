/*
 * Starts programs for a test and ends them with it. Start puts a process into the job and its
 * handle into m_started, where waiting, polling and stopping find it by process id. An id that is
 * not in that list counts as not running.
 */
#include "Harness.h"

namespace e2e {

CProcesses::CProcesses()
{
  NoteProcessSetCreated();
  // Every started process (and whatever it starts in turn) dies with the job handle, even when the
  // test executable itself crashes.
  m_job = CreateJobObjectA(nullptr, nullptr);
  if (m_job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(m_job, JobObjectExtendedLimitInformation, &limits, sizeof(limits));
  }
}

CProcesses::~CProcesses()
{
  StopAll();
  if (m_job != nullptr)
    CloseHandle(m_job);
  NoteProcessSetDestroyed();
}

DWORD CProcesses::Start(const std::string& program, const std::string& arguments,
                        const std::string& folder)
{
  std::string workingFolder = folder;
  if (workingFolder.empty()) {
    size_t slash = program.find_last_of("\\/");
    if (slash != std::string::npos)
      workingFolder = program.substr(0, slash + 1);
  }
  std::string line = "\"" + program + "\"";
  if (!arguments.empty())
    line += " " + arguments;
  // CreateProcess takes a writable command line, hence a copy with its own terminator.
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');

  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  // Suspended until it is in the job, so that nothing it starts can escape.
  if (!CreateProcessA(program.c_str(), buffer.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                      nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                      &info))
    return 0;
  if (m_job != nullptr)
    AssignProcessToJobObject(m_job, info.hProcess);
  ResumeThread(info.hThread);
  CloseHandle(info.hThread);
  // The handle stays open until Stop, which also keeps Windows from giving the id to another
  // process.
  m_started.push_back({info.dwProcessId, info.hProcess});
  return info.dwProcessId;
}

HANDLE CProcesses::Handle(DWORD id) const
{
  for (const Started& s : m_started)
    if (s.id == id)
      return s.handle;
  return nullptr;
}

// A timeout and an unknown id both give false. The entry stays listed after an exit, so the exit
// code can be asked for again.
bool CProcesses::WaitForExit(DWORD id, DWORD milliseconds, DWORD* exitCode)
{
  HANDLE process = Handle(id);
  if (process == nullptr || WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0)
    return false;
  if (exitCode != nullptr && !GetExitCodeProcess(process, exitCode))
    return false;
  return true;
}

bool CProcesses::IsRunning(DWORD id)
{
  HANDLE process = Handle(id);
  return process != nullptr && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

void CProcesses::Stop(DWORD id)
{
  for (auto it = m_started.begin(); it != m_started.end(); ++it) {
    if (it->id != id)
      continue;
    if (WaitForSingleObject(it->handle, 0) == WAIT_TIMEOUT) {
      TerminateProcess(it->handle, 1);
      // Termination is asynchronous; the wait gives the process up to five seconds to be really
      // gone.
      WaitForSingleObject(it->handle, 5000);
    }
    CloseHandle(it->handle);
    // Erasing invalidates the iterator, so the loop must end here.
    m_started.erase(it);
    return;
  }
}

void CProcesses::StopAll()
{
  // The job goes first because it also reaches descendants that m_started does not list. The loop
  // then closes the handles.
  if (m_job != nullptr)
    TerminateJobObject(m_job, 1);
  while (!m_started.empty())
    Stop(m_started.back().id);
}

DWORD PriorityClassOf(DWORD processId)
{
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId);
  if (process == nullptr)
    return 0;
  DWORD priority = GetPriorityClass(process);
  CloseHandle(process);
  return priority;
}

} // namespace e2e
