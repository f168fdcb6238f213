#pragma once
// The system's monitors as the portable layout needs them.
#include "app/framework/MonitorLayout.h"

// Every monitor EnumDisplayMonitors reports, in its order, with the primary marked.
std::vector<SMonitorInfo> SystemMonitors();
// The layout of the screen saver's views for the monitors now and the stored choice.
SMonitorLayout CurrentMonitorLayout();
