#pragma once
// Texts the settings dialog builds from values: the totals line, slider tool-tips and the frame buttons'
// tool-tips.
#include <string>

std::string TotalsText(int fishCount);  // " Fish: %d (Max %d) " with 15
std::string PercentTip(int value);      // " %d%% "
std::string ValueTip(int value);        // " %d "
std::string FramesTip(int value);       // " %d fps "
// The tool-tip texts of the frame's buttons by id (1005..1015), "" for others.
const char* FrameButtonToolTip(int id);
