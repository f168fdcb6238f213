#include "app/CommandLine.h"

#include <cstring>

namespace {

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// Skips to the first decimal digit and reads the leading digits. Without a digit the result is 0.
// Window handles fit in 64 bits; a longer run of digits saturates rather than wrapping around.
uint64_t ParseSwitchNumber(const char* p)
{
  while (*p != '\0' && !IsDigit(*p))
    ++p;
  uint64_t value = 0;
  for (; IsDigit(*p); ++p) {
    uint64_t digit = static_cast<uint64_t>(*p - '0');
    if (value > (UINT64_MAX - digit) / 10) {
      value = UINT64_MAX;
      while (IsDigit(p[1]))
        ++p;
      continue;
    }
    value = value * 10 + digit;
  }
  return value;
}

} // namespace

const char* SkipProgramName(const char* commandLine)
{
  const char* p = commandLine;
  if (p == nullptr)
    return "";
  char delimiter = ' ';
  if (*p == '"') {
    delimiter = '"';
    ++p;
  }
  while (*p != '\0' && *p != delimiter)
    ++p;
  if (*p == delimiter)
    ++p;
  return p;
}

ParsedCommandLine ParseCommandLine(const char* commandLine)
{
  ParsedCommandLine result;
  const char* p = SkipProgramName(commandLine);
  while (*p != '\0' && *p != '/' && *p != '-')
    ++p;
  if (*p == '\0') {
    result.mode = Config;
    return result;
  }
  const char selector = p[1];
  const char* rest = selector != '\0' ? p + 2 : p + 1;
  switch (selector) {
  case 'a':
  case 'A':
    result.mode = ChangePassword;
    result.switchNumber = ParseSwitchNumber(rest);
    break;
  case 'c':
  case 'C':
    result.mode = Config;
    result.switchNumber = ParseSwitchNumber(rest);
    break;
  case 'd':
  case 'D':
    result.switchNumber = ParseSwitchNumber(rest);
    result.mode = result.switchNumber != 0 ? Desktop : Windowed;
    break;
  case 'p':
  case 'P':
    result.mode = Preview;
    result.switchNumber = ParseSwitchNumber(rest);
    break;
  case 's': // only the lower-case letter starts the screen saver; "S" falls through to Windowed
    result.mode = ScreenSaver;
    break;
  default: // "r", "R", "S" and anything else
    result.mode = Windowed;
    break;
  }
  return result;
}

ParsedCommandLine ParseCommandLineForWindow(const char* commandLine, bool startedWithSettingsFile)
{
  ParsedCommandLine result = ParseCommandLine(commandLine);
  if (startedWithSettingsFile)
    result.mode = Windowed;
  return result;
}

std::string SettingsFileArgument(const char* commandLine)
{
  if (commandLine == nullptr || std::strstr(commandLine, ".lr") == nullptr)
    return {};
  // The shell's "open" verb gives "<program> <file>"; the program name may be quoted and hold spaces,
  // so it is skipped with the same rule as for the switches rather than at the first space.
  std::string path = SkipProgramName(commandLine);
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  size_t begin = 0;
  while (begin < path.size() && isBlank(path[begin]))
    ++begin;
  size_t end = path.size();
  while (end > begin && isBlank(path[end - 1]))
    --end;
  if (end - begin >= 2 && path[begin] == '"' && path[end - 1] == '"') {
    ++begin;
    --end;
  }
  return path.substr(begin, end - begin);
}
