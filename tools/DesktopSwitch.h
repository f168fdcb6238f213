#pragma once
// Switching the desktop aquarium on and off: the Active Desktop item "Lumareef" that hosts our control
// (Lumareef.ocx) full screen. A run switches a checked item off and an unchecked one on; an item that no
// longer covers the screen exactly (the resolution changed, or someone moved it) is replaced by a new
// one. The shell's Active Desktop and the registry sit behind the small interfaces below, so the rules
// run the same over the real shell (ActiveDesktopItems_win.h) and over the fakes of the tests.
#include "settings/RegistryKey.h"

#include <cstdint>
#include <memory>
#include <string>

constexpr const char* kDesktopItemName = "Lumareef";
constexpr const char* kControlFileName = "Lumareef.ocx";
constexpr const char* kControlProgId = "LumareefOcxCtrl.1";
constexpr const char* kControlTypeName = "LumareefOcx Control";
constexpr const char* kControlClsid = "{3F61C2E8-94B7-4D05-A1C3-62E0F57B9A14}";
constexpr const char* kControlVersion = "1.0";
// Under HKEY_CURRENT_USER; the shell keeps one subkey per desktop item, named by its identifier.
constexpr const char* kDesktopComponentsKey =
    "Software\\Microsoft\\Internet Explorer\\Desktop\\Components";

// What ApplyChanges is asked to do (the shell's AD_APPLY_* flags).
constexpr uint32_t kApplySave = 1;
constexpr uint32_t kApplyHtmlGen = 2;
constexpr uint32_t kApplyRefresh = 4;
constexpr uint32_t kApplyAfterAdding = kApplySave;
constexpr uint32_t kApplyAfterSwitching = kApplySave | kApplyHtmlGen | kApplyRefresh;

// An item that hosts an ActiveX control (COMP_TYPE_CONTROL).
constexpr int kComponentTypeControl = 3;

// One Active Desktop item, as much of it as the switch reads or writes.
struct SDesktopItem {
  uint32_t id = 0;
  int type = 0;
  bool checked = false;
  bool noScroll = false;
  int left = 0;
  int top = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  int zIndex = 0;
  std::string friendlyName;
  std::string subscribedUrl;
};

// One connection to the shell's Active Desktop. Every call returns whether the shell took it as done.
class CDesktopItems {
public:
  virtual ~CDesktopItems() = default;
  virtual bool SetOptions(bool enableComponents, bool activeDesktop) = 0;
  virtual bool Count(int* count) = 0;
  virtual bool Item(int index, SDesktopItem* item) = 0;
  virtual bool Add(const SDesktopItem& item) = 0;
  // The item is named by its identifier.
  virtual bool Remove(const SDesktopItem& item) = 0;
  virtual bool SetChecked(const SDesktopItem& item, bool checked) = 0;
  virtual bool Apply(uint32_t flags) = 0;
};

// Opens connections to the shell's Active Desktop.
class CDesktopConnector {
public:
  virtual ~CDesktopConnector() = default;
  // A fresh connection, or nullptr when the system has no Active Desktop.
  virtual std::unique_ptr<CDesktopItems> Connect() = 0;
};

// The few registry operations the switch needs. Value name "" is the key's default value.
class CRegistryEntries {
public:
  virtual ~CRegistryEntries() = default;
  virtual bool KeyExists(RegistryRoot root, const std::string& key) = 0;
  // Creates the key (and its parents) when missing and writes a string value.
  virtual bool WriteString(RegistryRoot root, const std::string& key, const std::string& name,
                           const std::string& value) = 0;
};

// The program folder of an installed program path: up to and including its last "\" (".\" without).
std::string ProgramFolderOf(const std::string& programPath);
// The control library in that folder; the folder alone when the name does not fit a path buffer.
std::string ControlPathIn(const std::string& folder);

// The first item named "Lumareef" (any case). False when there is none or the shell cannot list them.
bool FindDesktopAquarium(CDesktopItems& desktop, SDesktopItem* found);

// The full-screen item the switch adds, unchecked (it is checked once the shell has stored it).
SDesktopItem NewDesktopAquarium(const std::string& controlPath, uint32_t screenWidth,
                                uint32_t screenHeight);

// Unchecks the item and applies the change, which ends the control and with it the desktop aquarium.
// False when there is no item to switch off.
bool SwitchOffDesktopAquarium(CDesktopItems& desktop);

// The class registration of the control, written only where a key is missing so that a registration
// made by the control itself (or the installer) is never changed. "InprocServer32" = controlPath.
void RegisterControlWhereMissing(CRegistryEntries& registry, const std::string& controlPath);

enum class DesktopSwitchResult {
  SwitchedOff,
  SwitchedOn,          // an existing full-screen item was checked
  AddedAndSwitchedOn,  // a new item was added (replacing a misplaced one) and checked
  AddedNotFound,       // the new item was not found again after adding (nothing was checked)
};

struct SDesktopSetup {
  std::string controlPath;
  uint32_t screenWidth = 0;
  uint32_t screenHeight = 0;
};

// One run of the switch over an open connection: options on, the control registered, then the item
// switched off, switched on, or (re)added and switched on. Adding reconnects once through `connector`
// before checking the new item, as the shell only shows a stored item to a fresh connection. Failures
// of single calls are not reported; the remaining steps still run.
DesktopSwitchResult SwitchDesktopAquarium(std::unique_ptr<CDesktopItems> desktop,
                                          CDesktopConnector& connector, CRegistryEntries& registry,
                                          const SDesktopSetup& setup);
