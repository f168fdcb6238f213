/*
 * Turns one run into a toggle by reading the item's present state from the shell and acting on it;
 * nothing is remembered here between runs. SwitchDesktopAquarium sets the order: registration
 * first, then the lookup, then switching or adding. Lookups go through FindDesktopAquarium, whose
 * result carries the shell's id that later calls need, and check marks change through Check, which
 * also applies them.
 */
#include "tools/DesktopSwitch.h"

#include "package/Path.h"

#include <cctype>
#include <cstdio>

namespace {

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool CoversTheScreen(const SDesktopItem& item, const SDesktopSetup& setup)
{
  return item.left == 0 && item.top == 0 && item.width == setup.screenWidth &&
         item.height == setup.screenHeight;
}

// The shell's Components key of an item: "%s\%d" with the item identifier.
std::string ComponentKeyOf(uint32_t id)
{
  // The 16 extra characters hold the backslash, a signed 32-bit number of up to 11 characters and
  // the terminator.
  char key[kPathBufferChars + 16];
  std::snprintf(key, sizeof(key), "%s\\%d", kDesktopComponentsKey, static_cast<int>(id));
  return key;
}

// The class identifier as the shell's "Source" value holds it: lower case, without braces.
std::string BareLowerCaseClsid()
{
  std::string bare;
  for (const char* c = kControlClsid; *c != '\0'; ++c) {
    if (*c != '{' && *c != '}')
      bare += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  return bare;
}

bool Check(CDesktopItems& desktop, const SDesktopItem& item, bool checked)
{
  // Apply follows even if the change was refused, and the result tells only about the change.
  const bool changed = desktop.SetChecked(item, checked);
  desktop.Apply(kApplyAfterSwitching);
  return changed;
}

} // namespace

std::string ProgramFolderOf(const std::string& programPath)
{
  return FolderPart(programPath);
}

std::string ControlPathIn(const std::string& folder)
{
  std::string path = folder;
  AppendPath(path, kControlFileName);
  return path;
}

bool FindDesktopAquarium(CDesktopItems& desktop, SDesktopItem* found)
{
  int count = 0;
  if (!desktop.Count(&count))
    return false;
  for (int i = 0; i < count; ++i) {
    SDesktopItem item;
    // An item that cannot be read is passed over and the search goes on. The caller's record is
    // written only on a match.
    if (desktop.Item(i, &item) && EqualIgnoringCase(item.friendlyName, kDesktopItemName)) {
      *found = item;
      return true;
    }
  }
  return false;
}

SDesktopItem NewDesktopAquarium(const std::string& controlPath, uint32_t screenWidth,
                                uint32_t screenHeight)
{
  // Position 0,0, the cleared check mark and id 0 come from the defaults.
  SDesktopItem item;
  item.type = kComponentTypeControl;
  item.noScroll = true;
  item.width = screenWidth;
  item.height = screenHeight;
  item.zIndex = 1;
  item.friendlyName = kDesktopItemName;
  item.subscribedUrl = controlPath;
  return item;
}

bool SwitchOffDesktopAquarium(CDesktopItems& desktop)
{
  SDesktopItem item;
  if (!FindDesktopAquarium(desktop, &item))
    return false;
  // True means an item was found, even if the shell refused to uncheck it.
  Check(desktop, item, false);
  return true;
}

void RegisterControlWhereMissing(CRegistryEntries& registry, const std::string& controlPath)
{
  const RegistryRoot root = RegistryRoot::ClassesRoot;
  // Asked once before both writes, since the first write creates this very key.
  if (!registry.KeyExists(root, kControlProgId)) {
    registry.WriteString(root, kControlProgId, "", kControlTypeName);
    registry.WriteString(root, std::string(kControlProgId) + "\\CLSID", "", kControlClsid);
  }
  const std::string classKey = std::string("CLSID\\") + kControlClsid;
  if (!registry.KeyExists(root, classKey)) {
    registry.WriteString(root, classKey, "", kControlTypeName);
    registry.WriteString(root, classKey, "Version", kControlVersion);
    registry.WriteString(root, classKey + "\\InprocServer32", "", controlPath);
  }
}

DesktopSwitchResult SwitchDesktopAquarium(std::unique_ptr<CDesktopItems> desktop,
                                          CDesktopConnector& connector, CRegistryEntries& registry,
                                          const SDesktopSetup& setup)
{
  desktop->SetOptions(true, true);
  RegisterControlWhereMissing(registry, setup.controlPath);

  SDesktopItem item;
  if (FindDesktopAquarium(*desktop, &item)) {
    // Comes before the test of its place: a misplaced item that is checked is only switched off
    // now, and replaced on the next run.
    if (item.checked) {
      Check(*desktop, item, false);
      return DesktopSwitchResult::SwitchedOff;
    }
    if (CoversTheScreen(item, setup)) {
      Check(*desktop, item, true);
      return DesktopSwitchResult::SwitchedOn;
    }
    // If the old item stayed, the search by name could find it instead of the new one.
    desktop->Remove(item);
  }

  desktop->Add(NewDesktopAquarium(setup.controlPath, setup.screenWidth, setup.screenHeight));
  desktop->Apply(kApplyAfterAdding);
  SDesktopItem added;
  // Add does not hand back the id, so the item is looked up to learn it. With id 7 the key ends in
  // "\7".
  if (FindDesktopAquarium(*desktop, &added)) {
    const std::string componentKey = ComponentKeyOf(added.id);
    // WriteString would create a missing key, hence the check first.
    if (registry.KeyExists(RegistryRoot::CurrentUser, componentKey))
      registry.WriteString(RegistryRoot::CurrentUser, componentKey, "Source", BareLowerCaseClsid());
  }

  // Released before reconnecting; assigning directly would open the second connection while the
  // first was still held.
  desktop.reset();
  desktop = connector.Connect();
  // Reads the item anew, so the check below uses the record from this connection.
  if (desktop == nullptr || !FindDesktopAquarium(*desktop, &added))
    return DesktopSwitchResult::AddedNotFound;
  Check(*desktop, added, true);
  return DesktopSwitchResult::AddedAndSwitchedOn;
}
