/*
 * Turns a point size into a negative, truncated pixel height.
 */
#include "package/text/FontRasterizer.h"

int32_t FontHeightForPoints(int32_t points, int32_t pixelsPerInchY) { return -(points * pixelsPerInchY / 72); }
