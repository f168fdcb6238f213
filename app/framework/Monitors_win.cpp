/*
 * Collects the system's monitors through an enumeration callback and hands them, with the stored
 * choice, to the portable layout.
 */
#include "app/framework/Monitors_win.h"

#include <windows.h>

namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  // TRUE continues the enumeration, so a monitor that cannot be queried is just left out.
  if (!GetMonitorInfoA(monitor, &info)) return TRUE;
  const RECT& r = info.rcMonitor;
  reinterpret_cast<std::vector<SMonitorInfo>*>(list)->push_back(
      {{int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)}, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

}  // namespace

std::vector<SMonitorInfo> SystemMonitors() {
  std::vector<SMonitorInfo> monitors;
  // The callback runs before this call returns, so passing the address of the local list is valid.
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
  return monitors;
}

SMonitorLayout CurrentMonitorLayout() { return LayoutMonitorViews(SystemMonitors(), LoadMonitorChoice()); }
