#pragma once
// The four shipped tanks. Each scene fills a composer with its meshes, textures, water, settings
// and name; see TankComposer.h for the layers.
#include "content/tank/TankComposer.h"

#include <string>

namespace content {

constexpr int kTankCount = 4;
// Every shipped tank: the bubbles rise on the plane z = kBubbleDepth ("TankSet" 3), and the water
// surface lies at kWaterLevel, above the fish box's top so the fish swim under it.
constexpr float kBubbleDepth = 36.0f;
constexpr float kWaterLevel = 74.0f;

// Package name of tank n ("Tank0000" ...).
std::string TankPackageName(int n);
// False for an unknown number.
bool ComposeTank(int n, CTankComposer& tank);

void ComposeCoralReef(CTankComposer& tank);    // Tank0000, the default
void ComposeRockyLagoon(CTankComposer& tank);  // Tank0001
void ComposeSunkenRuins(CTankComposer& tank);  // Tank0002
void ComposeDeepBlueCave(CTankComposer& tank); // Tank0003

// Settings shared by the scenes: camera planes, light and fish box as the camera rule expects for
// a 100-wide front, with the bubble source standing just above the sand at depth 36.
TankSettings StandardTankSettings(float bubbleHeight);

} // namespace content
