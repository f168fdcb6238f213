/*
 * Turns host paths and two folders fixed at compile time into Windows paths for the tests. Both
 * folders go through ToWindowsPath and then get a closing backslash, so a file name can be
 * appended directly.
 */
#include "Harness.h"

#ifndef LR_E2E_PROGRAM_DIR
#error "LR_E2E_PROGRAM_DIR must name the assembled program folder"
#endif
#ifndef LR_E2E_OUTPUT_DIR
#error "LR_E2E_OUTPUT_DIR must name the folder for test artefacts"
#endif

namespace e2e {

namespace {

std::string WithBackslash(std::string path)
{
  if (!path.empty() && path.back() != '\\')
    path += '\\';
  return path;
}

} // namespace

std::string ToWindowsPath(const std::string& hostPath)
{
  if (hostPath.empty() || hostPath[0] != '/')
    return hostPath;
  // Wine maps host paths itself (the drive letter of "/" is configurable); Windows never sees one.
  using DosName = WCHAR*(CDECL*)(const char*);
  // Wine's kernel32 has this export and Windows' own does not; a null result leads to the fallback
  // at the end.
  auto toDos = reinterpret_cast<DosName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name")));
  if (toDos != nullptr) {
    if (WCHAR* wide = toDos(hostPath.c_str())) {
      char narrow[MAX_PATH * 2];
      int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof(narrow), nullptr, nullptr);
      HeapFree(GetProcessHeap(), 0, wide);
      if (n > 0)
        return narrow;
    }
  }
  // Falls back on Wine's default drive for the host root: /tmp/a becomes Z:\tmp\a.
  std::string path = "Z:" + hostPath;
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return path;
}

std::string ProgramFolder()
{
  return WithBackslash(ToWindowsPath(LR_E2E_PROGRAM_DIR));
}

std::string ProgramFile(const std::string& name)
{
  return ProgramFolder() + name;
}

std::string OutputFolder()
{
  std::string folder = WithBackslash(ToWindowsPath(LR_E2E_OUTPUT_DIR));
  // The result is ignored because the folder may already exist. Its parent must exist, since one
  // level is created.
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

} // namespace e2e
