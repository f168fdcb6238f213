#pragma once
// A desktop of windows held in memory for the search and start-up tests. Windows are listed in
// system order; each records what was done to it.
#include "platform/WindowQuery.h"

#include <string>
#include <vector>

struct FakeWindow {
  WindowId id;
  WindowId parent; // 0: top level
  std::string className;
  std::string title;
  bool minimised = false;
  bool onForegroundThread = true;
  WindowId lastActivePopup = 0; // 0: the window itself
};

class CFakeWindows final : public CWindowQuery {
public:
  std::vector<FakeWindow> windows;
  // FindWindow's answer is configurable: real systems can miss windows it would find (child windows,
  // other desktops), so the tree walk must not rely on it.
  bool exactSearchFindsTopLevel = true;
  std::vector<std::string> actions;

  WindowId FindTopLevel(const char* className, const char* title) override
  {
    if (!exactSearchFindsTopLevel)
      return 0;
    for (const FakeWindow& w : windows) {
      if (w.parent == 0 && (className == nullptr || w.className == className) &&
          (title == nullptr || w.title == title))
        return w.id;
    }
    return 0;
  }
  std::vector<WindowId> Children(WindowId parent) override
  {
    std::vector<WindowId> list;
    for (const FakeWindow& w : windows)
      if (w.parent == parent)
        list.push_back(w.id);
    return list;
  }
  std::string ClassName(WindowId id, size_t maxChars) override
  {
    return Find(id).className.substr(0, maxChars);
  }
  std::string Title(WindowId id, size_t maxChars) override { return Find(id).title.substr(0, maxChars); }
  bool IsMinimised(WindowId id) override { return Find(id).minimised; }
  bool OnForegroundThread(WindowId id) override { return Find(id).onForegroundThread; }
  WindowId LastActivePopup(WindowId id) override
  {
    const FakeWindow& w = Find(id);
    return w.lastActivePopup != 0 ? w.lastActivePopup : id;
  }
  void Activate(WindowId id) override { actions.push_back("activate " + std::to_string(id)); }
  bool SendAndWait(WindowId id, uint32_t message, uint32_t timeoutMs) override
  {
    actions.push_back("send " + std::to_string(message) + " to " + std::to_string(id) + " within " +
                      std::to_string(timeoutMs));
    return true;
  }

private:
  const FakeWindow& Find(WindowId id)
  {
    for (const FakeWindow& w : windows)
      if (w.id == id)
        return w;
    static const FakeWindow none{0, 0, "", ""};
    return none;
  }
};
