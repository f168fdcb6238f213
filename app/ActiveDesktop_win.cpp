/*
 * Finds desktop items by friendly name through the shell's COM object, unchecks them one by one,
 * then applies the changes together.
 */
#include "app/ActiveDesktop_win.h"

#include <windows.h>
// IActiveDesktop is declared only with the Internet headers.
#include <wininet.h>
#include <shlobj.h>

bool SwitchOffDesktopItem(const wchar_t* friendlyName) {
  const HRESULT init = CoInitialize(nullptr);
  IActiveDesktop* desktop = nullptr;
  bool changed = false;
  if (SUCCEEDED(CoCreateInstance(CLSID_ActiveDesktop, nullptr, CLSCTX_INPROC_SERVER, IID_IActiveDesktop,
                                 reinterpret_cast<void**>(&desktop)))) {
    int count = 0;
    if (SUCCEEDED(desktop->GetDesktopItemCount(&count, 0))) {
      for (int i = 0; i < count; ++i) {
        COMPONENT item = {};
        item.dwSize = sizeof item;
        if (FAILED(desktop->GetDesktopItem(i, &item, 0))) continue;
        // The name comparison ignores case, and an item already unchecked is passed over, so it
        // alone leaves the result false.
        if (lstrcmpiW(item.wszFriendlyName, friendlyName) != 0 || !item.fChecked) continue;
        item.fChecked = FALSE;
        if (SUCCEEDED(desktop->ModifyDesktopItem(&item, COMP_ELEM_CHECKED))) changed = true;
      }
    }
    if (changed) desktop->ApplyChanges(AD_APPLY_ALL);
    desktop->Release();
  }
  // S_FALSE, from a thread already initialised, also counts as success and needs this balancing
  // call; RPC_E_CHANGED_MODE must not get one.
  if (SUCCEEDED(init)) CoUninitialize();
  return changed;
}
