#pragma once
// The desktop switch over the shell's IActiveDesktop (created in-process from CLSID_ActiveDesktop).
#include "tools/DesktopSwitch.h"

class CShellDesktopConnector : public CDesktopConnector {
public:
  // COM must be initialised on the calling thread.
  std::unique_ptr<CDesktopItems> Connect() override;
};
