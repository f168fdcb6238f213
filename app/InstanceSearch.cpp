/*
 * Looks for a window with one exact top-level query and walks the window tree only when that query
 * gives 0. Hits from both routes pass through the same pop-up replacement and optional activation
 * in FindAppWindow. FindRunningInstance repeats the whole search for up to three identities and
 * stops at the first hit. The value 0 means "no window" in results and the root of the tree when
 * passed as the parent.
 */
#include "app/InstanceSearch.h"

#include <string>

namespace {

char LowerAscii(char c)
{
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The loop ends with the shorter text, so the last test succeeds only if both end together:
// "Lumareef" against "Lumareef Desktop" stops at i = 8 and fails.
bool EqualNoCase(const std::string& a, const char* b)
{
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i]))
      return false;
  }
  return i == a.size() && b[i] == '\0';
}

bool Matches(CWindowQuery& windows, WindowId window, const char* className, const char* title)
{
  if (className != nullptr &&
      !EqualNoCase(windows.ClassName(window, kWindowNameCompareChars), className))
    return false;
  if (title != nullptr && !EqualNoCase(windows.Title(window, kWindowNameCompareChars), title))
    return false;
  return true;
}

// Depth first over the children of `parent`: a window, then its subtree, then its next sibling.
WindowId SearchTree(CWindowQuery& windows, WindowId parent, const char* className,
                    const char* title, int depth)
{
  // Window trees are shallow; the limit only guards against a query that reports a cycle.
  if (depth > 64)
    return 0;
  for (WindowId child : windows.Children(parent)) {
    if (child == 0)
      continue;
    if (Matches(windows, child, className, title))
      return child;
    if (WindowId found = SearchTree(windows, child, className, title, depth + 1))
      return found;
  }
  return 0;
}

} // namespace

WindowId FindAppWindow(CWindowQuery& windows, const char* className, const char* title,
                       bool activate)
{
  WindowId found = windows.FindTopLevel(className, title);
  if (found == 0)
    found = SearchTree(windows, 0, className, title, 0);
  if (found == 0)
    return 0;
  // The pop-up replaces the match itself, so the window returned need not carry the class or title
  // asked for.
  if (!windows.OnForegroundThread(found) || windows.IsMinimised(found))
    found = windows.LastActivePopup(found);
  if (activate)
    windows.Activate(found);
  return found;
}

WindowId FindRunningInstance(CWindowQuery& windows)
{
  if (WindowId found = FindAppWindow(windows, kAquariumClass, kAquariumTitle))
    return found;
  if (WindowId found = FindAppWindow(windows, nullptr, kSettingsTitle))
    return found;
  return FindAppWindow(windows, nullptr, kDesktopTitle);
}
