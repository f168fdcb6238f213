// The command line comes from whoever starts the program: the parsers must stay inside the text and
// agree with each other whatever it holds.
#include "app/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The system hands over a NUL-terminated line; anything after an embedded NUL is not part of it.
  const std::string line(reinterpret_cast<const char*>(data), size);
  const char* text = line.c_str();
  const size_t length = std::strlen(text);

  const char* rest = SkipProgramName(text);
  if (rest < text || rest > text + length)
    std::abort();

  const ParsedCommandLine parsed = ParseCommandLine(text);
  if (parsed.mode < Config || parsed.mode > ChangePassword)
    std::abort();
  // Modes without a window handle never carry a number.
  if ((parsed.mode == ScreenSaver || parsed.mode == Windowed) && parsed.switchNumber != 0)
    std::abort();
  if (parsed.mode == Desktop && parsed.switchNumber == 0)
    std::abort();

  const ParsedCommandLine forWindow = ParseCommandLineForWindow(text, true);
  if (forWindow.mode != Windowed || forWindow.switchNumber != parsed.switchNumber)
    std::abort();

  const std::string file = SettingsFileArgument(text);
  if (file.size() > length || (!file.empty() && std::strstr(text, ".lr") == nullptr))
    std::abort();
  return 0;
}
