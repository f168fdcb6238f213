// A host build has no desktop of Windows windows to search: every query reports no window, which is
// exactly what the start-up sequence sees on a desktop where no other copy runs.
#include "platform/WindowQuery.h"

namespace {

class CHostWindowQuery final : public CWindowQuery {
public:
  WindowId FindTopLevel(const char*, const char*) override { return 0; }
  std::vector<WindowId> Children(WindowId) override { return {}; }
  std::string ClassName(WindowId, size_t) override { return {}; }
  std::string Title(WindowId, size_t) override { return {}; }
  bool IsMinimised(WindowId) override { return false; }
  bool OnForegroundThread(WindowId) override { return false; }
  WindowId LastActivePopup(WindowId window) override { return window; }
  void Activate(WindowId) override {}
  bool SendAndWait(WindowId, uint32_t, uint32_t) override { return true; }
};

} // namespace

CWindowQuery& SystemWindowQuery()
{
  static CHostWindowQuery query;
  return query;
}
