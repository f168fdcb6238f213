// Every program we ship starts DPI-aware: its application manifest (resource 1 of type 24, the one the
// system reads at process start) declares per-monitor awareness, and the desktop control, which runs
// in its host's process, declares nothing. Read from the built files as the loader sees them.
#include "Harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr WORD kManifestType = 24;  // RT_MANIFEST
constexpr WORD kProcessManifestId = 1;

// The text of a module's manifest resource `id`; empty when it has none or the file is missing.
std::string ManifestOf(const std::string& path, WORD id)
{
  HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module)
    return {};
  std::string text;
  if (HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(kManifestType))) {
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(module, found)));
    if (bytes)
      text.assign(bytes, SizeofResource(module, found));
  }
  FreeLibrary(module);
  return text;
}

bool Exists(const std::string& path)
{
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(DpiManifest, EveryProgramDeclaresPerMonitorAwareness)
{
  const std::string program = e2e::ProgramFolder(), build = program + "..\\";
  // The programs of the program folder and one pack installer of each variant (A, B and C).
  for (const std::string& path :
       {program + "Lumareef.scr", program + "LR_ActiveDesktop.exe", program + "LumareefDemo.exe",
        build + "packs\\Fish1011Setup.exe", build + "packs\\Fish1151Setup.exe", build + "packs\\Tank0001Setup.exe"}) {
    ASSERT_TRUE(Exists(path)) << path;
    const std::string manifest = ManifestOf(path, kProcessManifestId);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos) << path;
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos) << path;
    // The classic controls stay: no common-controls version 6 dependency.
    EXPECT_EQ(manifest.find("Microsoft.Windows.Common-Controls"), std::string::npos) << path;
  }
  // The main installer (NSIS writes its own manifest).
  const std::string setup = build + "LumareefSetup.exe";
  ASSERT_TRUE(Exists(setup));
  EXPECT_NE(ManifestOf(setup, kProcessManifestId).find("dpiAware"), std::string::npos);
}

TEST(DpiManifest, TheDesktopControlDeclaresNothing)
{
  const std::string control = e2e::ProgramFolder() + "Lumareef.ocx";
  ASSERT_TRUE(Exists(control));
  for (WORD id : {WORD(1), WORD(2)})
    EXPECT_EQ(ManifestOf(control, id).find("dpiAware"), std::string::npos) << id;
}

}  // namespace
