// The host's view of the programs under test: their Unix processes, read from /proc through Wine.
#include "Harness.h"

#include <windows.h>

#include <cstdlib>

namespace e2e {

std::string ProcFile(const std::string& path)
{
  std::string text;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return text;
  char buffer[4096];
  DWORD got = 0;
  while (text.size() < (1u << 20) && ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    text.append(buffer, got);
  CloseHandle(file);
  return text;
}

// The command name (field 2) may hold spaces: fields are counted after its closing bracket.
unsigned long long StatField(const std::string& stat, int index)
{
  size_t at = stat.rfind(')');
  if (at == std::string::npos)
    return 0;
  const char* p = stat.c_str() + at + 1;
  for (int field = 3; field < index; ++field) {
    while (*p == ' ')
      ++p;
    while (*p != ' ' && *p != '\0')
      ++p;
  }
  return std::strtoull(p, nullptr, 10);
}

std::string NewestProgramProcessFolder(const char* program)
{
  const std::string proc = ToWindowsPath("/proc/");
  // An environment's entries each between separators, so that this process's own entry is found
  // whole and a prefix whose path starts with another's does not count as the same.
  auto entries = [](const std::string& environment) { return '\0' + environment + '\0'; };
  const std::string own = entries(ProcFile(proc + "self\\environ"));
  const size_t at = own.find(std::string(1, '\0') + "WINEPREFIX=");
  const std::string prefix = at == std::string::npos ? "" : own.substr(at, own.find('\0', at + 1) - at + 1);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((proc + "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE)
    return {};
  std::string result;
  unsigned long long newest = 0;
  do {
    const std::string name = found.cFileName;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    const std::string folder = proc + name + "\\";
    if (ProcFile(folder + "cmdline").find(program) == std::string::npos)
      continue;
    if (!prefix.empty() && entries(ProcFile(folder + "environ")).find(prefix) == std::string::npos)
      continue;
    const unsigned long long started = StatField(ProcFile(folder + "stat"), 22);
    if (started < newest)
      continue;
    newest = started;
    result = folder;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return result;
}

double HostProcessSeconds(const std::string& folder)
{
  const std::string stat = ProcFile(folder + "stat");
  if (stat.empty())
    return -1;
  return double(StatField(stat, 14) + StatField(stat, 15)) / 100;
}

}  // namespace e2e
