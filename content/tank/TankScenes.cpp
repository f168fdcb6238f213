/*
 * Maps tank numbers to scene functions and package names, and supplies the settings the scenes
 * share.
 */
#include "content/tank/TankScenes.h"

#include <cstdio>

namespace content {

std::string TankPackageName(int n)
{
    // Sixteen bytes hold even the longest int with its terminator; n = 2 gives Tank0002.
    char name[16];
    std::snprintf(name, sizeof name, "Tank%04d", n);
    return name;
}

bool ComposeTank(int n, CTankComposer& tank)
{
    switch (n) {
    case 0:
        ComposeCoralReef(tank);
        return true;
    case 1:
        ComposeRockyLagoon(tank);
        return true;
    case 2:
        ComposeSunkenRuins(tank);
        return true;
    case 3:
        ComposeDeepBlueCave(tank);
        return true;
    default:
        return false;
    }
}

// The fish box's top, 66, must stay below kWaterLevel, 74.
TankSettings StandardTankSettings(float bubbleHeight)
{
    return TankSettings{-60.0f, 60.0f, bubbleHeight, kBubbleDepth, 0.0f, -1.0f, 0.5f,
                        -52.0f, 52.0f, 12.5f,        66.0f, -22.0f, 44.0f, 0.85f};
}

} // namespace content
