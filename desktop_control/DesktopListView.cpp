#include "desktop_control/DesktopListView.h"

#include <cctype>
#include <string>

namespace {

// Class names are at most 256 characters on every system the control runs on.
constexpr size_t kClassNameChars = 256;

bool IsListView(CWindowQuery& windows, WindowId window) {
  const std::string name = windows.ClassName(window, kClassNameChars);
  const std::string wanted = kListViewClass;
  if (name.size() != wanted.size()) return false;
  for (size_t i = 0; i < name.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(wanted[i])))
      return false;
  return true;
}

WindowId SearchBelow(CWindowQuery& windows, WindowId parent, int depth) {
  // The desktop's window tree is a few levels deep; the bound only guards against a tree that
  // changes into a cycle while it is walked.
  constexpr int kMaxDepth = 64;
  if (depth > kMaxDepth) return 0;
  for (WindowId child : windows.Children(parent)) {
    if (IsListView(windows, child)) return child;
    if (WindowId found = SearchBelow(windows, child, depth + 1)) return found;
  }
  return 0;
}

}  // namespace

WindowId FindDesktopListView(CWindowQuery& windows) {
  if (WindowId top = windows.FindTopLevel(kListViewClass, nullptr)) return top;
  return SearchBelow(windows, 0, 0);
}
