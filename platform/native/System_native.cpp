// Host versions of the process services: programs start through posix_spawn with the command line
// split at blanks, and "idle priority" is the highest nice value.
#include "platform/FileSystem.h"
#include "platform/System.h"

#include <spawn.h>
#include <sys/resource.h>

#include <sstream>
#include <vector>

extern char** environ;

bool StartDetachedProcess(const std::string& programPath, const std::string& commandLine)
{
  std::string program = HostPath(programPath);
  std::vector<std::string> words{program};
  std::istringstream split(commandLine);
  for (std::string word; split >> word;)
    words.push_back(word);
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  if (posix_spawnattr_init(&attributes) != 0)
    return false;
  // Its own process group, like CREATE_NEW_PROCESS_GROUP.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0)
    return false;
  // Not waited for: the child is reaped by the system when this process ends.
  setpriority(PRIO_PROCESS, static_cast<id_t>(pid), 19);
  return true;
}

void SetIdlePriority()
{
  setpriority(PRIO_PROCESS, 0, 19);
}

bool SetScreenSaverRunning(bool)
{
  return false;
}
