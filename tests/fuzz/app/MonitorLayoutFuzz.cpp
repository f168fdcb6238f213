// The monitors come from the system and the choice from the registry: whatever they hold, the layout
// stays inside the window it spans, leads with one primary view that is drawn, and the choice is one
// of the two known ones.
#include "app/framework/MonitorLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 5)
    return 0;
  // First: the registry value as its type byte and four data bytes (the size from the type byte's top
  // bits); then monitors of 17 bytes each: four 32-bit edges and a primary flag.
  const uint32_t valueSize = uint32_t(data[0] >> 5);
  const EMonitorChoice choice = MonitorChoiceFromValue(data[0] & 0x1F, data + 1, valueSize <= 4 ? valueSize : 4);
  if (choice != MONITORS_ALL && choice != MONITORS_PRIMARY_ONLY)
    std::abort();
  std::vector<SMonitorInfo> monitors;
  for (size_t at = 5; at + 17 <= size; at += 17) {
    SMonitorInfo m;
    std::memcpy(&m.screen, data + at, 16);
    m.primary = data[at + 16] & 1;
    monitors.push_back(m);
  }
  const SMonitorLayout layout = LayoutMonitorViews(monitors, choice);
  if (layout.views.empty())
    return 0;
  if (!layout.views.front().primary || !layout.views.front().drawn)
    std::abort();
  const int64_t width = int64_t(layout.window.right) - layout.window.left;
  const int64_t height = int64_t(layout.window.bottom) - layout.window.top;
  if (width <= 0 || height <= 0 || width > MONITOR_SIDE_MAX || height > MONITOR_SIDE_MAX)
    std::abort();
  for (size_t i = 0; i < layout.views.size(); ++i) {
    const SMonitorView& v = layout.views[i];
    if (v.area.Empty() || v.area.left < 0 || v.area.top < 0 || v.area.right > width || v.area.bottom > height)
      std::abort();
    if (i > 0 && (v.primary || v.drawn != (choice == MONITORS_ALL)))
      std::abort();
  }
  return 0;
}
