/*
 * Answers in two passes: figures that come from the scene are tried first and need no controller,
 * and whatever is left is read from the controller. Counts are returned as numbers and yes/no
 * states as 1 or 0.
 */
#include "scene/aquarium/SceneProbeAnswer.h"

#include "scene/SceneProbe.h"
#include "scene/SceneController.h"
#include "scene/aquarium/AquariumScene.h"

int64_t AnswerSceneProbe(unsigned selector, int64_t parameter, CAquariumScene& scene,
                         const CSceneController* controller)
{
  CFishWorld& world = scene.World();
  switch (selector) {
    case PROBE_FISH: return int64_t(world.FishList().size());
    case PROBE_PELLETS: return world.Food().Count();
    case PROBE_PELLETS_BITTEN: return int64_t(world.Food().BittenCount());
    case PROBE_DASHES: return int64_t(world.DashCount());
    case PROBE_BUBBLES: return scene.Tank().Bubbles().Active();
    case PROBE_FISH_SPECIES:
      // The parameter is a zero-based index here: with 3 fish, 0 to 2 are answered, while -1 and 3
      // both give -1.
      if (parameter < 0 || size_t(parameter) >= world.FishList().size())
        return -1;
      return world.FishList()[size_t(parameter)]->species;
    case PROBE_FISH_SCREEN_X:
    case PROBE_FISH_SCREEN_Y: {
      int x = 0, y = 0;
      if (parameter < 0 ||
          !scene.FishScreenPosition(size_t(parameter), scene.Tank().Width(), scene.Tank().Height(), &x, &y))
        return -1;
      return selector == PROBE_FISH_SCREEN_X ? x : y;
    }
    default: break;
  }
  // Must stay ahead of the second switch, whose cases dereference the controller. Without one, an
  // unknown selector ends here too.
  if (!controller)
    return -1;
  switch (selector) {
    case PROBE_TOOL_MODE: return controller->ToolMode();
    case PROBE_STATUS_VISIBLE: return controller->Status().Visible() ? 1 : 0;
    case PROBE_HELP_SHOWN: return controller->HelpShown() ? 1 : 0;
    case PROBE_TOOLBAR_VISIBLE: return controller->ToolBar().Visible() ? 1 : 0;
    case PROBE_CURSOR_SHOWN: return controller->Cursor().Shown() ? 1 : 0;
    case PROBE_WIRE_FRAME: return controller->WireFrame() ? 1 : 0;
    default: return -1;
  }
}
