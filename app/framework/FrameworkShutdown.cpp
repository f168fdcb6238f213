#include "app/framework/FrameworkShutdown.h"

void RunFrameworkShutdown(IFrameworkShutdownHost& host) {
  // A reference left on the device means something was not cleaned up; the user is told, with the
  // text that says the program ends (it is ending already).
  const GfxResult released = host.ReleaseDevice();
  if (GfxFailed(released)) host.ReportError(released, ERRKIND_FATAL);
  host.StopRenderTimer();
  host.FreeCursorClip();
}
