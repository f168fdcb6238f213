#pragma once
// The pack installer's rules: where a pack's package goes, which of the program's resources holds it,
// how it is written, and how a running aquarium or settings dialog is asked to end before the settings
// dialog opens. One installer program is built per pack (pack_setup/CMakeLists.txt); the build fixes
// the pack name and the variant, everything else follows from them here.
#include "platform/WindowQuery.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// The three kinds of pack installer. A and B carry a species, C a tank.
enum class EPackVariant { A, B, C };

// Where the install folder comes from, in the program's App Paths key.
enum class EInstallFolderSource {
  PathValue,          // the value "Path": the folder itself
  ProgramPathFolder,  // the default value (the program's full path) up to its last backslash
};

struct SPackVariantRules {
  EInstallFolderSource folderSource;
  // The RCDATA resource holding the package: the target file name ("Fish1011.vmf"), or this fixed
  // name when set.
  const char* fixedResourceName;
  // What a running aquarium or settings dialog is sent before the settings dialog starts:
  // WM_CLOSE (the dialog drops its changes) or the close request (the dialog saves them).
  uint32_t endMessage;
};

constexpr uint32_t kWindowCloseMessage = 0x0010;  // WM_CLOSE
constexpr const char* kVariantBResourceName = "DATA.VMF";

SPackVariantRules PackVariantRules(EPackVariant variant);

// "Fish1011" -> "Fish1011.vmf".
std::string PackFileName(const std::string& packName);
// The name of the resource that holds the pack's package.
std::string PackResourceName(EPackVariant variant, const std::string& packName);
// Resource names compare without regard to case ("Fish1011.vmf" finds "FISH1011.VMF").
bool ResourceNamesMatch(const std::string& a, const std::string& b);

// The install folder from the App Paths value the variant reads: the value itself, or for the
// program path everything up to and including its last backslash (".\" when it has none).
std::string InstallFolderFromValue(EPackVariant variant, const std::string& value);
// The folder with a backslash added unless it ends in one, then the pack's file name. False when the
// path would not fit a 260-character path buffer.
bool PackTargetPath(const std::string& folder, const std::string& packName, std::string* target);

// Whether `bytes` are a package this pack can install: a readable VMF directory whose header names
// the pack, and every member block readable.
bool IsInstallablePackage(const uint8_t* bytes, size_t size, const std::string& packName);

enum class EPackInstallResult {
  Installed,
  NoInstallFolder,  // App Paths key or value missing: the user is told to install the program again
  NoResource,       // missing or empty package resource
  InvalidPackage,   // the resource is not a package of this pack
  WriteFailed,      // the target could not be written; an existing package is left as it was
};

// Steps 1 to 4 of an installation: reads the install folder from the App Paths key (HKLM), finds the
// package resource, checks it and writes it into the folder through a temporary file, so that an
// existing package is replaced only by a complete new one. When the replacement fails (a running
// aquarium may hold the old package open), `closeRunning` is called once and the write retried.
// `folder` and `target` receive the install folder and the target path when known.
EPackInstallResult InstallPackage(EPackVariant variant, const std::string& packName,
                                  const std::function<void()>& closeRunning, std::string* folder,
                                  std::string* target);

// Asks a running aquarium or settings dialog to end: searches, in order, for the aquarium window, the
// settings dialog and the desktop aquarium (raising what it finds), sends it the variant's end
// message and waits for it to be handled, at most kCloseRequestTimeoutMs. The window asked, or 0.
WindowId EndRunningInstance(CWindowQuery& windows, EPackVariant variant);
