#pragma once
// Pixel sizes for the screen's resolution. Layouts, fonts and pictures are written for 96 dots per inch
// (100 %); a screen of 120, 144 or 192 DPI (125 %, 150 %, 200 %) gets every size multiplied by dpi / 96.
// At 96 DPI every value comes back unchanged, so the written layouts stay exact there.
constexpr int kDefaultDpi = 96;

// value x dpi / 96, rounded to the nearest whole pixel (halves away from zero, so that -x scales to the
// negative of x). A DPI of 0 or below (nothing known) counts as 96.
int ScaleForDpi(int value, int dpi);

// The scaled length of a span from `start` to start + length: the distance between its two scaled edges.
// Spans that touched or lay apart at 96 DPI still do after scaling, which scaling the length alone would
// not keep (rounding could make neighbours overlap by a pixel).
int ScaleLengthAt(int start, int length, int dpi);

// The reverse, for points measured on the screen that a rule written at 96 DPI has to judge.
int UnscaleForDpi(int value, int dpi);
