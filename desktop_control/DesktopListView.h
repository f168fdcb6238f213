#pragma once
// The desktop's icon list: where the control sends the context menu that a Ctrl+right-click on the
// aquarium asks for.
#include "platform/WindowQuery.h"

constexpr const char* kListViewClass = "SysListView32";

// The first window of class "SysListView32": the system's own top-level search first, otherwise
// every top-level window and, depth first, its children (class compared without regard to case).
// 0 when there is none.
WindowId FindDesktopListView(CWindowQuery& windows);
